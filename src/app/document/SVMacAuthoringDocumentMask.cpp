#include "SVMacAuthoringDocument.h"

HVMenuItemHandlers SVMacAuthoringDocument::menuItemHandlers_Slideshow_Mask()
{
    return {};
}

HVMenuItemHandlers SVMacAuthoringDocument::menuItemHandlers_Slideshow_Animation()
{
    return {};
}

HVMenuItemHandlers SVMacAuthoringDocument::menuItemHandlers_Slideshow_Zoom()
{
    return {};
}

HVMenuItemHandlers SVMacAuthoringDocument::menuItemHandlers_Slideshow_Transition()
{
    return {};
}

HVMenuItemHandlers SVMacAuthoringDocument::menuItemHandlers_Slideshow_Match()
{
    return {};
}
