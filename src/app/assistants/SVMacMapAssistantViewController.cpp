#include "SVMacMapAssistantViewController.h"

HVMenuItemHandlers SVMacMapAssistantViewController::menuItemHandlers(const std::shared_ptr<SVMacAuthoringDocument> &)
{
    return {};
}
