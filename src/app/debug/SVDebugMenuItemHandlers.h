#pragma once

#include "platform/widgets/HVMenuItemHandler.h"

#include <memory>

class SVDebugOverlays;
struct SVPaneContext;

// What the debug area adds to the window's menu table: the Debug menu's overlays (data model editor, undo
// log) and the log of the focus chain.
HVMenuItemHandlers debugMenuItemHandlers(const SVPaneContext &context, std::shared_ptr<SVDebugOverlays> overlays);
