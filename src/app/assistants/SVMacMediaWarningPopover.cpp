#include "SVMacMediaWarningPopover.h"

#include "SVMacLoadDurationWarningPopoverView.h"
#include "SVMacMissingMediaFilePopoverView.h"

#include "layers/SVMediaObject.h"

#include "platform/widgets/HVPopover.h"

#include <QWidget>

platform::HVPopover *showMediaWarningPopover(const std::shared_ptr<SVMediaObject> &mediaObject, QWidget &anchor,
                                             bool warningsSuppressed)
{
    // Left to the end of the process on purpose: a popover must not outlive the application object.
    static platform::HVPopover *current = nullptr;
    delete current;
    current = nullptr;
    if (!mediaObject)
        return nullptr;
    QWidget *content = nullptr;
    if (mediaObject->authoringState() == SVMediaObject::AuthoringState::missingMediaFile)
        content = new SVMacMissingMediaFilePopoverView(mediaObject);
    else if (mediaObject->authoringState() == SVMediaObject::AuthoringState::mediaLoadTimeWarning &&
             !warningsSuppressed)
        content = new SVMacLoadDurationWarningPopoverView(mediaObject);
    if (!content)
        return nullptr;
    current = new platform::HVPopover(content, platform::HVPopover::ColorScheme::dark);
    // The popover belongs to its anchor: it goes when the anchor does.
    QObject::connect(&anchor, &QObject::destroyed, current->frame(), [] {
        delete current;
        current = nullptr;
    });
    current->show(anchor);
    return current;
}
