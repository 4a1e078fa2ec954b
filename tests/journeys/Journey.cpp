/*
 * Drives the program under test from outside, by keys, clicks and menus on a desktop of its own,
 * and judges it by window geometry, screenshots and the files it writes. SetUp makes the desktop,
 * start() puts a program on it, and TearDown takes both away again. Waiting for a document window
 * stores it in `document`, which the menu, key and save helpers then use to aim the keyboard.
 * Nearly all positions are fixed pixel offsets from a window's corner, so a change to the
 * program's layout has to be followed here. Helpers that return a value report trouble as nullopt,
 * false or an empty rectangle, and the journey decides what that means.
 */
#include "Journey.h"

#include "../../bench/BenchWavFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <memory>
#include <zip.h>

namespace journey {

// Paints a picture whose orientation can be read back from a screenshot: one colour above, another
// below, and a corner patch at the top left. At 960 x 540 the halves are 270 rows each and the
// patch is 240 x 135. A path ending in ".jpg" also gets noise and is saved as JPEG; any other path
// is saved as PNG.
void writeTestPicture(const QString &path, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(QRect(0, 0, size.width(), size.height() / 2), pictureTop);
    // The lower half takes what the integer division left over, so that an odd height leaves no
    // unpainted row: 541 rows split into 270 and 271.
    painter.fillRect(QRect(0, size.height() / 2, size.width(), size.height() - size.height() / 2), pictureBottom);
    painter.fillRect(QRect(0, 0, size.width() / 4, size.height() / 4), pictureCorner);
    // The painter has to let go of the image before the code below writes to its scan lines and
    // saves it.
    painter.end();
    const bool photo = path.endsWith(QStringLiteral(".jpg"));
    if (photo) {
        // A little noise, as a camera leaves it, so that decoding and analysing take what a photo takes.
        quint32 seed = static_cast<quint32>(qHash(path));
        for (int y = 0; y < picture.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                // Unsigned arithmetic wraps at 32 bits, which this generator relies on; the seed
                // comes from the path, so that pictures with different names get different noise.
                seed = seed * 1664525u + 1013904223u;
                // The top four bits give 0 to 15, so the noise runs from -8 to 7. One value goes
                // to all three channels, which shifts the brightness and keeps the colour
                // recognisable; clamping stops a channel of 255 from wrapping round to a dark
                // value.
                const int noise = static_cast<int>(seed >> 28) - 8;
                const QRgb p = line[x];
                line[x] = qRgb(std::clamp(qRed(p) + noise, 0, 255), std::clamp(qGreen(p) + noise, 0, 255),
                               std::clamp(qBlue(p) + noise, 0, 255));
            }
        }
    }
    // A fatal assertion leaves this function alone, not its caller. The journey goes on after a
    // failed write unless it checks for the failure itself.
    ASSERT_TRUE(picture.save(path, photo ? "JPG" : "PNG", photo ? 90 : -1)) << path.toStdString();
}

::testing::AssertionResult showsTestPictureUpright(const QImage &image, QRect area, int step)
{
    // The three colours are located separately, and the verdict then rests on how their rectangles
    // lie to each other. It therefore does not depend on the size at which the picture is shown.
    const QRect top = pixels::regionOf(image, pictureTop, area, 48, step);
    const QRect bottom = pixels::regionOf(image, pictureBottom, area, 48, step);
    const QRect corner = pixels::regionOf(image, pictureCorner, area, 48, step);
    const QRect picture = top | bottom | corner;
    // This comes before the comparisons below, because the centre of an empty rectangle says
    // nothing about where a colour is.
    if (top.isEmpty() || bottom.isEmpty() || corner.isEmpty())
        return ::testing::AssertionFailure() << "the test picture is not there (red " << !top.isEmpty() << ", blue "
                                             << !bottom.isEmpty() << ", lime " << !corner.isEmpty() << ")";
    // Screen y grows downwards, so the upper colour must have the smaller y.
    if (top.center().y() >= bottom.center().y())
        return ::testing::AssertionFailure() << "the picture is upside down: its red half is below its blue half";
    // For a picture shown at 1600 x 900 the patch's centre is near (200, 112) and the picture's
    // near (800, 450). A mirrored picture would move the patch to about x = 1400 and fail here,
    // though its halves are still in the right order.
    if (corner.center().y() >= picture.center().y() || corner.center().x() >= picture.center().x())
        return ::testing::AssertionFailure()
               << "the picture's lime corner is not at its top left but around ("
               << corner.center().x() - picture.left() << ", " << corner.center().y() - picture.top() << ") of "
               << picture.width() << " x " << picture.height();
    return ::testing::AssertionSuccess();
}

// Counts bright pixels, as a sign that light lettering or an icon has appeared in `area`. The area
// must lie within the image, as nothing here clips it.
int lightPixels(const QImage &image, QRect area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // This is HSL lightness, the mean of the largest and smallest channel, and not
            // perceived brightness: pure green (0, 255, 0) has 127 and does not count, while a
            // light grey of 200 does.
            if (QColor(image.pixel(x, y)).lightness() > 160)
                ++count;
        }
    }
    return count;
}

// Turns the window's position into screen coordinates for everything the journeys click or
// compare. The values are computed once, so a layout made before the window moved or was resized
// points to the wrong places; waitForDocumentWindow waits for the window to keep still for this
// reason.
DocumentLayout::DocumentLayout(const TopLevel &window)
{
    const QPoint origin = window.geometry.topLeft();
    fileMenu = origin + QPoint(17, 9);
    menuDrop = QRect(origin + QPoint(4, 26), QSize(140, 150));
    // The toolbar's row is as high as the toolbar (52) and the status bar's as the bar (26); the stage row
    // takes the rest above the storyboard's 200.
    stagePane = QRect(origin + QPoint(0, 19), QSize(1314, 684));
    stageCanvas = stagePane.adjusted(0, 0, 0, -70);
    // The stage row ends at 19 + 684 = 703 and the toolbar's 52 pixels reach down to 755, so 729
    // is the toolbar's middle line. The buttons in it share that y.
    playPause = origin + QPoint(635, 729);
    stop = origin + QPoint(679, 729);
    addText = origin + QPoint(254, 729);
    emptyStageMargin = origin + QPoint(60, 300);
    // The storyboard begins where the toolbar ends, at 755, and its 200 pixels end at 955, where
    // the status bar starts. Its width is the one measure here that follows the window.
    storyboard = QRect(origin + QPoint(0, 755), QSize(window.geometry.width(), 200));
    statusBar = QRect(origin + QPoint(300, 955), QSize(1000, 26));
}

