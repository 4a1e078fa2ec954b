#pragma once

// Drives a real program under a private X server as a user does: synthetic input through XTest, and
// nothing but what is on the screen, the files the program writes and its exit status to judge it by.

#include "support/PrivateSessionBus.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace std::chrono_literals;

namespace xtest {
class Input;
}

namespace journey {

// Polls `done` until it answers true or `limit` passes; answers whether it became true.
bool waitUntil(const std::function<bool()> &done, std::chrono::milliseconds limit,
               std::chrono::milliseconds interval = 50ms);
void pause(std::chrono::milliseconds duration);

// A top-level window as the window manager lists it; `frame` includes the manager's decoration.
struct TopLevel {
    unsigned long id = 0;
    QString title;
    QRect geometry;
    QRect frame;
};

// The way a program ended: its exit status, or the signal that ended it.
struct Ending {
    bool crashed = false;
    int status = -1;
    QString describe() const;
};

// A virtual screen of its own (Xvfb on a free display number) with a window manager on it, and the input
// and screenshots of a user sitting at it. Everything it starts ends with it, and with the test process.
// Given a size for it, the display has a second X screen beside the first, without a window manager, as
// a projector that only shows the show.
class Desktop {
public:
    static constexpr int width = 1600;
    static constexpr int height = 1000;

    // Fails the test (gtest assertion) when the server or the window manager does not come up.
    explicit Desktop(QString outputFolder, QSize secondScreen = {});
    ~Desktop();
    Desktop(const Desktop &) = delete;
    Desktop &operator=(const Desktop &) = delete;

    bool ready() const { return display_ != nullptr; }
    QString displayName() const { return QStringLiteral(":%1").arg(number_); }
    const QString &outputFolder() const { return outputFolder_; }
    // The desktop's session bus, which the programs started on it use, as a user's session has one.
    const QString &sessionBusAddress() const { return sessionBus_.address; }

    // Windows the window manager manages, in the order it lists them (oldest first).
    std::vector<TopLevel> topLevels() const;
    // The shown windows that bypass the window manager (strips and frames laid over the others, menus):
    // their places on the screen, bottom-most first.
    std::vector<QRect> unmanagedWindows() const;
    std::optional<TopLevel> waitForWindow(const std::function<bool(const TopLevel &)> &matches,
                                          std::chrono::milliseconds limit = 30s) const;
    std::optional<TopLevel> waitForWindowTitled(const QString &titlePart, std::chrono::milliseconds limit = 30s) const;
    bool waitForWindowGone(unsigned long id, std::chrono::milliseconds limit = 30s) const;

    // Makes sure `window` has the keyboard, as a user does before typing: waits for the window manager to
    // give it, and clicks the window's title bar when it does not. Answers whether the window has it.
    bool focus(const TopLevel &window);

    void moveTo(QPoint point);
    void click(QPoint point, int button = 1);
    void doubleClick(QPoint point);
    void rightClick(QPoint point) { click(point, 3); }
    // Presses at `from`, moves in `steps` even steps to `to`, pausing between them as a hand does, releases.
    void drag(QPoint from, QPoint to, int steps = 12);
    // Types printable ASCII text, with Shift where the character needs it.
    void type(const QString &text);
    // A key combination in X keysym names joined by '+', e.g. "ctrl+shift+Return", "alt+f", "Escape".
    void key(const QString &combination);
    // Clicks the button at the point with the key held down: "ctrl" and button 5 is a zoom-out wheel step.
    void clickHolding(const QString &key, QPoint point, int button);
    void keyHolding(const QString &held, const QString &combination, std::chrono::milliseconds holdFor);

