/*
 * Contributes no menu handlers: the result is empty for any context.
 */
#include "SVMediaFileMenuItemHandlers.h"

HVMenuItemHandlers mediaFileMenuItemHandlers(const SVPaneContext &)
{
    return {};
}