// Gives the test an empty output folder and a fresh desktop. When an assertion fails here,
// GoogleTest skips the test body but still calls TearDown, which is why TearDown cannot take
// `desktop` or `program` for granted.
void Journey::SetUp()
{
    const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = QString::fromLatin1(test->test_suite_name()) + u'.' + QString::fromLatin1(test->name());
    // The name of a parameterised test contains slashes, which would otherwise become nested
    // folders.
    name.replace(u'/', u'-');
    outputFolder = QStringLiteral(SLIDOVIA_JOURNEY_OUTPUT "/") + name;
    // Screenshots and logs left from an earlier run would be mistaken for those of this one.
    QDir(outputFolder).removeRecursively();
    ASSERT_TRUE(work.isValid() && home.isValid());
    desktop = std::make_unique<Desktop>(outputFolder);
    ASSERT_TRUE(desktop->ready());
}

void Journey::TearDown()
{
    // The last screenshot is taken while the program may still be on the screen, hence before
    // anything is reset.
    if (HasFailure() && desktop && desktop->ready())
        keep(QStringLiteral("at-failure"));
    if (program && HasFailure()) {
        std::cerr << "program output is in " << outputFolder.toStdString() << "\n";
        const QString distress = program->distressInOutput();
        if (!distress.isEmpty())
            std::cerr << distress.toStdString() << "\n";
        std::cerr << program->reportAtFailure().toStdString() << "\n";
    }
    // The program was constructed with a reference to the desktop, so it has to go first.
    program.reset();
    desktop.reset();
}

// Starts the program with this journey's own home folder. A journey that wants its own preferences
// must write them before this call.
void Journey::start(const QStringList &arguments)
{
    // A home that has been through the onboarding, added to whatever the journey stored itself: the
    // journeys start where a returning user starts, at the chooser.
    if (homeHasSeenOnboarding) {
        ASSERT_TRUE(writeReturningHome(home.path(), QStringLiteral(SLIDOVIA_PROGRAM)));
    }
    // The counter is static, so a journey that starts the program twice gets a separate output
    // name for each run, and the numbers go on across the tests of one process.
    static int started = 0;
    // The new Program is built before the assignment destroys the one held so far. An earlier
    // program should therefore have ended by now, as after expectCleanExit, or have been reset, as
    // makeShow does.
    program = std::make_unique<Program>(*desktop, QStringLiteral(SLIDOVIA_PROGRAM), arguments, home.path(),
                                        QStringLiteral("program-%1").arg(++started), programEnvironment);
}

// Waits for the program to end by itself; the caller must already have asked it to quit. Not
// ending in time is fatal, while a crash, a non-zero status or trouble in the output are reported
// without leaving the function, so that one run can show several of them.
void Journey::expectCleanExit(std::chrono::milliseconds limit)
{
    ASSERT_TRUE(program);
    const auto ending = program->waitForExit(limit);
    ASSERT_TRUE(ending) << "the program did not end within " << limit.count() << " ms";
    EXPECT_FALSE(ending->crashed || ending->status != 0) << "the program " << ending->describe().toStdString();
    EXPECT_EQ(program->distressInOutput(), QString()) << "the program reports trouble";
}

std::optional<TopLevel> Journey::waitForTopLevel(const std::function<bool(const TopLevel &)> &matches,
                                                 std::chrono::milliseconds limit)
{
    std::optional<TopLevel> found;
    // The result of waitUntil is ignored on purpose: it is also true when the program has ended,
    // and then `found` is still empty. Callers thus get nullopt at once from a dead program
    // instead of sitting out the whole limit.
    waitUntil(
        [&] {
            for (const auto &window : desktop->topLevels()) {
                if (matches(window)) {
                    found = window;
                    return true;
                }
            }
            // A program that has ended opens nothing more.
            return program && !program->running();
        },
        limit, 100ms);
    return found;
}

std::optional<TopLevel> Journey::waitForChooser(std::chrono::milliseconds limit)
{
    // Windows are told apart by shape, not by title. The chooser has no window-manager frame, so
    // its frame equals its geometry, and it is narrower than 1200.
    return waitForTopLevel([](const TopLevel &w) { return w.frame == w.geometry && w.geometry.width() < 1200; }, limit);
}

std::optional<TopLevel> Journey::waitForDocumentWindow(std::chrono::milliseconds limit)
{
    // A document window is framed and at least 1200 wide. That sets it apart from the frameless
    // chooser and from prompts, which are framed but under 800 x 400.
    auto window =
        waitForTopLevel([](const TopLevel &w) { return w.frame != w.geometry && w.geometry.width() >= 1200; }, limit);
    if (!window)
        return window;
    // A window may be placed and sized again after it shows (an opened show is maximised a moment later):
    // its places are known once it keeps still.
    QElapsedTimer still;
    still.start();
    waitUntil(
        [&] {
            // Looked up afresh by its id, since a TopLevel holds the geometry of the moment it was
            // listed. If the window has gone, the wait ends and the last known state is returned.
            const auto now = waitForTopLevel([&](const TopLevel &w) { return w.id == window->id; }, 1s);
            if (!now)
                return true;
            if (now->geometry != window->geometry) {
                window = now;
                still.restart();
            }
            // Any change of geometry restarts the clock, so this asks for 1.5 s without a move or
            // resize. Should the window never keep still for that long, the 15 s limit ends the
            // wait and the latest geometry seen is used.
            return still.elapsed() > 1500;
        },
        15s, 100ms);
    // From here on the keyboard helpers aim at this window. A failed wait returns earlier and
    // leaves the previous value in place.
    document = window;
    return window;
}

// Sends keys to the document window, giving it the focus first. With no document known, the keys
// go to whatever window has the focus. A refused focus is reported, but the keys are sent all the
// same.
void Journey::keyInDocument(const QString &combination)
{
    if (document) {
        EXPECT_TRUE(desktop->focus(*document)) << "the document window does not take the keyboard";
    }
    desktop->key(combination);
}

// Adds a slide with a map made from a GPX track. `slides` is the number of slides the storyboard
// must show afterwards, the map's own included, and `name` names the screenshot kept of it.
void Journey::makeMapWithTrack(const DocumentLayout &layout, unsigned long documentId, const QString &track,
                               size_t slides, const QString &name)
{
    menuInDocument('s', -mapAssistantUps);
    // The assistant is known by being another window than the document and at least 900 wide, so
    // `documentId` must be the id of the window now open.
    const auto sheet =
        waitForTopLevel([&](const TopLevel &top) { return top.id != documentId && top.geometry.width() >= 900; }, 15s);
    ASSERT_TRUE(sheet) << "the map assistant does not open";
    waitForRest(sheet->geometry, 1s, 20s);
    const QRect area = sheet->geometry;
    desktop->click(QPoint(area.right() - 60, area.top() + 22)); // the route mode
    pause(600ms);
    desktop->click(QPoint(area.right() - 141, area.top() + 141)); // the route panel's "Import GPX Track"
    ASSERT_TRUE(chooseInFileDialog(*desktop, QStringLiteral("GPX"), track)) << "no file dialog for the track";
    // The map may still be drawing the imported track; OK is clicked once the sheet has stopped
    // changing.
    ASSERT_TRUE(waitForRest(sheet->geometry, 1s, 20s));
    desktop->click(QPoint(area.right() - 78, area.bottom() - 32)); // OK
    ASSERT_TRUE(desktop->waitForWindowGone(sheet->id, 30s)) << "OK does not close the sheet";
    ASSERT_EQ(waitForStoryboardCells(layout, slides, name).size(), slides)
        << "the map does not come on a slide of its own";
}

