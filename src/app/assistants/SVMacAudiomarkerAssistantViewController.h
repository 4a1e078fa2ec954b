#pragma once

#include "platform/widgets/HVMenuItemHandler.h"

#include <memory>

struct SVPaneContext;

// The assistant that places audio markers. Its menu items come with the sheet itself; until then it serves none.
class SVMacAudiomarkerAssistantViewController {
public:
    static HVMenuItemHandlers menuItemHandlers(const SVPaneContext &context);
};
