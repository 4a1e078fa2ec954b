#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectKind.h"

#include <memory>

struct SVVideoEffectValues : EffectValuesProtocol {
    double lineWidth = 1.5;
    double lineContrast = 0.5;
    double flicker = 0.25;
};

// Gives the owner the look of a video picture: scan lines of a width and a contrast, and flicker.
class SVVideoEffectObject : public SVEffectKind<SVVideoEffectObject, SVVideoEffectValues> {
public:
    enum class Key { type, enabled, amount, lineWidth, lineContrast, flicker };
    friend QString toString(Key key);

    static constexpr SVUpdateOptions valueUpdates{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile,
                                                  SVUpdateOptions::thumbnailImage};

    explicit SVVideoEffectObject(const std::shared_ptr<SVDocument> &document = {},
                                 const std::shared_ptr<platform::Object> &parent = {});
    using SVEffectKind::SVEffectKind;

    // "enabled", "amount", "lineWidth", "lineContrast", "flicker".
    static const SVEffectFields<Values> &fields();
    static const platform::PropertyTable &staticPropertyTable();

    double lineWidth() const { return m_values.lineWidth; }
    void setLineWidth(double lineWidth) { setField(toString(Key::lineWidth), lineWidth, m_values.lineWidth); }
    double lineContrast() const { return m_values.lineContrast; }
    void setLineContrast(double lineContrast)
    {
        setField(toString(Key::lineContrast), lineContrast, m_values.lineContrast);
    }
    double flicker() const { return m_values.flicker; }
    void setFlicker(double flicker) { setField(toString(Key::flicker), flicker, m_values.flicker); }

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;
};
