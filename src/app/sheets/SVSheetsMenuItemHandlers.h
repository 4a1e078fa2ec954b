#pragma once

#include "platform/widgets/HVMenuItemHandler.h"

struct SVPaneContext;

// What the window's sheets add to the window's menu table: printing. The document's own groups still serve these items,
// so it adds nothing yet.
HVMenuItemHandlers sheetsMenuItemHandlers(const SVPaneContext &context);
