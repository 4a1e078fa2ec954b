#include "SVSepiaEffectObject.h"

#include "SVEffectFields.h"

namespace {

const bool archiveClassRegistered = (SVModelObject::registerArchiveClass<SVSepiaEffectObject>(
                                         {QStringLiteral("SVSepiaEffectObject"), QStringLiteral("SVEffectObject"),
                                          QStringLiteral("SVModelObject"), QStringLiteral("NSObject")}),
                                     true);

const SVUpdateOptions sepiaUpdates{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile,
                                   SVUpdateOptions::thumbnailImage};

using Values = SVSepiaEffectObject::Values;
using Key = SVSepiaEffectObject::Key;

const SVEffectFields<Values> &fields()
{
    static const SVEffectFields<Values> table({{toString(Key::tone), &Values::tone}});
    return table;
}

} // namespace

QString toString(SVSepiaEffectObject::Key key)
{
    static const QString names[] = {QStringLiteral("type"), QStringLiteral("enabled"), QStringLiteral("amount"),
                                    QStringLiteral("tone")};
    return names[static_cast<int>(key)];
}

SVSepiaEffectObject::SVSepiaEffectObject(const std::shared_ptr<SVDocument> &document,
                                         const std::shared_ptr<platform::Object> &parent)
    : SVEffectObject(SVEffectType::sepia, document, parent)
{
    Q_UNUSED(archiveClassRegistered);
}

SVSepiaEffectObject::SVSepiaEffectObject(const platform::StructuredDecoder &decoder) : SVEffectObject(decoder)
{
    fields().decode(*this, decoder.container(), m_values);
}

SVSepiaEffectObject::SVSepiaEffectObject(const platform::PlistDictionary &plist,
                                         const std::shared_ptr<SVDocument> &document,
                                         const std::shared_ptr<platform::Object> &parent)
    : SVEffectObject(plist, document, parent)
{
    fields().read(*this, plist, m_values, document);
}

SVSepiaEffectObject::SVSepiaEffectObject(platform::KeyedUnarchiver &coder) : SVEffectObject(coder)
{
    fields().unarchive(*this, coder, m_values);
}

const platform::PropertyTable &SVSepiaEffectObject::staticPropertyTable()
{
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<SVSepiaEffectObject>(SVEffectObject::staticPropertyTable())
            .property(toString(Key::enabled), &SVSepiaEffectObject::enabled, &SVSepiaEffectObject::setEnabled)
            .property(toString(Key::amount), &SVSepiaEffectObject::amount, &SVSepiaEffectObject::setAmount)
            .property(toString(Key::tone), &SVSepiaEffectObject::tone, &SVSepiaEffectObject::setTone)
            .build();
    return table;
}

const platform::PropertyTable &SVSepiaEffectObject::propertyTable() const
{
    return staticPropertyTable();
}

QStringList SVSepiaEffectObject::allObservableKeys()
{
    return fields().observableKeys();
}

void SVSepiaEffectObject::setEnabled(bool enabled)
{
    genericSet(toString(Key::enabled), enabled, m_values.enabled, sepiaUpdates);
}

void SVSepiaEffectObject::setAmount(const std::shared_ptr<SVEnvelope> &amount)
{
    if (amount)
        genericSet(toString(Key::amount), amount, m_values.amount, sepiaUpdates);
}

void SVSepiaEffectObject::setTone(double tone)
{
    genericSet(toString(Key::tone), tone, m_values.tone, sepiaUpdates);
}

std::vector<std::shared_ptr<SVModelObject>> SVSepiaEffectObject::childObjects() const
{
    return fields().children(m_values);
}

QString SVSepiaEffectObject::description() const
{
    // This kind lists its tone before the envelope.
    const std::vector<DescriptionLine> lines = fields().descriptionLines(m_values);
    return effectDescription({lines[0], lines[2], lines[1]});
}

void SVSepiaEffectObject::encode(platform::StructuredEncoder &encoder) const
{
    SVEffectObject::encode(encoder);
    fields().encode(*this, encoder.container(), m_values);
}

platform::PlistDictionary SVSepiaEffectObject::plist() const
{
    platform::PlistDictionary dictionary = SVEffectObject::plist();
    fields().write(*this, dictionary, m_values);
    return dictionary;
}

void SVSepiaEffectObject::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVEffectObject::encodeWith(archiver);
    fields().archive(*this, archiver, m_values);
}

std::shared_ptr<SVModelObject> SVSepiaEffectObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVSepiaEffectObject>(decoder);
}
