/*
 * Opens the sheet that prepares full-screen playback, keeps the user's choices while it is open
 * and passes them on when it closes. The menu item checks that playback could start, then
 * showSheet builds a controller and presents it on the document's window. The chosen screen lives
 * in the controller until ok or cancel, whereas a chosen variant goes straight into the document's
 * settings; both changes are announced through the same subject. The document is held weakly and
 * locked again whenever it is needed, so an open sheet does not keep it alive.
 */
#include "SVMacPlaybackAssistantViewController.h"

#include "SVMacPlaybackAssistantView.h"
#include "pane/SVMacAuthoringDocument.h"
#include "pane/SVPaneHandlers.h"
#include "playback/SVDocumentPlayback.h"
#include "playback/SVFullscreenPlaybackWindow.h"
#include "playback/SVPlaybackScreen.h"
#include "preferences/SVPrefs.h"

#include "SVSlideshowChapterCommands.h"
#include "SVSlideshowCommandGroups.h"
#include "controllers/SVSlideshowController.h"
#include "slideshow/SVSettings.h"

#include "platform/foundation/Localization.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The slide full-screen playback would start at.
qint64 startSlide(const SVDocument &document)
{
    // Without a controller there is no playhead to read, so the answer is 0. With the playhead at
    // 7 it is 7, or 0 when the preference asks for the beginning.
    const auto &controller = document.slideshowController();
    return SVPrefs::shared().playFromBeginning() || !controller ? 0 : controller->playhead();
}

// Decides both whether the menu item is enabled and whether choosing it acts. The last test also
// refuses an empty show, since 0 < 0 is false; with ten slides a playhead at 10 is refused too,
// unless playback starts from the beginning.
bool canPlayFullScreen(const SVPaneContext &context, const SVDocumentPlayback &playback)
{
    const auto document = context.lockedDocument();
    const auto controller = document ? document->slideshowController() : nullptr;
    return controller && context.window && document->mode() != SVControllerMode::playback &&
           !playback.isStartingPlayback() && !playback.isPlaybackRunning() && !SVFullscreenPlaybackWindow::shared() &&
           startSlide(*document) < controller->countOfSlideObjects();
}

// A whole number of points; what is no finite number within range shows as 0.
qint64 wholePoints(double value)
{
    // Tested before the conversion, because casting NaN, an infinity or a value beyond the
    // integer's range is undefined. Fractions are cut, not rounded: 1079.9 gives 1079.
    if (!std::isfinite(value) || std::abs(value) >= double(std::numeric_limits<int>::max()))
        return 0;
    return qint64(std::trunc(value));
}

} // namespace

HVMenuItemHandlers SVMacPlaybackAssistantViewController::menuItemHandlers(const SVPaneContext &context,
                                                                          SVDocumentPlayback &playback)
{
    // The handlers hold the playback object weakly, so a menu item does not prolong its life. The
    // object must already be owned by a shared_ptr; otherwise this pointer is empty and the item
    // stays disabled.
    const std::weak_ptr<SVDocumentPlayback> weak = playback.weak_from_this();
    // The sheet, whose Play starts full-screen playback on the screen it shows.
    return {panehandlers::handler(
        context, QStringLiteral("play.fullscreen"),
        [weak](const SVPaneContext &context, QAction &) {
            const auto playback = weak.lock();
            const auto document = std::dynamic_pointer_cast<SVMacAuthoringDocument>(context.lockedDocument());
            // The state is tested again because it can change after the item was last enabled. The
            // media check stands last, so it runs only when playback could start.
            if (playback && document && canPlayFullScreen(context, *playback) &&
                SVPlaybackScreen::checkMediaFiles(document))
                showSheet(document);
        },
        [weak](const SVPaneContext &context, QAction &) {
            const auto playback = weak.lock();
            return playback && canPlayFullScreen(context, *playback);
        })};
}

void SVMacPlaybackAssistantViewController::showSheet(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    QWidget *window = document ? document->paneContext().window.data() : nullptr;
    if (!window)
        return;
    make(document)->presentAsSheet(window);
}

std::shared_ptr<SVMacPlaybackAssistantViewController>
SVMacPlaybackAssistantViewController::make(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    // The constructor is private, so std::make_shared could not reach it. Shared ownership is
    // required: loadView and ok call shared_from_this.
    return std::shared_ptr<SVMacPlaybackAssistantViewController>(new SVMacPlaybackAssistantViewController(document));
}

SVMacPlaybackAssistantViewController::SVMacPlaybackAssistantViewController(
    std::weak_ptr<SVMacAuthoringDocument> document)
    : m_document(std::move(document)), m_screen(SVPlaybackScreen::defaultPlaybackScreen())
{
}

QWidget *SVMacPlaybackAssistantViewController::loadView()
{
    // The view stores this pointer as a weak_ptr, so view and controller do not keep each other
    // alive.
    return new SVMacPlaybackAssistantView(
        std::static_pointer_cast<SVMacPlaybackAssistantViewController>(shared_from_this()));
}

