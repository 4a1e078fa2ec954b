#pragma once

#include "platform/widgets/HVMenuItemHandler.h"

#include <memory>

struct SVPaneContext;

// Saves the selected slides as a snippet. Its menu items come with the sheet itself; until then it serves none.
class SVMacSaveSnippetViewController {
public:
    static HVMenuItemHandlers menuItemHandlers(const SVPaneContext &context);
};
