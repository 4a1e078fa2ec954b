#include "SVMacAuthoringDocument.h"

HVMenuItemHandlers SVMacAuthoringDocument::menuItemHandlers_Slideshow_Insert()
{
    return {};
}

HVMenuItemHandlers SVMacAuthoringDocument::menuItemHandlers_Slideshow_Chapter()
{
    return {};
}

HVMenuItemHandlers SVMacAuthoringDocument::menuItemHandlers_Slideshow_Layer()
{
    return {};
}