void SVMacPlaybackAssistantViewController::setScreen(QScreen *screen)
{
    if (screen == m_screen)
        return;
    // Stored before the signal, so a listener that asks for the screen gets the new one. The
    // pointer becomes null by itself when Qt destroys the screen, and that sends nothing.
    m_screen = screen;
    m_didChange.send();
}

std::vector<QScreen *> SVMacPlaybackAssistantViewController::orderedScreens()
{
    std::vector<QScreen *> screens;
    for (QScreen *screen : QGuiApplication::screens())
        screens.push_back(screen);
    // The left edge decides and the top edge breaks ties: screens at (1920,0), (0,1080) and (0,0)
    // come out as (0,0), (0,1080), (1920,0). Screens at the same position keep Qt's order.
    std::stable_sort(screens.begin(), screens.end(), [](const QScreen *a, const QScreen *b) {
        const QPoint p = a->geometry().topLeft(), q = b->geometry().topLeft();
        return p.x() != q.x() ? p.x() < q.x() : p.y() < q.y();
    });
    return screens;
}

int SVMacPlaybackAssistantViewController::cycledIndex(int current, int direction, int count)
{
    if (count <= 0)
        return -1;
    // Stops at the ends instead of wrapping: with a count of 3, going +1 from 2 gives 2 and going
    // -1 from 0 gives 0. The count must be positive here, since std::clamp needs its lower bound
    // not above its upper one.
    return std::clamp(current + direction, 0, count - 1);
}

void SVMacPlaybackAssistantViewController::cycleScreen(int direction)
{
    const auto screens = orderedScreens();
    const auto found = std::find(screens.begin(), screens.end(), m_screen.data());
    if (found == screens.end()) {
        // No screen chosen, or it went away: the first one.
        if (!screens.empty())
            setScreen(screens.front());
        return;
    }
    // The chosen screen was found, so the list is not empty and the index is valid. At either end
    // setScreen receives the screen it already has and sends nothing.
    const int index = cycledIndex(int(found - screens.begin()), direction, int(screens.size()));
    setScreen(screens[size_t(index)]);
}

QStringList SVMacPlaybackAssistantViewController::playbackVariantMenuItems() const
{
    // The position in this list is the number playbackVariant and setPlaybackVariant use: 0 for
    // this entry, n for allVariants()[n - 1].
    QStringList items{platform::localized(QStringLiteral("Options.playbackVariant-all"),
                                          QStringLiteral("SVMacPlaybackAssistantView"), QStringLiteral("-custom"),
                                          QString(), QStringLiteral("All Slides"))};
    if (const auto document = this->document(); document && document->settings())
        items += document->settings()->allVariants();
    return items;
}

int SVMacPlaybackAssistantViewController::playbackVariant() const
{
    const auto document = this->document();
    const auto settings = document ? document->settings() : nullptr;
    if (!settings || !settings->playbackVariant())
        return 0;
    // indexOf gives -1 for a name that is not listed, which becomes 0; the third name has index 2
    // and becomes 3.
    return int(settings->allVariants().indexOf(*settings->playbackVariant())) + 1;
}

void SVMacPlaybackAssistantViewController::setPlaybackVariant(int item)
{
    const auto document = this->document();
    const auto settings = document ? document->settings() : nullptr;
    // An item equal to the number of names is valid because item 0 is taken: three names allow 0
    // to 3.
    if (!settings || item < 0 || item > settings->allVariants().size() || item == playbackVariant())
        return;
    settings->setPlaybackVariant(item == 0 ? std::nullopt : std::optional<QString>(settings->allVariants()[item - 1]));
    m_didChange.send();
}

bool SVMacPlaybackAssistantViewController::hasMultiplePlaybackVariants() const
{
    const auto document = this->document();
    const auto chapters = slideshowCommands<SVSlideshowChapterCommands>(document.get());
    return chapters && chapters->hasMultiplePlaybackVariants();
}

void SVMacPlaybackAssistantViewController::ok()
{
    // Keeps this controller alive until the method returns, whatever references dismissing the
    // sheet releases.
    const auto self = shared_from_this();
    const auto document = this->document();
    QScreen *screen = m_screen.data();
    // The sheet goes first: full-screen playback starts over a window that is no longer modal.
    dismiss();
    // Without a document or a screen the sheet just closes, and no screen is remembered.
    if (!document || !screen)
        return;
    // The playhead moves to the first slide before playback is prepared, so the preparation
    // already finds it there.
    const auto playback = SVDocumentPlayback::of(document);
    if (SVPrefs::shared().playFromBeginning() && document->slideshowController())
        document->slideshowController()->setPlayhead(0);
    if (playback)
        playback->prepareFullscreenPlayback(screen);
    SVPlaybackScreen::rememberPlaybackScreen(screen);
}

void SVMacPlaybackAssistantViewController::cancel()
{
    // Only the screen needs attention here. A variant picked in the sheet is already in the
    // settings and stays there after cancelling.
    SVPlaybackScreen::rememberPlaybackScreen(m_screen.data());
    dismiss();
}

QString SVMacPlaybackAssistantViewController::screenSizeText(const QSizeF &size)
{
    return QStringLiteral("%1 \u00d7 %2").arg(wholePoints(size.width())).arg(wholePoints(size.height()));
}
