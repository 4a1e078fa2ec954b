#include "SVStrokeEffectObject.h"

namespace {

using Values = SVStrokeEffectObject::Values;
using Key = SVStrokeEffectObject::Key;
using Placement = SVStrokeEffectObject::Placement;

} // namespace

QString toString(SVStrokeEffectObject::Key key)
{
    static const QString names[] = {QStringLiteral("type"),  QStringLiteral("enabled"), QStringLiteral("amount"),
                                    QStringLiteral("color"), QStringLiteral("width"),   QStringLiteral("placement")};
    return names[static_cast<int>(key)];
}

const std::array<Placement, 3> &SVStrokeEffectObject::allPlacements()
{
    static const std::array<Placement, 3> placements{Placement::inside, Placement::centered, Placement::outside};
    return placements;
}

std::optional<Placement> SVStrokeEffectObject::placementFromRaw(qint64 raw)
{
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return static_cast<Placement>(raw);
}

QString SVStrokeEffectObject::placementName(Placement placement)
{
    switch (placement) {
    case Placement::inside:
        return QStringLiteral("inside");
    case Placement::centered:
        return QStringLiteral("centered");
    case Placement::outside:
        return QStringLiteral("outside");
    }
    return QString();
}

SVStrokeEffectObject::SVStrokeEffectObject(const platform::StructuredDecoder &decoder) : SVEffectKind(decoder)
{
    const platform::KeyedDecodingContainer container = decoder.container();
    const QString key = toString(Key::placement);
    if (const std::optional<qint64> raw = container.decodeIfPresent<qint64>(key)) {
        const std::optional<Placement> placement = placementFromRaw(*raw);
        if (!placement) {
            QStringList path = container.codingPath();
            path.append(key);
            throw platform::CodingError(
                platform::CodingError::Kind::dataCorrupted,
                QStringLiteral("Cannot initialize Placement from invalid Int value %1").arg(*raw), path);
        }
        m_values.placement = *placement;
    }
}

SVStrokeEffectObject::SVStrokeEffectObject(const platform::PlistDictionary &plist,
                                           const std::shared_ptr<SVDocument> &document,
                                           const std::shared_ptr<platform::Object> &parent)
    : SVEffectKind(plist, document, parent)
{
    const platform::PlistValue *stored = plist.find(toString(Key::placement));
    if (stored && stored->type() == platform::PlistValue::Type::integer)
        m_values.placement = placementFromRaw(stored->toInteger()).value_or(m_values.placement);
}

SVStrokeEffectObject::SVStrokeEffectObject(platform::KeyedUnarchiver &coder) : SVEffectKind(coder)
{
    // A missing placement keeps the starting one, as a missing width does.
    if (const std::optional<qint64> raw = coder.decodeIfPresent<qint64>(Key::placement))
        m_values.placement = placementFromRaw(*raw).value_or(m_values.placement);
}

const SVEffectFields<Values> &SVStrokeEffectObject::fields()
{
    static const SVEffectFields<Values> table({{toString(Key::color), &Values::color},
                                               SVEffectFields<Values>::Field(toString(Key::width), &Values::width)
                                                   .ranging(0.0, 100.0)
                                                   .inUnit(QStringLiteral("px"))});
    return table;
}

const platform::PropertyTable &SVStrokeEffectObject::staticPropertyTable()
{
    using Self = SVStrokeEffectObject;
    // The placement is coded by hand, and its setter takes only the values it knows. The menu titles are keys
    // of the inspector's strings table.
    static const platform::PropertyTable table =
        propertyTableFromFields()
            .property(toString(Key::placement), &Self::placement, &Self::setPlacement)
            .offering({{0, QStringLiteral("Inside")}, {1, QStringLiteral("Centered")}, {2, QStringLiteral("Outside")}})
            .build();
    return table;
}

QStringList SVStrokeEffectObject::allObservableKeys()
{
    QStringList keys = fields().observableKeys();
    keys.append(toString(Key::placement));
    return keys;
}

void SVStrokeEffectObject::setPlacement(qint64 placement)
{
    if (locked() || placement == this->placement())
        return;
    const std::optional<Placement> newPlacement = placementFromRaw(placement);
    if (!newPlacement)
        return;
    const QString key = toString(Key::placement);
    publishObjectWillChange();
    willChangeValue(key);
    const qint64 old = this->placement();
    m_values.placement = *newPlacement;
    didChangeValue(key);
    update(valueUpdates);
    registerUndo(key, [old](SVModelObject &target) { static_cast<SVStrokeEffectObject &>(target).setPlacement(old); });
}

QString SVStrokeEffectObject::description() const
{
    std::vector<DescriptionLine> lines = fields().descriptionLines(m_values);
    lines.emplace_back(toString(Key::placement), placementName(m_values.placement));
    return effectDescription(lines);
}

void SVStrokeEffectObject::encode(platform::StructuredEncoder &encoder) const
{
    SVEffectKind::encode(encoder);
    encoder.container().encode(toString(Key::placement), placement());
}

platform::PlistDictionary SVStrokeEffectObject::plist() const
{
    platform::PlistDictionary dictionary = SVEffectKind::plist();
    dictionary.insert(toString(Key::placement), placement());
    return dictionary;
}

void SVStrokeEffectObject::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVEffectKind::encodeWith(archiver);
    archiver.encode(toString(Key::placement), placement());
}
