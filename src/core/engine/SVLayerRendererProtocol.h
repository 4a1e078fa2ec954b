#pragma once

#include "SVLayerRendererSetup.h"
#include "SVStageSettingsValues.h"

#include <QRectF>
#include <QSizeF>
#include <QUrl>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class SVRouteHeadLayerRendererProtocol;
class SVRouteLayerRendererProtocol;
class SVVideoLayerRendererProtocol;
namespace platform {
class DispatchGroup;
}

// What the engine asks of every layer renderer: load and release its media, prepare per-frame effects and
// draw the layer into the open pass with the frame's values. Everything handed over is a plain value: a
// renderer may run on a thread of its own and never reaches a model object.
class SVLayerRendererProtocol {
public:
    virtual ~SVLayerRendererProtocol() = default;

    // ---- Set-up by whoever made the renderer, before it loads ----
    virtual const SVStageSettingsValues &settingsValues() const = 0;
    // Takes the whole record and builds the drawing variant for its effects; called once, before load().
    virtual void setUp(const SVLayerRendererSetup &setup) = 0;
    virtual const SVLayerRendererSetup &setup() const = 0;
    // The file it draws; the setup's, unless the kind takes its file from elsewhere.
    virtual const std::optional<QUrl> &url() const { return setup().url; }
    double renderScale() const { return setup().renderScale; }
    double mediaContentScale() const { return setup().mediaContentScale; }
    const SVLayerVisualValues &visualValues() const { return setup().visualValues; }
    const SVLayerEffectValues &effectValues() const { return setup().effectValues; }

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
    virtual void draw(const SVLayerDrawContext &context) = 0;
    // A rectangle of the open pass, in normalised device coordinates, that draw(context) would cover
    // with opaque pixels whatever lies beneath; none where the renderer cannot tell.
    virtual std::optional<QRectF> opaqueRect(const SVLayerDrawContext &) const { return std::nullopt; }
    // Turns the picture round; the map object mirrors its head picture by this frame by frame.
    virtual void setMirrored(bool mirrored) = 0;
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
