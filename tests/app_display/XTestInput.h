#pragma once

#include <QPoint>
#include <QString>

// Mouse and keys made by the X server's test extension, so that they reach the program through the window
// system as a user's do (the server picks the window under the pointer or with the focus, Qt's own
// double-click detection applies). Each call flushes and lets the program take the events in.
namespace xtestinput {

// False when the server has no test extension (the caller fails).
bool available();
// Moves the pointer to a point of the screen and clicks the left button `count` times in quick succession.
void click(const QPoint &global, int count = 1);
// Presses and releases the key of an X key symbol name ("Return", "KP_Enter", "a").
void key(const char *keysym);
// Types lower-case letters, digits and spaces.
void type(const QString &text);

} // namespace xtestinput
