/*
 * Answers with an empty set of handlers, whatever the context.
 */
#include "SVMacSaveSnippetViewController.h"

HVMenuItemHandlers SVMacSaveSnippetViewController::menuItemHandlers(const SVPaneContext &)
{
    return {};
}
