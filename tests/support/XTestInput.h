#pragma once

// Mouse and keys made by the X server's test extension, so that they reach a program through the window
// system as a user's do (the server picks the window under the pointer or with the focus). The display
// tests drive their own windows with it, the journeys a program of its own on a server of its own.

#include <QPoint>
#include <QString>
#include <chrono>
#include <functional>

// Xlib's display, named without its header, whose macros (None, Bool, Status, ...) clash with Qt's names.
struct _XDisplay;

namespace xtest {

// How long each kind of event is given before the next one.
struct Pace {
    std::chrono::milliseconds afterMove{30};
    std::chrono::milliseconds afterPress{40};
    std::chrono::milliseconds afterRelease{60};
    std::chrono::milliseconds afterKey{12};  // after each key press and each key release
    std::chrono::milliseconds afterKeys{50}; // after a whole combination or a typed text
};

class Input {
public:
    // Runs after every event has reached the server, with the time the pace gives it: waits, and lets the
    // program under test take the event in.
    using Settle = std::function<void(std::chrono::milliseconds)>;

    Input(_XDisplay *display, Settle settle, Pace pace = {});

    // Whether the server has the test extension.
    static bool available(_XDisplay *display);
    // A connection of its own to the display named by DISPLAY, for the life of the process; none when it
    // cannot be opened.
    static _XDisplay *defaultDisplay();

    void moveTo(QPoint point);
    void press(int button);
    void release(int button);
    // Moves to the point and clicks `count` times in quick succession.
    void click(QPoint point, int button = 1, int count = 1);
    // A key combination in X keysym names joined by '+' ("ctrl+shift+Return", "alt+f", "KP_Enter"); "ctrl",
    // "shift", "alt" and "super" name the left modifier keys. Sends nothing and answers false when a part
    // names no key.
    bool key(const QString &combination);
    // Clicks the button at the point while the key (a name as in key(), "ctrl" for the left Control key)
    // is held down, as Ctrl and a wheel step are; sends nothing and answers false when the name names no key.
    bool clickHolding(const QString &key, QPoint point, int button);
    // Sends the key combination while the key `held` is down, and keeps that down for `holdFor` after it, as a
    // user who lets go of Ctrl a moment late; answers false (sending nothing) when a name names no key.
    bool keyHolding(const QString &held, const QString &combination, std::chrono::milliseconds holdFor);
    // Types printable ASCII text, with Shift where a character needs it; answers the characters it could
    // not type (they are left out).
    QString type(const QString &text);

private:
    unsigned int keycode(const QString &name) const;
    void sendKey(unsigned int keycode, bool press);
    void settle(std::chrono::milliseconds duration);

    _XDisplay *display_;
    Settle settle_;
    Pace pace_;
};

} // namespace xtest
