#include "SVMacAuthoringDocument.h"

bool SVMacAuthoringDocument::canJumpToPrevSlide() const
{
    return false;
}

void SVMacAuthoringDocument::jumpToPrevSlide() {}

bool SVMacAuthoringDocument::canJumpToSuccSlide() const
{
    return false;
}

void SVMacAuthoringDocument::jumpToSuccSlide() {}

void SVMacAuthoringDocument::selectLayer(int) {}
