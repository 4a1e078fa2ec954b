#include "SVMacPlaybackAssistantViewController.h"

#include "pane/SVPaneHandlers.h"
#include "playback/SVDocumentPlayback.h"
#include "playback/SVFullscreenPlaybackWindow.h"
#include "playback/SVPlaybackScreen.h"
#include "preferences/SVPrefs.h"
#include "shell/SVMacAuthoringDocument.h"
#include "window/SVMacDocumentWindowController.h"

#include "controllers/SVSlideshowController.h"

#include <QScreen>

namespace {

// The slide full-screen playback would start at.
qint64 startSlide(const SVDocument &document)
{
    const auto &controller = document.slideshowController();
    return SVPrefs::shared().playFromBeginning() || !controller ? 0 : controller->playhead();
}

bool canPlayFullScreen(const SVPaneContext &context, const SVDocumentPlayback &playback)
{
    const auto document = context.lockedDocument();
    const auto controller = document ? document->slideshowController() : nullptr;
    return controller && context.window && document->mode() != SVControllerMode::playback &&
           !playback.isStartingPlayback() && !playback.isPlaybackRunning() && !SVFullscreenPlaybackWindow::shared() &&
           startSlide(*document) < controller->countOfSlideObjects();
}

void startFullscreenPlayback(SVDocumentPlayback &playback, const SVDocument &document)
{
    playback.startFullscreenPlayback(int(startSlide(document)));
}

} // namespace

HVMenuItemHandlers SVMacPlaybackAssistantViewController::menuItemHandlers(const SVPaneContext &context,
                                                                          SVDocumentPlayback &playback)
{
    const std::weak_ptr<SVDocumentPlayback> weak = playback.weak_from_this();
    return {panehandlers::handler(
        context, QStringLiteral("play.fullscreen"),
        [weak](const SVPaneContext &context, QAction &) {
            const auto playback = weak.lock();
            const auto document = context.lockedDocument();
            if (playback && canPlayFullScreen(context, *playback) && SVPlaybackScreen::checkMediaFiles(document))
                startFullscreenPlayback(*playback, *document);
        },
        [weak](const SVPaneContext &context, QAction &) {
            const auto playback = weak.lock();
            return playback && canPlayFullScreen(context, *playback);
        })};
}

void SVMacPlaybackAssistantViewController::showSheet(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    if (auto *windowController = document ? document->windowController() : nullptr)
        startFullscreenPlayback(windowController->playback(), *document);
}
