#pragma once

#include "SVMetalVector.h"
#include "model/SVColor.h"

#include <QSizeF>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

class SVMetalContext;
class SVChromaKeyEffectObject;
template <class Kind> class SVPlainEffect;

// The per-draw records that the shaders read as uniform blocks (resources/shaders/commonRecords.glsl
// declares the same layouts). Fields lie at their natural alignment; a bool is one byte, read by the
// shaders as the low byte of a 32-bit word, so the constructors clear every byte first. A record built
// with `initialize` false is all zero bytes; with true it holds the listed defaults.

// A colour as the shaders take it: sRGB components premultiplied by its alpha.
SVFloat4 shaderColor(const SVColor::Values &color);

struct SVMetalUniformsVertex {
    SVFloat4x4 layerToStageMatrix;
    SVFloat4x4 layerToMaskMatrix;
    SVFloat4x4 viewProjectionMatrix;
    SVFloat4x4 rotationMatrix;

    explicit SVMetalUniformsVertex(bool initialize = true);
};

struct SVMetalUniformsLayer {
    SVFloat2 layerSize;
    float opacity;
    SVFloat2 layerEdgeMin;
    SVFloat2 layerEdgeMax;
    SVFloat2 maskSize;
    float maskInverseOpacity;
    float maskOpacity;
    SVFloat2 maskEdgeMin;
    SVFloat2 maskEdgeMax;
    bool strokeEnabled;
    SVFloat2 strokeInnerEdgeMin;
    SVFloat2 strokeInnerEdgeMax;
    SVFloat2 strokeOuterEdgeMin;
    SVFloat2 strokeOuterEdgeMax;
    SVFloat4 strokeColor;
    bool shadowEnabled;
    SVFloat2 shadowEdgeMin;
    SVFloat2 shadowEdgeMax;
    SVFloat2 shadowOffset;
    SVFloat4 shadowColor;
    SVFloat4 layerReserved;

    explicit SVMetalUniformsLayer(bool initialize = true);
};

struct SVMetalUniformsEffects {
    bool lensDistortionEnabled;
    float lensDistortionStrength;
    SVFloat2 lensDistortionCenter;
    SVFloat2 lensDistortionAspect;
    SVFloat2 lensDistortionParameters;
    bool colorCorrectionEnabled;
    float colorCorrectionAmount;
    SVFloat4x4 colorMatrix;
    float contrastScale;
    float contrastOffset;
    SVFloat2 contrastGamma;
    float gammaOffset;
    float colorCorrectionGamma;
    bool grayscaleEnabled;
    float grayscaleAmount;
    SVFloat4 grayscaleWeights;
    bool sepiaEnabled;
    float sepiaAmount;
    float sepiaReserved;
    float sepiaStrength;
    SVFloat4 sepiaColor;
    bool vignetteEnabled;
    float vignetteAmount;
    float vignetteFactor;
    float vignetteInverseFactor;
    SVFloat2 vignetteInnerRadius;
    SVFloat2 vignetteOuterRadius;
    bool filmEnabled;
    float filmGrainStrength;
    SVFloat2 filmGrainScale;
    SVFloat2 filmGrainOffset;
    float filmScratches[4]; // four floats, not a vector: the offset is not a multiple of 16
    SVFloat2 filmBlotchOffset;
    SVFloat2 filmBlotchSize;
    SVFloat2 filmJitter;
    float filmFlicker;
    bool videoEnabled;
    float videoLines[4];
    float videoFlicker;
    bool chromaKeyEnabled;
    float chromaKeyDespillFactor;
    SVFloat4 chromaKeyHueRange;
    SVFloat4 chromaKeySaturationRange;
    SVFloat4 chromaKeyLumaRange;
    SVFloat4 chromaKeyHueDespillRange;
    SVFloat4 chromaKeySaturationDespillRange;
    SVFloat4 chromaKeyLumaDespillRange;
    SVFloat4 chromaKeyDespillColor;
    int32_t chromaKeyDebug;

    explicit SVMetalUniformsEffects(bool initialize = true);
    // The chroma key of a layer's effects, when it is on: its windows, their wider despill windows and the
    // despill colour. The stage's layers and their thumbnails key with the same record.
    void setChromaKey(const SVPlainEffect<SVChromaKeyEffectObject> &key);
};

