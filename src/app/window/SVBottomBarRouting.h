#pragma once

#include "platform/foundation/Cancellable.h"

#include <memory>
#include <vector>

class SVDocumentPlayback;
class SVMacBottomBarViewController;
class SVMacStoryboardViewController;

// The bottom bar routed to the storyboard of its window (view mode, scales, tracks; SVMacBottomBarRouting.h),
// and the storyboard's playhead following the window's running playback. The subscription goes into the
// caller's list.
void routeBottomBar(SVDocumentPlayback &playback, const std::shared_ptr<SVMacBottomBarViewController> &bottomBar,
                    const std::shared_ptr<SVMacStoryboardViewController> &storyboard,
                    std::vector<platform::Cancellable> &observers);
