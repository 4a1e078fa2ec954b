#pragma once

#include <QWidget>
#include <functional>

// Keeps a utility window above the window it serves, as a floating panel stays above its document window:
// the window manager keeps a window above its transient parent, so a click on the document window does not
// bury the panel under it. The window served is the program's front window at the moment.
class HVFloatingWindow {
public:
    // The window that floating windows stay above: the front document window, or none. Set by the program.
    static std::function<QWidget *()> &frontWindow();

    // Makes `window` a utility window of the front window now; a shown window is shown again for it, as the
    // window system takes a window's owner when the window is shown.
    static void floatAboveFrontWindow(QWidget &window);
    // From now on, while both exist, `window` follows another front window that takes the focus whenever
    // `window` is shown.
    static void followFrontWindow(QWidget &window);
};
