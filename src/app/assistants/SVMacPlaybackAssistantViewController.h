#pragma once

#include "platform/widgets/HVMenuItemHandler.h"

#include <memory>

class SVDocumentPlayback;
class SVMacAuthoringDocument;
struct SVPaneContext;

// The sheet that starts full-screen playback, and its menu item "play.fullscreen": enabled while the
// document could start playing from the slide full-screen playback starts at.
class SVMacPlaybackAssistantViewController {
public:
    // Shows the sheet that starts full-screen playback; until the sheet exists, full-screen playback starts
    // at once on the remembered screen, from the first slide when the preferences say so, else from the
    // playhead.
    static void showSheet(const std::shared_ptr<SVMacAuthoringDocument> &document);
    // The item over the window's context and its playback modes; disabled once either is gone.
    static HVMenuItemHandlers menuItemHandlers(const SVPaneContext &context, SVDocumentPlayback &playback);
};
