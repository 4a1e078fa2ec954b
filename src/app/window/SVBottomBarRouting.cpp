/*
 * Links the bottom bar with the storyboard and lets playback drive the storyboard's playhead.
 */
#include "SVBottomBarRouting.h"

#include "bottombar/SVMacBottomBarRouting.h"
#include "bottombar/SVMacBottomBarViewController.h"
#include "playback/SVDocumentPlayback.h"
#include "storyboard/SVMacStoryboardViewController.h"

void routeBottomBar(SVDocumentPlayback &playback, const std::shared_ptr<SVMacBottomBarViewController> &bottomBar,
                    const std::shared_ptr<SVMacStoryboardViewController> &storyboard,
                    std::vector<platform::Cancellable> &observers)
{
    // With either one missing nothing is connected and observers stays unchanged.
    if (!bottomBar || !storyboard)
        return;
    connectBottomBarToStoryboard(bottomBar, storyboard);
    // While playing, the storyboard's playhead follows the engine.
    std::weak_ptr<SVMacStoryboardViewController> weakStoryboard = storyboard;
    // The weak pointer keeps the subscription from holding the storyboard alive; positions
    // arriving after it is gone are ignored.
    observers.push_back(playback.playbackPositionPublisher().sink([weakStoryboard](int slideIndex, double fraction) {
        if (const auto board = weakStoryboard.lock())
            board->movePlayheadToPlaybackPosition(slideIndex, fraction);
    }));
}
