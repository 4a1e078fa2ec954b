#pragma once

#include "platform/widgets/HVMenuItemHandler.h"

#include <memory>

class SVMacStoryboardViewController;
struct SVPaneContext;

// What the storyboard adds to the window's menu table: the rebuild of the storyboard pane from the
// slideshow (Debug menu). The view mode and the chapter menus are still served by the document's groups.
// The pane is held weakly: once it is gone, its items are disabled.
HVMenuItemHandlers storyboardMenuItemHandlers(const SVPaneContext &context,
                                              const std::shared_ptr<SVMacStoryboardViewController> &storyboard);
