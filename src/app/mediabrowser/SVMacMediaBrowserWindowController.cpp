/*
 * Runs a single media browser window whose controller sits in one static shared pointer until the
 * window closes. show() makes controller and window together, places the window and records it as
 * visible. The close event leads to windowWillClose(), which stores the frame, empties the pointer
 * and leaves the rest to the main queue. Media type, visibility and frame live in the preferences
 * and so outlast the controller; a change of type is stored first and then published to the view.
 * Menu items go through handlers installed at load, and chosen items that none of them matches are
 * forwarded.
 */
#include "SVMacMediaBrowserWindowController.h"

#include "SVMacMultiMediaBrowserView.h"

#include "mediabrowser/SVMacMediaLibrary.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/mediabrowser/MediaBrowserTypes.h"
#include "platform/mediabrowser/UIState.h"
#include "platform/widgets/HVFloatingWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QVBoxLayout>

using platform::mediabrowser::Library;
using platform::mediabrowser::UIState;

namespace {

std::shared_ptr<SVMacMediaBrowserWindowController> &current()
{
    // show() fills this pointer and windowWillClose() empties it, so a show() after a close builds
    // a new controller and a new window.
    static std::shared_ptr<SVMacMediaBrowserWindowController> controller;
    return controller;
}

// Set once the program has begun to quit: windows that close then stay "open" for the next launch.
bool &quitting()
{
    static bool flag = false;
    return flag;
}

// Indexed by the raw value of MediaType, so the order must stay images, videos, audio, snippets.
// Each name becomes part of the name its UIState is made with.
const char *const uiStateNames[] = {"Images", "Videos", "Audio", "Snippets"};

// The browser's window: a utility window, kept above its document window as a floating panel is; it tells
// its controller when it closes.
class BrowserWindow : public QWidget {
public:
    BrowserWindow() : QWidget(nullptr, Qt::Tool)
    {
        setObjectName(QStringLiteral("SVMacMediaBrowserWindowController"));
        setWindowTitle(QStringLiteral("Media Browser"));
        // The browser alone never keeps the program running, nor does closing it end the program.
        setAttribute(Qt::WA_QuitOnClose, false);
        resize(900, 600);
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // The base class goes first: if the event ends up ignored, the window stays open and the
        // controller must stay with it.
        QWidget::closeEvent(event);
        if (!event->isAccepted())
            return;
        // The local copy keeps the controller alive during the call. Once windowWillClose() has
        // emptied the shared pointer, another close event of the same window finds no match and
        // does nothing.
        if (const auto controller = current(); controller && controller->window() == this)
            controller->windowWillClose();
    }
};

} // namespace

const QString SVMacMediaBrowserWindowController::mediaTypeKey =
    QStringLiteral("SVMacMediaBrowserWindowController-mediaType");
const QString SVMacMediaBrowserWindowController::wasVisibleKey =
    QStringLiteral("SVMacMediaBrowserWindowController-wasVisible");
const QString SVMacMediaBrowserWindowController::windowFrameKey =
    QStringLiteral("SVMacMediaBrowserWindowController-windowFrame");

std::optional<SVMacMediaBrowserWindowController::MediaType>
SVMacMediaBrowserWindowController::mediaTypeFromRaw(qint64 raw)
{
    // The enumerators run from 0 to 3 without gaps, so a range check is enough before the cast: 2
    // gives audio, 4 gives none.
    if (raw < 0 || raw > 3)
        return std::nullopt;
    return MediaType(raw);
}

std::function<void(const QString &, const QVariantMap &)> &SVMacMediaBrowserWindowController::usageReporter()
{
    // Empty until the program assigns a function through the returned reference, so callers test
    // it before calling. forwardMenuItem() and didClose() work the same way.
    static std::function<void(const QString &, const QVariantMap &)> reporter;
    return reporter;
}

std::function<void(QAction *)> &SVMacMediaBrowserWindowController::forwardMenuItem()
{
    static std::function<void(QAction *)> forward;
    return forward;
}

std::function<void()> &SVMacMediaBrowserWindowController::didClose()
{
    static std::function<void()> handler;
    return handler;
}

SVMacMediaBrowserWindowController::SVMacMediaBrowserWindowController()
{
    // Each state is stored at the raw value of its media type, which is where uiState() looks it
    // up. Index 2 gets the name "SVMacMediaBrowserWindowController-Audio".
    for (size_t index = 0; index < 4; ++index) {
        m_uiStates[index] = std::make_shared<UIState>(QStringLiteral("SVMacMediaBrowserWindowController-") +
                                                          QLatin1String(uiStateNames[index]),
                                                      QSizeF(thumbnailSize, thumbnailSize), &platform::prefs());
    }
}

