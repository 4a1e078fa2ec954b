#pragma once

#include "platform/widgets/HVMenuItemHandler.h"

#include <memory>

class SVMacAuthoringDocument;

// The slideshow settings sheet. Its menu items come with the sheet itself; until then it serves none.
class SVMacSettingsViewController {
public:
    static HVMenuItemHandlers menuItemHandlers(const std::shared_ptr<SVMacAuthoringDocument> &document);
};
