#pragma once

#include "platform/widgets/HVMenuItemHandler.h"

struct SVPaneContext;

// What the window area adds to the window's menu table: window, edit and keyboard commands (select all or none,
// placeholder, reloading the stage) and sharing. The document's own groups still serve these items, so it adds nothing
// yet.
HVMenuItemHandlers windowMenuItemHandlers(const SVPaneContext &context);
