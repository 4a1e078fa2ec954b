#pragma once

#include "platform/widgets/HVMenuItemHandler.h"

#include <memory>

class SVMacAuthoringDocument;
struct SVPaneContext;

// The assistant that animates the layers of a slide. Its menu items come with the sheet itself; until then it serves
// none.
class SVMacAnimationAssistantViewController {
public:
    // The assistant as a sheet of the document's window; nothing without a document or window. Until the
    // assistant itself exists the request is only logged, with its usage event.
    static void showSheet(const std::shared_ptr<SVMacAuthoringDocument> &document);
    static HVMenuItemHandlers menuItemHandlers(const SVPaneContext &context);
};
