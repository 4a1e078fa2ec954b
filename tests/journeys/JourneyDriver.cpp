/*
 * Runs a program on a virtual X display of its own, plays the user's keys and mouse to it and
 * reads the outcome from screenshots, log files and /proc. Desktop brings up the X server, the
 * connection and the window manager in that order and stores the connection and the input device
 * last, so after a failed start its calls find neither and do nothing or answer empty. Program
 * then starts the executable on that display in a given home, with its output going to files that
 * can be read while it runs and after it ended. Waiting is mostly polling through waitUntil, which
 * blocks the calling thread and runs no event loop. The pixel helpers work on the screenshots
 * alone and need neither object.
 */
#include "JourneyDriver.h"

#include "support/XTestInput.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

// After Qt's headers: Xlib's macros (None, Bool, Status, ...) would clash with names in them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace journey {
namespace {

Display *xDisplay(void *display)
{
    return static_cast<Display *>(display);
}

// Windows come and go while they are looked at; a request about one that has just gone is no failure.
int ignoreXErrors(Display *, XErrorEvent *)
{
    // Xlib ignores the value returned here; what counts is that the handler returns, as the
    // default one ends the process. The failed request still reports failure through its own
    // return value, which the callers check.
    return 0;
}

// Whatever the test process starts ends with it, even when it is killed (a test's timeout).
void endWithParent(QProcess &process)
{
    // The modifier runs in the child between fork and exec, and the setting survives the exec. It
    // has to be set before start(). Linux sends the signal when the thread that started the child
    // ends, so a process must not be started from a short-lived thread.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// Asks with SIGTERM first and gives the process 3 s to end in order, then kills it. In the worst
// case this blocks for about 6 s.
void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

// Reads a whole window property as raw bytes, or none when it is absent or the request fails. A
// property of another type than `type` comes back with a count of zero, so as empty bytes and not
// as none.
std::optional<QByteArray> property(Display *display, Window window, const char *name, Atom type)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    const Atom atom = XInternAtom(display, name, False);
    // The length is counted in 32-bit units, so this asks for up to 4 MiB in one go and leaves
    // aside whatever `remaining` would report beyond that.
    if (XGetWindowProperty(display, window, atom, 0, 1 << 20, False, type, &actualType, &format, &count, &remaining,
                           &data) != Success ||
        !data)
        return std::nullopt;
    // Xlib hands 32-bit items as longs.
    const qsizetype itemSize = format == 32 ? sizeof(long) : format / 8;
    // With three 32-bit items on a 64-bit machine this copies 3 × 8 = 24 bytes, not 12. The copy
    // has to be made before XFree gives Xlib's buffer back.
    QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(count) * itemSize);
    XFree(data);
    if (actualType == 0)
        return std::nullopt;
    return bytes;
}

// Takes the bytes as property() packs 32-bit items, one long each. Missing or too short input
// gives an empty list, so callers test for emptiness instead of handling a missing property apart.
// The copy by memcpy asks no alignment of the byte array.
std::vector<long> longs(const std::optional<QByteArray> &bytes)
{
    std::vector<long> values;
    if (!bytes || bytes->size() < qsizetype(sizeof(long)))
        return values;
    values.resize(bytes->size() / sizeof(long));
    std::memcpy(values.data(), bytes->constData(), values.size() * sizeof(long));
    return values;
}

// Prefers the UTF-8 title that modern toolkits set and falls back to the older WM_NAME, read in
// the local 8-bit encoding. A window with neither has an empty title.
QString titleOf(Display *display, Window window)
{
    if (auto name = property(display, window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False)))
        return QString::fromUtf8(*name);
    char *name = nullptr;
    QString title;
    if (XFetchName(display, window, &name) && name) {
        title = QString::fromLocal8Bit(name);
        XFree(name);
    }
    return title;
}

// Openbox as installed, except that it moves and resizes windows with the Super key instead of Alt, as many
// desktops do: a click with Alt held then reaches the program (the toolbar's Play opens the playback
// assistant so).
QStringList windowManagerArguments(const QString &home)
{
    QFile installed(QStringLiteral("/etc/xdg/openbox/rc.xml"));
    if (!installed.open(QIODevice::ReadOnly))
        return {};
    // Both patterns are needed: the first matches Alt directly after the quote, so "A-Left"
    // becomes "W-Left", while "C-A-Left" is reached by the second alone.
    QByteArray configuration = installed.readAll();
    configuration.replace("button=\"A-", "button=\"W-").replace("button=\"C-A-", "button=\"C-W-");
    const QString path = home + QStringLiteral("/openbox-rc.xml");
    QFile own(path);
    if (!own.open(QIODevice::WriteOnly) || own.write(configuration) != configuration.size())
        return {};
    // On any failure above the list is empty instead, and the window manager then starts with its
    // usual configuration, where Alt and a click may stay its own.
    return {QStringLiteral("--config-file"), path};
}

} // namespace

