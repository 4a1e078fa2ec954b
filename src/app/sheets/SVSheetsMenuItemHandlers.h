#pragma once

#include "platform/widgets/HVMenuItemHandler.h"

struct SVPaneContext;

// What the window's sheets add to the window's menu table: nothing, as the print items are served by the
// window controller's SVPrintCommands.
HVMenuItemHandlers sheetsMenuItemHandlers(const SVPaneContext &context);
