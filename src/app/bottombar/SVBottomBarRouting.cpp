/*
 * Joins the bottom bar to the storyboard and lets the storyboard's playhead follow playback. If
 * one of the three objects is missing, nothing is connected.
 */
#include "SVBottomBarRouting.h"

#include "SVMacBottomBarRouting.h"
#include "SVMacBottomBarViewController.h"
#include "document/SVMacAuthoringDocument.h"
#include "playback/SVDocumentPlayback.h"
#include "storyboard/SVMacStoryboardViewController.h"

void routeBottomBar(const std::shared_ptr<SVMacAuthoringDocument> &document,
                    const std::shared_ptr<SVMacBottomBarViewController> &bottomBar,
                    const std::shared_ptr<SVMacStoryboardViewController> &storyboard,
                    std::vector<platform::Cancellable> &observers)
{
    if (!document || !bottomBar || !storyboard)
        return;
    connectBottomBarToStoryboard(bottomBar, storyboard);
    // While playing, the storyboard's playhead follows the engine.
    std::weak_ptr<SVMacStoryboardViewController> weakStoryboard = storyboard;
    // The subscription goes to the caller's list, which decides how long it lives. It holds the
    // storyboard weakly, so it does not keep a closed one alive.
    observers.push_back(
        document->playback().playbackPositionPublisher().sink([weakStoryboard](int slideIndex, double fraction) {
            if (const auto board = weakStoryboard.lock())
                board->movePlayheadToPlaybackPosition(slideIndex, fraction);
        }));
}
