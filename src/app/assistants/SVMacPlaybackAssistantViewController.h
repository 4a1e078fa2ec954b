#pragma once

#include "platform/widgets/HVMenuItemHandler.h"

#include <memory>

class SVMacAuthoringDocument;

// The sheet that starts full-screen playback. Its menu items come with the sheet itself; until then it serves none.
class SVMacPlaybackAssistantViewController {
public:
    // Shows the sheet that starts full-screen playback; until the sheet exists, full-screen playback starts
    // at once on the remembered screen.
    static void showSheet(const std::shared_ptr<SVMacAuthoringDocument> &document);
    static HVMenuItemHandlers menuItemHandlers(const std::shared_ptr<SVMacAuthoringDocument> &document);
};
