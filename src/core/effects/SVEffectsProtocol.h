#pragma once

#include <memory>

class SVBackgroundEffectObject;
class SVBackgroundRemovalEffectObject;
class SVBlendModeEffectObject;
class SVBlurEffectObject;
class SVChromaKeyEffectObject;
class SVColorCorrectionEffectObject;
class SVComicEffectObject;
class SVEtchingEffectObject;
class SVFilmEffectObject;
class SVGrayscaleEffectObject;
class SVLensDistortionEffectObject;
class SVMaskEffectObject;
class SVSepiaEffectObject;
class SVShadowEffectObject;
class SVStrokeEffectObject;
class SVVideoEffectObject;
class SVVignetteEffectObject;
class SVWatercolorEffectObject;
class SVWoodcutEffectObject;

// The read-only view of an owner's effect slots (a layer or a slide), one object of every kind; the effect
// inspectors are written against it so that one inspector serves layers and slides alike.
class SVEffectsProtocol {
public:
    virtual ~SVEffectsProtocol() = default;

    virtual std::shared_ptr<SVColorCorrectionEffectObject> effectColorCorrection() const = 0;
    virtual std::shared_ptr<SVGrayscaleEffectObject> effectGrayscale() const = 0;
    virtual std::shared_ptr<SVSepiaEffectObject> effectSepia() const = 0;
    virtual std::shared_ptr<SVMaskEffectObject> effectMask() const = 0;
    virtual std::shared_ptr<SVBackgroundEffectObject> effectBackground() const = 0;
    virtual std::shared_ptr<SVStrokeEffectObject> effectStroke() const = 0;
    virtual std::shared_ptr<SVShadowEffectObject> effectShadow() const = 0;
    virtual std::shared_ptr<SVBlurEffectObject> effectBlur() const = 0;
    virtual std::shared_ptr<SVComicEffectObject> effectComic() const = 0;
    virtual std::shared_ptr<SVWatercolorEffectObject> effectWatercolor() const = 0;
    virtual std::shared_ptr<SVEtchingEffectObject> effectEtching() const = 0;
    virtual std::shared_ptr<SVWoodcutEffectObject> effectWoodcut() const = 0;
    virtual std::shared_ptr<SVFilmEffectObject> effectFilm() const = 0;
    virtual std::shared_ptr<SVVideoEffectObject> effectVideo() const = 0;
    virtual std::shared_ptr<SVVignetteEffectObject> effectVignette() const = 0;
    virtual std::shared_ptr<SVLensDistortionEffectObject> effectLensDistortion() const = 0;
    virtual std::shared_ptr<SVChromaKeyEffectObject> effectChromaKey() const = 0;
    virtual std::shared_ptr<SVBlendModeEffectObject> effectBlendMode() const = 0;
    virtual std::shared_ptr<SVBackgroundRemovalEffectObject> effectBackgroundRemoval() const = 0;
};
