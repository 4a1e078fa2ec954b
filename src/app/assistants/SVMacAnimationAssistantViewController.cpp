/*
 * Answers a request for the sheet with two log entries, a usage event and a warning, and opens
 * nothing; without a document window it logs neither, and the menu handler list stays empty.
 */
#include "SVMacAnimationAssistantViewController.h"

#include "pane/SVMacAuthoringDocument.h"

#include "platform/foundation/LogCategories.h"

HVMenuItemHandlers SVMacAnimationAssistantViewController::menuItemHandlers(const SVPaneContext &)
{
    return {};
}

void SVMacAnimationAssistantViewController::showSheet(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    if (!document || !documentWindow(*document))
        return;
    platform::logGeneral().debug(QStringLiteral("usage event show.animationAssistant"));
    platform::logGeneral().warning(QStringLiteral("The animation assistant is not available yet"));
}
