#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectKind.h"

struct SVVignetteEffectValues : EffectValuesProtocol {
    double factor = 0.5;
    double radius = 1.0;
    double feather = 0.5;
};

// Darkens the owner towards its edges: strength `factor`, extent `radius`, softness `feather`.
class SVVignetteEffectObject : public SVEffectKind<SVVignetteEffectObject, SVVignetteEffectValues> {
public:
    static constexpr SVEffectType effectType = SVEffectType::vignette;

    using SVEffectKind::SVEffectKind;

    // "enabled", "amount", "factor", "radius", "feather".
    static const SVEffectFields<Values> &fields();

    double factor() const { return m_values.factor; }
    void setFactor(double factor) { setField(&Values::factor, factor); }
    double radius() const { return m_values.radius; }
    void setRadius(double radius) { setField(&Values::radius, radius); }
    double feather() const { return m_values.feather; }
    void setFeather(double feather) { setField(&Values::feather, feather); }
};
