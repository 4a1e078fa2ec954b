#include "Journey.h"
#include "PackageContents.h"
#include "support/SoundRecording.h"

#include <QDir>
#include <QImage>

using namespace journey;

// A folder of three photos added in the Pictures tab of the sidebar, one photo dragged from there onto the
// stage, undone and redone, saved: the package holds the layer.
TEST_F(Journey, PhotoDraggedFromTheMediaBrowserOntoTheStage)
{
    const QString packagePath = workPath(QStringLiteral("Browsing.svs"));
    ASSERT_NO_FATAL_FAILURE(makeShow(packagePath, 1));
    // The desktop's Pictures folder is an empty one of the journey's, so that nothing of the machine shows.
    const QString pictures = workPath(QStringLiteral("Pictures"));
    ASSERT_TRUE(QDir().mkpath(pictures));
    qputenv("XDG_PICTURES_DIR", QFile::encodeName(pictures));
    const QString holiday = workPath(QStringLiteral("Holiday"));
    ASSERT_TRUE(QDir().mkpath(holiday));
    const struct {
        const char *name;
        QColor colour;
    } photos[] = {
        {"Beach.png", QColor(255, 0, 255)}, {"Dunes.png", QColor(0, 255, 255)}, {"Pier.png", QColor(255, 128, 0)}};
    for (const auto &photo : photos) {
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(photo.colour);
        ASSERT_TRUE(picture.save(holiday + u'/' + QLatin1String(photo.name), "PNG"));
    }

    start({packagePath});
    const auto window = waitForDocumentWindow();
    qunsetenv("XDG_PICTURES_DIR");
    ASSERT_TRUE(window) << "the package does not open";
    const DocumentLayout layout(*window);
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    // The sidebar right of the stage shows the Images tab: its list of libraries and folders on top.
    const QPoint origin = window->geometry.topLeft();
    const QRect sidebar(origin + QPoint(layout.stagePane.width(), 19),
                        QSize(window->geometry.width() - layout.stagePane.width(), layout.stagePane.height()));
    const QPoint addFolder = origin + QPoint(1578, 82);
    const QPoint holidayRow = origin + QPoint(1456, 100);
    keep(QStringLiteral("opened"));

    desktop->click(addFolder);
    ASSERT_TRUE(chooseInFileDialog(*desktop, QStringLiteral("Add Folder"), holiday)) << "no folder chooser came";
    pause(800ms);
    keep(QStringLiteral("folder-added"));
    desktop->click(holidayRow);
    QRect beach;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QImage screen = desktop->screenshot();
            beach = pixels::regionOf(screen, photos[0].colour, sidebar);
            return beach.width() > 40 && pixels::regionOf(screen, photos[1].colour, sidebar).width() > 40 &&
                   pixels::regionOf(screen, photos[2].colour, sidebar).width() > 40;
        },
        20s))
        << "the folder's three photos do not show in the sidebar";
    keep(QStringLiteral("folder-shown"));

    desktop->drag(beach.center(), layout.stageCanvas.center(), 30);
    const auto beachOnStage = [&] {
        return pixels::regionOf(desktop->screenshot(), photos[0].colour, layout.stageCanvas).width() > 200;
    };
    ASSERT_TRUE(waitUntil(beachOnStage, 20s)) << "the dragged photo does not show on the stage";
    keep(QStringLiteral("dropped"));
    // The drop is one step: Undo takes the photo off the stage again and leaves the slide's own picture,
    // Redo puts it back.
    keyInDocument(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(waitUntil([&] { return !beachOnStage(); }, 10s)) << "Undo leaves the dropped photo on the stage";
    EXPECT_GT(waitForPictureOnStage(layout, 10s).width(), 200) << "Undo takes the slide's own picture too";
    keep(QStringLiteral("undone"));
    keyInDocument(QStringLiteral("ctrl+shift+z"));
    ASSERT_TRUE(waitUntil(beachOnStage, 10s)) << "Redo does not bring the dropped photo back";
    keep(QStringLiteral("redone"));
    ASSERT_TRUE(save(packagePath)) << "the show was not saved";
    menuInDocument('f', -1); // File > Quit
    EXPECT_FALSE(waitForPrompt(2s)) << "quitting a show just saved asks about changes";
    expectCleanExit();

    const auto contents = PackageContents::read(packagePath);
    ASSERT_EQ(contents.error, QString());
    ASSERT_EQ(contents.slides.size(), 1u) << "the drop made a slide of its own";
    EXPECT_EQ(contents.slides.front().layers.size(), 2u) << "the saved slide does not hold the dragged photo";
}