// Tries `done` before it looks at the clock, so the condition is tested at least once even with a
// limit of zero. The limit is checked between tries: with 1000 ms and an interval of 100 ms a
// failure is told somewhat after 1000 ms, later still when `done` itself is slow.
bool waitUntil(const std::function<bool()> &done, std::chrono::milliseconds limit, std::chrono::milliseconds interval)
{
    QElapsedTimer timer;
    timer.start();
    while (true) {
        if (done())
            return true;
        if (timer.elapsed() > limit.count())
            return false;
        pause(interval);
    }
}

void pause(std::chrono::milliseconds duration)
{
    // Sleeps the whole thread, so no Qt events or timers of the test process are handled
    // meanwhile.
    QThread::msleep(static_cast<unsigned long>(duration.count()));
}

QString Ending::describe() const
{
    return crashed ? QStringLiteral("crashed (signal or status %1)").arg(status)
                   : QStringLiteral("exited with status %1").arg(status);
}

Desktop::Desktop(QString outputFolder, QSize secondScreen) : outputFolder_(std::move(outputFolder))
{
    QDir().mkpath(outputFolder_);
    const QTemporaryDir home(QDir::tempPath() + QStringLiteral("/journey-desktop-XXXXXX"));
    home_ = home.path();
    QDir().mkpath(home_);

    // -displayfd: the server takes a free display number itself and writes it out once it accepts clients;
    // a number given in SLIDOVIA_JOURNEY_DISPLAY is taken instead, for machines where only some are free.
    server_ = std::make_unique<QProcess>();
    endWithParent(*server_);
    // The display number arrives on standard output and is parsed below, so the server's messages
    // must not mix with it; they go to the log file instead.
    server_->setProcessChannelMode(QProcess::SeparateChannels);
    server_->setStandardErrorFile(outputFolder_ + QStringLiteral("/xvfb.log"));
    QStringList arguments{QStringLiteral("-displayfd"),
                          QStringLiteral("1"),
                          QStringLiteral("-screen"),
                          QStringLiteral("0"),
                          QStringLiteral("%1x%2x24").arg(width).arg(height),
                          QStringLiteral("-nolisten"),
                          QStringLiteral("tcp")};
    if (secondScreen.isValid())
        arguments << QStringLiteral("-screen") << QStringLiteral("1")
                  << QStringLiteral("%1x%2x24").arg(secondScreen.width()).arg(secondScreen.height());
    bool fixedNumber = false;
    const int wanted = qEnvironmentVariableIntValue("SLIDOVIA_JOURNEY_DISPLAY", &fixedNumber);
    if (fixedNumber)
        arguments.prepend(QStringLiteral(":%1").arg(wanted));
    server_->start(QStringLiteral(SLIDOVIA_XVFB), arguments);
    QByteArray announced;
    const bool announcedNumber = waitUntil(
        [&] {
            // Besides fetching output, this wait lets QProcess notice that the server has ended,
            // since no event loop runs here to do it. The number may come in pieces, hence the
            // appending and the wait for the line's end.
            server_->waitForReadyRead(100);
            announced += server_->readAllStandardOutput();
            return announced.contains('\n') || server_->state() == QProcess::NotRunning;
        },
        20s);
    bool parsed = false;
    // The wait above also succeeds when the server ends early, so its result alone proves nothing:
    // the text must parse as a number too. An empty output fails here.
    number_ = announced.trimmed().toInt(&parsed);
    if (!announcedNumber || !parsed) {
        ADD_FAILURE() << "Xvfb did not start (see " << outputFolder_.toStdString() << "/xvfb.log)";
        return;
    }
    Display *display = XOpenDisplay(displayName().toLatin1().constData());
    if (!display) {
        ADD_FAILURE() << "cannot connect to the virtual display " << displayName().toStdString();
        return;
    }
    // The handler belongs to the whole process, not to this connection. It has to be in place
    // before windows are looked at, as a window may vanish between being listed and being asked
    // about.
    XSetErrorHandler(ignoreXErrors);
    if (sessionBus_.address.isEmpty()) {
        ADD_FAILURE() << "the desktop's session bus (dbus-daemon) did not start";
        XCloseDisplay(display);
        return;
    }
    if (!xtest::Input::available(display)) {
        ADD_FAILURE() << "the virtual display has no XTest extension";
        XCloseDisplay(display);
        return;
    }

    windowManager_ = std::make_unique<QProcess>();
    endWithParent(*windowManager_);
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), displayName());
    environment.insert(QStringLiteral("HOME"), home_);
    windowManager_->setProcessEnvironment(environment);
    windowManager_->setStandardOutputFile(outputFolder_ + QStringLiteral("/openbox.log"));
    // Both streams share one log file; Append keeps opening it for the error output from emptying
    // it.
    windowManager_->setStandardErrorFile(outputFolder_ + QStringLiteral("/openbox.log"), QIODevice::Append);
    windowManager_->start(QStringLiteral(SLIDOVIA_OPENBOX), windowManagerArguments(home_));
    // A window manager announces itself on the root window once it manages windows.
    const Window root = DefaultRootWindow(display);
    if (!waitUntil([&] { return !longs(property(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW)).empty(); },
                   20s)) {
        ADD_FAILURE() << "openbox did not start (see " << outputFolder_.toStdString() << "/openbox.log)";
        XCloseDisplay(display);
        return;
    }
    // From here on the desktop counts as usable. The earlier returns close the local connection
    // themselves because the destructor closes only what is stored in display_.
    display_ = display;
    input_ = std::make_unique<xtest::Input>(display, [](std::chrono::milliseconds duration) { pause(duration); });
}

