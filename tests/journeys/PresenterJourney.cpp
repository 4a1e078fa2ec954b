#include "Journey.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QImage>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <mutex>

using namespace journey;

namespace {

const QString screenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
constexpr unsigned screenSaverCookie = 4242;

// The desktop's screen saver on the journey's own session bus: notes every Inhibit and UnInhibit the
// program asks for. It answers on a thread of its own, as the journey waits without turning an event loop.
class FakeScreenSaver : public QDBusVirtualObject {
public:
    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.interface() != screenSaverService)
            return false;
        const std::lock_guard lock(m_mutex);
        if (message.member() == QLatin1String("Inhibit")) {
            m_inhibits.push_back(message.arguments());
            connection.send(message.createReply(QVariant::fromValue(screenSaverCookie)));
            return true;
        }
        if (message.member() == QLatin1String("UnInhibit")) {
            m_uninhibits.push_back(message.arguments());
            connection.send(message.createReply());
            return true;
        }
        return false;
    }

    std::vector<QVariantList> inhibits() const
    {
        const std::lock_guard lock(m_mutex);
        return m_inhibits;
    }
    std::vector<QVariantList> uninhibits() const
    {
        const std::lock_guard lock(m_mutex);
        return m_uninhibits;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<QVariantList> m_inhibits;
    std::vector<QVariantList> m_uninhibits;
};

// The fake screen saver under its well-known name, for as long as the object lives.
struct ScreenSaverOnBus {
    explicit ScreenSaverOnBus(const QString &address)
        : connection(QDBusConnection::connectToBus(address, connectionName))
    {
        thread.start();
        screenSaver.moveToThread(&thread);
        registered = connection.isConnected() &&
                     connection.registerVirtualObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &screenSaver) &&
                     connection.registerService(screenSaverService);
    }
    ~ScreenSaverOnBus()
    {
        connection.unregisterService(screenSaverService);
        connection.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
        QDBusConnection::disconnectFromBus(connectionName);
        thread.quit();
        thread.wait();
    }
    ScreenSaverOnBus(const ScreenSaverOnBus &) = delete;
    ScreenSaverOnBus &operator=(const ScreenSaverOnBus &) = delete;

    static inline const QString connectionName = QStringLiteral("journey-screen-saver");
    QThread thread;
    FakeScreenSaver screenSaver;
    QDBusConnection connection;
    bool registered = false;
};

// The window that has the keyboard, as the window manager announces it; 0 for none.
unsigned long activeWindow(const QString &displayName)
{
    Display *display = XOpenDisplay(displayName.toLocal8Bit().constData());
    if (!display)
        return 0;
    unsigned long id = 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_ACTIVE_WINDOW", False), 0, 1,
                           False, XA_WINDOW, &type, &format, &count, &left, &data) == Success &&
        data && count == 1 && format == 32)
        id = *reinterpret_cast<unsigned long *>(data);
    if (data)
        XFree(data);
    XCloseDisplay(display);
    return id;
}

// A click on the toolbar's play button with Alt, as a user gives it on a desktop whose window manager
// keeps Alt with a press of the left button for itself: the button goes down, then Alt, and the button
// comes up while Alt is held.
void altClick(const QString &displayName, QPoint point)
{
    Display *display = XOpenDisplay(displayName.toLocal8Bit().constData());
    ASSERT_NE(display, nullptr);
    const KeyCode alt = XKeysymToKeycode(display, XStringToKeysym("Alt_L"));
    const auto flush = [&](std::chrono::milliseconds after) {
        XFlush(display);
        pause(after);
    };
    XTestFakeMotionEvent(display, -1, point.x(), point.y(), CurrentTime);
    flush(100ms);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    flush(100ms);
    XTestFakeKeyEvent(display, alt, True, CurrentTime);
    flush(200ms);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    flush(200ms);
    XTestFakeKeyEvent(display, alt, False, CurrentTime);
    flush(100ms);
    XCloseDisplay(display);
}

} // namespace

