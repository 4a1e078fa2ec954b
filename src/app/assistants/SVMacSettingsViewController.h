#pragma once

#include "platform/widgets/HVMenuItemHandler.h"

#include <memory>

struct SVPaneContext;

// The slideshow settings sheet. Its menu items come with the sheet itself; until then it serves none.
class SVMacSettingsViewController {
public:
    static HVMenuItemHandlers menuItemHandlers(const SVPaneContext &context);
};
