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
#include "model/SVColor.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"

#include <QUrl>
#include <optional>

class SVVisualObject;

// The records of a layer's nineteen effects as a renderer draws them: plain values only (curves as
// points, colours as components, files as locations), taken on the model's thread, so that a render or
// export thread never reaches an effect object, its envelopes, colours or points. A default record is an
// effect that is off, with the effect's starting values.
struct SVLayerEffectValues {
    // What every effect has: the switch and the strength over the owner's lifetime.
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
    };
    struct Background : Common {
        SVBackgroundShape shape = SVBackgroundShape::box;
        SVColor::Values color{1.0, 1.0, 1.0, 1.0};
        SVPoint::Values padding{0.0, 0.0};
        double cornerRadius = 50.0;
        SVPoint::Values arrowVector{-100.0, -100.0};
        double arrowWidth = 25.0;
        double arrowBend = 0.5;
        double spikeLength = 100.0;
        double spikeJitter = 0.2;
    };
    struct Stroke : Common {
        SVColor::Values color{1.0, 1.0, 1.0, 1.0};
        double width = 20.0;
        SVStrokePlacement placement = SVStrokePlacement::centered;
    };
    struct Shadow : Common {
        SVColor::Values color{0.0, 0.0, 0.0, 1.0};
        double blurRadius = 10.0;
        SVPoint::Values offset{0.0, -5.0};
    };
    struct ColorCorrection : Common {
        SVColor::Values tint{1.0, 1.0, 1.0, 1.0};
        double saturation = 1.0;
        double contrast = 1.0;
        double gamma = 1.0;
    };
    struct Grayscale : Common {
        double red = 0.0;
        double green = 0.0;
        double blue = 0.0;
    };
    struct Sepia : Common {
        double tone = 0.5;
    };
    struct Blur : Common {
        double radius = 250.0;
    };
    struct Stylize : Common {
        double smoothing = 0.5;
        double detail = 0.5;
        double inkStroke = 0.2;
        double inkFill = 0.0;
        double colorSteps = 5.0;
        double colorFill = 0.5;
        qint64 algorithm = 2;
    };
    struct Film : Common {
        double grain = 0.5;
        double scratches = 0.5;
        double blotches = 0.5;
        double jitter = 0.5;
        double flicker = 0.5;
    };
    struct Video : Common {
        double lineWidth = 1.5;
        double lineContrast = 0.5;
        double flicker = 0.25;
    };
    struct Vignette : Common {
        double factor = 0.5;
        double radius = 1.0;
        double feather = 0.5;
    };
    struct LensDistortion : Common {
        SVPoint::Values center{0.5, 0.5};
        double factor = 0.0;
        double radius = 1.0;
    };
    struct ChromaKey : Common {
        SVEnvelope::Curve maskHue{{{0.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}, {1.0, 0.0}}};
        SVEnvelope::Curve maskSat{{{0.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}, {1.0, 0.0}}};
        SVEnvelope::Curve maskLuma{{{0.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}, {1.0, 0.0}}};
        SVColor::Values despillColor{1.0, 1.0, 1.0, 1.0};
        double despillFactor = 0.0;
        qint64 debug = 0;
    };
    struct BlendMode : Common {
        SVBlendMode mode = SVBlendMode::normal;
    };
    struct BackgroundRemoval : Common {
        SVBackgroundRemovalQuality quality = SVBackgroundRemovalQuality::accurate;
        std::optional<QUrl> fileURL;
    };

    // The plain copies of the effect objects' records.
    static Mask of(const SVMaskEffectObject::Values &values);
    static Background of(const SVBackgroundEffectObject::Values &values);
    static Stroke of(const SVStrokeEffectObject::Values &values);
    static Shadow of(const SVShadowEffectObject::Values &values);
    static ColorCorrection of(const SVColorCorrectionEffectObject::Values &values);
    static Grayscale of(const SVGrayscaleEffectObject::Values &values);
    static Sepia of(const SVSepiaEffectObject::Values &values);
    static Blur of(const SVBlurEffectObject::Values &values);
    static Stylize of(const SVStylizeEffectObject::Values &values);
    static Film of(const SVFilmEffectObject::Values &values);
    static Video of(const SVVideoEffectObject::Values &values);
    static Vignette of(const SVVignetteEffectObject::Values &values);
    static LensDistortion of(const SVLensDistortionEffectObject::Values &values);
    static ChromaKey of(const SVChromaKeyEffectObject::Values &values);
    static BlendMode of(const SVBlendModeEffectObject::Values &values);
    static BackgroundRemoval of(const SVBackgroundRemovalEffectObject::Values &values);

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

    // The records of the layer's effect objects; an empty slot gives the default record.
    static SVLayerEffectValues of(const SVVisualObject &layer);
};