Desktop::~Desktop()
{
    // The connection goes before the server: an Xlib call on a connection whose server has gone
    // ends the whole process by default. The window manager is stopped while its server still
    // runs, for the same reason in its own process.
    if (display_)
        XCloseDisplay(xDisplay(display_));
    if (windowManager_)
        stop(*windowManager_);
    if (server_)
        stop(*server_);
    if (!home_.isEmpty())
        QDir(home_).removeRecursively();
}

// Lists the windows the window manager looks after on the first screen, leaving out those not
// viewable, such as minimised ones. Each entry is a snapshot: position and title are those of the
// moment and go stale when the window moves.
std::vector<TopLevel> Desktop::topLevels() const
{
    std::vector<TopLevel> windows;
    Display *display = xDisplay(display_);
    if (!display)
        return windows;
    const Window root = DefaultRootWindow(display);
    for (const long id : longs(property(display, root, "_NET_CLIENT_LIST", XA_WINDOW))) {
        const auto window = static_cast<Window>(id);
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
            continue;
        int x = 0, y = 0;
        Window child = 0;
        // The window manager puts windows into frames, so a window's own x and y count from its
        // frame. Translating its corner (0, 0) to the root gives the place on the screen, which
        // clicks need.
        if (!XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child))
            continue;
        TopLevel top;
        top.id = window;
        top.title = titleOf(display, window);
        top.geometry = QRect(x, y, attributes.width, attributes.height);
        // The extents come in the order left, right, top, bottom, while adjusted() takes left,
        // top, right, bottom. A client area at (100, 120) with extents 1, 1, 20, 5 has a frame
        // that starts at (99, 100). Without four values the window counts as undecorated and frame
        // equals geometry.
        const auto extents = longs(property(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL));
        top.frame = extents.size() == 4
                        ? top.geometry.adjusted(static_cast<int>(-extents[0]), static_cast<int>(-extents[2]),
                                                static_cast<int>(extents[1]), static_cast<int>(extents[3]))
                        : top.geometry;
        windows.push_back(top);
    }
    return windows;
}

// Finds the windows that bypass the window manager, as menus and tooltips do, and that topLevels()
// therefore does not list. They are direct children of the root, so their attributes are screen
// positions already. XQueryTree gives them from the bottom of the stack to the top.
std::vector<QRect> Desktop::unmanagedWindows() const
{
    std::vector<QRect> windows;
    Display *display = xDisplay(display_);
    if (!display)
        return windows;
    Window root = 0, parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return windows;
    for (unsigned int index = 0; index < count; ++index) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[index], &attributes) && attributes.override_redirect &&
            attributes.map_state == IsViewable)
            windows.emplace_back(attributes.x, attributes.y, attributes.width, attributes.height);
    }
    if (children)
        XFree(children);
    return windows;
}

// Looks about every 100 ms and answers the first match in the window manager's order, as it stood
// at that moment. `matches` may be called many times for the same window, so it should not count
// its calls.
std::optional<TopLevel> Desktop::waitForWindow(const std::function<bool(const TopLevel &)> &matches,
                                               std::chrono::milliseconds limit) const
{
    std::optional<TopLevel> found;
    waitUntil(
        [&] {
            for (const auto &window : topLevels()) {
                if (matches(window)) {
                    found = window;
                    return true;
                }
            }
            return false;
        },
        limit, 100ms);
    return found;
}

