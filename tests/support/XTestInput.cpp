/*
 * Sends pointer and key events through the X server's test extension and waits after each one. The
 * public calls are built from single moves, button changes and key changes, which all end in
 * settle(), where the connection is synchronised and the caller's callback gets the time from the
 * pace. Named keys are looked up in the display's keyboard map before the first key goes down. The
 * display must already be open, and this class does not close it.
 */
#include "XTestInput.h"

#include <QStringList>
#include <vector>

// After Qt's headers: Xlib's macros would clash with names in them.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace xtest {

Input::Input(_XDisplay *display, Settle settle, Pace pace) : display_(display), settle_(std::move(settle)), pace_(pace)
{
}

bool Input::available(_XDisplay *display)
{
    int event = 0, error = 0, major = 0, minor = 0;
    // A null display answers false before any Xlib call is made.
    return display && XTestQueryExtension(display, &event, &error, &major, &minor);
}

_XDisplay *Input::defaultDisplay()
{
    // Opened on the first call only; a failed opening is kept too and not tried again.
    static _XDisplay *const opened = XOpenDisplay(nullptr);
    return opened;
}

void Input::settle(std::chrono::milliseconds duration)
{
    // Waits until the server has processed the event, so the callback's time does not run while
    // the request still sits in Xlib's buffer.
    XSync(display_, False);
    if (settle_)
        settle_(duration);
}

void Input::moveTo(QPoint point)
{
    // Screen -1 means the one the pointer is on.
    XTestFakeMotionEvent(display_, -1, point.x(), point.y(), CurrentTime);
    settle(pace_.afterMove);
}

void Input::press(int button)
{
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), True, CurrentTime);
    settle(pace_.afterPress);
}

void Input::release(int button)
{
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), False, CurrentTime);
    settle(pace_.afterRelease);
}

void Input::click(QPoint point, int button, int count)
{
    moveTo(point);
    for (int time = 0; time < count; ++time) {
        press(button);
        release(button);
    }
}

void Input::sendKey(unsigned int keycode, bool press)
{
    XTestFakeKeyEvent(display_, keycode, press ? True : False, CurrentTime);
    settle(pace_.afterKey);
}

unsigned int Input::keycode(const QString &part) const
{
    const QString lower = part.toLower();
    // These four names match in any case; others pass unchanged and X names are case-sensitive, so
    // "Return" is found and "return" is not.
    const QString name = lower == u"ctrl"    ? QStringLiteral("Control_L")
                         : lower == u"shift" ? QStringLiteral("Shift_L")
                         : lower == u"alt"   ? QStringLiteral("Alt_L")
                         : lower == u"super" ? QStringLiteral("Super_L")
                                             : part;
    const KeySym symbol = XStringToKeysym(name.toLatin1().constData());
    // 0 covers both an unknown name and a symbol that no key of this keyboard carries.
    return symbol == NoSymbol ? 0 : XKeysymToKeycode(display_, symbol);
}

bool Input::clickHolding(const QString &key, QPoint point, int button)
{
    const unsigned int code = keycode(key);
    if (code == 0)
        return false;
    moveTo(point);
    sendKey(code, true);
    click(point, button);
    sendKey(code, false);
    settle(pace_.afterKeys);
    return true;
}

bool Input::keyHolding(const QString &held, const QString &combination, std::chrono::milliseconds holdFor)
{
    const unsigned int code = keycode(held);
    if (code == 0)
        return false;
    // key() checks the parts as well, but by then the held key would be down; checking first keeps
    // a refusal free of events.
    for (const QString &part : combination.split(u'+')) {
        if (keycode(part) == 0)
            return false;
    }
    sendKey(code, true);
    settle(pace_.afterKeys);
    key(combination);
    settle(holdFor);
    sendKey(code, false);
    settle(pace_.afterKeys);
    return true;
}

bool Input::key(const QString &combination)
{
    // Collected in full before anything is sent, so a bad last part leaves no earlier key stuck
    // down.
    std::vector<unsigned int> codes;
    for (const QString &part : combination.split(u'+')) {
        const unsigned int code = keycode(part);
        if (code == 0)
            return false;
        codes.push_back(code);
    }
    for (const unsigned int code : codes)
        sendKey(code, true);
    // Released in reverse, so modifiers enclose the key: ctrl+shift+Return lets go of Return, then
    // Shift, then Control.
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        sendKey(*code, false);
    settle(pace_.afterKeys);
    return true;
}

QString Input::type(const QString &text)
{
    QString untyped;
    const unsigned int shift = XKeysymToKeycode(display_, XK_Shift_L);
    for (const QChar character : text) {
        // Printable ASCII characters are their own key symbols.
        const auto symbol = static_cast<KeySym>(character.unicode());
        const unsigned int code =
            character.unicode() < 0x20 || character.unicode() > 0x7e ? 0 : XKeysymToKeycode(display_, symbol);
        if (code == 0) {
            untyped += character;
            continue;
        }
        // Compares with the key's symbol without Shift: "a" matches its key directly, while "A"
        // finds "a" there and gets Shift around it.
        const bool shifted = XkbKeycodeToKeysym(display_, static_cast<KeyCode>(code), 0, 0) != symbol;
        if (shifted)
            sendKey(shift, true);
        sendKey(code, true);
        sendKey(code, false);
        if (shifted)
            sendKey(shift, false);
    }
    settle(pace_.afterKeys);
    return untyped;
}

} // namespace xtest
