#include "SVMacSaveSnippetViewController.h"

HVMenuItemHandlers SVMacSaveSnippetViewController::menuItemHandlers(const std::shared_ptr<SVMacAuthoringDocument> &)
{
    return {};
}
