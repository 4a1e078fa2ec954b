#pragma once

#include "platform/foundation/Cancellable.h"
#include "platform/widgets/HVColorTheme.h"

#include <QColor>

class QWidget;
class SVAppearance;

namespace Color {
// The program's accent blue; `factor` scales the three components (0.5 gives a darker blue).
QColor svblue(double factor = 1.0);
// The program's yellow ("svyellow"): what glows while the engine waits and what marks where a drop lands.
QColor svyellow(double alpha = 1.0);
} // namespace Color

// The program's colour theme and the helpers that put it on a window.
namespace SVColorTheme {

// The theme of the program's painted views (a new value at each call).
HVColorTheme slidovia();

// The scheme of the application's appearance now (the system's own scheme when the user chose "system").
HVColorScheme currentColorScheme();
HVColorScheme colorScheme(const SVAppearance &appearance);

// Gives the window the program's theme in the current scheme: its palette, style sheet and the theme
// that the painted views below it find.
void apply(QWidget *window);
void apply(QWidget *window, const SVAppearance &appearance);
// The colours of a caption on a plain background that stands in for a see-through one (a native window over
// the stage): the theme's content colour faded towards the theme's background by the opacity, but never
// below a contrast of 4.5 to 1, so that a faint caption can still be read.
struct CaptionColors {
    QColor text;
    QColor background;
};
CaptionColors captionColors(HVColorScheme scheme, double opacity);
// The contrast ratio of two opaque colours (1 … 21), by their relative luminance.
double contrastRatio(const QColor &first, const QColor &second);

// Gives the whole application the theme in the scheme: the palette that every window, menu and dialog
// starts from, so that those the program does not theme itself (menus, file dialogs, message boxes,
// progress windows) agree with its own. Windows with a palette of their own keep it.
void applyToApplication(HVColorScheme scheme);

// Applies the theme now and again after every change of the application's appearance, for as long as
// the token lives and the window exists.
[[nodiscard]] platform::Cancellable follow(QWidget *window);
[[nodiscard]] platform::Cancellable follow(QWidget *window, SVAppearance &appearance);

} // namespace SVColorTheme