// Returns the assistant's window once Return has been sent to it. That does not mean playback has
// begun: callers watch the screen for that themselves.
std::optional<TopLevel> Journey::playFullScreenThroughTheAssistant()
{
    keyInDocument(QStringLiteral("ctrl+shift+Return"));
    // The keys go to the assistant once it is there (on a busy machine it takes a while to open).
    const auto sheet = desktop->waitForWindow(
        [&](const TopLevel &candidate) {
            return (!document || candidate.id != document->id) && candidate.geometry.width() > 200;
        },
        15s);
    if (!sheet || !desktop->focus(*sheet))
        return std::nullopt;
    desktop->key(QStringLiteral("Return"));
    return sheet;
}

// Chooses a menu item by position. A positive `downs` counts from the top with 0-based numbering,
// a negative one counts from the end, so -1 is the last item, as in File > Quit. The count is of
// the stops the arrow keys make, so adding or moving a menu item means adjusting the callers.
void Journey::menuInDocument(char letter, int downs)
{
    if (!document || letter != 'f') {
        if (document) {
            EXPECT_TRUE(desktop->focus(*document)) << "the document window does not take the keyboard";
        }
        chooseFromMenu(*desktop, letter, downs);
        return;
    }
    // The File menu is opened as users mostly open it, by its title; opened so, no item is chosen yet, and
    // the first key down (or up) takes the first (or last) one.
    EXPECT_TRUE(desktop->focus(*document)) << "the document window does not take the keyboard";
    const DocumentLayout layout(*document);
    // Taken after the focus has been set and before the click, so that the menu is the difference
    // the comparison finds.
    const QImage before = desktop->screenshot();
    // Open means that over half of the area where the menu drops down looks different. A hover or
    // a blinking caret changes far less.
    const auto opened = [&] { return pixels::changedShare(before, desktop->screenshot(), layout.menuDrop) > 0.5; };
    desktop->click(layout.fileMenu);
    if (!waitUntil(opened, 5s)) {
        desktop->click(layout.fileMenu);
        EXPECT_TRUE(waitUntil(opened, 5s)) << "the File menu does not open";
    }
    // With no item chosen at first, File > Close (2) takes three presses of Down, while Quit (-1)
    // takes a single Up.
    for (int step = 0; step < (downs > 0 ? downs + 1 : -downs); ++step)
        desktop->key(downs > 0 ? QStringLiteral("Down") : QStringLiteral("Up"));
    pause(200ms);
    keep(QStringLiteral("menu-f"));
    desktop->key(QStringLiteral("Return"));
}

std::optional<TopLevel> Journey::waitForPrompt(std::chrono::milliseconds limit)
{
    // Many callers expect no prompt and pay the full limit for that answer. When the program has
    // ended in the meantime, the underlying wait stops early.
    return waitForTopLevel(
        [](const TopLevel &w) {
            return w.frame != w.geometry && w.geometry.width() < 800 && w.geometry.height() < 400;
        },
        limit);
}

// Fills in the chooser's New pane and returns the document window, which also becomes `document`.
// It needs a program already started and showing its chooser.
std::optional<TopLevel> Journey::createShow(const QString &title)
{
    const auto chooser = waitForChooser();
    if (!chooser)
        return std::nullopt;
    const QPoint origin = chooser->geometry.topLeft();
    desktop->click(origin + QPoint(518, 247)); // the Title field of the New pane
    desktop->type(title);
    desktop->click(origin + QPoint(585, 500)); // Create Slideshow
    return waitForDocumentWindow();
}

QImage Journey::showRecents(QPoint origin)
{
    desktop->click(origin + QPoint(530, 22));
    pause(800ms);
    return keep(QStringLiteral("recents"));
}

void Journey::closeChooser(const TopLevel &chooser)
{
    desktop->click(chooser.geometry.topLeft() + QPoint(20, 18));
}

// Closing the last show brings the chooser back, and the program has to end from there, either by
// Ctrl+Q or by closing the chooser. The first way is allowed 20 s to finish, the second 60 s.
void Journey::quitFromTheChooserOnceClosed(unsigned long windowId, bool byQuitKeys)
{
    EXPECT_TRUE(desktop->waitForWindowGone(windowId, 20s)) << "the window stays open";
    const auto chooser = waitForChooser();
    ASSERT_TRUE(chooser) << "no chooser after the show closed";
    if (byQuitKeys) {
        pause(800ms);
        EXPECT_TRUE(desktop->focus(*chooser));
        desktop->key(QStringLiteral("ctrl+q"));
    } else {
        closeChooser(*chooser);
    }
    expectCleanExit(byQuitKeys ? 20s : 60s);
}

// Inserts pictures through the file dialog. The list must not be empty, and several pictures must
// share one folder, since just the first path's folder is entered and the others go in by file
// name.
bool Journey::insertImages(const QStringList &paths)
{
    keyInDocument(QStringLiteral("ctrl+shift+i"));
    if (paths.size() == 1)
        return chooseInFileDialog(*desktop, QStringLiteral("Open"), paths.front());
    const auto dialog = desktop->waitForWindowTitled(QStringLiteral("Open"), 20s);
    if (!dialog)
        return false;
    // Into the folder first; then the names, quoted, into the file-name field.
    pause(500ms);
    // The trailing slash makes the dialog go into the folder instead of taking it as the choice.
    desktop->type(QFileInfo(paths.front()).absolutePath() + u'/');
    desktop->key(QStringLiteral("Return"));
    pause(800ms);
    QStringList names;
    // Two files give `"a.png" "b.png"`; the quotes keep a name with spaces in one piece.
    for (const QString &path : paths)
        names << u'"' + QFileInfo(path).fileName() + u'"';
    return chooseInFileDialog(*desktop, QStringLiteral("Open"), names.join(u' '));
}

// Saves with Ctrl+S and waits for proof on disk and in the title. The file dialog is expected just
// when the package does not exist yet, so `packagePath` must be the show's own path on later
// saves.
bool Journey::save(const QString &packagePath)
{
    const QString plist = packagePath + QStringLiteral("/Slideshow.plist");
    // For a package not yet written this is an invalid date, which differs from any real one. The
    // wait below therefore works for a first save as well as for a later one.
    const QDateTime before = QFileInfo(plist).lastModified();
    keyInDocument(QStringLiteral("ctrl+s"));
    if (!QFile::exists(plist) && !chooseInFileDialog(*desktop, QStringLiteral("Save"), packagePath))
        return false;
    if (!waitUntil([&] { return QFileInfo(plist).lastModified() != before; }, 30s))
        return false;
    // The save is over, as a user sees it, once the window's title no longer marks the show edited.
    return !document || desktop->waitForWindow(
                            [&](const TopLevel &w) { return w.id == document->id && !w.title.endsWith(u'*'); }, 30s);
}

