/*
 * Clears framebuffer-only after the base constructor, which makes the layer that receives the
 * flag.
 */
#include "SVMetalStreamingStageView.h"

SVMetalStreamingStageView::SVMetalStreamingStageView(const QRectF &frame, QWindow *parent)
    : SVMetalStageView(frame, parent)
{
    setFramebufferOnly(false);
}

SVMetalStreamingStageView::~SVMetalStreamingStageView()
{
    stopDisplayLink();
}
