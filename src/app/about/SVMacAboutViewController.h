#pragma once

#include <QString>

class HVBorderlessWindow;
class QWidget;

// About Slidovia: a window of its own, the branded panel (the logo on the program's blue, the version and the
// close button) beside the program's name and version and the libraries it is built on, each with its
// version and its licence. The window is as large as its text needs and follows the program's theme. One
// window for the program; showing it again brings it to the front. Escape closes it too. Main thread.
class SVMacAboutViewController {
public:
    // The application's version text: "Version " and the version.
    static QString applicationVersionInfo();

    // Shows the window, made on first use, and brings it to the front.
    static void show();
    // The window while it is open, none otherwise.
    static HVBorderlessWindow *window();

    // The window's content: the branded panel and the text beside it.
    static QWidget *makeContent();
};
