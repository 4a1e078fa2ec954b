#pragma once

// A stage view of the window system that draws on demand: the editing stage has no running display link,
// so its renderers mark the view when something they show has changed. Views without it (offscreen
// previews, export) are never asked to redraw.
class SVRedisplayableView {
public:
    virtual ~SVRedisplayableView() = default;
    // Main thread only; the view draws once at its next opportunity, however often it was marked.
    virtual void setNeedsDisplay() = 0;
};
