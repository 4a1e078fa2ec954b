/*
 * Answers an empty table of handlers whatever the context.
 */
#include "SVSheetsMenuItemHandlers.h"

HVMenuItemHandlers sheetsMenuItemHandlers(const SVPaneContext &)
{
    return {};
}
