#pragma once

#include "SVMetalViewMixin.h"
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
// playback diagnostics, as a display's frames do.
class SVSteppedStageView : public SVStageViewProtocol, public SVMetalViewMixin {
public:
    std::shared_ptr<SVEngineRenderProtocol> renderDelegate() const override;
    void setRenderDelegate(const std::weak_ptr<SVEngineRenderProtocol> &delegate) override;
    bool isPaused() const override;
    void setPaused(bool paused) override;

    // One frame at the time; false when the view is paused, has no delegate or the frame failed.
    bool step(const SVTime &systemTime);
    // Frames from `start` on, one every `frameDuration`, while `frames` lasts.
    int stepFrames(const SVTime &start, const SVTime &frameDuration, int frames);
    // Tells the delegate of a new drawable size.
    void resize(const QSizeF &size);
    int stepCount() const;

private:
    mutable std::mutex m_mutex;
    std::weak_ptr<SVEngineRenderProtocol> m_renderDelegate;
    bool m_paused = false;
    int m_steps = 0;
};
