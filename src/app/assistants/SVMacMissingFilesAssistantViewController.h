#pragma once

#include "platform/widgets/HVMenuItemHandler.h"

#include <memory>

class SVMacAuthoringDocument;

// The sheet that locates the media files of a slideshow that have gone missing.
class SVMacMissingFilesAssistantViewController {
public:
    static HVMenuItemHandlers menuItemHandlers(const std::shared_ptr<SVMacAuthoringDocument> &document);
    static void showSheet(const std::shared_ptr<SVMacAuthoringDocument> &document);
};
