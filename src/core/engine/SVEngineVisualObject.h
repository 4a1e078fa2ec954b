#pragma once

#include "SVEngineMediaObject.h"
#include "SVLayerEffectValues.h"
#include "SVLayerRendererProtocol.h"
#include "SVLayerVisualValues.h"
#include "SVRendererFactory.h"
#include "layers/SVVisualObject.h"
#include "model/SVEnvelope.h"
#include "model/SVTransform.h"

#include <QUrl>
#include <memory>
#include <optional>
#include <vector>

// The engine's copy of one layer for the length of a playback: plain snapshots of its visual values,
// keyframes, animation envelopes and effects, taken on the model's thread when the object is made, and, frame by frame,
// its lifetime fraction, layer and mask transforms and opacity, which its layer renderers draw with. The kinds (image,
// text, map, video) make the renderers.
class SVEngineVisualObject : public SVEngineMediaObject {
public:
    // Takes the snapshots; throws what the media object's constructor throws.
    SVEngineVisualObject(const std::shared_ptr<SVVisualObject> &layer, const std::shared_ptr<SVSlideObject> &slide,
                         const std::shared_ptr<SVDocument> &document, const std::shared_ptr<SVEngineProtocol> &engine);
    ~SVEngineVisualObject() override;

    double renderScale() const { return m_renderScale; }
    void setRenderScale(double scale) { m_renderScale = scale; }
    // Pixel density of the media relative to the layer's logical size (a text bitmap's scale).
    double mediaContentScale() const { return m_mediaContentScale; }
    void setMediaContentScale(double scale) { m_mediaContentScale = scale; }
    // The slide animates and the keyframes move; handed to the renderers.
    bool isAnimated() const { return m_isAnimated; }
    void setIsAnimated(bool animated) { m_isAnimated = animated; }
    int layerIndex() const { return m_layerIndex; }
    void setLayerIndex(int index) { m_layerIndex = index; }

    // ---- Snapshots ----
    // Its opacity curve is the engine's own, so later edits of the model do not reach a running show.
    const SVLayerVisualValues &visualValues() const { return m_visualValues; }
    void setVisualValues(const SVVisualObject::VisualValues &values);
    // Never a placeholder: playback draws no placeholder styling.
    const SVVisualObject::PlaceholderValues &placeholderValues() const { return m_placeholderValues; }
    const std::vector<SVEnvelope::Curve> &animationValues() const { return m_animationValues; }
    // Start and finish keyframe.
    const std::vector<SVTransform::Values> &layerTransformValues() const { return m_layerTransformValues; }
    const std::vector<SVTransform::Values> &effectMaskTransformValues() const { return m_effectMaskTransformValues; }
    // The nineteen effects; the chroma key's diagnostic view is always off.
    const SVLayerEffectValues &effectValues() const { return m_effectValues; }
    const SVLayerEffectValues::Mask &effectMaskValues() const { return m_effectValues.mask; }
    // The slide's flags at creation.
    bool animated() const { return m_animated; }
    ContinueType continueType() const { return m_continueType; }

    // ---- The current frame ----
    const SVTransform::Values &currentLayerTransform() const { return m_currentLayerTransform; }
    void setCurrentLayerTransform(const SVTransform::Values &values) { m_currentLayerTransform = values; }
    const SVTransform::Values &currentMaskTransform() const { return m_currentMaskTransform; }
    void setCurrentMaskTransform(const SVTransform::Values &values) { m_currentMaskTransform = values; }
    double currentOpacity() const { return m_currentOpacity; }
    void setCurrentOpacity(double opacity) { m_currentOpacity = opacity; }
    double currentFraction() const { return m_currentFraction; }
    void setCurrentFraction(double fraction) { m_currentFraction = fraction; }

    // ---- Renderers, in drawing order ----
    const std::vector<std::shared_ptr<SVLayerRendererProtocol>> &layerRenderers() const { return m_layerRenderers; }
    void setLayerRenderers(std::vector<std::shared_ptr<SVLayerRendererProtocol>> renderers);
    std::shared_ptr<SVLayerRendererProtocol> layerRenderer() const;

