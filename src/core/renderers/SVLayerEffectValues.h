#pragma once

#include "effects/SVBackgroundEffectObject.h"
#include "effects/SVBackgroundRemovalEffectObject.h"
#include "effects/SVBlendModeEffectObject.h"
#include "effects/SVBlurEffectObject.h"
#include "effects/SVChromaKeyEffectObject.h"
#include "effects/SVColorCorrectionEffectObject.h"
#include "effects/SVFilmEffectObject.h"
#include "effects/SVGrayscaleEffectObject.h"
#include "effects/SVLensDistortionEffectObject.h"
#include "effects/SVMaskEffectObject.h"
#include "effects/SVSepiaEffectObject.h"
#include "effects/SVShadowEffectObject.h"
#include "effects/SVStrokeEffectObject.h"
#include "effects/SVStylizeEffectObject.h"
#include "effects/SVVideoEffectObject.h"
#include "effects/SVVignetteEffectObject.h"

class SVVisualObject;

// The value records of a layer's nineteen effects, as a renderer draws them; a default record is an effect
// that is off.
struct SVLayerEffectValues {
    SVMaskEffectObject::Values mask;
    SVBackgroundEffectObject::Values background;
    SVStrokeEffectObject::Values stroke;
    SVShadowEffectObject::Values shadow;
    SVColorCorrectionEffectObject::Values colorCorrection;
    SVGrayscaleEffectObject::Values grayscale;
    SVSepiaEffectObject::Values sepia;
    SVBlurEffectObject::Values blur;
    SVStylizeEffectObject::Values comic;
    SVStylizeEffectObject::Values watercolor;
    SVStylizeEffectObject::Values etching;
    SVStylizeEffectObject::Values woodcut;
    SVFilmEffectObject::Values film;
    SVVideoEffectObject::Values video;
    SVVignetteEffectObject::Values vignette;
    SVLensDistortionEffectObject::Values lensDistortion;
    SVChromaKeyEffectObject::Values chromaKey;
    SVBlendModeEffectObject::Values blendMode;
    SVBackgroundRemovalEffectObject::Values backgroundRemoval;

    // The records of the layer's effect objects; an empty slot gives the default record.
    static SVLayerEffectValues of(const SVVisualObject &layer);
};
