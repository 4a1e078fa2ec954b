#pragma once

#include "SVMacWarningPopoverView.h"

#include "slideshow/SVSlideObject.h"

#include <memory>

// Explains a slide that waits for an audio marker its sound does not have, and lets it continue after its
// own duration: this slide alone, or every slide of the show with the same problem. Either choice is one
// undo step "Continue Type" and closes the popover.
class SVMacMissingAudioMarkerPopoverView : public SVMacWarningPopoverView {
public:
    explicit SVMacMissingAudioMarkerPopoverView(const std::shared_ptr<SVSlideObject> &slideObject,
                                                QWidget *parent = nullptr);

    const std::shared_ptr<SVSlideObject> &slideObject() const { return m_slideObject; }

    static QString title();
    static QString message();

    // With fixAll every slide of the document in the missing-marker state, in show order, else the given
    // slide whatever its state; locked slides keep theirs. Nothing happens, and the popover stays open, for a
    // slide of no document of the program.
    void setContinueType(SVSlideObject::ContinueType type, const std::shared_ptr<SVSlideObject> &slide,
                         bool fixAll = false);

    // Beside the tile's bottom label (its rectangle in the widget), as the storyboard shows it.
    static platform::HVPopover *showPopover(const std::shared_ptr<SVSlideObject> &slideObject, const QRect &labelRect,
                                            QWidget &widget);

private:
    std::shared_ptr<SVSlideObject> m_slideObject;
};
