#include "Journey.h"
#include "PackageContents.h"

#include <QDir>
#include <QFile>

using namespace journey;

namespace {

// The tab buttons sit side by side in the middle of the sheet's bar, 48 points high: their centres, from
// the sheet's top left corner, for General, Info, Guides and Advanced.
constexpr int kTabY = 24;
constexpr int kTabX[] = {191, 264, 335, 408};

// How many pixels of the area differ between the two pictures by more than `tolerance` in a channel.
int changedPixels(const QImage &before, const QImage &after, const QRect &area, int tolerance)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += pixels::near(before.pixel(x, y), QColor(after.pixel(x, y)), tolerance) ? 0 : 1;
    return count;
}

// The stage's guides are drawn faintly over the layers: a few levels of each channel.
constexpr int kGuideTolerance = 2;

} // namespace

// A show of one picture: Slideshow Settings… opens the sheet; on Advanced the show is set to loop, on Info it
// gets a title, on Guides the guide assistant makes a grid of 3 × 2 cells; OK applies it all as one step.
// The saved package holds the values and the guides, which the editing stage now shows; Undo and a second
// save bring the show back as it was.
TEST_F(Journey, TheSettingsSheetAppliesLoopTitleAndGuidesAsOneStep)
{
    const QString packagePath = workPath(QStringLiteral("Meadow.svs"));
    ASSERT_NO_FATAL_FAILURE(makeShow(packagePath, 1));
    const PackageContents::Settings made = PackageContents::read(packagePath).settings;
    ASSERT_FALSE(made.loops);
    ASSERT_TRUE(made.horizontalGuides.empty());

    {
        // The stage shows its grid all the time, made of the show's custom guides.
        // Written as lines of their own, as the journeys' other stored values are, so that those still join them.
        const QString folder = home.filePath(QStringLiteral(".config/Slidovia"));
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile settings(folder + QStringLiteral("/Slidovia.ini"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Append));
        settings.write("gridType=2\nshowGrid=1\n");
    }
    start({packagePath});
    auto window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the package does not open";
    const DocumentLayout layout(*window);
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    ASSERT_TRUE(waitForRest(window->geometry, 1s, 20s));
    const QImage plain = keep(QStringLiteral("opened"));

    keyInDocument(QStringLiteral("ctrl+shift+comma"));
    const auto sheet = desktop->waitForWindowTitled(QStringLiteral("Slideshow Settings"), 15s);
    ASSERT_TRUE(sheet) << "Slideshow Settings… opens no sheet";
    EXPECT_EQ(sheet->geometry.width(), 600);
    ASSERT_TRUE(waitForRest(sheet->geometry, 500ms, 10s));
    keep(QStringLiteral("general"));
    const QPoint origin = sheet->geometry.topLeft();

    desktop->click(origin + QPoint(kTabX[3], kTabY)); // Advanced
    ASSERT_TRUE(waitForRest(sheet->geometry, 500ms, 10s));
    keep(QStringLiteral("advanced"));
    desktop->click(origin + QPoint(128, 151)); // Loop
    pause(300ms);
    keep(QStringLiteral("looped"));

    desktop->click(origin + QPoint(kTabX[1], kTabY)); // Info
    ASSERT_TRUE(waitForRest(sheet->geometry, 500ms, 10s));
    desktop->click(origin + QPoint(347, 93)); // Title
    pause(300ms);
    desktop->key(QStringLiteral("ctrl+a"));
    desktop->type(QStringLiteral("Meadow Days"));
    keep(QStringLiteral("titled"));

    desktop->click(origin + QPoint(kTabX[2], kTabY)); // Guides
    ASSERT_TRUE(waitForRest(sheet->geometry, 500ms, 10s));
    desktop->click(origin + QPoint(518, 104)); // Assistant…
    const auto assistant = desktop->waitForWindowTitled(QStringLiteral("Guide Grid"), 10s);
    ASSERT_TRUE(assistant) << "Assistant… opens no guide assistant";
    // Its first field, the columns, has the keyboard with its text selected.
    pause(800ms);
    desktop->type(QStringLiteral("3"));
    desktop->key(QStringLiteral("Tab"));
    desktop->key(QStringLiteral("ctrl+a"));
    desktop->type(QStringLiteral("2"));
    keep(QStringLiteral("assistant"));
    desktop->key(QStringLiteral("Return")); // the assistant's OK
    ASSERT_TRUE(desktop->waitForWindowGone(assistant->id, 10s)) << "Return does not close the guide assistant";
    ASSERT_TRUE(waitForRest(sheet->geometry, 500ms, 10s));
    keep(QStringLiteral("guides"));

    desktop->key(QStringLiteral("Return")); // the sheet's OK
    ASSERT_TRUE(desktop->waitForWindowGone(sheet->id, 10s)) << "Return does not close the settings sheet";
    ASSERT_TRUE(waitForRest(layout.stageCanvas, 1s, 20s));
    const QImage applied = keep(QStringLiteral("applied"));
    EXPECT_GT(changedPixels(plain, applied, layout.stageCanvas, kGuideTolerance), 400) << "the stage shows no guides";
    EXPECT_TRUE(showsTestPictureUpright(applied, pictureOnStage(applied, layout)));

    ASSERT_TRUE(save(packagePath));
    const PackageContents::Settings saved = PackageContents::read(packagePath).settings;
    EXPECT_TRUE(saved.loops);
    EXPECT_EQ(saved.title, QStringLiteral("Meadow Days"));
    // Three columns and two rows, 60 pixels from the edges and from each other: each cell's two edges.
    EXPECT_EQ(saved.horizontalGuides.size(), 6u);
    EXPECT_EQ(saved.verticalGuides.size(), 4u);
    if (saved.horizontalGuides.size() == 6u) {
        EXPECT_NEAR(saved.horizontalGuides.front(), -1920.0 + 60.0, 1e-6);
        EXPECT_NEAR(saved.horizontalGuides.back(), 1920.0 - 60.0, 1e-6);
    }
    EXPECT_EQ(saved.width, made.width);
    EXPECT_EQ(saved.height, made.height);

    keyInDocument(QStringLiteral("ctrl+z"));
    ASSERT_TRUE(waitForRest(layout.stageCanvas, 1s, 20s));
    const QImage undone = keep(QStringLiteral("undone"));
    EXPECT_LT(changedPixels(plain, undone, layout.stageCanvas, kGuideTolerance), 200)
        << "Undo leaves guides on the stage";
    ASSERT_TRUE(save(packagePath));
    const PackageContents::Settings restored = PackageContents::read(packagePath).settings;
    EXPECT_EQ(restored.loops, made.loops);
    EXPECT_EQ(restored.title, made.title);
    EXPECT_TRUE(restored.horizontalGuides.empty());
    EXPECT_TRUE(restored.verticalGuides.empty());

    menuInDocument('f', -1); // File > Quit
    expectCleanExit();
}

