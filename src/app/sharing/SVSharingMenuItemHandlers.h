#pragma once

#include "platform/widgets/HVMenuItemHandler.h"

struct SVPaneContext;

// What sharing adds to the window's menu table: one item per way of sharing ("share.player" … "share.custom"),
// in menu order, each with its coordinator's icon and enabled as its coordinator says; choosing one starts that
// coordinator for the document. Disabled and inert once the document is gone.
HVMenuItemHandlers sharingMenuItemHandlers(const SVPaneContext &context);
