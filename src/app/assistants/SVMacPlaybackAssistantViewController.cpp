#include "SVMacPlaybackAssistantViewController.h"

#include "document/SVMacAuthoringDocument.h"

HVMenuItemHandlers
SVMacPlaybackAssistantViewController::menuItemHandlers(const std::shared_ptr<SVMacAuthoringDocument> &)
{
    return {};
}

void SVMacPlaybackAssistantViewController::showSheet(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    if (document)
        document->startFullscreenPlayback(0);
}
