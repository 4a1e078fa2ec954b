#pragma once

#include "SVEngineMediaObjectPhase.h"
#include "slideshow/SVSettings.h"

#include <QSizeF>

// What the engine needs of the renderer that frames each picture: one pass per group of layers (the
// outgoing slide's, the incoming or active slide's) and one for the frame, closed by the stage mask.
// Adopters are made from the slideshow settings values.
class SVStageRendererProtocol {
public:
    virtual ~SVStageRendererProtocol() = default;

    virtual const SVSettings::Values &settingsValues() const = 0;
    virtual void beginRenderingLayers(SVEngineMediaObjectPhase phase) = 0;
    virtual void endRenderingLayers(SVEngineMediaObjectPhase phase) = 0;
    virtual void beginRenderingFrame() = 0;
    virtual void endRenderingFrame() = 0;
    virtual void resize(const QSizeF &size) = 0;
};
