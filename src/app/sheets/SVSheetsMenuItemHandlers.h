#pragma once

#include "platform/widgets/HVMenuItemHandler.h"

struct SVPaneContext;

// What the window's sheets add to the window's menu table. The window's menu has no print item yet (printing runs
// through the window controller's SVPrintCommands), so it adds nothing.
HVMenuItemHandlers sheetsMenuItemHandlers(const SVPaneContext &context);
