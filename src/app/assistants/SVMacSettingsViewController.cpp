/*
 * Contributes no menu handlers; the context passed in is ignored.
 */
#include "SVMacSettingsViewController.h"

HVMenuItemHandlers SVMacSettingsViewController::menuItemHandlers(const SVPaneContext &)
{
    return {};
}