// Makes a package on disk by using the program itself, then quits it. Its assertions return from
// here alone, so callers must look at HasFatalFailure before they rely on the package.
void Journey::makeShow(const QString &packagePath, int slides)
{
    QStringList pictures;
    for (int index = 1; index <= slides; ++index) {
        pictures << workPath(QStringLiteral("picture-%1.png").arg(index));
        writeTestPicture(pictures.back());
    }
    start();
    const auto window = createShow(QFileInfo(packagePath).baseName());
    ASSERT_TRUE(window) << "no document window after Create";
    ASSERT_TRUE(insertImages(pictures));
    ASSERT_GT(waitForPictureOnStage(DocumentLayout(*window)).width(), 200);
    ASSERT_TRUE(save(packagePath));
    menuInDocument('f', -1); // File > Quit
    // How the program ends here is the business of the journeys about quitting.
    ASSERT_TRUE(program->waitForExit(60s));
    // Drops the finished program, so that the next start() does not build a second one beside it.
    program.reset();
    ASSERT_EQ(PackageContents::read(packagePath).slides.size(), static_cast<size_t>(slides));
}

std::optional<TopLevel> Journey::openMadeShow(const QString &name, int slides, QRect &picture)
{
    const QString packagePath = workPath(name + QStringLiteral(".svs"));
    makeShow(packagePath, slides);
    // makeShow returns nothing, and a fatal assertion inside it would otherwise go unnoticed here.
    if (HasFatalFailure())
        return std::nullopt;
    start({packagePath});
    const auto window = waitForDocumentWindow();
    if (!window) {
        ADD_FAILURE() << "the package does not open";
        return std::nullopt;
    }
    // `picture` is in screen coordinates and is filled in even when the picture turns out too
    // narrow and nullopt is returned.
    picture = waitForPictureOnStage(DocumentLayout(*window));
    if (picture.width() <= 200) {
        ADD_FAILURE() << "the test picture does not show on the stage";
        return std::nullopt;
    }
    return window;
}

// Makes a show of two slides, the test picture and then a plain yellow one, so that a journey can
// tell from colour alone which slide is playing.
std::optional<TopLevel> Journey::createPictureAndYellowShow(QImage &editing)
{
    const QString firstPath = workPath(QStringLiteral("Harbour.png"));
    writeTestPicture(firstPath);
    const QString secondPath = workPath(QStringLiteral("Sun.png"));
    QImage sun(1600, 900, QImage::Format_RGB32);
    sun.fill(pictureYellow);
    if (!sun.save(secondPath)) {
        ADD_FAILURE() << "the yellow picture cannot be written";
        return std::nullopt;
    }
    start();
    const auto window = createShow(QStringLiteral("Harbour"));
    if (!window) {
        ADD_FAILURE() << "no document window after Create";
        return std::nullopt;
    }
    const DocumentLayout layout(*window);
    if (!insertImages({secondPath}) ||
        !waitUntil(
            [&] { return pixels::regionOf(desktop->screenshot(), pictureYellow, layout.stagePane).width() > 200; }, 30s,
            200ms)) {
        ADD_FAILURE() << "the yellow picture does not show on the stage";
        return std::nullopt;
    }
    // The second insert goes in front of the slide shown: the test picture becomes the first slide.
    if (!insertImages({firstPath}) || waitForPictureOnStage(layout).width() <= 200) {
        ADD_FAILURE() << "the test picture does not show on the stage";
        return std::nullopt;
    }
    pause(500ms);
    editing = keep(QStringLiteral("editing"));
    return window;
}

std::optional<TopLevel> Journey::createOnePictureShow(const QString &title, QImage &editing)
{
    const QString picturePath = workPath(title + QStringLiteral(".png"));
    writeTestPicture(picturePath);
    start();
    const auto window = createShow(title);
    if (!window) {
        ADD_FAILURE() << "no document window after Create";
        return std::nullopt;
    }
    const DocumentLayout layout(*window);
    if (!insertImages({picturePath}) || waitForPictureOnStage(layout).width() <= 200) {
        ADD_FAILURE() << "the test picture does not show on the stage";
        return std::nullopt;
    }
    // The click beside the picture comes before the shot, because `editing` is the reference that
    // later shots of the window are compared with.
    desktop->click(layout.emptyStageMargin);
    pause(500ms);
    editing = keep(QStringLiteral("editing"));
    return window;
}

// Checks that the window is usable after full-screen playback, then quits. `editing` must be a
// shot of the same window in the same place, taken before playback.
void Journey::expectTheWindowBackAndQuit(const QImage &editing, const DocumentLayout &layout)
{
    const QImage after = keep(QStringLiteral("after-escape"));
    EXPECT_LT(pixels::changedShare(editing, after, layout.storyboard), 0.05)
        << "the storyboard does not show the show again";
    const auto response = fileMenuResponse(layout, 5s);
    EXPECT_TRUE(response && *response < 1000ms) << "the document window does not answer a click on its menu";
    menuInDocument('f', -1); // File > Quit
    // Whether the show has unsaved changes depends on the journey, so a prompt is answered if it
    // comes and not missed if it does not.
    if (waitForPrompt(5s))
        answerDontSave();
    expectCleanExit();
}

bool Journey::fillsScreen(const QImage &screen, const QColor &colour)
{
    // Only the width is tested: a 16:9 picture can have black bars above and below it, and the
    // test picture's upper colour covers just half its height.
    return pixels::regionOf(screen, colour, {}, 48, 8).width() > Desktop::width * 9 / 10;
}

bool Journey::waitForTestPictureFullScreen(const QImage &editing, const QRect &menuBar, std::chrono::milliseconds limit)
{
    return waitUntil(
        [&] {
            const QImage screen = desktop->screenshot();
            // The colour alone could be met by a wide stage in the editing window. The strip where
            // the menu bar was must have changed too, by more than half.
            return fillsScreen(screen, pictureTop) && pixels::changedShare(editing, screen, menuBar) > 0.5;
        },
        limit, 200ms);
}

bool Journey::waitForYellowPictureFullScreen(std::chrono::milliseconds limit)
{
    return waitUntil(
        [&] {
            const QImage screen = desktop->screenshot();
            // While one slide gives way to the next, both colours may reach across the screen; the
            // wait goes on until the first slide's colour no longer does.
            return fillsScreen(screen, pictureYellow) && !fillsScreen(screen, pictureTop);
        },
        limit, 200ms);
}