std::optional<TopLevel> Desktop::waitForWindowTitled(const QString &titlePart, std::chrono::milliseconds limit) const
{
    return waitForWindow([&](const TopLevel &window) { return window.title.contains(titlePart); }, limit);
}

bool Desktop::waitForWindowGone(unsigned long id, std::chrono::milliseconds limit) const
{
    // Compares by id, as a title can change while the window stays. A window that is unmapped but
    // still exists counts as gone too, because topLevels() leaves it out.
    return waitUntil(
        [&] {
            const auto windows = topLevels();
            return std::none_of(windows.begin(), windows.end(), [id](const TopLevel &w) { return w.id == id; });
        },
        limit, 100ms);
}

// A new window usually gets the keyboard by itself, so this first waits 1.5 s for that and clicks
// only if it does not come. The answer tells whether the window is the active one at last.
bool Desktop::focus(const TopLevel &window)
{
    Display *display = xDisplay(display_);
    if (!display)
        return false;
    const auto active = [&] {
        const auto ids = longs(property(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW));
        return !ids.empty() && static_cast<unsigned long>(ids.front()) == window.id;
    };
    if (waitUntil(active, 1500ms))
        return true;
    const int titleBar = window.geometry.top() - window.frame.top();
    // Clicks the middle of the title bar: one 20 pixels high is hit 10 below its top. Without a
    // title bar the half is 0 and the click goes 2 pixels below the window's top edge, into the
    // window itself.
    click(QPoint(window.frame.center().x(), window.frame.top() + std::max(titleBar / 2, 2)));
    return waitUntil(active, 3s);
}

void Desktop::moveTo(QPoint point)
{
    if (input_)
        input_->moveTo(point);
}

void Desktop::click(QPoint point, int button)
{
    if (input_)
        input_->click(point, button);
}

void Desktop::doubleClick(QPoint point)
{
    if (!input_)
        return;
    input_->click(point, 1, 2);
    pause(60ms);
}

// Moves in small steps with the button down, as a program recognises a drag by the motion between
// press and release. The pauses let it take in the press before the motion and the last position
// before the release.
void Desktop::drag(QPoint from, QPoint to, int steps)
{
    if (!input_)
        return;
    input_->moveTo(from);
    input_->press(1);
    pause(40ms);
    // Each point is computed from the start, so rounding does not add up and the last step lands
    // exactly on `to`: from x 100 to 200 in 4 steps gives 125, 150, 175, 200.
    for (int step = 1; step <= steps; ++step)
        input_->moveTo(from + (to - from) * step / steps);
    pause(80ms);
    input_->release(1);
    pause(40ms);
}

void Desktop::type(const QString &text)
{
    if (!input_)
        return;
    // What comes back are the characters that could not be typed; each fails the test, while the
    // rest of the text has still been sent.
    for (const QChar character : input_->type(text))
        ADD_FAILURE() << "cannot type the character U+" << std::hex << static_cast<int>(character.unicode());
}

void Desktop::key(const QString &combination)
{
    if (input_ && !input_->key(combination))
        ADD_FAILURE() << "no key for a part of " << combination.toStdString();
}

void Desktop::clickHolding(const QString &key, QPoint point, int button)
{
    if (input_ && !input_->clickHolding(key, point, button))
        ADD_FAILURE() << "no key " << key.toStdString();
}

void Desktop::keyHolding(const QString &held, const QString &combination, std::chrono::milliseconds holdFor)
{
    if (input_ && !input_->keyHolding(held, combination, holdFor))
        ADD_FAILURE() << "no key for " << held.toStdString() << " or " << combination.toStdString();
}

// Grabs the root window of the given screen, with everything visible on it. Without a display or
// for a screen that does not exist the image is null, which the comparisons in `pixels` treat as
// an empty area.
QImage Desktop::screenshot(int screen) const
{
    Display *display = xDisplay(display_);
    if (!display || screen < 0 || screen >= ScreenCount(display))
        return {};
    const int columns = DisplayWidth(display, screen);
    const int rows = DisplayHeight(display, screen);
    XImage *grab = XGetImage(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(columns),
                             static_cast<unsigned>(rows), AllPlanes, ZPixmap);
    if (!grab)
        return {};
    QImage image(columns, rows, QImage::Format_RGB32);
    // With 32 bits a pixel the server's rows have the layout of RGB32 and are copied whole, row by
    // row because the row lengths in bytes may differ. Other depths go through XGetPixel, far
    // slower, with red, green and blue expected in 8 bits each.
    if (grab->bits_per_pixel == 32) {
        for (int y = 0; y < rows; ++y)
            std::memcpy(image.scanLine(y), grab->data + static_cast<qsizetype>(y) * grab->bytes_per_line,
                        static_cast<size_t>(columns) * 4);
    } else {
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x) {
                const unsigned long pixel = XGetPixel(grab, x, y);
                image.setPixel(x, y, qRgb((pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff));
            }
    }
    XDestroyImage(grab);
    return image;
}

