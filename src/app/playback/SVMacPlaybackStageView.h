#pragma once

#include "stageview/SVMetalStageView.h"

// The stage of a playback. While full-screen playback runs, the cursor disappears as soon as the pointer
// enters or moves over the stage and comes back when it leaves or the stage goes away. The application's
// cursor hiding is counted: every hide of this view is matched by one show.
class SVMacPlaybackStageView : public SVMetalStageView {
public:
    explicit SVMacPlaybackStageView(const QRectF &frame = QRectF(), QWindow *parent = nullptr);
    ~SVMacPlaybackStageView() override;

    // True exactly while a full-screen playback window is up.
    virtual bool shouldHideCursor() const;
    // How many times this view has hidden the cursor without showing it again.
    int hideCount() const { return m_hideCount; }
    // Hides the cursor once more, only while shouldHideCursor().
    void hideCursor();
    // Undoes every hide of this view.
    void showCursor();

protected:
    bool event(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    int m_hideCount = 0;
};
