#include "SVColorCorrectionEffectObject.h"

#include <algorithm>
#include <cstddef>

namespace {

using Self = SVColorCorrectionEffectObject;
using Values = Self::Values;
using Key = Self::Key;

// The keys that the shared table writes ahead of the tint. It replaces a key where it stands, so taking
// their places first puts the tint between the amount and the numbers, where readers of the file expect it.
QStringList keysBeforeTint(const Values &values)
{
    QStringList keys{toString(Key::type), toString(Key::enabled)};
    if (values.amount)
        keys.append(toString(Key::amount));
    return keys;
}

// Where the tint goes among the shared table's keys and lines (after "enabled" and "amount") and among its
// children (after the amount).
constexpr qsizetype tintPlace = 2;
constexpr std::size_t tintChildPlace = 1;

} // namespace

QString toString(SVColorCorrectionEffectObject::Key key)
{
    switch (key) {
    case Key::type:
        return QStringLiteral("type");
    case Key::enabled:
        return QStringLiteral("enabled");
    case Key::amount:
        return QStringLiteral("amount");
    case Key::tint:
        return QStringLiteral("tint");
    case Key::saturation:
        return QStringLiteral("saturation");
    case Key::contrast:
        return QStringLiteral("contrast");
    case Key::gamma:
        return QStringLiteral("gamma");
    }
    return QString();
}

SVColorCorrectionEffectObject::SVColorCorrectionEffectObject(const platform::StructuredDecoder &decoder)
    : SVEffectKind(decoder)
{
    const platform::KeyedDecodingContainer container = decoder.container();
    if (std::optional<std::shared_ptr<SVTint>> tint = container.decodeIfPresent<std::shared_ptr<SVTint>>(Key::tint);
        tint && *tint)
        m_values.tint = std::move(*tint);
}

SVColorCorrectionEffectObject::SVColorCorrectionEffectObject(const platform::PlistDictionary &plist,
                                                             const std::shared_ptr<SVDocument> &document,
                                                             const std::shared_ptr<platform::Object> &parent)
    : SVEffectKind(plist, document, parent)
{
    const platform::PlistValue *stored = plist.find(toString(Key::tint));
    if (const platform::PlistDictionary *dictionary = stored ? stored->dictionaryIf() : nullptr)
        m_values.tint = make<SVTint>(*dictionary, document, std::shared_ptr<platform::Object>());
}

SVColorCorrectionEffectObject::SVColorCorrectionEffectObject(platform::KeyedUnarchiver &coder) : SVEffectKind(coder)
{
    SVTint::registerArchiveClass();
    // An entry the archive refuses or cannot read keeps the starting tint.
    if (auto tint = coder.decodeObjectOfIfPresent<SVTint>(Key::tint, {QStringLiteral("SVTint")}))
        m_values.tint = std::move(tint);
}

// The tint is no field of the shared table, which knows plain colours only; this kind codes it itself.
const SVEffectFields<Values> &SVColorCorrectionEffectObject::fields()
{
    using Field = SVEffectFields<Values>::Field;
    static const SVEffectFields<Values> table(
        {Field(toString(Key::saturation), &Values::saturation).ranging(0.0, 2.0).inPercent(),
         Field(toString(Key::contrast), &Values::contrast).ranging(1.0, 2.0).inPercent(),
         Field(toString(Key::gamma), &Values::gamma).ranging(0.25, 4.0)});
    return table;
}

const platform::PropertyTable &SVColorCorrectionEffectObject::staticPropertyTable()
{
    static const platform::PropertyTable table =
        propertyTableBuilder()
            .property(toString(Key::tint), &Self::tint, &Self::setTint)
            .property(toString(Key::saturation), &Self::saturation, &Self::setSaturation)
            .withTraits(fields().table().propertyTraitsOf(toString(Key::saturation)))
            .property(toString(Key::contrast), &Self::contrast, &Self::setContrast)
            .withTraits(fields().table().propertyTraitsOf(toString(Key::contrast)))
            .property(toString(Key::gamma), &Self::gamma, &Self::setGamma)
            .withTraits(fields().table().propertyTraitsOf(toString(Key::gamma)))
            .build();
    return table;
}

QStringList SVColorCorrectionEffectObject::allObservableKeys()
{
    QStringList keys = fields().observableKeys();
    keys.insert(tintPlace, toString(Key::tint));
    return keys;
}

std::vector<std::shared_ptr<SVModelObject>> SVColorCorrectionEffectObject::childObjects() const
{
    std::vector<std::shared_ptr<SVModelObject>> children = fields().children(m_values);
    if (m_values.tint)
        children.insert(children.begin() + static_cast<std::ptrdiff_t>(std::min(tintChildPlace, children.size())),
                        m_values.tint);
    return children;
}

QString SVColorCorrectionEffectObject::description() const
{
    std::vector<DescriptionLine> lines = fields().descriptionLines(m_values);
    const QString tint = m_values.tint ? m_values.tint->description() : QStringLiteral("nil");
    lines.insert(lines.begin() + tintPlace, DescriptionLine(toString(Key::tint), tint));
    return effectDescription(lines);
}

void SVColorCorrectionEffectObject::encode(platform::StructuredEncoder &encoder) const
{
    SVEffectObject::encode(encoder);
    platform::KeyedEncodingContainer &container = encoder.container();
    for (const QString &key : keysBeforeTint(m_values))
        container.encodeNil(key);
    container.encodeIfPresent(toString(Key::tint), m_values.tint);
    fields().encode(*this, container, m_values);
}

platform::PlistDictionary SVColorCorrectionEffectObject::plist() const
{
    platform::PlistDictionary dictionary = SVEffectObject::plist();
    if (m_values.tint) {
        for (const QString &key : keysBeforeTint(m_values))
            dictionary.insert(key, platform::PlistValue());
        dictionary.insert(toString(Key::tint), platform::PlistValue(m_values.tint->plist()));
    }
    fields().write(*this, dictionary, m_values);
    return dictionary;
}

void SVColorCorrectionEffectObject::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVEffectKind::encodeWith(archiver);
    if (m_values.tint)
        archiver.encode(Key::tint, m_values.tint);
}