// Unpacks one song from the shipped archive into the home folder, as if the music pack had been
// installed. It returns false if the archive cannot be opened, an entry cannot be copied, or
// nothing matches the name; files written before a failure stay.
bool Journey::installShippedSong(const QString &song)
{
    const QString archive =
        shippedContent(QStringLiteral(SLIDOVIA_PROGRAM)).filePath(QStringLiteral("archives/base-music-pack.zip"));
    int error = 0;
    // The deleter closes the archive on each way out, and the one for the entries below does the
    // same for them.
    const std::unique_ptr<zip_t, int (*)(zip_t *)> zip(
        zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error), zip_close);
    if (!zip)
        return false;
    const QString pack = QStringLiteral("Base Music Pack/");
    const QString target = home.filePath(QStringLiteral(".local/share/Slidovia/Snippets/Music/Cheerful/"));
    bool found = false;
    for (zip_uint64_t index = 0; index < zip_uint64_t(zip_get_num_entries(zip.get(), 0)); ++index) {
        const QString name = QString::fromUtf8(zip_get_name(zip.get(), index, 0));
        zip_stat_t stat;
        // The ".svs/" after the name keeps out songs whose names merely begin alike. Names ending
        // in a slash are folders, which mkpath creates as files need them. An entry without a
        // readable name becomes an empty string and is passed over here too.
        if (!name.startsWith(pack + song + QStringLiteral(".svs/")) || name.endsWith(u'/') ||
            zip_stat_index(zip.get(), index, 0, &stat) != 0)
            continue;
        QByteArray bytes(qsizetype(stat.size), '\0');
        const std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> entry(zip_fopen_index(zip.get(), index, 0),
                                                                       zip_fclose);
        if (!entry || zip_fread(entry.get(), bytes.data(), stat.size) != zip_int64_t(stat.size))
            return false;
        // Cutting off the pack's folder turns "Base Music Pack/Song.svs/Slideshow.plist" into
        // "Cheerful/Song.svs/Slideshow.plist" under the music folder.
        const QString path = target + name.mid(pack.size());
        QFile file(path);
        if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly) ||
            file.write(bytes) != bytes.size())
            return false;
        found = true;
    }
    return found;
}

QString Journey::mySnippetsFolder() const
{
    return home.filePath(QStringLiteral(".local/share/Slidovia/Snippets/MY-SNIPPETS"));
}

// Selects slides one and three of exactly three, leaving out the middle one, and saves them as a
// snippet. The cells must come from a current storyboard shot, since they are clicked at their
// centres.
std::optional<QString> Journey::saveFirstAndLastSlideAsSnippet(const std::vector<QRect> &cells, const QString &name)
{
    if (cells.size() != 3) {
        ADD_FAILURE() << "the storyboard shows " << cells.size() << " slides, not three";
        return std::nullopt;
    }
    desktop->click(cells[0].center());
    pause(300ms);
    desktop->clickHolding(QStringLiteral("ctrl"), cells[2].center(), 1);
    pause(500ms);
    keep(QStringLiteral("two-selected"));
    return saveAsSnippet(name, true);
}

std::optional<QString> Journey::saveAsSnippet(const QString &name, bool selectedSlides)
{
    const QDir mine(mySnippetsFolder());
    // The snippet's folder name is chosen by the program, so the new one is found by comparing the
    // listings from before and after.
    const QStringList before = mine.entryList({QStringLiteral("*.svs")}, QDir::Dirs | QDir::NoDotAndDotDot);
    // Quit and the three print commands stand below Save as Snippet… at the File menu's end.
    menuInDocument('f', -5);
    const auto sheet = desktop->waitForWindowTitled(QStringLiteral("Save Snippet"), 15s);
    if (!sheet) {
        ADD_FAILURE() << "the Save Snippet sheet does not open";
        return std::nullopt;
    }
    // The name field's caret blinks: the sheet never comes to rest while it has the keyboard.
    pause(1s);
    keep(QStringLiteral("sheet"));
    // The keyboard starts at the name; the save mode's menu stands before it.
    desktop->key(QStringLiteral("ctrl+a"));
    desktop->type(name);
    if (selectedSlides) {
        // One step back from the name field reaches the save mode's menu, whose last entry is
        // taken with End.
        desktop->key(QStringLiteral("shift+Tab"));
        desktop->key(QStringLiteral("End")); // the selected slides
    }
    pause(1s);
    keep(QStringLiteral("filled-in"));
    desktop->key(QStringLiteral("Return"));
    if (!desktop->waitForWindowGone(sheet->id, 10s)) {
        ADD_FAILURE() << "Return does not close the sheet";
        return std::nullopt;
    }

    QString snippet;
    const bool saved = waitUntil(
        [&] {
            QStringList found = mine.entryList({QStringLiteral("*.svs")}, QDir::Dirs | QDir::NoDotAndDotDot);
            for (const QString &old : before)
                found.removeAll(old);
            // The folder can exist before its contents do, hence the check for the plist inside.
            // Anything but exactly one new folder keeps the wait going.
            if (found.size() != 1 ||
                !QFileInfo::exists(mine.filePath(found.front()) + QStringLiteral("/Slideshow.plist")))
                return false;
            snippet = mine.filePath(found.front());
            return true;
        },
        20s);
    if (!saved) {
        ADD_FAILURE() << "no new snippet in " << mine.path().toStdString();
        return std::nullopt;
    }
    return snippet;
}

// Opens the audio tab, chooses Cheerful and returns the point to click for a song in the list. A
// null point means that no song was listed, which has then been reported already.
QPoint Journey::showCheerfulSongs(const TopLevel &window, const DocumentLayout &layout)
{
    const QPoint origin = window.geometry.topLeft();
    desktop->click(QPoint(origin.x() + 1448, layout.playPause.y()));
    pause(1s);
    // The sidebar begins where the stage pane ends: its width is what the window has beyond the
    // pane's 1314 pixels.
    const QRect objects(origin.x() + layout.stagePane.width(), origin.y() + 220,
                        window.geometry.width() - layout.stagePane.width(), 440);
    // Taken with the tab open but Cheerful not yet chosen, so that the songs themselves are the
    // change waited for.
    const QImage noSongs = desktop->screenshot();
    desktop->click(origin + QPoint(1456, 70));
    if (!waitUntil([&] { return pixels::changedShare(noSongs, desktop->screenshot(), objects) > 0.05; }, 20s)) {
        ADD_FAILURE() << "Cheerful lists no song";
        return {};
    }
    waitForRest(objects, 1s, 20s);
    keep(QStringLiteral("cheerful"));
    return origin + QPoint(1394, 306);
}

