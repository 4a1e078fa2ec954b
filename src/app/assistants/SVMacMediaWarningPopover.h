#pragma once

#include <memory>

class QWidget;
class SVMediaObject;

namespace platform {
class HVPopover;
}

// Shows, beside the anchor, the explanation of the item's warning: the missing-file popover while its
// file is missing, the load-time popover while its media loads slowly (unless `warningsSuppressed`).
// Answers the popover shown (it closes when the user clicks elsewhere), none when there is nothing to
// explain. An earlier popover of this function closes first.
platform::HVPopover *showMediaWarningPopover(const std::shared_ptr<SVMediaObject> &mediaObject, QWidget &anchor,
                                             bool warningsSuppressed = false);
