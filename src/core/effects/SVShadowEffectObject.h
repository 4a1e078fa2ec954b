#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectKind.h"

#include "model/SVColor.h"
#include "model/SVPoint.h"

#include <memory>

struct SVShadowEffectValues : EffectValuesProtocol {
    std::shared_ptr<SVColor> color = SVColor::black();
    double blurRadius = 10.0;
    std::shared_ptr<SVPoint> offset = std::make_shared<SVPoint>(0.0, -5.0);
};

// The drop shadow behind a layer: its colour, blur radius and offset.
class SVShadowEffectObject : public SVEffectKind<SVShadowEffectObject, SVShadowEffectValues> {
public:
    static constexpr SVEffectType effectType = SVEffectType::shadow;

    // The shadow is drawn into the layer's bitmap.
    static constexpr SVUpdateOptions valueUpdates{SVUpdateOptions::bitmapImage, SVUpdateOptions::previewImage,
                                                  SVUpdateOptions::previewFile};

    using SVEffectKind::SVEffectKind;

    // "enabled", "amount", "color", "blurRadius", "offset".
    static const SVEffectFields<Values> &fields();

    std::shared_ptr<SVColor> color() const { return m_values.color; }
    // An empty colour is ignored.
    void setColor(const std::shared_ptr<SVColor> &color) { setChildField(&Values::color, color); }
    double blurRadius() const { return m_values.blurRadius; }
    void setBlurRadius(double blurRadius) { setField(&Values::blurRadius, blurRadius); }
    std::shared_ptr<SVPoint> offset() const { return m_values.offset; }
    // An empty point is ignored.
    void setOffset(const std::shared_ptr<SVPoint> &offset) { setChildField(&Values::offset, offset); }
};
