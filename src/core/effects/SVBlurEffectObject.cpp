#include "SVBlurEffectObject.h"

#include "SVEffectFields.h"

namespace {

const bool archiveClassRegistered = (SVModelObject::registerArchiveClass<SVBlurEffectObject>(
                                         {QStringLiteral("SVBlurEffectObject"), QStringLiteral("SVEffectObject"),
                                          QStringLiteral("SVModelObject"), QStringLiteral("NSObject")}),
                                     true);

const SVUpdateOptions blurUpdates{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile,
                                  SVUpdateOptions::thumbnailImage};

using Self = SVBlurEffectObject;
using Values = Self::Values;
using Key = Self::Key;

const SVEffectFields<Values> &fields()
{
    static const SVEffectFields<Values> table({{toString(Key::radius), &Values::radius}});
    return table;
}

} // namespace

QString toString(SVBlurEffectObject::Key key)
{
    switch (key) {
    case Key::type:
        return QStringLiteral("type");
    case Key::enabled:
        return QStringLiteral("enabled");
    case Key::amount:
        return QStringLiteral("amount");
    case Key::radius:
        return QStringLiteral("radius");
    }
    return QString();
}

SVBlurEffectObject::SVBlurEffectObject(const std::shared_ptr<SVDocument> &document,
                                       const std::shared_ptr<platform::Object> &parent)
    : SVEffectObject(SVEffectType::blur, document, parent)
{
    Q_UNUSED(archiveClassRegistered);
}

SVBlurEffectObject::SVBlurEffectObject(const platform::StructuredDecoder &decoder) : SVEffectObject(decoder)
{
    fields().decode(*this, decoder.container(), m_values);
}

SVBlurEffectObject::SVBlurEffectObject(const platform::PlistDictionary &plist,
                                       const std::shared_ptr<SVDocument> &document,
                                       const std::shared_ptr<platform::Object> &parent)
    : SVEffectObject(plist, document, parent)
{
    fields().read(*this, plist, m_values, document);
}

SVBlurEffectObject::SVBlurEffectObject(platform::KeyedUnarchiver &coder) : SVEffectObject(coder)
{
    fields().unarchive(*this, coder, m_values);
}

const platform::PropertyTable &SVBlurEffectObject::staticPropertyTable()
{
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<Self>(SVEffectObject::staticPropertyTable())
            .property(toString(Key::enabled), &Self::enabled, &Self::setEnabled)
            .property(toString(Key::amount), &Self::amount, &Self::setAmount)
            .property(toString(Key::radius), &Self::radius, &Self::setRadius)
            .build();
    return table;
}

const platform::PropertyTable &SVBlurEffectObject::propertyTable() const
{
    return staticPropertyTable();
}

QStringList SVBlurEffectObject::allObservableKeys()
{
    return fields().observableKeys();
}

void SVBlurEffectObject::setEnabled(bool enabled)
{
    genericSet(toString(Key::enabled), enabled, m_values.enabled, blurUpdates);
}

void SVBlurEffectObject::setAmount(const std::shared_ptr<SVEnvelope> &amount)
{
    if (amount)
        genericSet(toString(Key::amount), amount, m_values.amount, blurUpdates);
}

void SVBlurEffectObject::setRadius(double radius)
{
    genericSet(toString(Key::radius), radius, m_values.radius, blurUpdates);
}

std::vector<std::shared_ptr<SVModelObject>> SVBlurEffectObject::childObjects() const
{
    return fields().children(m_values);
}

QString SVBlurEffectObject::description() const
{
    return effectDescription(fields().descriptionLines(m_values));
}

void SVBlurEffectObject::encode(platform::StructuredEncoder &encoder) const
{
    SVEffectObject::encode(encoder);
    fields().encode(*this, encoder.container(), m_values);
}

platform::PlistDictionary SVBlurEffectObject::plist() const
{
    platform::PlistDictionary dictionary = SVEffectObject::plist();
    fields().write(*this, dictionary, m_values);
    return dictionary;
}

void SVBlurEffectObject::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVEffectObject::encodeWith(archiver);
    fields().archive(*this, archiver, m_values);
}

std::shared_ptr<SVModelObject> SVBlurEffectObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVBlurEffectObject>(decoder);
}