QImage Desktop::keepScreenshot(const QString &name, int screen)
{
    QImage image = screenshot(screen);
    keepImage(image, name);
    return image;
}

void Desktop::keepImage(const QImage &image, const QString &name)
{
    // The running number comes first, so that the files sort in the order of the journey and the
    // same name can be used twice: the third picture, kept as "editing", becomes "03-editing.png".
    image.save(QStringLiteral("%1/%2-%3.png").arg(outputFolder_).arg(++screenshots_, 2, 10, QChar(u'0')).arg(name));
}

Program::Program(Desktop &desktop, const QString &executable, const QStringList &arguments, const QString &home,
                 const QString &logName, const QStringList &extraEnvironment)
    : outputPath_(QStringLiteral("%1/%2-stdout.log").arg(desktop.outputFolder(), logName)),
      errorPath_(QStringLiteral("%1/%2-stderr.log").arg(desktop.outputFolder(), logName)),
      programLog_(home + QStringLiteral("/.local/share/Slidovia/SlidoviaLog.txt")),
      keptLog_(QStringLiteral("%1/%2-SlidoviaLog.txt").arg(desktop.outputFolder(), logName))
{
    for (const char *folder : {"/.config", "/.local/share", "/runtime"})
        QDir().mkpath(home + QString::fromLatin1(folder));
    // The runtime folder must belong to the user alone, with no access for others; Qt and other
    // libraries complain about or refuse one that is open wider.
    QFile::setPermissions(home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), desktop.displayName());
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    // Without a session bus, Qt's accessibility bridge goes looking for one at start-up, which has been
    // seen to hang the program's start for good.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), desktop.sessionBusAddress());
    // The program runs on the display as a user's does, whatever platform the test process itself uses,
    // and chooses its GL itself, as it must where a user starts it.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("QT_XCB_GL_INTEGRATION"));
    // These entries come last and so override the settings above. The split is at the first equals
    // sign, so "A=b=c" sets A to "b=c"; an entry without a name or without an equals sign is
    // passed over.
    for (const QString &entry : extraEnvironment) {
        const qsizetype equals = entry.indexOf(u'=');
        if (equals > 0)
            environment.insert(entry.left(equals), entry.mid(equals + 1));
    }
    process_.setProcessEnvironment(environment);
    process_.setWorkingDirectory(home);
    // Files instead of pipes: the program cannot block on a full pipe while the test is not
    // reading, and the output outlives the process.
    process_.setStandardOutputFile(outputPath_);
    process_.setStandardErrorFile(errorPath_);
    endWithParent(process_);
    process_.start(executable, arguments);
    if (!process_.waitForStarted(10000))
        ADD_FAILURE() << "cannot start " << executable.toStdString() << ": " << process_.errorString().toStdString();
}

// Kills a program that still runs without asking it, so a journey that cares how the program ends
// must call waitForExit first. The home has to exist until this is done, as the log is copied out
// of it.
Program::~Program()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
    // The program's own log goes with its output, as the private home it lies in is removed.
    QFile::remove(keptLog_);
    // QFile::copy does not overwrite, hence the removal before it. When the program wrote no log
    // the copy fails quietly and no file is kept.
    QFile::copy(programLog_, keptLog_);
}

bool Program::running() const
{
    return process_.state() != QProcess::NotRunning;
}

void Program::sendSignal(int number)
{
    // The check matters beyond tidiness: the process id of an ended process is 0, and kill() with
    // 0 would signal the whole process group, the test included.
    if (process_.state() != QProcess::NotRunning)
        ::kill(pid_t(process_.processId()), number);
}

std::optional<Ending> Program::waitForExit(std::chrono::milliseconds limit)
{
    // The state is asked first because waitForFinished answers false for a process that has
    // already ended, which would look like a timeout. None therefore means that it still runs
    // after `limit`.
    if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(static_cast<int>(limit.count())))
        return std::nullopt;
    return Ending{process_.exitStatus() == QProcess::CrashExit, process_.exitCode()};
}

