#pragma once

#include "SVMacWarningPopoverView.h"

#include <memory>

class SVAudioObject;

// Explains the duration warning of an audio item whose sound ends before the slides it spans, with the
// remedies that fit it: fewer slides, looping, the out point at the file's end, another file. Each remedy is
// one undo step; the popover closes once the warning has gone. The view shows the item's values of the
// moment it is made and does not follow later changes.
class SVMacAudioDurationWarningPopoverView : public SVMacWarningPopoverView {
public:
    explicit SVMacAudioDurationWarningPopoverView(const std::shared_ptr<SVAudioObject> &audioObject,
                                                  QWidget *parent = nullptr);

    const std::shared_ptr<SVAudioObject> &audioObject() const { return m_audioObject; }

    static QString title();
    // What the sound plays and what it has to fill, in seconds.
    QString message() const;

    // The remedies; each does nothing, and leaves the popover open, while the item belongs to no document
    // of the program.
    // The lifetime the slideshow controller proposes for the part of the file played. "Lifetime"
    void shortenLifetime();
    // "Audio Loops"
    void loopAudio();
    // The out point at the file's end. "Out Point"
    void moveOutPoint();
    // Lets the user pick another file; closes once it is in place and the warning gone.
    void replaceAudioFile();
    // On the next turn: closes the popover unless the item still has the duration warning.
    void closeWhenOkay() override;

    // In the style, the colour scheme and on the edge of the warnings of the storyboard's items.
    static platform::HVPopover *showPopover(const std::shared_ptr<SVAudioObject> &audioObject, const QRect &iconRect,
                                            QWidget &widget);

private:
    std::shared_ptr<SVAudioObject> m_audioObject;
};
