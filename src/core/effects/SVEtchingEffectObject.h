#pragma once

#include "SVStylizeEffectObject.h"

// Renders the layer as an etching. Stored forms read back from the stylize defaults.
class SVEtchingEffectObject : public SVStylizeKind<SVEtchingEffectObject> {
public:
    static constexpr SVEffectType effectType = SVEffectType::etching;
    static constexpr Look startingLook{0.0, 1.0, 0.5, 0.1, 5.0, 0.0};

    using SVStylizeKind::SVStylizeKind;
};
