#include "SVMacAudiomarkerAssistantViewController.h"

HVMenuItemHandlers
SVMacAudiomarkerAssistantViewController::menuItemHandlers(const std::shared_ptr<SVMacAuthoringDocument> &)
{
    return {};
}
