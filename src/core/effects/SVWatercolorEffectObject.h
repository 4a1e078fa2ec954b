#pragma once

#include "SVStylizeEffectObject.h"

// Renders the layer as a watercolour. Stored forms read back from the stylize defaults.
class SVWatercolorEffectObject : public SVStylizeKind<SVWatercolorEffectObject> {
public:
    static constexpr SVEffectType effectType = SVEffectType::watercolor;
    static constexpr Look startingLook{0.5, 0.5, 0.0, 0.0, 10.0, 0.33};

    using SVStylizeKind::SVStylizeKind;
};