namespace {

// The test picture on the left (start) stage.
QRect pictureOnStartStage(const QImage &screen, const DocumentLayout &layout)
{
    QRect left = layout.stagePane;
    left.setWidth(left.width() / 2);
    return pixels::regionOf(screen, pictureTop, left) | pixels::regionOf(screen, pictureBottom, left) |
           pixels::regionOf(screen, pictureCorner, left);
}

} // namespace

// A 16:9 show of one picture that fills its stage: in the settings sheet the format becomes 9:16 and the
// resize letterbox; OK turns the stage upright, with the picture across its width at 0.5625 of its size.
// Undo brings both back.
TEST_F(Journey, ANewStageFormatInTheSettingsSheetRefitsThePicture)
{
    const QString packagePath = workPath(QStringLiteral("Upright.svs"));
    ASSERT_NO_FATAL_FAILURE(makeShow(packagePath, 1));
    const PackageContents made = PackageContents::read(packagePath);
    ASSERT_EQ(made.slides.size(), 1u);
    ASSERT_EQ(made.slides.front().layers.size(), 1u);
    ASSERT_EQ(made.settings.width, 3840);

    start({packagePath});
    auto window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the package does not open";
    const DocumentLayout layout(*window);
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    ASSERT_TRUE(waitForRest(window->geometry, 1s, 20s));
    const QRect wide = pictureOnStartStage(keep(QStringLiteral("opened")), layout);
    ASSERT_GT(wide.width(), 200);

    keyInDocument(QStringLiteral("ctrl+shift+comma"));
    const auto sheet = desktop->waitForWindowTitled(QStringLiteral("Slideshow Settings"), 15s);
    ASSERT_TRUE(sheet) << "Slideshow Settings… opens no sheet";
    ASSERT_TRUE(waitForRest(sheet->geometry, 500ms, 10s));
    const QPoint origin = sheet->geometry.topLeft();
    // The format menu: 16:9, 3:2 and 4:3, then the upright formats under their heading.
    desktop->click(origin + QPoint(162, 93));
    pause(500ms);
    for (int down = 0; down < 3; ++down)
        desktop->key(QStringLiteral("Down"));
    desktop->key(QStringLiteral("Return"));
    pause(500ms);
    keep(QStringLiteral("format"));

    desktop->click(origin + QPoint(kTabX[3], kTabY)); // Advanced
    ASSERT_TRUE(waitForRest(sheet->geometry, 500ms, 10s));
    desktop->click(origin + QPoint(159, 93)); // the resize menu: None, Crop, Letterbox
    pause(800ms);
    keep(QStringLiteral("resize-menu"));
    desktop->click(origin + QPoint(176, 160)); // Letterbox
    pause(500ms);
    keep(QStringLiteral("letterbox"));
    desktop->key(QStringLiteral("Return")); // the sheet's OK
    ASSERT_TRUE(desktop->waitForWindowGone(sheet->id, 10s)) << "Return does not close the settings sheet";
    ASSERT_TRUE(waitForRest(layout.stagePane, 1s, 20s));
    const QRect upright = pictureOnStartStage(keep(QStringLiteral("upright")), layout);
    // The upright stage is as high as the wide one could be wide at most; the picture spans its width.
    EXPECT_LT(upright.width(), wide.width() * 6 / 10) << "the stage is not upright";
    EXPECT_NEAR(double(upright.width()) / std::max(1, upright.height()), 16.0 / 9.0, 0.1);

    ASSERT_TRUE(save(packagePath));
    const PackageContents refitted = PackageContents::read(packagePath);
    EXPECT_EQ(refitted.settings.width, 2160);
    EXPECT_EQ(refitted.settings.height, 3840);
    ASSERT_EQ(refitted.slides.size(), 1u);
    ASSERT_EQ(refitted.slides.front().layers.size(), 1u);
    EXPECT_NEAR(refitted.slides.front().layers.front().startZoom, made.slides.front().layers.front().startZoom * 0.5625,
                1e-6);
    EXPECT_NEAR(refitted.slides.front().layers.front().endZoom, made.slides.front().layers.front().endZoom * 0.5625,
                1e-6);

    keyInDocument(QStringLiteral("ctrl+z"));
    ASSERT_TRUE(waitForRest(layout.stagePane, 1s, 20s));
    const QRect back = pictureOnStartStage(keep(QStringLiteral("undone")), layout);
    EXPECT_NEAR(back.width(), wide.width(), 4) << "Undo does not bring the wide stage back";
    ASSERT_TRUE(save(packagePath));
    const PackageContents restored = PackageContents::read(packagePath);
    EXPECT_EQ(restored.settings.width, 3840);
    EXPECT_EQ(restored.settings.height, 2160);
    ASSERT_EQ(restored.slides.size(), 1u);
    ASSERT_EQ(restored.slides.front().layers.size(), 1u);
    EXPECT_NEAR(restored.slides.front().layers.front().startZoom, made.slides.front().layers.front().startZoom, 1e-6);

    menuInDocument('f', -1); // File > Quit
    expectCleanExit();
}