// Two slides saved as a snippet show in the sidebar's Snippets tab under MY-SNIPPETS, drawn as a snippet that
// fits the show (not dimmed); Quick Look on it opens the preview panel paused on the snippet's first slide,
// whose play button plays it, and the space key closes the panel again.
TEST_F(Journey, SavedSnippetIsListedAndPlaysInQuickLook)
{
    const QString packagePath = workPath(QStringLiteral("Coast.svs"));
    ASSERT_NO_FATAL_FAILURE(makeShow(packagePath, 3));

    start({packagePath});
    const auto window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the package does not open";
    const DocumentLayout layout(*window);
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    const auto cells = waitForStoryboardCells(layout, 3, QStringLiteral("opened"), 30s);
    const std::optional<QString> snippet = saveFirstAndLastSlideAsSnippet(cells, QStringLiteral("Two Slides"));
    ASSERT_TRUE(snippet);

    // The snippet's cell shows its first slide, the test picture; a snippet that does not fit the show is
    // drawn faded, and its red and blue would not be near the picture's own.
    const QRect objects = showMySnippets(*window, layout);
    QRect cell;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QImage screen = desktop->screenshot();
            cell = pixels::regionOf(screen, pictureTop, objects, 32) |
                   pixels::regionOf(screen, pictureBottom, objects, 32);
            return cell.width() > 40 && showsTestPictureUpright(screen, objects);
        },
        20s))
        << "MY-SNIPPETS does not list the snippet drawn as one that fits the show";
    keep(QStringLiteral("snippet-listed"));

    // Quick Look from the selected cell: the space key opens the preview panel, titled with the snippet's
    // name; its play button, in the middle of the toolbar along the panel's bottom, plays the snippet from its
    // first slide, the test picture.
    desktop->click(cell.center());
    pause(300ms);
    desktop->key(QStringLiteral("space"));
    const auto panel = desktop->waitForWindowTitled(QStringLiteral("two-slides-"), 15s);
    ASSERT_TRUE(panel) << "Quick Look opens no preview panel";
    // Its stage, above the panel's toolbar, shows the snippet's first slide at once, paused: the time code
    // along the bottom stands still until the snippet is played.
    const QRect panelStage = panel->geometry.adjusted(0, 0, 0, -32);
    const QRect toolbar(panel->geometry.left(), panel->geometry.bottom() - 31, panel->geometry.width(), 32);
    EXPECT_TRUE(waitUntil([&] { return bool(showsTestPictureUpright(desktop->screenshot(), panelStage)); }, 20s))
        << "the preview panel does not show the snippet's first slide: "
        << showsTestPictureUpright(desktop->screenshot(), panelStage).message();
    pause(1s);
    const QImage opened = keep(QStringLiteral("quick-look-opened"));
    pause(2s);
    EXPECT_LT(pixels::changedShare(opened, desktop->screenshot(), toolbar), 0.002)
        << "the preview panel plays the snippet by itself";
    desktop->click(QPoint(panel->geometry.center().x(), panel->geometry.bottom() - 16));
    EXPECT_TRUE(waitUntil([&] { return pixels::changedShare(opened, desktop->screenshot(), toolbar) > 0.002; }, 10s))
        << "the play button does not play the snippet";
    EXPECT_TRUE(showsTestPictureUpright(desktop->screenshot(), panelStage)) << "it plays from its first slide";
    keep(QStringLiteral("quick-look"));
    desktop->key(QStringLiteral("space"));
    EXPECT_TRUE(desktop->waitForWindowGone(panel->id, 10s)) << "the space key does not close the preview panel";
    keep(QStringLiteral("quick-look-closed"));

    menuInDocument('f', -1); // File > Quit
    // Choosing slides is no change of the show; should the program ask all the same, nothing is kept.
    if (waitForPrompt(3s))
        answerDontSave();
    expectCleanExit();
}