// Opens the sidebar's list of saved snippets and returns the area where they are shown, without
// waiting for any to appear.
QRect Journey::showMySnippets(const TopLevel &window, const DocumentLayout &layout)
{
    // The sidebar's tab buttons stand right of the buttons under the stage: Images, Videos, Audio, Snippets.
    const QPoint origin = window.geometry.topLeft();
    desktop->click(QPoint(origin.x() + 1502, layout.playPause.y()));
    pause(500ms);
    keep(QStringLiteral("snippets-tab"));
    desktop->click(origin + QPoint(1456, 52)); // MY-SNIPPETS, the one row under CUSTOM
    return QRect(origin.x() + layout.stagePane.width(), origin.y() + 230,
                 window.geometry.width() - layout.stagePane.width(), 440);
}

void Journey::answerDontSave()
{
    desktop->key(QStringLiteral("Tab"));
    desktop->key(QStringLiteral("space"));
}

QRect Journey::pictureOnStage(const QImage &screen, const DocumentLayout &layout) const
{
    return pixels::regionOf(screen, pictureTop, layout.stagePane) |
           pixels::regionOf(screen, pictureBottom, layout.stagePane) |
           pixels::regionOf(screen, pictureCorner, layout.stagePane);
}

QRect Journey::waitForPictureOnStage(const DocumentLayout &layout, std::chrono::milliseconds limit)
{
    // Holds the result of the latest look, also when the limit runs out. Callers test the width
    // again: over 200 means found, anything else that the picture never showed at that size.
    QRect picture;
    waitUntil(
        [&] {
            picture = pictureOnStage(desktop->screenshot(), layout);
            return picture.width() > 200;
        },
        limit, 200ms);
    return picture;
}

// Finds the slides in a screenshot of the storyboard by colour, without knowing their number or
// width. It first works out the background, then marks the columns that hold a tile's panel, and
// last joins neighbouring columns into cells, returned from left to right.
std::vector<QRect> Journey::storyboardCells(const QImage &screen, const DocumentLayout &layout) const
{
    // Columns that hold anything but the storyboard's background, in runs.
    const QRect area = layout.storyboard.adjusted(0, 4, 0, -4);
    // The background is the colour most of the storyboard has.
    QHash<QRgb, int> counts;
    // Every seventh pixel in both directions is enough to find the commonest colour.
    for (int y = area.top(); y <= area.bottom(); y += 7)
        for (int x = area.left(); x <= area.right(); x += 7)
            ++counts[screen.pixel(x, y)];
    // Zero is a fully transparent black that does not occur among the counted opaque pixels, so
    // its count is 0 and the first colour visited replaces it.
    QRgb background = 0;
    for (auto count = counts.cbegin(); count != counts.cend(); ++count) {
        if (count.value() > counts.value(background))
            background = count.key();
    }
    // The playhead's tile lays a faint white (dark scheme) or black (light scheme) tint over its column: that
    // is background too.
    const auto tinted = [&](QRgb towards) {
        // A background grey of 32 becomes 54 under the white tint and 29 under the black one. The
        // first is 22 away in each channel, 66 in all, which the tolerance of 40 would not cover;
        // hence the separate entries.
        const auto mix = [](int b, int t) { return int(std::lround(0.9 * b + 0.1 * t)); };
        return qRgb(mix(qRed(background), qRed(towards)), mix(qGreen(background), qGreen(towards)),
                    mix(qBlue(background), qBlue(towards)));
    };
    const QRgb backgrounds[] = {background, tinted(qRgb(255, 255, 255)), tinted(qRgb(0, 0, 0))};
    // The three channel differences are added up: 13 in each makes 39 and still counts as the same
    // colour, 14 in each makes 42 and does not.
    const auto near = [](QRgb p, QRgb b) {
        return std::abs(qRed(p) - qRed(b)) + std::abs(qGreen(p) - qGreen(b)) + std::abs(qBlue(p) - qBlue(b)) <= 40;
    };
    // A tile's panel runs down the column for 30 pixels and more; the small marks between tiles (a slide's
    // number, its transition) are shorter and part no tiles.
    const auto differs = [&](int x) {
        int run = 0;
        for (int y = area.top(); y <= area.bottom(); y += 3) {
            const QRgb p = screen.pixel(x, y);
            const bool other =
                std::none_of(std::begin(backgrounds), std::end(backgrounds), [&](QRgb b) { return near(p, b); });
            run = other ? run + 1 : 0;
            // Ten samples in a row, three pixels apart, span 28 pixels. A single background sample
            // sets the run back to 0, so short marks above one another do not add up to a panel.
            if (run >= 10)
                return true;
        }
        return false;
    };
    // The faint divider at each tile's trailing edge runs down the column too, but is at most two pixels
    // wide: such thin runs are no panel.
    std::vector<bool> contentAt(size_t(area.width() + 2), false);
    for (int x = area.left(); x <= area.right(); ++x)
        contentAt[size_t(x - area.left())] = differs(x);
    for (size_t x = 0; x < contentAt.size();) {
        size_t end = x;
        while (end < contentAt.size() && contentAt[end])
            ++end;
        // A run covers [x, end): a divider in columns 300 and 301 has length 2 and is wiped out,
        // while one of length 3 stays.
        if (end > x && end - x <= 2)
            std::fill(contentAt.begin() + qsizetype(x), contentAt.begin() + qsizetype(end), false);
        // Goes past the run just handled, or one column on when there was none, so the loop always
        // advances.
        x = end > x ? end : x + 1;
    }
    // A cell is a run of such columns: a panel filled edge to edge, apart from its neighbours by a gap.
    std::vector<QRect> cells;
    int runStart = -1, lastContent = -100;
    for (int x = area.left(); x <= area.right() + 1; ++x) {
        const bool content = contentAt[size_t(x - area.left())];
        if (content) {
            if (runStart < 0)
                runStart = x;
            // Up to three blank columns inside a panel are bridged: content at 100 and again at
            // 104 is one cell, while a fourth blank column closes it.
            lastContent = x;
        } else if (runStart >= 0 && x - lastContent > 3) {
            // A cell has to be at least nine columns wide: 100 to 108 is kept, 100 to 107 is
            // dropped.
            if (lastContent - runStart >= 8)
                cells.emplace_back(QPoint(runStart, area.top()), QPoint(lastContent, area.bottom()));
            runStart = -1;
        }
    }
    return cells;
}

// Leaves the submenu open for the caller to go on with the arrow keys. It sets no focus itself, so
// the document window must already have the keyboard.
void Journey::openSlideshowInsertSubmenu()
{
    desktop->key(QStringLiteral("alt+s"));
    pause(500ms);
    desktop->key(QStringLiteral("Down"));
    desktop->key(QStringLiteral("Right"));
    pause(300ms);
}