namespace {

// A file that is missing or cannot be read gives an empty text, the same as an empty file.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

QString Program::standardOutput() const
{
    return readText(outputPath_);
}

QString Program::standardError() const
{
    return readText(errorPath_);
}

QString Program::log() const
{
    return readText(programLog_);
}

namespace {

// Empty lines are dropped before counting, so they take no place: the last 2 lines of "a, empty,
// b, c" are b and c, and those of a shorter text are all it has.
QString lastLines(const QString &text, int count)
{
    QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    if (lines.size() > count)
        lines = lines.mid(lines.size() - count);
    return lines.join(u'\n');
}

// The stack of the running process's main thread, innermost frame first, read by gdb when it is installed:
// whether the program waits for work or is stuck in some.
QString mainThreadStack(qint64 pid)
{
    QProcess debugger;
    debugger.setProcessChannelMode(QProcess::MergedChannels);
    debugger.start(QStringLiteral("gdb"),
                   {QStringLiteral("-p"), QString::number(pid), QStringLiteral("-batch"), QStringLiteral("-nx"),
                    QStringLiteral("-ex"), QStringLiteral("thread apply 1 bt 30")});
    if (!debugger.waitForStarted(5000))
        return QStringLiteral("(no debugger to show where it stands)");
    // The program stands still while gdb is attached, and loading symbols can take long, hence the
    // minute. When gdb has to be killed, whatever it printed so far is still used.
    if (!debugger.waitForFinished(60000)) {
        debugger.kill();
        debugger.waitForFinished(3000);
    }
    QStringList kept;
    for (const QString &line : QString::fromLocal8Bit(debugger.readAll()).split(u'\n')) {
        // Only the frames: gdb's notes on symbols and libraries would drown them.
        if (line.startsWith(u'#') || line.startsWith(QStringLiteral("Thread ")))
            kept << line.left(200);
    }
    return kept.join(u'\n');
}

} // namespace

QString Program::reportAtFailure()
{
    QString report;
    if (process_.state() != QProcess::NotRunning) {
        report = QStringLiteral("the program still runs; its main thread:\n") + mainThreadStack(process_.processId());
    } else {
        const Ending ending{process_.exitStatus() == QProcess::CrashExit, process_.exitCode()};
        report = QStringLiteral("the program ") + ending.describe();
    }
    // The error output goes into a file, so its end can be read here even from a program that
    // hangs.
    report += QStringLiteral("\nthe end of its error output:\n") + lastLines(standardError(), 15);
    report += QStringLiteral("\nthe end of its log:\n") + lastLines(readText(programLog_), 15);
    return report;
}

namespace {

// The user and system time of a process's threads, in clock ticks: fields 14 and 15 of /proc/<pid>/stat,
// counted after the command's name, which may itself hold spaces and parentheses.
std::optional<long long> processorTicks(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray stat = file.readAll();
    // The last closing parenthesis ends the name even when the name holds some: in "42 (my (app))
    // S 1 …" the fields start at S. Skipping two characters passes the parenthesis and the space.
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0)
        return std::nullopt;
    // After the name: state (field 3), then fields 4 …; utime is field 14, stime field 15.
    const QList<QByteArray> fields = stat.mid(nameEnd + 2).split(' ');
    if (fields.size() < 13)
        return std::nullopt;
    // Index 0 is field 3, so field 14 is index 11 and field 15 index 12; this is why at least 13
    // fields are asked for above.
    return fields[11].toLongLong() + fields[12].toLongLong();
}

} // namespace

std::optional<double> Program::processorSeconds() const
{
    const auto ticks = processorTicks(process_.processId());
    if (!ticks || !running())
        return std::nullopt;
    // Ticks are converted with the system's own rate: 250 ticks at 100 a second are 2.5 s. Time
    // used in steps shorter than a tick may not show.
    return double(*ticks) / double(sysconf(_SC_CLK_TCK));
}

