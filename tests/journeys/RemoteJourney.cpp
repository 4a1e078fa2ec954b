#include "Journey.h"

#include "app/remote/BrowserDriver.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QUrl>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace journey;

namespace {

// Down presses from Preview, where the Playback menu opens, to Play Full Screen…, which opens the assistant.
constexpr int kAssistantDowns = 1;

// What the program holds on the desktop's clipboard, as a paste would get it; empty when nothing comes.
QString clipboardText(const QString &displayName)
{
    Display *display = XOpenDisplay(displayName.toLatin1().constData());
    if (!display)
        return {};
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom property = XInternAtom(display, "JOURNEY_PASTE", False);
    XConvertSelection(display, clipboard, utf8, property, window, CurrentTime);
    XFlush(display);
    QString text;
    waitUntil(
        [&] {
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type != SelectionNotify)
                    continue;
                if (event.xselection.property != None) {
                    Atom type = None;
                    int format = 0;
                    unsigned long count = 0, after = 0;
                    unsigned char *data = nullptr;
                    XGetWindowProperty(display, window, property, 0, 1 << 16, False, AnyPropertyType, &type, &format,
                                       &count, &after, &data);
                    if (data) {
                        text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(count));
                        XFree(data);
                    }
                }
                return true;
            }
            return false;
        },
        5s);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return text;
}

} // namespace

// A second program holds the remote's port: the playback assistant, opened from the Playback menu, says so
// and shows the switch off. Once the port is free, ticking the switch starts the remote; its popover gives
// the page's address as text, and the address copied from it opens the phone page in a browser.
TEST_F(Journey, ThePhoneRemoteTellsOfItsTakenPortAndItsCopiedAddressOpensThePage)
{
    auto taken = std::make_unique<QTcpServer>();
    ASSERT_TRUE(taken->listen(QHostAddress::Any));
    const int port = taken->serverPort();
    QDir().mkpath(home.filePath(QStringLiteral(".config/Slidovia")));
    QFile preferences(home.filePath(QStringLiteral(".config/Slidovia/Slidovia.ini")));
    ASSERT_TRUE(preferences.open(QIODevice::WriteOnly));
    preferences.write("[General]\nremotePort=" + QByteArray::number(port) + "\n");
    preferences.close();

    start();
    const auto window = createShow(QStringLiteral("Remote"));
    ASSERT_TRUE(window) << "no document window after Create";
    const QString picture = workPath(QStringLiteral("photo.png"));
    writeTestPicture(picture, {960, 540});
    ASSERT_TRUE(insertImages({picture}));
    ASSERT_GT(waitForPictureOnStage(DocumentLayout(*window)).width(), 200);

    menuInDocument('p', kAssistantDowns);
    const auto sheet = waitForTopLevel(
        [&](const TopLevel &w) { return w.id != window->id && w.geometry.width() >= 790 && w.geometry.width() <= 820; },
        20s);
    ASSERT_TRUE(sheet) << "Playback > Play Full Screen… opens no sheet";
    pause(800ms);
    keep(QStringLiteral("port-taken"));

    // The other program ends; the user ticks the switch again and opens the popover beside it.
    taken.reset();
    const QPoint sheetOrigin = sheet->geometry.topLeft();
    desktop->click(sheetOrigin + QPoint(330, 278));
    pause(800ms);
    keep(QStringLiteral("remote-on"));
    // With the problem gone the options sit a line lower, centred again.
    desktop->click(sheetOrigin + QPoint(522, 307));
    pause(1000ms);
    keep(QStringLiteral("popover"));

    // The first address, copied as a user copies it to send it to a phone.
    desktop->click(sheetOrigin + QPoint(960, 379));
    pause(300ms);
    const QUrl copied(clipboardText(desktop->displayName()), QUrl::StrictMode);
    ASSERT_TRUE(copied.isValid()) << "nothing or no address on the clipboard";
    const QHostAddress host(copied.host());
    EXPECT_FALSE(host.isNull()) << "the address names the host, which a phone cannot look up: "
                                << copied.toString().toStdString();
    EXPECT_FALSE(host.isLoopback());
    EXPECT_EQ(copied.scheme(), QStringLiteral("http"));
    EXPECT_EQ(copied.port(), port) << "the remote listens on the port of its setting";
    EXPECT_EQ(copied.path(), QStringLiteral("/remote-iphone.html"));
    EXPECT_TRUE(copied.query().startsWith(QStringLiteral("key="))) << copied.toString().toStdString();

    // The browser stands on this machine: it opens the same page, port and key over loopback.
    QUrl onLoopback = copied;
    onLoopback.setHost(QStringLiteral("127.0.0.1"));
    browserdriver::Browser browser;
    ASSERT_TRUE(browser.problem().isEmpty()) << browser.problem().toStdString();
    browser.navigate(onLoopback.toString());
    EXPECT_TRUE(
        browser.waitUntil(QStringLiteral("typeof socket !== 'undefined' && socket !== null && "
                                         "socket.readyState === 1 && document.getElementById('thumbnail') !== null")))
        << browser.evaluate(QStringLiteral("document.documentElement.outerHTML")).toString().toStdString();

    desktop->key(QStringLiteral("Escape")); // the popover
    pause(300ms);
    desktop->key(QStringLiteral("Escape")); // the sheet
    EXPECT_TRUE(desktop->waitForWindowGone(sheet->id, 10s)) << "the assistant stays open after Escape";
    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(10s))
        answerDontSave();
    expectCleanExit(60s);
}
