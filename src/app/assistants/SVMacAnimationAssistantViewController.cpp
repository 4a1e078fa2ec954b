#include "SVMacAnimationAssistantViewController.h"

HVMenuItemHandlers
SVMacAnimationAssistantViewController::menuItemHandlers(const std::shared_ptr<SVMacAuthoringDocument> &)
{
    return {};
}
