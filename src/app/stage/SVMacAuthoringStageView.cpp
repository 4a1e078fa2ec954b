#include "SVMacAuthoringStageView.h"

SVMacAuthoringStageView::SVMacAuthoringStageView(const QRectF &frame) : SVMetalStageView(frame)
{
    setPaused(true);
}

void SVMacAuthoringStageView::setNeedsDisplay()
{
    // Update requests merge into one frame at the window system's next opportunity.
    requestUpdate();
}
