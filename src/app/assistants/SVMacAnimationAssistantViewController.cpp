#include "SVMacAnimationAssistantViewController.h"

#include "shell/SVMacAuthoringDocument.h"
#include "window/SVMacDocumentWindowController.h"

#include "platform/foundation/LogCategories.h"

HVMenuItemHandlers SVMacAnimationAssistantViewController::menuItemHandlers(const SVPaneContext &)
{
    return {};
}

void SVMacAnimationAssistantViewController::showSheet(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    if (!document || !document->windowController() || !documentWindow(*document))
        return;
    platform::logGeneral().debug(QStringLiteral("usage event show.animationAssistant"));
    platform::logGeneral().warning(QStringLiteral("The animation assistant is not available yet"));
}
