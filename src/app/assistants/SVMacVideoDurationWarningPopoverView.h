#pragma once

#include "SVMacWarningPopoverView.h"

#include <memory>

class SVSlideObject;
class SVVideoObject;

// Explains the duration warning of a video layer that ends before its slide does. A video cut before its
// end is offered its out point at the end; one played to its end is offered a shorter slide or another
// file. Each remedy is one undo step; the popover closes once the warning has gone. The view shows the
// layer's values of the moment it is made.
class SVMacVideoDurationWarningPopoverView : public SVMacWarningPopoverView {
public:
    explicit SVMacVideoDurationWarningPopoverView(const std::shared_ptr<SVVideoObject> &videoObject,
                                                  QWidget *parent = nullptr);

    const std::shared_ptr<SVVideoObject> &videoObject() const { return m_videoObject; }

    static QString title();
    // How long the slide shows the video (its duration and the next slide's transition) and what the video
    // plays, in seconds; empty while the video is on no slide.
    QString message1() const;
    // The out point lies before the end of the file.
    bool isCutBeforeItsEnd() const;

    // The remedies; each does nothing, and leaves the popover open, while the layer belongs to no document
    // of the program. "Out Point"
    void moveOutPoint();
    // The slide as long as the video, less the next slide's transition, never below 0. "Duration"
    void reduceSlideDuration();
    void replaceVideoFile();
    void closeWhenOkay() override;

    static platform::HVPopover *showPopover(const std::shared_ptr<SVVideoObject> &videoObject, const QRect &iconRect,
                                            QWidget &widget);

private:
    std::shared_ptr<SVSlideObject> slideObject() const;
    // The transition into the slide after the video's one; 0 after the last slide.
    double nextTransitionDuration() const;

    std::shared_ptr<SVVideoObject> m_videoObject;
};
