#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectKind.h"

#include <memory>

struct SVBlurEffectValues : EffectValuesProtocol {
    // What a stored blur without a radius has always meant; a new blur starts at newEffectRadius.
    double radius = 250.0;
};

// Blurs the owner with a radius.
class SVBlurEffectObject : public SVEffectKind<SVBlurEffectObject, SVBlurEffectValues> {
public:
    static constexpr SVEffectType effectType = SVEffectType::blur;

    // The radius a blur switched on first has: soft, and the picture still recognisable.
    static constexpr double newEffectRadius = 20.0;

    explicit SVBlurEffectObject(const std::shared_ptr<SVDocument> &document = {},
                                const std::shared_ptr<platform::Object> &parent = {});
    using SVEffectKind::SVEffectKind;

    // "enabled", "amount", "radius".
    static const SVEffectFields<Values> &fields();

    double radius() const { return m_values.radius; }
    void setRadius(double radius) { setField(&Values::radius, radius); }
};