// A presenter opens the show made before, opens the playback assistant, plays full screen, goes on with
// the right arrow, ends with Escape and quits. From Play on the show has the keyboard without a click;
// the screen saver is held off once while it plays and let go once when it ends.
TEST_F(Journey, APresenterPlaysAShowFromThePlaybackAssistantWithTheKeyboardAlone)
{
    ScreenSaverOnBus screenSaverOnBus(desktop->sessionBusAddress());
    ASSERT_TRUE(screenSaverOnBus.registered) << "the screen saver cannot take its name on the bus";
    const FakeScreenSaver &screenSaver = screenSaverOnBus.screenSaver;

    // The show, made and saved beforehand.
    const QString packagePath = workPath(QStringLiteral("Harbour.svs"));
    {
        QImage editing;
        ASSERT_TRUE(createPictureAndYellowShow(editing));
        ASSERT_TRUE(save(packagePath));
        menuInDocument('f', -1); // File > Quit
        ASSERT_TRUE(program->waitForExit(60s));
        program.reset();
    }
    ASSERT_EQ(PackageContents::read(packagePath).slides.size(), 2u);
    EXPECT_TRUE(screenSaver.inhibits().empty()) << "making the show played nothing";

    start({packagePath});
    const auto window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the package does not open";
    const DocumentLayout layout(*window);
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    desktop->click(layout.emptyStageMargin);
    pause(500ms);
    const QImage editing = keep(QStringLiteral("editing"));

    // Alt with the play button: the playback assistant; Return plays on the screen it chose.
    ASSERT_TRUE(desktop->focus(*window));
    altClick(desktop->displayName(), layout.playPause);
    const auto sheet = desktop->waitForWindow(
        [&](const TopLevel &candidate) { return candidate.id != window->id && candidate.geometry.width() > 200; }, 10s);
    keep(QStringLiteral("assistant"));
    ASSERT_TRUE(sheet) << "Alt with the play button does not open the playback assistant";
    ASSERT_TRUE(desktop->focus(*sheet));
    desktop->key(QStringLiteral("Return"));

    const QRect menuBar(0, 0, Desktop::width, layout.stagePane.top());
    const bool first = waitForTestPictureFullScreen(editing, menuBar, 20s);
    keep(QStringLiteral("full-screen"));
    ASSERT_TRUE(first) << "Play in the playback assistant does not show the first picture full screen";
    EXPECT_TRUE(desktop->waitForWindowGone(sheet->id, 10s)) << "the playback assistant stays open";
    const auto show = desktop->waitForWindow(
        [&](const TopLevel &candidate) {
            return candidate.id != window->id && candidate.geometry.size() == QSize(Desktop::width, Desktop::height);
        },
        5s);
    ASSERT_TRUE(show) << "no full-screen window";
    // The show takes the keyboard from the assistant, and the document window does not take it back.
    EXPECT_TRUE(waitUntil([&] { return activeWindow(desktop->displayName()) == show->id; }, 5s, 100ms))
        << "the full-screen window does not get the keyboard; the window with it is "
        << activeWindow(desktop->displayName());

    desktop->key(QStringLiteral("Right"));
    const bool second = waitForYellowPictureFullScreen();
    keep(QStringLiteral("after-right"));
    EXPECT_TRUE(second) << "the right arrow does not go on to the second picture";
    EXPECT_EQ(activeWindow(desktop->displayName()), show->id) << "the show lost the keyboard";
    EXPECT_EQ(screenSaver.inhibits().size(), 1u) << "the screen saver is held off once while the show plays";

    desktop->key(QStringLiteral("Escape"));
    EXPECT_TRUE(desktop->waitForWindowGone(show->id, 10s)) << "Escape does not end full-screen playback";
    EXPECT_TRUE(
        waitUntil([&] { return pixels::changedShare(editing, desktop->screenshot(), menuBar) < 0.05; }, 10s, 200ms))
        << "Escape does not bring the document window back";
    EXPECT_TRUE(waitUntil([&] { return activeWindow(desktop->displayName()) == window->id; }, 5s, 100ms))
        << "the document window does not get the keyboard back";
    keep(QStringLiteral("after-escape"));

    EXPECT_TRUE(waitUntil([&] { return !screenSaver.uninhibits().empty(); }, 10s, 100ms))
        << "the screen saver is not let go when the show ends";
    const auto inhibits = screenSaver.inhibits();
    ASSERT_EQ(inhibits.size(), 1u) << "one hold for one show";
    ASSERT_EQ(inhibits.front().size(), 2);
    EXPECT_EQ(inhibits.front()[1].toString(),
              QStringLiteral("Avoid screensaver and system sleep during slideshow playback"));
    const auto uninhibits = screenSaver.uninhibits();
    ASSERT_EQ(uninhibits.size(), 1u) << "let go once";
    EXPECT_EQ(uninhibits.front(), QVariantList{QVariant::fromValue(screenSaverCookie)});

    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(5s))
        answerDontSave();
    expectCleanExit();
    EXPECT_EQ(screenSaver.inhibits().size(), 1u);
    EXPECT_EQ(screenSaver.uninhibits().size(), 1u);
}
