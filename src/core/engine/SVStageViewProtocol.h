#pragma once

#include "slideshow/SVSettings.h"

#include <QSizeF>
#include <chrono>
#include <memory>

class SVEngineRenderProtocol;

// The stage view as the engine sees it: on each tick it sets its render delegate's currentSystemTime to
// the tick's time (timescale 60) and calls render(), and calls resize(to:) when its drawable size changes.
// The engine and every renderer hold it weakly.
class SVStageViewProtocol {
public:
    virtual ~SVStageViewProtocol() = default;

    virtual std::shared_ptr<SVEngineRenderProtocol> renderDelegate() const = 0;
    virtual void setRenderDelegate(const std::weak_ptr<SVEngineRenderProtocol> &delegate) = 0;
    // A paused view sends no ticks.
    virtual bool isPaused() const = 0;
    virtual void setPaused(bool paused) = 0;
    // Whether frames are rendered on the main thread or on the view's own render thread.
    virtual bool renderOnMainThread() const = 0;
    virtual void setRenderOnMainThread(bool renderOnMainThread) = 0;
    // How long after its tick's time a frame reaches the screen, as the view has seen it lately: what is
    // heard with a frame is to be heard that much later. Zero for a view that cannot tell.
    virtual std::chrono::nanoseconds presentationDelay() const { return {}; }
    // Whether presentationDelay() comes from enough frames to go by. A view just shown has drawn too few, and
    // its first ones come late by far more than it usually takes. A view that cannot tell knows its zero.
    virtual bool hasLearntPresentationDelay() const { return true; }

    // The scale from stage pixels to the view's pixels when the stage, inset by `padding` points on each
    // side, fits the view.
    static double scaleFactor(const SVSettings::Values &settings, QSizeF viewSize, double padding,
                              double contentScaleFactor);
};
