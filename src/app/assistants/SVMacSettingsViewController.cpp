#include "SVMacSettingsViewController.h"

HVMenuItemHandlers SVMacSettingsViewController::menuItemHandlers(const std::shared_ptr<SVMacAuthoringDocument> &)
{
    return {};
}
