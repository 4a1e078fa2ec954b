#pragma once

#include "platform/foundation/Cancellable.h"
#include "platform/widgets/HVColorTheme.h"

#include <QColor>

class QWidget;

namespace Color {
// The program's accent blue; `factor` scales the three components (0.5 gives a darker blue).
QColor svblue(double factor = 1.0);
} // namespace Color

// The program's colour theme and the helpers that put it on a window.
namespace SVColorTheme {

// The theme of the program's painted views (a new value at each call).
HVColorTheme slidovia();

// The scheme of the application's appearance now (the system's own scheme when the user chose "system").
HVColorScheme currentColorScheme();

// Gives the window the program's theme in the current scheme: its palette, style sheet and the theme
// that the painted views below it find.
void apply(QWidget *window);
// Applies the theme now and again after every change of the application's appearance, for as long as
// the token lives and the window exists.
[[nodiscard]] platform::Cancellable follow(QWidget *window);

} // namespace SVColorTheme
