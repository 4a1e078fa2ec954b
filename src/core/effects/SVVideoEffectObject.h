#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectKind.h"

struct SVVideoEffectValues : EffectValuesProtocol {
    double lineWidth = 1.5;
    double lineContrast = 0.5;
    double flicker = 0.25;
};

// Gives the owner the look of a video picture: scan lines of a width and a contrast, and flicker.
class SVVideoEffectObject : public SVEffectKind<SVVideoEffectObject, SVVideoEffectValues> {
public:
    static constexpr SVEffectType effectType = SVEffectType::video;

    using SVEffectKind::SVEffectKind;

    // "enabled", "amount", "lineWidth", "lineContrast", "flicker".
    static const SVEffectFields<Values> &fields();

    double lineWidth() const { return m_values.lineWidth; }
    void setLineWidth(double lineWidth) { setField(&Values::lineWidth, lineWidth); }
    double lineContrast() const { return m_values.lineContrast; }
    void setLineContrast(double lineContrast) { setField(&Values::lineContrast, lineContrast); }
    double flicker() const { return m_values.flicker; }
    void setFlicker(double flicker) { setField(&Values::flicker, flicker); }
};