SVMacMediaBrowserWindowController::~SVMacMediaBrowserWindowController()
{
    // The window is made without a parent, so the controller has to delete it. The QPointer reads
    // as null if the window has already been destroyed.
    if (m_window)
        m_window->deleteLater();
}

std::shared_ptr<SVMacMediaBrowserWindowController> SVMacMediaBrowserWindowController::shared()
{
    return current();
}

bool SVMacMediaBrowserWindowController::isOpen()
{
    const auto controller = current();
    return controller && controller->m_window && controller->m_window->isVisible();
}

bool SVMacMediaBrowserWindowController::isFrontmost()
{
    // isOpen() must come first: it establishes that there is a controller and a window to ask.
    return isOpen() && current()->m_window->isActiveWindow();
}

bool SVMacMediaBrowserWindowController::wasVisible()
{
    return platform::prefs().boolValue(wasVisibleKey);
}

void SVMacMediaBrowserWindowController::setWasVisible(bool visible)
{
    platform::prefs().setValue(wasVisibleKey, visible);
}

void SVMacMediaBrowserWindowController::setTerminating(bool terminating)
{
    quitting() = terminating;
}

void SVMacMediaBrowserWindowController::showIfNeeded()
{
    // A window that is already open wins over the stored flag, which decides only when there is
    // none.
    if (isOpen())
        bringToFront();
    else if (wasVisible())
        show();
}

void SVMacMediaBrowserWindowController::show()
{
    bool made = false;
    if (!current()) {
        // A plain new is needed because make_shared cannot reach the private constructor.
        current().reset(new SVMacMediaBrowserWindowController);
        current()->windowDidLoad();
        made = true;
        static bool watching = false;
        // Connected once however many windows come and go. Without an application object the flag
        // stays false, and the next window made tries again.
        if (!watching && QCoreApplication::instance()) {
            watching = true;
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { quitting() = true; });
        }
    }
    const auto controller = current();
    QWidget *window = controller->m_window;
    if (!window)
        return;
    // Only a newly made window is placed; one that is already open stays where the user has put
    // it.
    if (made) {
        const std::optional<QString> stored = platform::prefs().stringValue(windowFrameKey);
        if (const std::optional<QRect> frame = stored ? frameFromString(*stored) : std::nullopt) {
            // setGeometry() takes the rectangle without the title bar, just as geometry() gave it
            // in windowWillClose(). Mixing in frameGeometry() would shift the window by its title
            // bar at each reopening.
            window->setGeometry(*frame);
        } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            // move() positions the outer frame, so that is the rectangle to centre. With 1920 by
            // 1080 available at the origin, a 900 by 600 frame gets its corner at 510, 240.
            QRect centred = window->frameGeometry();
            centred.moveCenter(screen->availableGeometry().center());
            window->move(centred.topLeft());
        }
    }
    HVFloatingWindow::floatAboveFrontWindow(*window);
    window->show();
    window->raise();
    window->activateWindow();
    // Written as soon as the window shows, so quitting with it open needs no further write for it
    // to come back.
    setWasVisible(true);
    if (const auto &report = usageReporter())
        report(QStringLiteral("debug.showMediaBrowser"), {});
}

void SVMacMediaBrowserWindowController::bringToFront()
{
    const auto controller = current();
    if (!controller || !controller->m_window)
        return;
    HVFloatingWindow::floatAboveFrontWindow(*controller->m_window);
    controller->m_window->show();
    controller->m_window->raise();
    controller->m_window->activateWindow();
    setWasVisible(true);
}

void SVMacMediaBrowserWindowController::windowDidLoad()
{
    auto *window = new BrowserWindow;
    m_window = window;
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The window is the parent and deletes the view, so m_view is usable only as long as the
    // window lives.
    m_view = new SVMacMultiMediaBrowserView(*this, SVMacMediaBrowserViewFactory::shared(), window);
    layout->addWidget(m_view);
    installMenuItemHandlers();
    // Another document window in front takes the browser along.
    HVFloatingWindow::followFrontWindow(*window);
}

void SVMacMediaBrowserWindowController::windowWillClose()
{
    if (m_window)
        platform::prefs().setValue(windowFrameKey, frameString(m_window->geometry()));
    // Keeps the controller alive past the reset below, which could otherwise destroy the object
    // whose method is running. The empty block queued last holds a further copy; when that goes,
    // the destructor runs and schedules the window's deletion.
    const std::shared_ptr<SVMacMediaBrowserWindowController> keep = current();
    if (keep.get() == this)
        current().reset();
    // After the close is over; a close while the program quits leaves the window to come back.
    if (!quitting()) {
        platform::DispatchQueue::main().async([] {
            // Checked again here because things may have changed since the close: quitting may
            // have begun, or show() may have opened a new window, whose visible flag must not be
            // cleared.
            if (quitting() || isOpen())
                return;
            setWasVisible(false);
            if (const auto &closed = didClose())
                closed();
        });
    }
    // The window and its views go once the close has finished, with the controller.
    if (keep)
        platform::DispatchQueue::main().async([keep] {});
}