// The floating Media Browser window, switched to Audio and moved, stays open while the program quits; the
// next start brings it back with the Audio type and the same frame.
TEST_F(Journey, MediaBrowserWindowReturnsWithItsTypeAndFrame)
{
    const QString packagePath = workPath(QStringLiteral("Browser.svs"));
    ASSERT_NO_FATAL_FAILURE(makeShow(packagePath, 1));

    start({packagePath});
    auto window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the package does not open";
    ASSERT_GT(waitForPictureOnStage(DocumentLayout(*window)).width(), 200);
    menuInDocument('w', -2); // Window > Media Browser, above Playback Diagnostics
    auto browser = desktop->waitForWindowTitled(QStringLiteral("Media Browser"), 15s);
    ASSERT_TRUE(browser) << "Window > Media Browser opens no window";
    pause(800ms);
    const QImage images = keep(QStringLiteral("browser-opened"));
    const QRect opened = browser->geometry;
    // The type buttons stand in a row at the top left: Images, Videos, Audio, Snippets.
    desktop->click(browser->geometry.topLeft() + QPoint(54 * 2 + 27, 25));
    pause(500ms);
    keep(QStringLiteral("audio-chosen"));
    // Moved by its title bar, so that the frame it returns with is not the one it first had.
    const QPoint titleBar(browser->frame.center().x(),
                          browser->frame.top() + (browser->geometry.top() - browser->frame.top()) / 2);
    desktop->drag(titleBar, titleBar + QPoint(-180, 90), 12);
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto moved = waitForTopLevel([&](const TopLevel &w) { return w.id == browser->id; }, 1s);
            if (!moved || moved->geometry.topLeft() == browser->geometry.topLeft())
                return false;
            browser = moved;
            return true;
        },
        10s))
        << "the browser window does not move by its title bar";
    pause(500ms);
    const QRect frame = browser->geometry;
    const QImage audio = keep(QStringLiteral("moved"));

    menuInDocument('f', -1); // File > Quit
    expectCleanExit();
    program.reset();

    start({packagePath});
    window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the package does not open the second time";
    const auto back = desktop->waitForWindowTitled(QStringLiteral("Media Browser"), 15s);
    ASSERT_TRUE(back) << "the browser window does not return";
    pause(800ms);
    keep(QStringLiteral("returned"));
    EXPECT_LE(std::abs(back->geometry.x() - frame.x()), 4) << back->geometry.x() << " against " << frame.x();
    EXPECT_LE(std::abs(back->geometry.y() - frame.y()), 4) << back->geometry.y() << " against " << frame.y();
    EXPECT_LE(std::abs(back->geometry.width() - frame.width()), 4);
    EXPECT_LE(std::abs(back->geometry.height() - frame.height()), 4);
    // The opened show may stand in front of it: Window > Media Browser brings it forward. Its type buttons
    // and library list then look as they did with Audio chosen before the quit, not as with Images.
    menuInDocument('w', -2);
    pause(800ms);
    const QImage front = keep(QStringLiteral("returned-in-front"));
    const auto typePart = [](const QImage &screen, const QRect &geometry) {
        return screen.copy(QRect(geometry.topLeft(), QSize(230, 120)));
    };
    const QRect part(QPoint(0, 0), QSize(230, 120));
    EXPECT_LT(pixels::changedShare(typePart(audio, frame), typePart(front, back->geometry), part), 0.02)
        << "the browser does not return with the Audio type";
    EXPECT_GT(pixels::changedShare(typePart(images, opened), typePart(front, back->geometry), part), 0.005)
        << "the Images type and the Audio type look the same";

    menuInDocument('f', -1); // File > Quit
    expectCleanExit();
}

// Window > Media Browser opens the browser over the show; clicks on the show's stage, its storyboard and its
// menu bar go to the show, and the browser stays above it, as a floating panel does.
TEST_F(Journey, TheMediaBrowserStaysAboveItsShowWhenTheShowIsClicked)
{
    const QString packagePath = workPath(QStringLiteral("Floating.svs"));
    ASSERT_NO_FATAL_FAILURE(makeShow(packagePath, 1));
    start({packagePath});
    const auto window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the package does not open";
    const DocumentLayout layout(*window);
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    menuInDocument('w', -2); // Window > Media Browser, above Playback Diagnostics
    const auto browser = desktop->waitForWindowTitled(QStringLiteral("Media Browser"), 15s);
    ASSERT_TRUE(browser) << "Window > Media Browser opens no window";
    ASSERT_TRUE(waitForRest(browser->frame, 1s, 10s));
    const QImage opened = keep(QStringLiteral("browser-opened"));
    // Places of the show that the browser, centred on the screen, leaves free.
    const QPoint stageMargin = layout.emptyStageMargin;
    ASSERT_FALSE(browser->frame.contains(stageMargin));
    ASSERT_FALSE(browser->frame.contains(layout.fileMenu));
    const struct {
        const char *name;
        QPoint where;
    } clicks[] = {{"stage-clicked", stageMargin},
                  {"storyboard-clicked", QPoint(layout.storyboard.right() - 20, layout.storyboard.center().y())},
                  {"menu-bar-clicked", layout.fileMenu}};
    for (const auto &click : clicks) {
        desktop->click(click.where);
        pause(800ms);
        const QImage after = keep(QString::fromLatin1(click.name));
        if (QLatin1String(click.name) == QLatin1String("menu-bar-clicked"))
            desktop->key(QStringLiteral("Escape"));
        EXPECT_LT(pixels::changedShare(opened, after, browser->frame), 0.05)
            << click.name << ": the show stands in front of the browser";
        pause(500ms);
    }
    menuInDocument('f', -1); // File > Quit
    expectCleanExit();
}

