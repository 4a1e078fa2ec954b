#pragma once

#include "SVStylizeEffectObject.h"

// Renders the layer as a comic drawing, in one of two variants. Stored forms read back from the stylize defaults.
class SVComicEffectObject : public SVStylizeKind<SVComicEffectObject> {
public:
    static constexpr SVEffectType effectType = SVEffectType::comic;
    static constexpr Look startingLook{0.5, 0.5, 0.4, 0.0, 5.5, 0.5};

    using SVStylizeKind::SVStylizeKind;

    // The renderer draws the second variant when this is on and `algorithm` is 2.
    static constexpr bool enableAlgorithm2 = true;
};
