/*
 * Sends pointer, button and key events through a connection of its own to the X server, opened at
 * first use and kept for all calls. After each movement, press or release it flushes, pauses and
 * drains the main queue, so the program handles one event before the next is sent. The
 * availability check belongs before the other calls, which use the connection as it is.
 */
#include "XTestInput.h"

#include "support/TestSupport.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

namespace xtestinput {

namespace {

Display *display()
{
    static Display *const opened = XOpenDisplay(nullptr);
    return opened;
}

// The events reach the server, then the program's event loop has taken them in.
void settle()
{
    // Xlib buffers requests on the client's side, so without the flush the event could still be
    // waiting there during the pause.
    XFlush(display());
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    testsupport::drainMainQueue();
}

} // namespace

bool available()
{
    int event = 0, error = 0, major = 0, minor = 0;
    // A display that did not open gives false before the extension is asked for; the four numbers
    // are filled in but not used.
    return display() && XTestQueryExtension(display(), &event, &error, &major, &minor);
}

void click(const QPoint &global, int count)
{
    XTestFakeMotionEvent(display(), -1, global.x(), global.y(), CurrentTime);
    settle();
    for (int press = 0; press < count; ++press) {
        XTestFakeButtonEvent(display(), 1, True, CurrentTime);
        settle();
        XTestFakeButtonEvent(display(), 1, False, CurrentTime);
        settle();
    }
}

void key(const char *keysym)
{
    const KeyCode code = XKeysymToKeycode(display(), XStringToKeysym(keysym));
    XTestFakeKeyEvent(display(), code, True, CurrentTime);
    settle();
    XTestFakeKeyEvent(display(), code, False, CurrentTime);
    settle();
}

void type(const QString &text)
{
    // A letter or digit is its own key symbol name, but a space has to be named in words.
    for (const QChar character : text) {
        if (character == u' ')
            key("space");
        else
            key(QString(character).toLatin1().constData());
    }
}

} // namespace xtestinput
