#include "SVMacAuthoringDocument.h"

void SVMacAuthoringDocument::installMenuItemHandlers() {}

HVMenuItemHandlers SVMacAuthoringDocument::menuItemHandlers_Playback()
{
    return {};
}

HVMenuItemHandlers SVMacAuthoringDocument::menuItemHandlers_Share()
{
    return {};
}

HVMenuItemHandlers SVMacAuthoringDocument::menuItemHandlers_Window()
{
    return {};
}

HVMenuItemHandlers SVMacAuthoringDocument::menuItemHandlers_Debug()
{
    return {};
}