// A shipped song, a music snippet among the Audio tab's Cheerful songs, on a desktop with speakers of its own:
// Quick Look (Space) on it in the sidebar opens a window over the show titled with the song's name, not its
// package's inner file, with the song's transport; the song is heard until Space closes the window, and then
// it is silent. The floating Media Browser's Audio type does the same.
TEST_F(Journey, AMusicSnippetIsHeardUnderItsTitleInQuickLook)
{
    const testsupport::PrivateSoundServer sound;
    ASSERT_TRUE(sound.ready()) << "the sound server of the desktop does not answer";
    programEnvironment = sound.environment();
    ASSERT_TRUE(installShippedSong(QStringLiteral("Bright Day")));
    QImage editing;
    const auto window = createOnePictureShow(QStringLiteral("Meadow"), editing);
    ASSERT_TRUE(window);
    const DocumentLayout layout(*window);

    // Space on the selected song, the browser over `over` having the keys: the Quick Look window, heard.
    const auto quickLookHears = [&](const TopLevel &over, const QString &name) {
        testsupport::SpeakerRecording recording(sound.environment());
        ASSERT_TRUE(recording.recording());
        desktop->key(QStringLiteral("space"));
        const auto look = desktop->waitForWindowTitled(QStringLiteral("Bright Day"), 15s);
        if (!look) {
            const auto titles = desktop->topLevels();
            ADD_FAILURE() << "no Quick Look window titled with the song; the last window is titled \""
                          << titles.back().title.toStdString() << "\"";
            return;
        }
        pause(2s);
        const QImage screen = keep(name);
        recording.stop();
        EXPECT_LT((look->geometry.center() - over.geometry.center()).manhattanLength(), 120)
            << "the window does not stand over the browser it came from, but at " << look->geometry.x() << ","
            << look->geometry.y();
        // The song's sign in the program's blue, and its transport along the bottom: the button, the time
        // slider and the time in light marks.
        EXPECT_GT(pixels::regionOf(screen, QColor(40, 140, 240), look->geometry).width(), 40)
            << "the window shows nothing of the song";
        const QRect transport(look->geometry.left(), look->geometry.bottom() - 40, look->geometry.width(), 40);
        EXPECT_GT(lightPixels(screen, transport), 40) << "the window has no transport";
        const double heard = recording.level(0.5, recording.seconds());
        EXPECT_GT(heard, 0.01) << "the song is not heard (level " << heard << ")";

        desktop->key(QStringLiteral("space"));
        EXPECT_TRUE(desktop->waitForWindowGone(look->id, 10s)) << "Space does not close the Quick Look window";
        pause(300ms);
        testsupport::SpeakerRecording after(sound.environment());
        ASSERT_TRUE(after.recording());
        pause(1500ms);
        after.stop();
        EXPECT_LT(after.level(0.0, after.seconds()), 0.002) << "the song goes on after its window closed";
    };

    // The Audio tab, its Cheerful songs: the one song's cell, chosen.
    const QPoint song = showCheerfulSongs(*window, layout);
    ASSERT_FALSE(song.isNull());
    desktop->click(song);
    pause(300ms);
    ASSERT_NO_FATAL_FAILURE(quickLookHears(*window, QStringLiteral("sidebar-quick-look")));

    // Window > Media Browser, its Audio type, Cheerful and the song.
    menuInDocument('w', -2);
    const auto browser = desktop->waitForWindowTitled(QStringLiteral("Media Browser"), 15s);
    ASSERT_TRUE(browser) << "Window > Media Browser opens no window";
    pause(800ms);
    const QPoint corner = browser->geometry.topLeft();
    desktop->click(corner + QPoint(54 * 2 + 27, 25));
    pause(800ms);
    // The song's cell: its play sign on the program's blue.
    const QRect grid(corner + QPoint(240, 20), QSize(browser->geometry.width() - 260, 300));
    desktop->click(corner + QPoint(129, 103));
    ASSERT_TRUE(waitUntil(
        [&] { return pixels::regionOf(desktop->screenshot(), QColor(40, 140, 240), grid, 16).width() > 60; }, 20s))
        << "the browser's Cheerful lists no song";
    ASSERT_TRUE(waitForRest(grid, 1s, 20s));
    desktop->click(corner + QPoint(345, 80));
    pause(300ms);
    ASSERT_NO_FATAL_FAILURE(quickLookHears(*browser, QStringLiteral("browser-quick-look")));

    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(3s))
        answerDontSave();
    expectCleanExit();
}