void writeBeeps(const QString &path, double seconds)
{
    constexpr int rate = 44100;
    // One channel, and as many frames as fit into `seconds` at this rate.
    bench::writeWav(path, rate, 1, int(seconds * rate), [](int frame, int) {
        const double t = double(frame) / rate;
        // A 1000 Hz tone sounds for the first 0.1 s of each half second, which makes a steady 120
        // beats a minute: t = 0.55 leaves 0.05 and sounds, t = 0.7 leaves 0.2 and is silent. The
        // peak of 20000 stays within 16 bits.
        return int16_t(std::fmod(t, 0.5) < 0.1 ? 20000.0 * std::sin(2.0 * M_PI * 1000.0 * t) : 0.0);
    });
}

QRect sharingForwardButton(const TopLevel &sheet)
{
    return QRect(sheet.geometry.right() - 106, sheet.geometry.bottom() - 48, 86, 26);
}

std::optional<TopLevel> Journey::openAudioMarkerAssistant(unsigned long documentId)
{
    // Counted up from the menu's end, which wraps round and skips what is off: with a song selected only Map
    // Assistant… and Record Narration… stand below it.
    menuInDocument('s', -3);
    const auto sheet = waitForTopLevel(
        [&](const TopLevel &top) {
            // The bounds on the height, with the width and the id, pick the assistant out from
            // other windows that may be open.
            return top.id != documentId && top.geometry.width() >= 1000 && top.geometry.height() >= 400 &&
                   top.geometry.height() <= 700;
        },
        15s);
    if (!sheet || !waitForRest(sheet->geometry, 1s, 20s))
        return std::nullopt;
    keep(QStringLiteral("assistant"));
    return sheet;
}

std::optional<QImage> Journey::analyseInAssistant(const TopLevel &sheet)
{
    const QRect area = sheet.geometry;
    const QPoint automatic(area.center().x() - 41, area.bottom() - 193);
    desktop->click(automatic);
    pause(1500ms);
    keep(QStringLiteral("automatic"));
    desktop->click(automatic + QPoint(142, 30)); // Analyze, right of the tempo field
    // waitForRest is content after one calm second, so an analysis that shows no progress for that
    // long would pass as finished. The fixed pause gives it time to get going.
    pause(4s);
    if (!waitForRest(area, 1s, 20s))
        return std::nullopt;
    return keep(QStringLiteral("analysed"));
}

QPoint Journey::assistantOk(const TopLevel &sheet)
{
    // A margin of 20 and half the button's size, 36 across and 10 down: a sheet whose right edge
    // is at 1000 and bottom edge at 700 has OK at (944, 670).
    return QPoint(sheet.geometry.right() - 20 - 36, sheet.geometry.bottom() - 20 - 10);
}

QPoint Journey::assistantCancel(const TopLevel &sheet)
{
    // One button's width and the gap between them, 72 + 12 = 84, to the left of OK.
    return assistantOk(sheet) - QPoint(72 + 12, 0);
}

// Goes down the Slideshow menu by keys to a submenu and up in it by `upsFromEnd` steps. Unlike
// menuInDocument it neither sets the focus nor counts from a known window, so the document window
// must have the keyboard.
void Journey::chooseSlideshowMatch(int upsFromEnd)
{
    desktop->key(QStringLiteral("alt+s"));
    pause(500ms);
    for (int step = 0; step < 8; ++step)
        desktop->key(QStringLiteral("Down"));
    desktop->key(QStringLiteral("Right"));
    pause(400ms);
    for (int step = 0; step < upsFromEnd; ++step)
        desktop->key(QStringLiteral("Up"));
    pause(300ms);
    keep(QStringLiteral("menu-match"));
    desktop->key(QStringLiteral("Return"));
}

// Walks the Custom Movie assistant from its options through the save panel and the rendering to
// its last page. True means that the movie exists and the assistant has closed. The order of the
// Tab presses is the order of the fields: width, height, pixel aspect ratio, rate.
bool Journey::shareCustomMovie(const QString &moviePath, QSize size, const QString &rate)
{
    menuInDocument('a', -1); // Share > Custom Movie… (the last item)
    const auto sheet = desktop->waitForWindowTitled(QStringLiteral("Custom Movie"), 20s);
    if (!sheet)
        return false;
    pause(800ms);
    // Selecting everything first makes the typed value replace the field's preset one instead of
    // being added to it.
    const auto typeField = [&](const QString &text) {
        desktop->key(QStringLiteral("ctrl+a"));
        desktop->type(text);
        pause(300ms);
    };
    desktop->key(QStringLiteral("Tab"));
    typeField(QString::number(size.width()));
    desktop->key(QStringLiteral("Tab"));
    typeField(QString::number(size.height()));
    desktop->key(QStringLiteral("Tab")); // the pixel aspect ratio stays 1
    pause(300ms);
    desktop->key(QStringLiteral("Tab"));
    desktop->type(rate);
    pause(500ms);
    keep(QStringLiteral("custom-movie-options"));
    desktop->key(QStringLiteral("Return"));
    if (!chooseInFileDialog(*desktop, QStringLiteral("Choose Destination"), moviePath))
        return false;
    pause(500ms);
    // The save panel had the keyboard until now; without the focus back on the sheet, Return would
    // not reach the render page.
    desktop->focus(*sheet);
    desktop->key(QStringLiteral("Return"));
    if (!waitUntil([&] { return QFile::exists(moviePath); }, 180s, 500ms))
        return false;
    // The finish page comes a moment after the movie is in place; Return on the render page is lost.
    if (!waitUntil([&] { return lightPixels(desktop->screenshot(), sharingForwardButton(*sheet)) > 40; }, 30s, 200ms))
        return false;
    desktop->focus(*sheet);
    desktop->key(QStringLiteral("Return")); // Done
    return desktop->waitForWindowGone(sheet->id, 10s);
}

bool Journey::insertAudioFromMenu(const QString &path)
{
    openSlideshowInsertSubmenu();
    for (int step = 0; step < 4; ++step)
        desktop->key(QStringLiteral("Down"));
    pause(200ms);
    keep(QStringLiteral("menu-insert-audio"));
    desktop->key(QStringLiteral("Return"));
    return chooseInFileDialog(*desktop, QStringLiteral("Open"), path);
}

// Waits until the storyboard shows `count` cells or the limit is over. It returns what it finds
// either way, so the caller must compare the size itself.
std::vector<QRect> Journey::waitForStoryboardCells(const DocumentLayout &layout, size_t count, const QString &name,
                                                   std::chrono::milliseconds limit, QImage *kept)
{
    // A storyboard that stands still for a moment may still be building (its items come in groups, and a
    // busy machine can hold the program up between them): counted again until the count is right.
    QElapsedTimer waited;
    waited.start();
    std::vector<QRect> cells;
    do {
        // Each wait for rest takes only what is left of the whole wait.
        waitForRest(layout.storyboard, 800ms,
                    std::max(std::chrono::milliseconds(1000), limit - std::chrono::milliseconds(waited.elapsed())));
        // A wrong count starts another wait for rest. That wait is given at least 1000 ms, which
        // leaves room for its 800 ms of calm but can carry the whole a little past the limit.
        cells = storyboardCells(desktop->screenshot(), layout);
    } while (cells.size() != count && waited.elapsed() < limit.count());
    // The cells are counted once more on the shot that is kept, so that the returned rectangles,
    // the stored picture and `kept` all show the same moment.
    const QImage screen = keep(name);
    if (kept)
        *kept = screen;
    return storyboardCells(screen, layout);
}

