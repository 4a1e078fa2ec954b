#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectKind.h"

#include "model/SVTint.h"

#include <QStringList>
#include <memory>

struct SVColorCorrectionEffectValues : EffectValuesProtocol {
    std::shared_ptr<SVTint> tint = std::make_shared<SVTint>(1.0, 1.0, 1.0, 1.0);
    double saturation = 1.0;
    double contrast = 1.0;
    double gamma = 1.0;
};

// Corrects the owner's colours: a tint, saturation, contrast and gamma.
class SVColorCorrectionEffectObject
    : public SVEffectKind<SVColorCorrectionEffectObject, SVColorCorrectionEffectValues> {
public:
    static constexpr SVEffectType effectType = SVEffectType::colorCorrection;

    using Fields = SVEffectFields<Values, SVStoredFieldTypesAnd<std::shared_ptr<SVTint>>>;

    using SVEffectKind::SVEffectKind;

    // "enabled", "amount", "tint", "saturation", "contrast", "gamma".
    static const Fields &fields();

    std::shared_ptr<SVTint> tint() const { return m_values.tint; }
    // Stores the given object unless its channels equal the stored tint's; an empty tint is ignored.
    void setTint(const std::shared_ptr<SVTint> &tint) { setChildField(&Values::tint, tint); }
    double saturation() const { return m_values.saturation; }
    void setSaturation(double saturation) { setField(&Values::saturation, saturation); }
    double contrast() const { return m_values.contrast; }
    void setContrast(double contrast) { setField(&Values::contrast, contrast); }
    double gamma() const { return m_values.gamma; }
    void setGamma(double gamma) { setField(&Values::gamma, gamma); }
};
