#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectKind.h"

struct SVSepiaEffectValues : EffectValuesProtocol {
    double tone = 0.5;
};

// Tints the owner in sepia, with a strength over its lifetime and a tone.
class SVSepiaEffectObject : public SVEffectKind<SVSepiaEffectObject, SVSepiaEffectValues> {
public:
    static constexpr SVEffectType effectType = SVEffectType::sepia;

    using SVEffectKind::SVEffectKind;

    // "enabled", "amount", "tone".
    static const SVEffectFields<Values> &fields();

    double tone() const { return m_values.tone; }
    void setTone(double tone) { setField(&Values::tone, tone); }

    QString description() const override;
};
