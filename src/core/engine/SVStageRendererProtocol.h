#pragma once

#include "SVEngineMediaObjectPhase.h"
#include "SVStageSettingsValues.h"
#include "model/SVColor.h"

#include <QRectF>
#include <QSizeF>

#include <memory>
#include <optional>

struct SVFramePass;
class SVStageViewProtocol;
namespace platform {
class DispatchGroup;
}

// What the engine needs of the renderer that frames each picture: one pass per group of layers (the
// outgoing slide's, the incoming or active slide's) and one for the frame, closed by the stage mask.
// Adopters are made from the slideshow settings values.
class SVStageRendererProtocol {
public:
    virtual ~SVStageRendererProtocol() = default;

    virtual const SVStageSettingsValues &settingsValues() const = 0;
    virtual void beginRenderingLayers(SVEngineMediaObjectPhase phase) = 0;
    virtual void endRenderingLayers(SVEngineMediaObjectPhase phase) = 0;
    virtual void beginRenderingFrame() = 0;
    virtual void endRenderingFrame() = 0;
    virtual void resize(const QSizeF &size) = 0;

    // The colour around the stage, and whether the frame ends by drawing it.
    virtual void setMaskColor(const SVColor::Values &color) = 0;
    virtual void setShouldRenderMask(bool render) = 0;
    // Points of padding around the stage.
    virtual void setMaskPadding(float padding) = 0;
    // The stage view it draws into, held weakly.
    virtual void setView(const std::shared_ptr<SVStageViewProtocol> &view) = 0;
    // Loads the GPU resources at once; with a group, the group is entered while loading.
    virtual void load(platform::DispatchGroup *group = nullptr) = 0;
    // Whether a frame whose transition is over may have the slide's layers drawn straight into the frame
    // (see SVFramePass::layersIntoFrame): one full-frame pass and one clear fewer. Asked at every frame.
    virtual bool drawsSettledLayersIntoFrame() const { return false; }
    // Whether a rectangle in normalised device coordinates (an opaque rectangle of layers) takes in every
    // pixel of the frame's pass; never without a destination.
    virtual bool coversFrame(const std::optional<QRectF> &) const { return false; }
    // The part of the open pass, in normalised device coordinates, that a layer drawn later covers with
    // opaque pixels (SVLayerRendererProtocol::opaqueRect): the draws until the next call may leave it
    // alone, as nothing of them would show there. None draws everywhere again.
    virtual void setHiddenRect(const std::optional<QRectF> &) {}
    // Draws the whole frame itself, in place of the passes and the renderers' draws, where it has a cheaper
    // way to the same pixels; asked once the layers' effects are prepared. False leaves the frame to the
    // passes (the default).
    virtual bool drawsFrame(const SVFramePass &) { return false; }
};
