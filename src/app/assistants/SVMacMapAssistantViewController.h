#pragma once

#include "platform/widgets/HVMenuItemHandler.h"

#include <memory>

class SVMacAuthoringDocument;
struct SVPaneContext;
class SVMapObject;

// The assistant that edits a map layer's route. Its menu items come with the sheet itself; until then it serves none.
class SVMacMapAssistantViewController {
public:
    // Opens the assistant for the document; the assistant itself comes with its own issue, so this logs.
    static void mapAssistant(const std::shared_ptr<SVMacAuthoringDocument> &document);
    // The assistant for the map layer as a sheet of the document's window; nothing without a window. Until the
    // assistant itself exists the request is only logged, with its usage event.
    static void showSheet(const std::shared_ptr<SVMapObject> &mapObject,
                          const std::shared_ptr<SVMacAuthoringDocument> &document);
    static HVMenuItemHandlers menuItemHandlers(const SVPaneContext &context);
};
