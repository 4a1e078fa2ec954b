#pragma once

#include "SVPlainEffect.h"
#include "effects/SVEffectKindTable.h"

#include "model/SVColor.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"

#include <QUrl>
#include <memory>
#include <optional>
#include <type_traits>

class SVVisualObject;

// The records of a layer's effects, one for every kind, as a renderer draws them: plain values only (curves as
// points, colours as components, files as locations), taken on the model's thread, so that a render or
// export thread never reaches an effect object, its envelopes, colours or points. Each kind's record holds
// the fields of the kind's table (SVPlainEffect), and the few the kind codes by hand as members of their
// own. A default record is an effect that is off, with the effect's starting values.
struct SVLayerEffectValues {
    // The mask codes every field by hand, and its record is written out here.
    struct Common {
        bool enabled = false;
        // Empty when the effect has no strength curve.
        SVEnvelope::Curve amount{{{0.0, 1.0}, {1.0, 1.0}}};
    };
    struct Mask : Common {
        SVMaskType maskType = SVMaskType::rect;
        qint64 width = 0;
        qint64 height = 0;
        double feather = 2.0;
        double opacity = 1.0;
        std::optional<QUrl> fileURL;

        static Mask of(const SVMaskEffectObject::Values &values);
    };
    struct Background : SVPlainEffect<SVBackgroundEffectObject> {
        Background() : Background(starting()) {}
        explicit Background(const Values &values) : SVPlainEffect(values), shape(values.shape) {}
        bool operator==(const Background &other) const = default;

        SVBackgroundShape shape;
    };
    struct Stroke : SVPlainEffect<SVStrokeEffectObject> {
        Stroke() : Stroke(starting()) {}
        explicit Stroke(const Values &values) : SVPlainEffect(values), placement(values.placement) {}
        bool operator==(const Stroke &other) const = default;

        SVStrokePlacement placement;
    };
    using Shadow = SVPlainEffect<SVShadowEffectObject>;
    struct ColorCorrection : SVPlainEffect<SVColorCorrectionEffectObject> {
        ColorCorrection() : ColorCorrection(starting()) {}
        explicit ColorCorrection(const Values &values);
        bool operator==(const ColorCorrection &other) const = default;

        SVColor::Values tint;
    };
    using Grayscale = SVPlainEffect<SVGrayscaleEffectObject>;
    using Sepia = SVPlainEffect<SVSepiaEffectObject>;
    using Blur = SVPlainEffect<SVBlurEffectObject>;
    using Stylize = SVPlainEffect<SVStylizeEffectObject>;
    using Film = SVPlainEffect<SVFilmEffectObject>;
    using Video = SVPlainEffect<SVVideoEffectObject>;
    using Vignette = SVPlainEffect<SVVignetteEffectObject>;
    using LensDistortion = SVPlainEffect<SVLensDistortionEffectObject>;
    using ChromaKey = SVPlainEffect<SVChromaKeyEffectObject>;
    struct BlendMode : SVPlainEffect<SVBlendModeEffectObject> {
        BlendMode() : BlendMode(starting()) {}
        explicit BlendMode(const Values &values) : SVPlainEffect(values), mode(values.mode) {}
        bool operator==(const BlendMode &other) const = default;

        SVBlendMode mode;
    };
    struct BackgroundRemoval : SVPlainEffect<SVBackgroundRemovalEffectObject> {
        BackgroundRemoval() : BackgroundRemoval(starting()) {}
        explicit BackgroundRemoval(const Values &values);
        bool operator==(const BackgroundRemoval &other) const = default;

        SVBackgroundRemovalQuality quality;
        std::optional<QUrl> fileURL;
    };

    Mask mask;
    Background background;
    Stroke stroke;
    Shadow shadow;
    ColorCorrection colorCorrection;
    Grayscale grayscale;
    Sepia sepia;
    Blur blur;
    Stylize comic;
    Stylize watercolor;
    Stylize etching;
    Stylize woodcut;
    Film film;
    Video video;
    Vignette vignette;
    LensDistortion lensDistortion;
    ChromaKey chromaKey;
    BlendMode blendMode;
    BackgroundRemoval backgroundRemoval;

    // Each kind's record with the kind's class, f(svEffectKind<E>, record), in the table's order: what `of`
    // fills from the layer's slots, one record for every kind of the table.
    template <class Self, class F> static void forEachRecord(Self &values, F &&f)
    {
        f(svEffectKind<SVMaskEffectObject>, values.mask);
        f(svEffectKind<SVBackgroundEffectObject>, values.background);
        f(svEffectKind<SVStrokeEffectObject>, values.stroke);
        f(svEffectKind<SVShadowEffectObject>, values.shadow);
        f(svEffectKind<SVColorCorrectionEffectObject>, values.colorCorrection);
        f(svEffectKind<SVGrayscaleEffectObject>, values.grayscale);
        f(svEffectKind<SVSepiaEffectObject>, values.sepia);
        f(svEffectKind<SVVignetteEffectObject>, values.vignette);
        f(svEffectKind<SVComicEffectObject>, values.comic);
        f(svEffectKind<SVWatercolorEffectObject>, values.watercolor);
        f(svEffectKind<SVEtchingEffectObject>, values.etching);
        f(svEffectKind<SVWoodcutEffectObject>, values.woodcut);
        f(svEffectKind<SVFilmEffectObject>, values.film);
        f(svEffectKind<SVVideoEffectObject>, values.video);
        f(svEffectKind<SVBlurEffectObject>, values.blur);
        f(svEffectKind<SVLensDistortionEffectObject>, values.lensDistortion);
        f(svEffectKind<SVChromaKeyEffectObject>, values.chromaKey);
        f(svEffectKind<SVBlendModeEffectObject>, values.blendMode);
        f(svEffectKind<SVBackgroundRemovalEffectObject>, values.backgroundRemoval);
    }

    // The records of the layer's effect objects; an empty slot gives the default record.
    static SVLayerEffectValues of(const SVVisualObject &layer);
    // The record of one effect slot of an owner; an empty slot gives the default record.
    template <class Record, class Effect> static Record recordOf(const std::shared_ptr<Effect> &effect)
    {
        if constexpr (std::is_same_v<Record, Mask>)
            return effect ? Record::of(effect->values()) : Record();
        else
            return effect ? Record(effect->values()) : Record();
    }
    // Whether a colour effect is on: the layer's thumbnail is made with it, so that drawn as a stand-in for
    // the picture, which the stage colours itself, it would be coloured twice.
    bool recolours() const { return colorCorrection.enabled || grayscale.enabled || sepia.enabled; }
};
