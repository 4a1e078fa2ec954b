#pragma once

#include "platform/widgets/HVMenuItemHandler.h"

#include <memory>

class SVMacAuthoringDocument;

// The assistant that edits a map layer's route. Its menu items come with the sheet itself; until then it serves none.
class SVMacMapAssistantViewController {
public:
    // Opens the assistant for the document; the assistant itself comes with its own issue, so this logs.
    static void mapAssistant(const std::shared_ptr<SVMacAuthoringDocument> &document);
    static HVMenuItemHandlers menuItemHandlers(const std::shared_ptr<SVMacAuthoringDocument> &document);
};
