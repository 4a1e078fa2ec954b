#include "SVMacPlaybackAssistantViewController.h"

HVMenuItemHandlers
SVMacPlaybackAssistantViewController::menuItemHandlers(const std::shared_ptr<SVMacAuthoringDocument> &)
{
    return {};
}
