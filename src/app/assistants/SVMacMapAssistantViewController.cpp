/*
 * Answers requests for the map assistant with log messages only: no sheet is opened and no menu
 * items are served.
 */
#include "SVMacMapAssistantViewController.h"

#include "shell/SVMacAuthoringDocument.h"
#include "window/SVMacDocumentWindowController.h"

#include "platform/foundation/LogCategories.h"

HVMenuItemHandlers SVMacMapAssistantViewController::menuItemHandlers(const SVPaneContext &)
{
    return {};
}

void SVMacMapAssistantViewController::mapAssistant(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    // A null document is ignored without a message.
    if (document)
        platform::logGeneral().warning(QStringLiteral(
            "SVMacMapAssistantViewController.mapAssistant(for:) the map assistant is not available yet"));
}

void SVMacMapAssistantViewController::showSheet(const std::shared_ptr<SVMapObject> &mapObject,
                                                const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    // The order matters, since the later checks dereference the document. Without a window not
    // even the usage event is logged.
    if (!document || !document->windowController() || !documentWindow(*document))
        return;
    platform::logGeneral().debug(QStringLiteral("usage event show.mapAssistant"));
    // The map object only decides whether the request goes on; it is not passed along.
    if (mapObject)
        mapAssistant(document);
}