    // The first screen, or the second (`screen` 1) where there is one; a null image otherwise.
    QImage screenshot(int screen = 0) const;
    // Saves a screenshot (of `screen`) into the output folder as `name`.png (numbered in order) and answers it.
    QImage keepScreenshot(const QString &name, int screen = 0);
    // Saves a screenshot taken before, as keepScreenshot() does: one chosen among many taken quickly.
    void keepImage(const QImage &image, const QString &name);

private:
    QString outputFolder_;
    int number_ = -1;
    void *display_ = nullptr; // Display *; kept out of the header, whose macros clash with Qt's names
    std::unique_ptr<xtest::Input> input_;
    std::unique_ptr<QProcess> server_;
    std::unique_ptr<QProcess> windowManager_;
    testsupport::PrivateSessionBus sessionBus_;
    QString home_;
    int screenshots_ = 0;
};

// The program under test, started as a separate process on a desktop with a home of its own: a fresh
// HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR.
class Program {
public:
    // Its output goes to `logName`-stdout.log and -stderr.log in the desktop's output folder. `environment`
    // adds NAME=value entries to (or replaces them in) the program's environment, such as a sound server's.
    Program(Desktop &desktop, const QString &executable, const QStringList &arguments, const QString &home,
            const QString &logName = QStringLiteral("program"), const QStringList &environment = {});
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    bool running() const;
    // As the desktop session or a terminal ends the program: SIGTERM, SIGHUP.
    void sendSignal(int number);
    std::optional<Ending> waitForExit(std::chrono::milliseconds limit = 30s);
    QString standardOutput() const;
    QString standardError() const;
    // The program's own log file, as far as it is written.
    QString log() const;
    // What the program wrote that tells of a crash or of damaged memory; empty when nothing did.
    QString distressInOutput() const;
    // The processor time the program takes over `span` (all its threads, read from /proc), as a share of one
    // core: 1.0 keeps one core busy. None when the program is not running.
    std::optional<double> processorShare(std::chrono::milliseconds span);
    // The processor seconds the program has taken since it started, all its threads; none when it has ended.
    std::optional<double> processorSeconds() const;
    // The processor seconds the program's main thread has taken since it started, to the nanosecond (the
    // scheduler's own count); none when it has ended.
    std::optional<double> mainThreadProcessorSeconds() const;
    // The most memory the program has held resident since it started (VmHWM), in MiB; none when it has ended.
    std::optional<double> residentPeak() const;
    // For a failed journey: whether the program still runs (then where its main thread stands, when a
    // debugger is at hand, which tells a hang from a slow program) or how it ended, and the last lines of
    // its error output and of its log.
    QString reportAtFailure();

private:
    QProcess process_;
    QString outputPath_;
    QString errorPath_;
    QString programLog_;
    QString keptLog_;
};

// Small image measurements over screenshots.
namespace pixels {

bool near(QRgb colour, QColor expected, int tolerance = 48);
// The smallest rectangle holding every pixel of `within` near `colour`; empty when there is none. Pixels
// are sampled every `step` pixels in both directions.
QRect regionOf(const QImage &image, QColor colour, QRect within = {}, int tolerance = 48, int step = 2);
// The share of pixels (0..1) in `area` whose colours differ between two images by more than `threshold`.
double changedShare(const QImage &before, const QImage &after, QRect area, int threshold = 40);
// The smallest rectangle holding the pixels of `area` that differ between two images.
QRect changedRegion(const QImage &before, const QImage &after, QRect area, int threshold = 40);

} // namespace pixels

// Qt's own file dialog: types a path into its file-name field (which has the focus when it opens) and
// confirms it. Waits for a dialog whose title contains `title` and for it to close.
bool chooseInFileDialog(Desktop &desktop, const QString &title, const QString &path);
// Opens the menu with mnemonic `letter` (Alt+letter, the first item highlighted), moves `downs` enabled
// items down (negative: up, -1 is the last item) and chooses it.
void chooseFromMenu(Desktop &desktop, char letter, int downs);

// A list of texts as the program's settings file holds it: "<key>=" and this make its line.
QByteArray storedList(const QStringList &texts);
// The content folder the program at `program` ships beside it (its index.json, its archives).
QDir shippedContent(const QString &program);
// The settings of a user who has been through the onboarding and was offered the packages of the shipped
// content at an earlier start, and left them: the program starts at the chooser, or with the show it is
// given, and no page of downloads comes up over it. Added to what the home's settings file holds already,
// each setting unless the file holds it; false when the file cannot be written.
bool writeReturningHome(const QString &home, const QString &program);

} // namespace journey
