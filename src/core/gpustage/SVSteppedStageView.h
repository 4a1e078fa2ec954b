#pragma once

#include "SVMetalViewMixin.h"
#include "SVOffscreenMetalLayer.h"
#include "engine/SVStageViewProtocol.h"
#include "engine/SVTime.h"

#include <QSizeF>
#include <memory>
#include <mutex>

class SVEngineRenderProtocol;

// A stage view without a display: whoever owns it says when a frame is due, with the frame's own time.
// Offline rendering steps it with the times of its frames and tests step it by hand, so a run is the same
// every time. A step sets the render delegate's system time and renders, as a display-link tick does; an
// error of the frame is logged on the render log and answered. Each rendered frame's length goes to the
// playback diagnostics, as a display's frames do. With a GPU context each frame is drawn into a texture of
// the drawable size, through the same frame routine as a window's view; the context's device must then
// be current on the stepping thread.
class SVSteppedStageView : public SVStageViewProtocol, public SVMetalViewMixin {
public:
    SVSteppedStageView() = default;
    explicit SVSteppedStageView(std::shared_ptr<SVMetalContext> context);

    std::shared_ptr<SVEngineRenderProtocol> renderDelegate() const override;
    void setRenderDelegate(const std::weak_ptr<SVEngineRenderProtocol> &delegate) override;
    bool isPaused() const override;
    void setPaused(bool paused) override;
    // Stored only: a stepped view renders on the stepping thread.
    bool renderOnMainThread() const override;
    void setRenderOnMainThread(bool renderOnMainThread) override;
    std::shared_ptr<SVMetalContext> context() const override { return m_context; }
    SVMetalLayer *metalLayer() const override { return m_context ? m_layer.get() : nullptr; }
    // The size of the last resize, in pixels: one point is one pixel.
    QRectF bounds() const override;
    double contentScaleFactor() const override { return 1.0; }

    // One frame at the time; false when the view is paused, has no delegate or the frame failed.
    bool step(const SVTime &systemTime);
    // Frames from `start` on, one every `frameDuration`, while `frames` lasts.
    int stepFrames(const SVTime &start, const SVTime &frameDuration, int frames);
    // Tells the delegate (and the context, when there is one) of a new drawable size.
    void resize(const QSizeF &size);
    int stepCount() const;
    // The texture of the last frame drawn with a GPU context; none before it or without one.
    platform::gpu::TexturePtr lastFrame() const;

protected:
    QString metalViewClassName() const override { return QStringLiteral("SVSteppedStageView"); }
    bool logsSkippedFrames() const override { return false; }

private:
    mutable std::mutex m_mutex;
    std::weak_ptr<SVEngineRenderProtocol> m_renderDelegate;
    bool m_paused = false;
    bool m_renderOnMainThread = true;
    QSizeF m_size;
    int m_steps = 0;
    std::shared_ptr<SVMetalContext> m_context;
    std::unique_ptr<SVOffscreenMetalLayer> m_layer = std::make_unique<SVOffscreenMetalLayer>();
};
