#include "SVEffectsProtocol.h"

#include "SVEffectKindTable.h"

// The slots by the kinds' names, over the typed slots.
#define SV_EFFECT_SLOT(Kind)                                                                                           \
    std::shared_ptr<SV##Kind##EffectObject> SVEffectsProtocol::effect##Kind() const                                    \
    {                                                                                                                  \
        return effect<SV##Kind##EffectObject>();                                                                       \
    }                                                                                                                  \
    void SVEffectsProtocol::setEffect##Kind(std::shared_ptr<SV##Kind##EffectObject> effect)                            \
    {                                                                                                                  \
        setEffect(std::move(effect));                                                                                  \
    }

SV_EFFECT_SLOT(Mask)
SV_EFFECT_SLOT(Background)
SV_EFFECT_SLOT(Stroke)
SV_EFFECT_SLOT(Shadow)
SV_EFFECT_SLOT(ColorCorrection)
SV_EFFECT_SLOT(Grayscale)
SV_EFFECT_SLOT(Sepia)
SV_EFFECT_SLOT(Vignette)
SV_EFFECT_SLOT(Comic)
SV_EFFECT_SLOT(Watercolor)
SV_EFFECT_SLOT(Etching)
SV_EFFECT_SLOT(Woodcut)
SV_EFFECT_SLOT(Film)
SV_EFFECT_SLOT(Video)
SV_EFFECT_SLOT(Blur)
SV_EFFECT_SLOT(LensDistortion)
SV_EFFECT_SLOT(ChromaKey)
SV_EFFECT_SLOT(BlendMode)
SV_EFFECT_SLOT(BackgroundRemoval)
