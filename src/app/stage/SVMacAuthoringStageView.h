#pragma once

#include "renderers/SVRedisplayableView.h"
#include "stageview/SVMetalStageView.h"

// The window-system stage view of the editing stage: no display link runs, a frame is drawn when the
// renderers mark the view, when it is exposed and when it is resized.
class SVMacAuthoringStageView : public SVMetalStageView, public SVRedisplayableView {
public:
    explicit SVMacAuthoringStageView(const QRectF &frame = QRectF());

    void setNeedsDisplay() override;

protected:
    QString metalViewClassName() const override { return QStringLiteral("SVMacAuthoringStageView"); }
};
