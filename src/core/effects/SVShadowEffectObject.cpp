#include "SVShadowEffectObject.h"

#include "SVEffectFields.h"

namespace {

const bool archiveClassRegistered = (SVModelObject::registerArchiveClass<SVShadowEffectObject>(
                                         {QStringLiteral("SVShadowEffectObject"), QStringLiteral("SVEffectObject"),
                                          QStringLiteral("SVModelObject"), QStringLiteral("NSObject")}),
                                     true);

// The shadow is drawn into the layer's bitmap.
const SVUpdateOptions shadowUpdates{SVUpdateOptions::bitmapImage, SVUpdateOptions::previewImage,
                                    SVUpdateOptions::previewFile};

using Values = SVShadowEffectObject::Values;
using Key = SVShadowEffectObject::Key;

const SVEffectFields<Values> &fields()
{
    static const SVEffectFields<Values> table({{toString(Key::color), &Values::color},
                                               {toString(Key::blurRadius), &Values::blurRadius},
                                               {toString(Key::offset), &Values::offset}});
    return table;
}

} // namespace

QString toString(SVShadowEffectObject::Key key)
{
    static const QString names[] = {QStringLiteral("type"),  QStringLiteral("enabled"),    QStringLiteral("amount"),
                                    QStringLiteral("color"), QStringLiteral("blurRadius"), QStringLiteral("offset")};
    return names[static_cast<int>(key)];
}

SVShadowEffectObject::SVShadowEffectObject(const std::shared_ptr<SVDocument> &document,
                                           const std::shared_ptr<platform::Object> &parent)
    : SVEffectObject(SVEffectType::shadow, document, parent)
{
    Q_UNUSED(archiveClassRegistered);
}

SVShadowEffectObject::SVShadowEffectObject(const platform::StructuredDecoder &decoder) : SVEffectObject(decoder)
{
    fields().decode(*this, decoder.container(), m_values);
}

SVShadowEffectObject::SVShadowEffectObject(const platform::PlistDictionary &plist,
                                           const std::shared_ptr<SVDocument> &document,
                                           const std::shared_ptr<platform::Object> &parent)
    : SVEffectObject(plist, document, parent)
{
    fields().read(*this, plist, m_values, document);
}

SVShadowEffectObject::SVShadowEffectObject(platform::KeyedUnarchiver &coder) : SVEffectObject(coder)
{
    fields().unarchive(*this, coder, m_values);
}

const platform::PropertyTable &SVShadowEffectObject::staticPropertyTable()
{
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<SVShadowEffectObject>(SVEffectObject::staticPropertyTable())
            .property(toString(Key::enabled), &SVShadowEffectObject::enabled, &SVShadowEffectObject::setEnabled)
            .property(toString(Key::amount), &SVShadowEffectObject::amount, &SVShadowEffectObject::setAmount)
            .property(toString(Key::color), &SVShadowEffectObject::color, &SVShadowEffectObject::setColor)
            .property(toString(Key::blurRadius), &SVShadowEffectObject::blurRadius,
                      &SVShadowEffectObject::setBlurRadius)
            .property(toString(Key::offset), &SVShadowEffectObject::offset, &SVShadowEffectObject::setOffset)
            .build();
    return table;
}

const platform::PropertyTable &SVShadowEffectObject::propertyTable() const
{
    return staticPropertyTable();
}

QStringList SVShadowEffectObject::allObservableKeys()
{
    return fields().observableKeys();
}

void SVShadowEffectObject::setEnabled(bool enabled)
{
    genericSet(toString(Key::enabled), enabled, m_values.enabled, shadowUpdates);
}

void SVShadowEffectObject::setAmount(const std::shared_ptr<SVEnvelope> &amount)
{
    if (amount)
        genericSet(toString(Key::amount), amount, m_values.amount, shadowUpdates);
}

void SVShadowEffectObject::setColor(const std::shared_ptr<SVColor> &color)
{
    if (color)
        genericSet(toString(Key::color), color, m_values.color, shadowUpdates);
}

void SVShadowEffectObject::setBlurRadius(double blurRadius)
{
    genericSet(toString(Key::blurRadius), blurRadius, m_values.blurRadius, shadowUpdates);
}

void SVShadowEffectObject::setOffset(const std::shared_ptr<SVPoint> &offset)
{
    if (offset)
        genericSet(toString(Key::offset), offset, m_values.offset, shadowUpdates);
}

std::vector<std::shared_ptr<SVModelObject>> SVShadowEffectObject::childObjects() const
{
    return fields().children(m_values);
}

QString SVShadowEffectObject::description() const
{
    return effectDescription(fields().descriptionLines(m_values));
}

void SVShadowEffectObject::encode(platform::StructuredEncoder &encoder) const
{
    SVEffectObject::encode(encoder);
    fields().encode(*this, encoder.container(), m_values);
}

platform::PlistDictionary SVShadowEffectObject::plist() const
{
    platform::PlistDictionary dictionary = SVEffectObject::plist();
    fields().write(*this, dictionary, m_values);
    return dictionary;
}

void SVShadowEffectObject::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVEffectObject::encodeWith(archiver);
    fields().archive(*this, archiver, m_values);
}

std::shared_ptr<SVModelObject> SVShadowEffectObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVShadowEffectObject>(decoder);
}
