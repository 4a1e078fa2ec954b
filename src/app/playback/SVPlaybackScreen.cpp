/*
 * Picks and remembers the screen for full-screen playback and checks that the show's media files
 * are there. The choice is kept in the preferences as a point rather than a screen name, and
 * looked up again among the screens present at the time.
 */
#include "SVPlaybackScreen.h"

#include "pane/SVMacAuthoringDocument.h"
#include "preferences/SVAppPreferences.h"

#include "controllers/SVSlideshowController.h"
#include "layers/SVVisualObject.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UserDefaults.h"

#include <QGuiApplication>
#include <QPointF>
#include <QScreen>

namespace SVPlaybackScreen {

QScreen *defaultPlaybackScreen()
{
    const QVariant stored = platform::prefs().value(SVAppPreferences::shared().playbackScreen);
    if (stored.isValid()) {
        const QPoint point = stored.toPointF().toPoint();
        // A remembered point may lie on no screen, for example after a monitor was unplugged; the
        // loop then finds nothing and the primary screen is used.
        for (QScreen *screen : QGuiApplication::screens())
            if (screen->geometry().contains(point))
                return screen;
    }
    return QGuiApplication::primaryScreen();
}

void rememberPlaybackScreen(QScreen *screen)
{
    // A null screen leaves the earlier choice in place.
    if (screen)
        platform::prefs().setValue(SVAppPreferences::shared().playbackScreen, QPointF(screen->geometry().center()));
}

bool checkMediaFiles(const std::shared_ptr<SVDocument> &document)
{
    if (!document || !document->slideshowController() || document->slideshowController()->countOfSlideObjects() == 0)
        return false;
    // Counts on after the first hit so that the log gives the total. Objects are counted, not
    // files: one missing file used by two layers counts as two.
    int missing = 0;
    for (const auto &slide : document->slideshowController()->slideObjects()) {
        for (const auto &layer : slide->visualObjects())
            missing += layer->isMissingMediaFile() ? 1 : 0;
        for (const auto &audio : slide->audioObjects())
            missing += audio->isMissingMediaFile() ? 1 : 0;
    }
    if (missing > 0)
        platform::logPlayback().warning(
            QStringLiteral("SVMacPlaybackAssistantViewController.checkMediaFiles(for:) %1 media files missing")
                .arg(missing));
    return missing == 0;
}

} // namespace SVPlaybackScreen
