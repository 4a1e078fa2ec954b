#include "SVVideoEffectObject.h"

#include "SVEffectFields.h"

namespace {

const bool archiveClassRegistered = (SVModelObject::registerArchiveClass<SVVideoEffectObject>(
                                         {QStringLiteral("SVVideoEffectObject"), QStringLiteral("SVEffectObject"),
                                          QStringLiteral("SVModelObject"), QStringLiteral("NSObject")}),
                                     true);

const SVUpdateOptions videoUpdates{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile,
                                   SVUpdateOptions::thumbnailImage};

using Values = SVVideoEffectObject::Values;
using Key = SVVideoEffectObject::Key;

const SVEffectFields<Values> &fields()
{
    static const SVEffectFields<Values> table({{toString(Key::lineWidth), &Values::lineWidth},
                                               {toString(Key::lineContrast), &Values::lineContrast},
                                               {toString(Key::flicker), &Values::flicker}});
    return table;
}

} // namespace

QString toString(SVVideoEffectObject::Key key)
{
    switch (key) {
    case Key::type:
        return QStringLiteral("type");
    case Key::enabled:
        return QStringLiteral("enabled");
    case Key::amount:
        return QStringLiteral("amount");
    case Key::lineWidth:
        return QStringLiteral("lineWidth");
    case Key::lineContrast:
        return QStringLiteral("lineContrast");
    case Key::flicker:
        return QStringLiteral("flicker");
    }
    return QString();
}

SVVideoEffectObject::SVVideoEffectObject(const std::shared_ptr<SVDocument> &document,
                                         const std::shared_ptr<platform::Object> &parent)
    : SVEffectObject(SVEffectType::video, document, parent)
{
    Q_UNUSED(archiveClassRegistered);
}

SVVideoEffectObject::SVVideoEffectObject(const platform::StructuredDecoder &decoder) : SVEffectObject(decoder)
{
    fields().decode(*this, decoder.container(), m_values);
}

SVVideoEffectObject::SVVideoEffectObject(const platform::PlistDictionary &plist,
                                         const std::shared_ptr<SVDocument> &document,
                                         const std::shared_ptr<platform::Object> &parent)
    : SVEffectObject(plist, document, parent)
{
    fields().read(*this, plist, m_values, document);
}

SVVideoEffectObject::SVVideoEffectObject(platform::KeyedUnarchiver &coder) : SVEffectObject(coder)
{
    fields().unarchive(*this, coder, m_values);
}

const platform::PropertyTable &SVVideoEffectObject::staticPropertyTable()
{
    using E = SVVideoEffectObject;
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<E>(SVEffectObject::staticPropertyTable())
            .property(toString(Key::enabled), &E::enabled, &E::setEnabled)
            .property(toString(Key::amount), &E::amount, &E::setAmount)
            .property(toString(Key::lineWidth), &E::lineWidth, &E::setLineWidth)
            .property(toString(Key::lineContrast), &E::lineContrast, &E::setLineContrast)
            .property(toString(Key::flicker), &E::flicker, &E::setFlicker)
            .build();
    return table;
}

const platform::PropertyTable &SVVideoEffectObject::propertyTable() const
{
    return staticPropertyTable();
}

QStringList SVVideoEffectObject::allObservableKeys()
{
    return fields().observableKeys();
}

void SVVideoEffectObject::setEnabled(bool enabled)
{
    genericSet(toString(Key::enabled), enabled, m_values.enabled, videoUpdates);
}

void SVVideoEffectObject::setAmount(const std::shared_ptr<SVEnvelope> &amount)
{
    if (amount)
        genericSet(toString(Key::amount), amount, m_values.amount, videoUpdates);
}

void SVVideoEffectObject::setLineWidth(double lineWidth)
{
    genericSet(toString(Key::lineWidth), lineWidth, m_values.lineWidth, videoUpdates);
}

void SVVideoEffectObject::setLineContrast(double lineContrast)
{
    genericSet(toString(Key::lineContrast), lineContrast, m_values.lineContrast, videoUpdates);
}

void SVVideoEffectObject::setFlicker(double flicker)
{
    genericSet(toString(Key::flicker), flicker, m_values.flicker, videoUpdates);
}

std::vector<std::shared_ptr<SVModelObject>> SVVideoEffectObject::childObjects() const
{
    return fields().children(m_values);
}

QString SVVideoEffectObject::description() const
{
    return effectDescription(fields().descriptionLines(m_values));
}

void SVVideoEffectObject::encode(platform::StructuredEncoder &encoder) const
{
    SVEffectObject::encode(encoder);
    fields().encode(*this, encoder.container(), m_values);
}

platform::PlistDictionary SVVideoEffectObject::plist() const
{
    platform::PlistDictionary dictionary = SVEffectObject::plist();
    fields().write(*this, dictionary, m_values);
    return dictionary;
}

void SVVideoEffectObject::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVEffectObject::encodeWith(archiver);
    fields().archive(*this, archiver, m_values);
}

std::shared_ptr<SVModelObject> SVVideoEffectObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVVideoEffectObject>(decoder);
}
