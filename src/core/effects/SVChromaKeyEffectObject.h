#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectKind.h"

#include "model/SVColor.h"
#include "model/SVEnvelope.h"

#include <memory>

struct SVChromaKeyEffectValues : EffectValuesProtocol {
    // The windows a fresh key starts with, new objects on every call: they key out the greens of a green
    // screen and keep greys, skin and the other hues. Windows over the whole axis would key out everything.
    static std::shared_ptr<SVEnvelope> greenScreenHue();
    static std::shared_ptr<SVEnvelope> greenScreenSaturation();
    static std::shared_ptr<SVEnvelope> greenScreenLuma();

    std::shared_ptr<SVEnvelope> maskHue = greenScreenHue();
    std::shared_ptr<SVEnvelope> maskSat = greenScreenSaturation();
    std::shared_ptr<SVEnvelope> maskLuma = greenScreenLuma();
    std::shared_ptr<SVColor> despillColor = SVColor::white();
    double despillFactor = 0.0;
    // A diagnostic view of the key for the renderer; 0 is the keyed picture.
    qint64 debug = 0;
};

// Keys out a range of colours, described by curves over hue, saturation and luma, and reduces the spill of
// the keyed colour on what remains.
class SVChromaKeyEffectObject : public SVEffectKind<SVChromaKeyEffectObject, SVChromaKeyEffectValues> {
public:
    static constexpr SVEffectType effectType = SVEffectType::chromaKey;

    using SVEffectKind::SVEffectKind;
    SVChromaKeyEffectObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                            const std::shared_ptr<platform::Object> &parent);

    // "enabled", "amount", "maskHue", "maskSat", "maskLuma", "despillColor", "despillFactor", "debug".
    static const SVEffectFields<Values> &fields();
    static const platform::PropertyTable &staticPropertyTable();

    // Setting a curve or the colour replaces the whole child object; an empty one is ignored.
    std::shared_ptr<SVEnvelope> maskHue() const { return m_values.maskHue; }
    void setMaskHue(const std::shared_ptr<SVEnvelope> &maskHue) { setChildField(&Values::maskHue, maskHue); }
    std::shared_ptr<SVEnvelope> maskSat() const { return m_values.maskSat; }
    void setMaskSat(const std::shared_ptr<SVEnvelope> &maskSat) { setChildField(&Values::maskSat, maskSat); }
    std::shared_ptr<SVEnvelope> maskLuma() const { return m_values.maskLuma; }
    void setMaskLuma(const std::shared_ptr<SVEnvelope> &maskLuma) { setChildField(&Values::maskLuma, maskLuma); }
    std::shared_ptr<SVColor> despillColor() const { return m_values.despillColor; }
    void setDespillColor(const std::shared_ptr<SVColor> &despillColor)
    {
        setChildField(&Values::despillColor, despillColor);
    }
    double despillFactor() const { return m_values.despillFactor; }
    void setDespillFactor(double despillFactor) { setField(&Values::despillFactor, despillFactor); }
    qint64 debug() const { return m_values.debug; }
    void setDebug(qint64 debug);
};
