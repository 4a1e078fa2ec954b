#pragma once

#include "slideshow/SVSettings.h"

#include <QSizeF>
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

    // The scale from stage pixels to the view's pixels when the stage, inset by `padding` points on each
    // side, fits the view.
    static double scaleFactor(const SVSettings::Values &settings, QSizeF viewSize, double padding,
                              double contentScaleFactor);
};
