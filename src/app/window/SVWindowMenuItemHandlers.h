#pragma once

#include "platform/widgets/HVMenuItemHandler.h"

#include <memory>

class SVMacToolbarViewController;
struct SVPaneContext;

// What the window area adds to the window's menu table: window, edit and keyboard commands (select all or none,
// placeholder, reloading the stage). The document's own groups still serve these items, so it adds nothing
// yet.
HVMenuItemHandlers windowMenuItemHandlers(const SVPaneContext &context);
// The View and Window items of the window, in menu order: the storyboard's view mode through the toolbar (held
// weakly; with the toolbar gone the items do nothing and are off), the stage grid of the preferences (the custom
// grid only while the show has custom guides), and the media browser window, which is not there yet (disabled).
HVMenuItemHandlers windowViewMenuItemHandlers(const SVPaneContext &context,
                                              const std::shared_ptr<SVMacToolbarViewController> &toolbar);
