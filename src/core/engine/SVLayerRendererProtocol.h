#pragma once

#include "SVLayerEffectValues.h"
#include "SVLayerSelectionStyle.h"
#include "SVLayerVisualValues.h"
#include "SVTime.h"
#include "layers/SVImageObject.h"
#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"
#include "slideshow/SVSettings.h"

#include <QSizeF>
#include <QUrl>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class SVRouteHeadLayerRendererProtocol;
class SVRouteLayerRendererProtocol;
class SVStageViewProtocol;
class SVVideoLayerRendererProtocol;
namespace platform {
class DispatchGroup;
}

// What the engine asks of every layer renderer: load and release its media, prepare per-frame effects and
// draw the layer into the open pass with the frame's values (the visual values are none for the stage's
// background and foreground). Everything handed over is a plain value: a
// renderer may run on a thread of its own and never reaches a model object.
class SVLayerRendererProtocol {
public:
    virtual ~SVLayerRendererProtocol() = default;

    // ---- Set-up by whoever made the renderer, before it loads ----
    virtual const SVSettings::Values &settingsValues() const = 0;
    // The stage view it draws into, held weakly.
    virtual void setView(const std::shared_ptr<SVStageViewProtocol> &view) = 0;
    // Points of padding around the stage.
    virtual void setMaskPadding(float padding) = 0;
    virtual const std::optional<QUrl> &url() const = 0;
    virtual void setUrl(std::optional<QUrl> url) = 0;
    virtual double renderScale() const = 0;
    virtual void setRenderScale(double scale) = 0;
    virtual double mediaContentScale() const = 0;
    virtual void setMediaContentScale(double scale) = 0;
    // Where a still (a preview) lies in the layer's lifetime.
    virtual void setLifetimeFraction(double fraction) = 0;
    virtual void setIsAnimated(bool animated) = 0;
    virtual const SVLayerVisualValues &visualValues() const = 0;
    virtual void setVisualValues(SVLayerVisualValues values) = 0;
    // Turns the picture round; the map object mirrors its head picture by this frame by frame.
    virtual void setMirrored(bool mirrored) = 0;
    virtual void setDeflickerValues(const SVImageObject::DeflickerValues &values) = 0;
    virtual void setPlaceholderValues(SVVisualObject::PlaceholderValues values) = 0;
    virtual void setTransformValues(std::vector<SVTransform::Values> values) = 0;
    virtual const SVLayerEffectValues &effectValues() const = 0;
    virtual void setEffectValues(const SVLayerEffectValues &values) = 0;
    // Builds the drawing variant for the effects set so far; called once after they are set.
    virtual void createSpecializedRenderingPipelines() = 0;
    virtual void updateIntermediateTextures() = 0;

    // ---- Media ----
    // Without a group the work is done before the call returns; with one, the group is entered meanwhile.
    virtual void load(platform::DispatchGroup *group = nullptr) = 0;
    virtual void unload(platform::DispatchGroup *group = nullptr) = 0;
    // The media could not be read: the renderer draws nothing.
    virtual bool loadFailed() const = 0;
    // The layer's size in stage points: the media's pixel size at its content scale.
    virtual QSizeF logicalSize() const = 0;

    // ---- Frames ----
    virtual void preApplyEffects(double currentLayerLifetimeFraction,
                                 const std::optional<SVTime> &currentSystemTime) = 0;
    virtual void draw(const SVLayerVisualValues *currentVisualValues, double currentLayerLifetimeFraction,
                      double currentLayerOpacity, const SVTransform::Values &currentLayerTransform,
                      const SVTransform::Values &currentMaskTransform, const std::optional<SVTime> &currentSystemTime,
                      SVLayerSelectionStyle selectionStyle) = 0;
    virtual void resize(const QSizeF &size) = 0;
    // Paints the last drawn frame into a painter whose origin is the stage centre, y running up, one unit per
    // stage pixel: the still of a preview.
    virtual void paint(QPainter &painter) const = 0;

    // ---- What the kinds add; none for the others ----
    virtual SVVideoLayerRendererProtocol *asVideo() { return nullptr; }
    virtual SVRouteLayerRendererProtocol *asRoute() { return nullptr; }
    virtual SVRouteHeadLayerRendererProtocol *asRouteHead() { return nullptr; }
    const SVVideoLayerRendererProtocol *asVideo() const
    {
        return const_cast<SVLayerRendererProtocol *>(this)->asVideo();
    }
    const SVRouteLayerRendererProtocol *asRoute() const
    {
        return const_cast<SVLayerRendererProtocol *>(this)->asRoute();
    }
};
