#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectKind.h"

#include "model/SVPoint.h"

#include <memory>

struct SVLensDistortionEffectValues : EffectValuesProtocol {
    std::shared_ptr<SVPoint> center = std::make_shared<SVPoint>(0.5, 0.5);
    double factor = 0.0;
    double radius = 1.0;
};

// Bends the owner's picture as a lens would, around a centre, with a strength (factor) and a radius.
class SVLensDistortionEffectObject : public SVEffectKind<SVLensDistortionEffectObject, SVLensDistortionEffectValues> {
public:
    static constexpr SVEffectType effectType = SVEffectType::lensDistortion;

    using SVEffectKind::SVEffectKind;

    // "enabled", "amount", "center", "radius", "factor": the radius is stored before the factor, unlike the
    // record's order.
    static const SVEffectFields<Values> &fields();

    std::shared_ptr<SVPoint> center() const { return m_values.center; }
    // Replaces the point object; an empty point is ignored.
    void setCenter(const std::shared_ptr<SVPoint> &center) { setChildField(&Values::center, center); }
    double factor() const { return m_values.factor; }
    void setFactor(double factor) { setField(&Values::factor, factor); }
    double radius() const { return m_values.radius; }
    void setRadius(double radius) { setField(&Values::radius, radius); }

    QString description() const override;
};