std::optional<TopLevel> Journey::createShortShowOfOnePicture(const QString &title)
{
    QDir().mkpath(home.filePath(QStringLiteral(".config/Slidovia")));
    QFile preferences(home.filePath(QStringLiteral(".config/Slidovia/Slidovia.ini")));
    if (!preferences.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "the preferences cannot be written";
        return std::nullopt;
    }
    preferences.write("[General]\nSVSlideObject-duration=1.5\n");
    // Closed before start(), so that the settings are on disk when the program reads them.
    preferences.close();
    start();
    const auto window = createShow(title);
    if (!window) {
        ADD_FAILURE() << "no document window after Create";
        return std::nullopt;
    }
    const QString picture = workPath(QStringLiteral("photo.jpg"));
    // The ".jpg" ending selects the noisy JPEG form of the test picture.
    writeTestPicture(picture, {960, 540});
    if (!insertImages({picture})) {
        ADD_FAILURE() << "the file dialog did not take the picture";
        return std::nullopt;
    }
    if (waitForPictureOnStage(DocumentLayout(*window)).width() <= 200) {
        ADD_FAILURE() << "the picture does not show on the stage";
        return std::nullopt;
    }
    return window;
}

// Opens the narration popover and finds its record button by colour. `before` must be a shot of
// the same screen without the popover, because the popover is searched for in what has changed
// since.
std::optional<Journey::NarrationPopover> Journey::openNarrationPopover(const QImage &before)
{
    // The popover's own panel colour.
    const QColor panel(0x2b, 0x2b, 0x2e);
    menuInDocument('s', -1); // Slideshow > Record Narration… (Locate Missing Files… below it is disabled)
    // The popover is what came on the screen in its panel colour.
    const QRect screenArea(0, 0, Desktop::width, Desktop::height);
    const auto findPopover = [&](const QImage &screen) {
        return pixels::regionOf(screen, panel, pixels::changedRegion(before, screen, screenArea), 1, 2);
    };
    NarrationPopover popover;
    if (!waitUntil(
            [&] {
                popover.area = findPopover(desktop->screenshot());
                return popover.area.width() > 250 && popover.area.height() > 120;
            },
            10s, 200ms)) {
        ADD_FAILURE() << "no popover opens";
        return std::nullopt;
    }
    if (!waitForRest(popover.area, 500ms, 10s)) {
        ADD_FAILURE() << "the popover does not come to rest";
        return std::nullopt;
    }
    popover.opened = keep(QStringLiteral("popover"));
    // Measured again on the shot that is kept, so that the area and the pixels read below belong
    // together.
    popover.area = findPopover(popover.opened);
    const QRect &area = popover.area;
    const int x = area.left() + area.width() / 6;
    int bottom = -1;
    // Scans one column upwards from the popover's foot to its middle. The first pixel not in the
    // panel's colour is the button's bottom, and the next panel pixel above it ends the button.
    // Other pixels from y = 280 up to 251 and panel at 250 give a button at 251 with a height of
    // 30. Just its vertical extent is measured; its width is taken to be the popover's.
    for (int y = area.bottom() - 2; y > area.top() + area.height() / 2 && popover.record.isEmpty(); --y) {
        const bool isPanel = pixels::near(popover.opened.pixel(x, y), panel, 8);
        if (!isPanel && bottom < 0)
            bottom = y;
        if (isPanel && bottom >= 0)
            popover.record = QRect(area.left(), y + 1, area.width(), bottom - y);
    }
    // Covers both a button never found, whose rectangle has height 0, and a thin line mistaken for
    // one.
    if (popover.record.height() <= 10) {
        ADD_FAILURE() << "no record button in the popover " << area.x() << "," << area.y();
        return std::nullopt;
    }
    return popover;
}

// True once `area` has looked the same for `calm`. The limit must be longer than `calm`, or the
// wait cannot succeed. An area that has not begun to change yet also counts as at rest.
bool Journey::waitForRest(const QRect &area, std::chrono::milliseconds calm, std::chrono::milliseconds limit)
{
    QImage last = desktop->screenshot();
    QElapsedTimer still;
    still.start();
    return waitUntil(
        [&] {
            const QImage now = desktop->screenshot();
            if (pixels::changedShare(last, now, area, 10) > 0) {
                // The reference shot is replaced only when a change is seen. A slow drift is thus
                // measured against the same shot until it shows, instead of slipping through in
                // small steps.
                last = now;
                still.restart();
            }
            return still.elapsed() >= calm.count();
        },
        limit, 250ms);
}

// Measures the time from asking for the focus to seeing the File menu open, screenshots included,
// so it is an upper bound on the program's own delay. Nullopt means that the menu did not open
// within the limit.
std::optional<std::chrono::milliseconds> Journey::fileMenuResponse(const DocumentLayout &layout,
                                                                   std::chrono::milliseconds limit)
{
    const QImage before = desktop->screenshot();
    QElapsedTimer timer;
    timer.start();
    if (document)
        desktop->focus(*document);
    desktop->click(layout.fileMenu);
    const bool opened = waitUntil(
        [&] { return pixels::changedShare(before, desktop->screenshot(), layout.menuDrop) > 0.5; }, limit, 20ms);
    // Read before the menu is closed again, which would otherwise be counted in.
    const auto elapsed = std::chrono::milliseconds(timer.elapsed());
    desktop->key(QStringLiteral("Escape"));
    // Waits for the menu to disappear, so that the next click or comparison does not meet it half
    // closed.
    waitUntil([&] { return pixels::changedShare(before, desktop->screenshot(), layout.menuDrop) < 0.2; }, 5s);
    if (!opened)
        return std::nullopt;
    return elapsed;
}

// Tells whether Alt+F opens the File menu. The focus is left as it is, so the caller decides which
// window gets the keys.
bool Journey::fileMenuByMnemonic(const DocumentLayout &layout)
{
    const QImage before = desktop->screenshot();
    desktop->key(QStringLiteral("alt+f"));
    const bool opened =
        waitUntil([&] { return pixels::changedShare(before, desktop->screenshot(), layout.menuDrop) > 0.5; }, 3s);
    keep(QStringLiteral("alt-f"));
    // Escape is sent only to a menu that did open; otherwise it would go to the window itself.
    if (opened) {
        desktop->key(QStringLiteral("Escape"));
        waitUntil([&] { return pixels::changedShare(before, desktop->screenshot(), layout.menuDrop) < 0.2; }, 5s);
    }
    return opened;
}

} // namespace journey