SVMacMediaBrowserWindowController::MediaType SVMacMediaBrowserWindowController::mediaType() const
{
    const QVariant stored = platform::prefs().value(mediaTypeKey);
    bool isNumber = false;
    // A missing value fails the conversion and falls back to images. Text that spells a number
    // passes, so a stored "2" reads as audio.
    const qint64 raw = stored.toLongLong(&isNumber);
    return (isNumber ? mediaTypeFromRaw(raw) : std::nullopt).value_or(MediaType::images);
}

void SVMacMediaBrowserWindowController::setMediaType(MediaType type)
{
    // Stored before it is sent, so a subscriber that calls mediaType() already gets the new type.
    // Choosing the current type again sends it again.
    platform::prefs().setValue(mediaTypeKey, qint64(type));
    m_mediaTypeChanged.send(type);
}

std::shared_ptr<Library> SVMacMediaBrowserWindowController::library(MediaType type)
{
    switch (type) {
    case MediaType::images:
        return SVMacImageLibrary::shared();
    case MediaType::videos:
        return SVMacVideoLibrary::shared();
    case MediaType::audio:
        return SVMacAudioLibrary::shared();
    case MediaType::snippets:
        return SVMacSnippetLibrary::shared();
    }
    return nullptr;
}

std::shared_ptr<Library> SVMacMediaBrowserWindowController::selectedLibrary() const
{
    return library(mediaType());
}

const std::shared_ptr<UIState> &SVMacMediaBrowserWindowController::uiState(MediaType type) const
{
    // The reference points into the controller's own array; copy the shared pointer to keep the
    // state beyond the controller.
    return m_uiStates[size_t(type)];
}

const std::shared_ptr<UIState> &SVMacMediaBrowserWindowController::selectedUIState() const
{
    return uiState(mediaType());
}

void SVMacMediaBrowserWindowController::installMenuItemHandlers()
{
    // The window's own controller is held by the program while the window is open; the handlers live in it.
    HVMenuItemHandler types;
    // The pattern also matches "view.sidebar-options", whose tag 4 is no media type: its state is
    // off and its action changes nothing.
    types.identifier = QStringLiteral("view.sidebar-*");
    types.state = [this](QAction &item) {
        const int tag = HVMenuItemHandlerMixin::tag(item);
        return tag >= 0 && tag <= 3 && tag == int(mediaType()) ? HVMenuItemHandler::State::on
                                                               : HVMenuItemHandler::State::off;
    };
    types.action = [this](QAction &item) {
        if (const std::optional<MediaType> type = mediaTypeFromRaw(HVMenuItemHandlerMixin::tag(item)))
            setMediaType(*type);
    };
    m_menuItemHandlers.push_back(std::move(types));
    HVMenuItemHandler info;
    info.identifier = QStringLiteral("window.get-info");
    info.isEnabled = [](QAction &) { return true; };
    info.action = [](QAction &) {
        platform::NotificationCenter::defaultCenter().post(platform::mediabrowser::getInfoNotification);
    };
    m_menuItemHandlers.push_back(std::move(info));
}

bool SVMacMediaBrowserWindowController::validateMenuItem(QAction &item)
{
    // An item without a handler is reported as invalid here; the forwarding function is used only
    // when an item is executed.
    const HVMenuItemHandler *found = handler(item);
    return found && validate(item, *found);
}

void SVMacMediaBrowserWindowController::executeMenuItem(QAction *item)
{
    if (!item)
        return;
    if (const HVMenuItemHandler *found = handler(*item)) {
        execute(*item, *found);
        return;
    }
    if (const auto &forward = forwardMenuItem())
        forward(item);
}

QString SVMacMediaBrowserWindowController::frameString(const QRect &frame)
{
    return QStringLiteral("%1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

// Reads back what frameString() writes: "100 80 900 600" gives a 900 by 600 rectangle at 100, 80.
// Three parts, or a part that is no whole number, give none, and show() then centres the window.
// Negative positions are accepted, since a screen may lie to the left of or above the main one.
std::optional<QRect> SVMacMediaBrowserWindowController::frameFromString(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    int values[4] = {};
    for (int index = 0; index < 4; ++index) {
        bool isNumber = false;
        values[index] = parts[index].toInt(&isNumber);
        if (!isNumber)
            return std::nullopt;
    }
    // A frame no window could have (empty, or beyond any screen's reach) is not taken.
    if (values[2] <= 0 || values[3] <= 0 || values[2] > 32768 || values[3] > 32768 || std::abs(values[0]) > 65536 ||
        std::abs(values[1]) > 65536)
        return std::nullopt;
    return QRect(values[0], values[1], values[2], values[3]);
}
