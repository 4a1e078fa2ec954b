#pragma once

#include "platform/widgets/HVMenuItemHandler.h"

struct SVPaneContext;

// What the sidebar's media file commands add to the window's menu table: info, quick look, reveal and replace. The
// document's own groups still serve these items, so it adds nothing yet.
HVMenuItemHandlers mediaFileMenuItemHandlers(const SVPaneContext &context);
