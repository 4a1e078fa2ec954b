#pragma once

#include "platform/widgets/HVMenuItemHandler.h"

#include <memory>

class SVMacAuthoringDocument;

// The assistant that animates the layers of a slide. Its menu items come with the sheet itself; until then it serves
// none.
class SVMacAnimationAssistantViewController {
public:
    static HVMenuItemHandlers menuItemHandlers(const std::shared_ptr<SVMacAuthoringDocument> &document);
};
