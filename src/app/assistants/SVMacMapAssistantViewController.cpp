#include "SVMacMapAssistantViewController.h"

#include "platform/foundation/LogCategories.h"

HVMenuItemHandlers SVMacMapAssistantViewController::menuItemHandlers(const std::shared_ptr<SVMacAuthoringDocument> &)
{
    return {};
}

void SVMacMapAssistantViewController::mapAssistant(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    if (document)
        platform::logGeneral().warning(QStringLiteral("SVMacMapAssistantViewController.mapAssistant(for:) the map assistant is not available yet"));
}