std::optional<double> Program::mainThreadProcessorSeconds() const
{
    // The first field of the main thread's schedstat: its time on a processor in nanoseconds.
    QFile file(QStringLiteral("/proc/%1/task/%1/schedstat").arg(process_.processId()));
    if (!running() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool valid = false;
    // The main thread's id equals the process id, so the same number fills both places in the
    // path. The value is far finer than clock ticks: 1500000000 gives 1.5 s.
    const qlonglong nanoseconds = file.readAll().split(' ').front().trimmed().toLongLong(&valid);
    if (!valid)
        return std::nullopt;
    return double(nanoseconds) / 1e9;
}

// The processor time used during `span` as a share of one processor. Several busy threads add up,
// so it can exceed 1: 3 s of processor time within 2 s give 1.5. None when the program was not
// running at either end.
std::optional<double> Program::processorShare(std::chrono::milliseconds span)
{
    const auto before = processorSeconds();
    QElapsedTimer timer;
    timer.start();
    pause(span);
    const auto after = processorSeconds();
    if (!before || !after)
        return std::nullopt;
    // Divides by the time that really passed, as the sleep can last longer than `span` and reading
    // /proc takes time too.
    return (*after - *before) / (double(timer.nsecsElapsed()) / 1e9);
}

std::optional<double> Program::residentPeak() const
{
    QFile file(QStringLiteral("/proc/%1/status").arg(process_.processId()));
    if (!running() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // The kernel's high-water mark of resident memory, given in kB, so the result is in MiB:
        // "VmHWM: 204800 kB" becomes 200. It tells the peak so far and not the present use.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    }
    return std::nullopt;
}

QString Program::distressInOutput() const
{
    // Phrases that sanitizers, the C library, the C++ runtime and Qt print when a program breaks
    // down. They are matched as parts of a line, with case, and each matching line is answered
    // once; an empty text means none was found.
    static const QStringList signs{
        QStringLiteral("AddressSanitizer"), QStringLiteral("malloc():"),    QStringLiteral("free():"),
        QStringLiteral("double free"),      QStringLiteral("corrupted"),    QStringLiteral("Aborted"),
        QStringLiteral("terminate called"), QStringLiteral("Segmentation"), QStringLiteral("ASSERT failure")};
    QStringList found;
    for (const QString &line : standardError().split(u'\n')) {
        if (std::any_of(signs.begin(), signs.end(), [&](const QString &sign) { return line.contains(sign); }))
            found << line;
    }
    return found.join(u'\n');
}

namespace pixels {

namespace {

// The smallest rectangle around the points added; empty without any.
struct Bounds {
    // The start values are reversed on purpose: the first point replaces all four, and left >
    // right remains the sign that none was added. Both corners belong to the rectangle, so a
    // single point gives one of 1 × 1.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    void add(int x, int y)
    {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    QRect rect() const { return left > right ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom)); }
};

} // namespace

// Each channel must be within the tolerance by itself. Against pure red with a tolerance of 40,
// (220, 30, 0) is near, while (210, 0, 0) is not, being 45 off in red.
bool near(QRgb colour, QColor expected, int tolerance)
{
    return std::abs(qRed(colour) - expected.red()) <= tolerance &&
           std::abs(qGreen(colour) - expected.green()) <= tolerance &&
           std::abs(qBlue(colour) - expected.blue()) <= tolerance;
}

// Gives the box around all matching pixels, not a connected patch: one stray pixel of that colour
// far away stretches it. A null `within` means the whole image. With a step above 1 the edges may
// lie up to step − 1 pixels too far inside. The image must have 32 bits a pixel, and the step must
// be positive or the loops would not end.
QRect regionOf(const QImage &image, QColor colour, QRect within, int tolerance, int step)
{
    const QRect area = (within.isNull() ? image.rect() : within) & image.rect();
    Bounds bounds;
    for (int y = area.top(); y <= area.bottom(); y += step) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); x += step) {
            if (near(line[x], colour, tolerance))
                bounds.add(x, y);
        }
    }
    return bounds.rect();
}

namespace {

// Adds up the differences of the three channels, unlike near(): from (100, 100, 100) to (110, 110,
// 110) is 30, which passes a threshold of 29 but not one of 30.
bool differs(QRgb a, QRgb b, int threshold)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > threshold;
}

} // namespace

double changedShare(const QImage &before, const QImage &after, QRect area, int threshold)
{
    area &= before.rect() & after.rect();
    // This also keeps the division below from having nothing to divide by. A null image ends here
    // as well and so counts as unchanged.
    if (area.isEmpty())
        return 0;
    qint64 changed = 0, all = 0;
    // Samples every second pixel of every second row, a quarter of the area, which is enough for a
    // share; a change one pixel wide can slip through. changedRegion looks at every pixel instead,
    // as its edges have to be exact.
    for (int y = area.top(); y <= area.bottom(); y += 2) {
        const auto *a = reinterpret_cast<const QRgb *>(before.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(after.constScanLine(y));
        for (int x = area.left(); x <= area.right(); x += 2) {
            ++all;
            changed += differs(a[x], b[x], threshold);
        }
    }
    return static_cast<double>(changed) / static_cast<double>(all);
}

QRect changedRegion(const QImage &before, const QImage &after, QRect area, int threshold)
{
    area &= before.rect() & after.rect();
    Bounds bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(before.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(after.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            if (differs(a[x], b[x], threshold))
                bounds.add(x, y);
        }
    }
    return bounds.rect();
}

} // namespace pixels

