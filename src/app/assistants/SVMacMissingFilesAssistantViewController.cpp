#include "SVMacMissingFilesAssistantViewController.h"

HVMenuItemHandlers SVMacMissingFilesAssistantViewController::menuItemHandlers(const std::shared_ptr<SVMacAuthoringDocument> &)
{
    return {};
}

void SVMacMissingFilesAssistantViewController::showSheet(const std::shared_ptr<SVMacAuthoringDocument> &) {}
