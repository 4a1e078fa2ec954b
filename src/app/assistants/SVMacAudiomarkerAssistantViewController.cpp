#include "SVMacAudiomarkerAssistantViewController.h"

HVMenuItemHandlers SVMacAudiomarkerAssistantViewController::menuItemHandlers(const SVPaneContext &)
{
    return {};
}
