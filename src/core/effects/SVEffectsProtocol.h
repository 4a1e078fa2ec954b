#pragma once

#include "SVEffectKindRow.h"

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

// The effect slots of an owner (a layer or a slide), one object of every kind of the table; the effect
// inspectors are written against it so that one inspector serves layers and slides alike. Assigning a slot
// only stores.
class SVEffectsProtocol {
public:
    virtual ~SVEffectsProtocol() = default;

    virtual const SVEffectSlots &effectSlots() const = 0;
    virtual SVEffectSlots &effectSlots() = 0;

    // A kind's slot as its class: effect<SVBlurEffectObject>().
    template <class E> std::shared_ptr<E> effect() const { return effectSlots().template get<E>(); }
    template <class E> void setEffect(std::shared_ptr<E> effect) { effectSlots().set(std::move(effect)); }

    // The same by the kinds' names, as most callers name a slot.
    std::shared_ptr<SVMaskEffectObject> effectMask() const;
    void setEffectMask(std::shared_ptr<SVMaskEffectObject> effect);
    std::shared_ptr<SVBackgroundEffectObject> effectBackground() const;
    void setEffectBackground(std::shared_ptr<SVBackgroundEffectObject> effect);
    std::shared_ptr<SVStrokeEffectObject> effectStroke() const;
    void setEffectStroke(std::shared_ptr<SVStrokeEffectObject> effect);
    std::shared_ptr<SVShadowEffectObject> effectShadow() const;
    void setEffectShadow(std::shared_ptr<SVShadowEffectObject> effect);
    std::shared_ptr<SVColorCorrectionEffectObject> effectColorCorrection() const;
    void setEffectColorCorrection(std::shared_ptr<SVColorCorrectionEffectObject> effect);
    std::shared_ptr<SVGrayscaleEffectObject> effectGrayscale() const;
    void setEffectGrayscale(std::shared_ptr<SVGrayscaleEffectObject> effect);
    std::shared_ptr<SVSepiaEffectObject> effectSepia() const;
    void setEffectSepia(std::shared_ptr<SVSepiaEffectObject> effect);
    std::shared_ptr<SVVignetteEffectObject> effectVignette() const;
    void setEffectVignette(std::shared_ptr<SVVignetteEffectObject> effect);
    std::shared_ptr<SVComicEffectObject> effectComic() const;
    void setEffectComic(std::shared_ptr<SVComicEffectObject> effect);
    std::shared_ptr<SVWatercolorEffectObject> effectWatercolor() const;
    void setEffectWatercolor(std::shared_ptr<SVWatercolorEffectObject> effect);
    std::shared_ptr<SVEtchingEffectObject> effectEtching() const;
    void setEffectEtching(std::shared_ptr<SVEtchingEffectObject> effect);
    std::shared_ptr<SVWoodcutEffectObject> effectWoodcut() const;
    void setEffectWoodcut(std::shared_ptr<SVWoodcutEffectObject> effect);
    std::shared_ptr<SVFilmEffectObject> effectFilm() const;
    void setEffectFilm(std::shared_ptr<SVFilmEffectObject> effect);
    std::shared_ptr<SVVideoEffectObject> effectVideo() const;
    void setEffectVideo(std::shared_ptr<SVVideoEffectObject> effect);
    std::shared_ptr<SVBlurEffectObject> effectBlur() const;
    void setEffectBlur(std::shared_ptr<SVBlurEffectObject> effect);
    std::shared_ptr<SVLensDistortionEffectObject> effectLensDistortion() const;
    void setEffectLensDistortion(std::shared_ptr<SVLensDistortionEffectObject> effect);
    std::shared_ptr<SVChromaKeyEffectObject> effectChromaKey() const;
    void setEffectChromaKey(std::shared_ptr<SVChromaKeyEffectObject> effect);
    std::shared_ptr<SVBlendModeEffectObject> effectBlendMode() const;
    void setEffectBlendMode(std::shared_ptr<SVBlendModeEffectObject> effect);
    std::shared_ptr<SVBackgroundRemovalEffectObject> effectBackgroundRemoval() const;
    void setEffectBackgroundRemoval(std::shared_ptr<SVBackgroundRemovalEffectObject> effect);
};