// Types the full path into the dialog's name field instead of clicking through folders. Answers
// false when no window with that title comes, or when it is still open after the second Return.
bool chooseInFileDialog(Desktop &desktop, const QString &title, const QString &path)
{
    const auto dialog = desktop.waitForWindowTitled(title, 20s);
    if (!dialog)
        return false;
    // The dialog lists its folder before it takes typing reliably.
    pause(500ms);
    // Selects what the name field already holds, such as a suggested name, so that the path
    // replaces it instead of being added to it.
    desktop.key(QStringLiteral("ctrl+a"));
    desktop.type(path);
    pause(400ms);
    desktop.key(QStringLiteral("Return"));
    if (desktop.waitForWindowGone(dialog->id, 5s))
        return true;
    // A completion list that was open took the first Return.
    desktop.key(QStringLiteral("Return"));
    return desktop.waitForWindowGone(dialog->id, 10s);
}

QByteArray storedList(const QStringList &texts)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // The stream version is fixed so that the bytes do not change with the Qt the tests are built
    // with. Wrapping the list in a QVariant writes its type ahead of the content.
    stream.setVersion(QDataStream::Qt_6_0);
    stream << QVariant(texts);
    return "@Variant(" + bytes.toBase64() + ')';
}

// The folder lies beside the executable: for "/opt/show/program" it is "/opt/show/Content".
// Whether it exists is not checked.
QDir shippedContent(const QString &program)
{
    return QDir(QFileInfo(program).dir().filePath(QStringLiteral("Content")));
}

// Adds to the home's settings what is not there yet and leaves the rest as it was, so it can be
// called again on the same home; a second call finds both keys and writes nothing. False means
// that the file could not be opened or written in full.
bool writeReturningHome(const QString &home, const QString &program)
{
    const QString folder = home + QStringLiteral("/.config/Slidovia");
    QFile defaults(folder + QStringLiteral("/Slidovia.ini"));
    if (!QDir().mkpath(folder) || !defaults.open(QIODevice::ReadWrite | QIODevice::Append))
        return false;
    // Append mode opens the file at its end and creates it when missing, so reading needs the step
    // back to the start; writes still go to the end.
    defaults.seek(0);
    const QByteArray stored = defaults.readAll();
    QByteArray added;
    // One of the three flags stands for all of them, as they are written together.
    if (!stored.contains("HVDiagnostics.permissions.wasAsked"))
        added += "SVMacIntroVideoPageController.didShow=true\n"
                 "SVMacBetaPageController.didShow=true\n"
                 "HVDiagnostics.permissions.wasAsked=true\n";
    if (!stored.contains("HVRemoteResourcesController_rejectedPackages")) {
        QFile index(shippedContent(program).filePath(QStringLiteral("index.json")));
        QStringList shipped;
        if (index.open(QIODevice::ReadOnly)) {
            for (const QJsonValue &package :
                 QJsonDocument::fromJson(index.readAll()).object().value(QStringLiteral("packages")).toArray())
                shipped << package.toObject().value(QStringLiteral("uuid")).toString();
        }
        // Without a readable index there are no packages to list, and the key is left out; this
        // does not count as a failure.
        if (!shipped.isEmpty())
            added += "HVRemoteResourcesController_rejectedPackages=" + storedList(shipped) + '\n';
    }
    if (added.isEmpty())
        return true;
    // Text that does not end in a newline gets one first, or the first new key would run on from
    // the last stored line.
    QByteArray text = stored.isEmpty() || stored.endsWith('\n') ? QByteArray() : QByteArray("\n");
    text += added;
    return defaults.write(text) == text.size() && defaults.flush();
}

// The keys go to whichever window has the keyboard, so the right one must be focused beforehand.
// Positive `downs` presses Down, negative Up, which reaches items near the end of a menu that
// wraps round: −2 presses Up twice. Zero takes the item selected when the menu opens.
void chooseFromMenu(Desktop &desktop, char letter, int downs)
{
    desktop.key(QStringLiteral("alt+") + QChar::fromLatin1(letter));
    pause(500ms);
    for (int step = 0; step < std::abs(downs); ++step)
        desktop.key(downs > 0 ? QStringLiteral("Down") : QStringLiteral("Up"));
    // Lets the last selection be drawn before the screenshot is taken.
    pause(200ms);
    // The menu with the item about to be chosen, for whoever reads the journey afterwards.
    desktop.keepScreenshot(QStringLiteral("menu-") + QChar::fromLatin1(letter));
    desktop.key(QStringLiteral("Return"));
}

} // namespace journey
