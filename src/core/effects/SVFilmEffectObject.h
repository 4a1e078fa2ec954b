#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectKind.h"

struct SVFilmEffectValues : EffectValuesProtocol {
    double grain = 0.5;
    double scratches = 0.5;
    double blotches = 0.5;
    double jitter = 0.5;
    double flicker = 0.5;
};

// Makes the owner look like old film: grain, scratches, blotches, jitter and flicker, each with a strength.
class SVFilmEffectObject : public SVEffectKind<SVFilmEffectObject, SVFilmEffectValues> {
public:
    static constexpr SVEffectType effectType = SVEffectType::film;

    using SVEffectKind::SVEffectKind;

    // "enabled", "amount", "grain", "scratches", "blotches", "jitter", "flicker".
    static const SVEffectFields<Values> &fields();

    double grain() const { return m_values.grain; }
    void setGrain(double grain) { setField(&Values::grain, grain); }
    double scratches() const { return m_values.scratches; }
    void setScratches(double scratches) { setField(&Values::scratches, scratches); }
    double blotches() const { return m_values.blotches; }
    void setBlotches(double blotches) { setField(&Values::blotches, blotches); }
    double jitter() const { return m_values.jitter; }
    void setJitter(double jitter) { setField(&Values::jitter, jitter); }
    double flicker() const { return m_values.flicker; }
    void setFlicker(double flicker) { setField(&Values::flicker, flicker); }
};
