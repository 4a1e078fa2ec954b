#include "SVMacPlaybackAssistantViewController.h"

#include "document/SVMacAuthoringDocument.h"
#include "playback/SVDocumentPlayback.h"
#include "playback/SVFullscreenPlaybackWindow.h"
#include "playback/SVPlaybackScreen.h"
#include "preferences/SVPrefs.h"
#include "window/SVMacDocumentWindowController.h"

#include "controllers/SVSlideshowController.h"

#include <QScreen>

namespace {

// The slide full-screen playback would start at.
qint64 startSlide(const SVMacAuthoringDocument &document)
{
    const auto &controller = document.slideshowController();
    return SVPrefs::shared().playFromBeginning() || !controller ? 0 : controller->playhead();
}

bool canPlayFullScreen(const SVMacAuthoringDocument &document)
{
    const auto &controller = document.slideshowController();
    const auto *windowController = document.windowController();
    return controller && windowController && document.window() && document.mode() != SVControllerMode::playback &&
           !windowController->playback().isStartingPlayback() && !windowController->playback().isPlaybackRunning() &&
           !SVFullscreenPlaybackWindow::shared() && startSlide(document) < controller->countOfSlideObjects();
}

} // namespace

HVMenuItemHandlers
SVMacPlaybackAssistantViewController::menuItemHandlers(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    const std::weak_ptr<SVMacAuthoringDocument> weak = document;
    HVMenuItemHandler fullscreen;
    fullscreen.identifier = QStringLiteral("play.fullscreen");
    fullscreen.isEnabled = [weak](QAction &) {
        const auto document = weak.lock();
        return document && canPlayFullScreen(*document);
    };
    fullscreen.action = [weak](QAction &) {
        const auto document = weak.lock();
        if (document && canPlayFullScreen(*document) && SVPlaybackScreen::checkMediaFiles(document))
            showSheet(document);
    };
    return {fullscreen};
}

void SVMacPlaybackAssistantViewController::showSheet(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    if (auto *windowController = document ? document->windowController() : nullptr)
        windowController->playback().startFullscreenPlayback(int(startSlide(*document)));
}
