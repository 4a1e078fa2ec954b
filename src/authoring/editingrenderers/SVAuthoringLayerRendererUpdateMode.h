#pragma once

// How authoring layer renderers turn an update request into a value copy and a redraw.
enum class SVAuthoringLayerRendererUpdateMode {
    immediate, // synchronously, in the caller
    throttled, // on the main queue, at most once per 0.016 s per renderer
    coalesced, // on the main queue, requests merged into one run (interval 0)
};

// One value for the whole process, throttled at first; the stage sets immediate while a mask control point
// is dragged.
SVAuthoringLayerRendererUpdateMode authoringLayerRendererUpdateMode();
void setAuthoringLayerRendererUpdateMode(SVAuthoringLayerRendererUpdateMode mode);
