#include "SVVignetteEffectObject.h"

#include "SVEffectFields.h"

namespace {

const bool archiveClassRegistered = (SVModelObject::registerArchiveClass<SVVignetteEffectObject>(
                                         {QStringLiteral("SVVignetteEffectObject"), QStringLiteral("SVEffectObject"),
                                          QStringLiteral("SVModelObject"), QStringLiteral("NSObject")}),
                                     true);

const SVUpdateOptions vignetteUpdates{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile,
                                      SVUpdateOptions::thumbnailImage};

using Values = SVVignetteEffectObject::Values;
using Key = SVVignetteEffectObject::Key;

const SVEffectFields<Values> &fields()
{
    static const SVEffectFields<Values> table({{toString(Key::factor), &Values::factor},
                                               {toString(Key::radius), &Values::radius},
                                               {toString(Key::feather), &Values::feather}});
    return table;
}

} // namespace

QString toString(SVVignetteEffectObject::Key key)
{
    static const QString names[] = {QStringLiteral("type"),   QStringLiteral("enabled"), QStringLiteral("amount"),
                                    QStringLiteral("factor"), QStringLiteral("radius"),  QStringLiteral("feather")};
    return names[static_cast<int>(key)];
}

SVVignetteEffectObject::SVVignetteEffectObject(const std::shared_ptr<SVDocument> &document,
                                               const std::shared_ptr<platform::Object> &parent)
    : SVEffectObject(SVEffectType::vignette, document, parent)
{
    Q_UNUSED(archiveClassRegistered);
}

SVVignetteEffectObject::SVVignetteEffectObject(const platform::StructuredDecoder &decoder) : SVEffectObject(decoder)
{
    fields().decode(*this, decoder.container(), m_values);
}

SVVignetteEffectObject::SVVignetteEffectObject(const platform::PlistDictionary &plist,
                                               const std::shared_ptr<SVDocument> &document,
                                               const std::shared_ptr<platform::Object> &parent)
    : SVEffectObject(plist, document, parent)
{
    fields().read(*this, plist, m_values, document);
}

SVVignetteEffectObject::SVVignetteEffectObject(platform::KeyedUnarchiver &coder) : SVEffectObject(coder)
{
    fields().unarchive(*this, coder, m_values);
}

const platform::PropertyTable &SVVignetteEffectObject::staticPropertyTable()
{
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<SVVignetteEffectObject>(SVEffectObject::staticPropertyTable())
            .property(toString(Key::enabled), &SVVignetteEffectObject::enabled, &SVVignetteEffectObject::setEnabled)
            .property(toString(Key::amount), &SVVignetteEffectObject::amount, &SVVignetteEffectObject::setAmount)
            .property(toString(Key::factor), &SVVignetteEffectObject::factor, &SVVignetteEffectObject::setFactor)
            .property(toString(Key::radius), &SVVignetteEffectObject::radius, &SVVignetteEffectObject::setRadius)
            .property(toString(Key::feather), &SVVignetteEffectObject::feather, &SVVignetteEffectObject::setFeather)
            .build();
    return table;
}

const platform::PropertyTable &SVVignetteEffectObject::propertyTable() const
{
    return staticPropertyTable();
}

QStringList SVVignetteEffectObject::allObservableKeys()
{
    return fields().observableKeys();
}

void SVVignetteEffectObject::setEnabled(bool enabled)
{
    genericSet(toString(Key::enabled), enabled, m_values.enabled, vignetteUpdates);
}

void SVVignetteEffectObject::setAmount(const std::shared_ptr<SVEnvelope> &amount)
{
    if (amount)
        genericSet(toString(Key::amount), amount, m_values.amount, vignetteUpdates);
}

void SVVignetteEffectObject::setFactor(double factor)
{
    genericSet(toString(Key::factor), factor, m_values.factor, vignetteUpdates);
}

void SVVignetteEffectObject::setRadius(double radius)
{
    genericSet(toString(Key::radius), radius, m_values.radius, vignetteUpdates);
}

void SVVignetteEffectObject::setFeather(double feather)
{
    genericSet(toString(Key::feather), feather, m_values.feather, vignetteUpdates);
}

std::vector<std::shared_ptr<SVModelObject>> SVVignetteEffectObject::childObjects() const
{
    return fields().children(m_values);
}

QString SVVignetteEffectObject::description() const
{
    return effectDescription(fields().descriptionLines(m_values));
}

void SVVignetteEffectObject::encode(platform::StructuredEncoder &encoder) const
{
    SVEffectObject::encode(encoder);
    fields().encode(*this, encoder.container(), m_values);
}

platform::PlistDictionary SVVignetteEffectObject::plist() const
{
    platform::PlistDictionary dictionary = SVEffectObject::plist();
    fields().write(*this, dictionary, m_values);
    return dictionary;
}

void SVVignetteEffectObject::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVEffectObject::encodeWith(archiver);
    fields().archive(*this, archiver, m_values);
}

std::shared_ptr<SVModelObject> SVVignetteEffectObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVVignetteEffectObject>(decoder);
}
