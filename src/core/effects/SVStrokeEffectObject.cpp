#include "SVStrokeEffectObject.h"

#include "model/SVStoredAsForm.h"

namespace {

using Values = SVStrokeEffectObject::Values;
using Placement = SVStrokeEffectObject::Placement;

} // namespace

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

const SVEffectFields<Values> &SVStrokeEffectObject::fields()
{
    using Field = SVEffectFields<Values>::Field;
    static const SVEffectFields<Values> table(
        {{QStringLiteral("color"), &Values::color},
         Field(QStringLiteral("width"), &Values::width).ranging(0.0, 100.0).inUnit(QStringLiteral("px")),
         Field(
             QStringLiteral("placement"), &Values::placement,
             SVStoredAsForm<Placement, qint64>([](Placement placement) { return qint64(placement); }, placementFromRaw)
                 .rejectedAs(QStringLiteral("Placement"))
                 .describedAs(placementName))});
    return table;
}

const platform::PropertyTable &SVStrokeEffectObject::staticPropertyTable()
{
    using Self = SVStrokeEffectObject;
    // The placement's setter takes only the values it knows. The menu titles are keys of the inspector's
    // strings table.
    static const platform::PropertyTable table =
        propertyTableFromFields()
            .property(fields().keyOf(&Values::placement), &Self::placement, &Self::setPlacement)
            .offering({{0, QStringLiteral("Inside")}, {1, QStringLiteral("Centered")}, {2, QStringLiteral("Outside")}})
            .build();
    return table;
}

void SVStrokeEffectObject::setPlacement(qint64 placement)
{
    if (locked() || placement == this->placement())
        return;
    const std::optional<Placement> newPlacement = placementFromRaw(placement);
    if (!newPlacement)
        return;
    const QString &key = fields().keyOf(&Values::placement);
    publishObjectWillChange();
    willChangeValue(key);
    const qint64 old = this->placement();
    m_values.placement = *newPlacement;
    didChangeValue(key);
    update(valueUpdates);
    registerUndo(key, [old](SVModelObject &target) { static_cast<SVStrokeEffectObject &>(target).setPlacement(old); });
}