struct SVMetalUniformsTransition {
    float outgoingAlpha;
    float incomingAlpha;
    SVFloat2 sideSelector;
    SVFloat4 color;
    SVFloat4 parameters;
    float aspectRatio;
    SVFloat4 referenceDirection;
    SVFloat4 sweepDirection;
    float sectorSelector[4];
    SVFloat4 brokenTubeWobble;
    float brokenTubeScale;
    float brokenTubeCollapse[2]; // two floats: a vector could not start at byte 132
    float brokenTubeCollapseValue;
    SVFloat4 brokenTubeCollapseFactors;
    SVFloat4 curlLine;
    SVFloat2 curlCenter;
    float curlAngle;
    float curlParameter;
    float curlShadowParameter;
    SVFloat4 shadowColor;
    SVFloat2 shadowInnerSize;
    SVFloat2 shadowOuterSize;
    SVFloat2 layerSize;

    explicit SVMetalUniformsTransition(bool initialize = true);
};

// The selection frame and its handles around a layer, in the layer's units (origin at its centre, y up).
struct SVMetalUniformsSelection {
    SVFloat4 edgeColor;
    SVFloat4 frameColor;
    SVFloat2 innerEdgeMin;
    SVFloat2 innerEdgeMax;
    SVFloat2 outerEdgeMin;
    SVFloat2 outerEdgeMax;
    SVFloat2 layerEdgeMin;
    SVFloat2 layerEdgeMax;
    SVFloat2 frameEdgeMin;
    SVFloat2 frameEdgeMax;
    SVFloat2 viewEdgeMin;
    SVFloat2 viewEdgeMax;
    SVFloat2 dashSize;
    SVFloat2 reserved;
    SVFloat2 handleInnerRadius;
    SVFloat2 handleOuterRadius;
    SVFloat2 handleCenters[32];
    int32_t handleCount;

    // Without a context (a view that draws no GPU stage) the record holds fixed values and no handles.
    // `zoom` is the layer transform's zoom.
    SVMetalUniformsSelection(const SVMetalContext *context, double stageViewScale, QSizeF size, double zoom,
                             double dashesPadding = 0.5);
};

// A dashed rounded rectangle centred at the origin.
struct SVMetalUniformsDashedRoundRect {
    SVFloat4 color;
    SVFloat4 halfSizes;
    SVFloat4 dashPeriodAndGap;
    SVFloat4 upperCornerCentres;
    SVFloat4 lowerCornerCentres;
    float cornerRadius;
    float innerCornerRadius;

    SVMetalUniformsDashedRoundRect(QSizeF size, double lineWidth, double cornerRadius);
};

struct SVMetalUniformsComicEffect {
    SVFloat4 edgeWeights;
    float levels;
    float edgeStrength;
    float edgeThreshold;
    float smoothness;
    float amount;

    explicit SVMetalUniformsComicEffect(bool initialize = true);
};

struct SVMetalUniformsSeparatedBilateralBlur {
    SVInt2 minimum;
    SVInt2 maximum;
    SVInt2 direction;
    int32_t radius;
    int32_t step;
    float sigma;
    float threshold;

    explicit SVMetalUniformsSeparatedBilateralBlur(bool initialize = true);
};

struct SVMetalUniformsCircles {
    static constexpr int maxCount = 64;

    SVFloat4 colors[maxCount];
    SVFloat2 centers[maxCount];
    SVFloat2 radii[maxCount]; // (r, r)
    int32_t count;

    struct Circle {
        double x;
        double y;
        double radius;
    };
    struct ColoredCircle {
        double x;
        double y;
        double radius;
        SVColor::Values color;
    };
    // More than maxCount circles, or none, fill no entries.
    SVMetalUniformsCircles(const SVColor::Values &color, const std::vector<Circle> &circles);
    explicit SVMetalUniformsCircles(const std::vector<ColoredCircle> &circles);
};

struct SVMetalUniformsCopyAlphaChannel {
    uint32_t width;
    uint32_t height;
    uint32_t offsetX;
    uint32_t offsetY;

    SVMetalUniformsCopyAlphaChannel(uint32_t width, uint32_t height, uint32_t offsetX, uint32_t offsetY);
};

struct SVMetalUniformsShadow {
    SVFloat4 color; // premultiplied by the amount

    SVMetalUniformsShadow(double amount, const SVColor::Values &color);
};

struct SVMetalUniformsDebugMipmap {
    SVFloat4 color;
    float stride;

    SVMetalUniformsDebugMipmap(SVFloat4 color, float stride);
};
