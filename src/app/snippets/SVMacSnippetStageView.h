#pragma once

#include "stageview/SVMetalStageView.h"

// The stage a snippet plays on in the preview panel: the core's stage view, and a press on it moves the
// panel, as a drag on a window's background does.
class SVMacSnippetStageView : public SVMetalStageView {
public:
    explicit SVMacSnippetStageView(const QRectF &frame = QRectF(), QWindow *parent = nullptr);

    // A press on the stage moves the window it lies in.
    bool mouseDownCanMoveWindow() const { return true; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