    // The working file when it exists, else the core library's missing-media picture.
    std::optional<QUrl> url() const;
    const std::optional<QUrl> &workingFileURL() const { return m_workingFileURL; }
    virtual double zoomCompensationFactor() const { return m_renderScale * m_mediaContentScale; }

    QString displayName() const override;
    QString debugName() const override;

    // The base's phases, then fraction, transforms and opacity of the frame.
    void provideProcessingTime(const SVTime &systemTime, const SVTime &slideshowTime) override;
    // The lifetime fraction on system time (frozen while the engine is paused): 0 when the object becomes
    // incoming, 1 when its lifetime ends, beyond 1 when it stays longer.
    virtual double currentFractionFor(const SVTime &systemTime, const SVTime &slideshowTime) const;
    // The opacity envelope at the stored current fraction.
    virtual double currentOpacityFor(const SVTime &systemTime, const SVTime &slideshowTime) const;
    // Where a slideshow time lies in the object's slideshow-time lifetime; not limited.
    double lifetimeFraction(const SVTime &slideshowTime) const;
    // The transforms a renderer of this object draws with: the current ones.
    virtual SVTransform::Values currentLayerTransformFor(const SVLayerRendererProtocol &renderer);
    virtual SVTransform::Values currentMaskTransformFor(const SVLayerRendererProtocol &renderer);

    // Keyframe interpolation between the first two entries: zoom geometric, position following the
    // zoom's progress when it changes by more than 2 percent (linear in t otherwise), rotation linear.
    // t is not limited, so it extrapolates.
    static SVTransform::Values interpolate(const std::vector<SVTransform::Values> &values, double fraction);
    // The animation's progress at a lifetime fraction: the fraction through the speed curve (unchanged
    // without one); a slide that waits for the user holds it within 0 … 1, at the finish instead of moving on.
    // A copy whose points are the copy's own model objects (the sound items keep their volume curve so).
    static SVEnvelope::Values snapshot(const SVEnvelope::Values &values);
    static double progress(const SVEnvelope::Curve *speed, double fraction, ContinueType continueType);

protected:
    // "Layer." here; the kinds name themselves.
    virtual QString displayPrefix() const { return QStringLiteral("Layer."); }
    // The part of the set-up every renderer of the layer shares.
    SVLayerRendererSetup rendererSetup(const std::shared_ptr<SVStageViewProtocol> &view) const;
    void appendLayerRenderer(std::shared_ptr<SVLayerRendererProtocol> renderer);
    // A renderer of the kind from the engine's factory; none without an engine or a factory.
    std::shared_ptr<SVLayerRendererProtocol> makeLayerRenderer(SVRendererFactory::LayerKind kind,
                                                               const SVStageSettingsValues &settings) const;

private:
    double m_renderScale = 1.0;
    double m_mediaContentScale = 1.0;
    bool m_isAnimated = false;
    int m_layerIndex = 0;
    SVLayerVisualValues m_visualValues;
    SVVisualObject::PlaceholderValues m_placeholderValues;
    std::vector<SVEnvelope::Curve> m_animationValues;
    std::vector<SVTransform::Values> m_layerTransformValues;
    std::vector<SVTransform::Values> m_effectMaskTransformValues;
    SVLayerEffectValues m_effectValues;
    bool m_animated = true;
    ContinueType m_continueType = ContinueType::slideDuration;
    std::optional<QUrl> m_workingFileURL;
    SVTransform::Values m_currentLayerTransform;
    SVTransform::Values m_currentMaskTransform;
    double m_currentOpacity = 0.0;
    double m_currentFraction = 0.0;
    std::vector<std::shared_ptr<SVLayerRendererProtocol>> m_layerRenderers;
};

// The share of a distance covered by time t under a speed that rises linearly from 0 at a to full at b,
// stays full to c and falls to 0 at d: 0 up to a, 1 after d, 0 for a t that is not a number.
double easeInOut(double t, double a, double b, double c, double d);
// The same on 0 … 1, easing in over the first and out over the last fraction; linear with both at 0.
double easeInOut(double t, double easeInFraction, double easeOutFraction);
// The same easing over the span tmin … tmax.
double easeInOutSpan(double t, double tmin, double tmax, double easeInFraction, double easeOutFraction);
