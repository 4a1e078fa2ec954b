#pragma once

#include "SVStylizeEffectObject.h"

// Renders the layer as a woodcut. Stored forms read back from the stylize defaults.
class SVWoodcutEffectObject : public SVStylizeKind<SVWoodcutEffectObject> {
public:
    static constexpr SVEffectType effectType = SVEffectType::woodcut;
    static constexpr Look startingLook{0.0, 1.0, 0.5, 0.25, 5.0, 0.0};

    using SVStylizeKind::SVStylizeKind;
};
