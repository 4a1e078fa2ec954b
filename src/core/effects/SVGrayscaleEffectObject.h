#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectKind.h"

struct SVGrayscaleEffectValues : EffectValuesProtocol {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
};

// Turns the owner grey, with a mix of the red, green and blue channels the user can shift.
class SVGrayscaleEffectObject : public SVEffectKind<SVGrayscaleEffectObject, SVGrayscaleEffectValues> {
public:
    static constexpr SVEffectType effectType = SVEffectType::grayscale;

    using SVEffectKind::SVEffectKind;

    // "enabled", "amount", "red", "green", "blue".
    static const SVEffectFields<Values> &fields();

    double red() const { return m_values.red; }
    void setRed(double red) { setField(&Values::red, red); }
    double green() const { return m_values.green; }
    void setGreen(double green) { setField(&Values::green, green); }
    double blue() const { return m_values.blue; }
    void setBlue(double blue) { setField(&Values::blue, blue); }
};
