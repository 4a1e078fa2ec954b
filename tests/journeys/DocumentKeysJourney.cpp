#include "Journey.h"
#include "PackageContents.h"

#include <QDir>
#include <QFile>
#include <QImage>

using namespace journey;

namespace {

// Whether two shots of the area differ at all, as a selection's handles moving from one layer to another do.
bool differ(const QImage &a, const QImage &b, const QRect &area)
{
    return pixels::changedShare(a, b, area) > 0.0005;
}

} // namespace

// The arrows step through the show wherever the keyboard is in the document window: with a slide chosen in
// the storyboard Right goes on to the yellow slide, which the storyboard then selects, and Left back; after a
// click on the stage beside the picture the same; and Down and Up step from a new title to the picture under
// it and back.
TEST_F(Journey, TheArrowsStepThroughSlidesAndLayersWhereverTheKeyboardIs)
{
    QImage editing;
    const auto window = createPictureAndYellowShow(editing);
    ASSERT_TRUE(window);
    const DocumentLayout layout(*window);
    // The yellow slide fills the stage (the stage's small yellow marks of analysed pictures do not).
    const auto showsYellow = [&](const QImage &screen) {
        const QRect yellow = pixels::regionOf(screen, pictureYellow, layout.stageCanvas);
        return yellow.width() > 200 && yellow.height() > 150;
    };
    const auto showsTestPicture = [&](const QImage &screen) {
        return pictureOnStage(screen, layout).width() > 200 && !showsYellow(screen);
    };
    const std::vector<QRect> cells = waitForStoryboardCells(layout, 2, QStringLiteral("opened"));
    ASSERT_EQ(cells.size(), 2u);

    const struct {
        const char *where;
        QPoint click;
    } places[] = {{"storyboard", cells.front().center()}, {"stage", layout.emptyStageMargin}};
    for (const auto &place : places) {
        SCOPED_TRACE(place.where);
        desktop->click(place.click);
        ASSERT_TRUE(waitUntil([&] { return showsTestPicture(desktop->screenshot()); }, 10s, 100ms));
        ASSERT_TRUE(waitForRest(layout.storyboard, 800ms, 10s));
        const QImage chosen = desktop->screenshot();
        desktop->key(QStringLiteral("Right"));
        EXPECT_TRUE(waitUntil([&] { return showsYellow(desktop->screenshot()); }, 5s, 100ms))
            << "Right does not go on to the next slide";
        ASSERT_TRUE(waitForRest(layout.storyboard, 800ms, 10s));
        const QImage right = keep(QStringLiteral("right-from-") + QLatin1String(place.where));
        // The storyboard's selection goes along: the second slide's tile takes the selection's colour.
        EXPECT_GT(pixels::changedShare(chosen, right, cells.back()), 0.2) << "Right leaves the storyboard's selection";
        desktop->key(QStringLiteral("Left"));
        EXPECT_TRUE(waitUntil([&] { return showsTestPicture(desktop->screenshot()); }, 5s, 100ms))
            << "Left does not go back to the first slide";
        keep(QStringLiteral("left-from-") + QLatin1String(place.where));
    }

    // A title on the first slide, selected as it comes; the keyboard stays on the stage.
    desktop->click(layout.addText);
    const QRect startStage(layout.stageCanvas.topLeft(),
                           QSize(layout.stageCanvas.width() / 2, layout.stageCanvas.height()));
    ASSERT_TRUE(waitUntil([&] { return differ(editing, desktop->screenshot(), startStage); }, 10s, 100ms));
    ASSERT_TRUE(waitForRest(layout.stagePane, 1s, 10s));
    const QImage titleSelected = keep(QStringLiteral("title-added"));
    desktop->key(QStringLiteral("Down"));
    EXPECT_TRUE(waitUntil([&] { return differ(titleSelected, desktop->screenshot(), startStage); }, 5s, 100ms))
        << "Down does not select the picture under the title";
    ASSERT_TRUE(waitForRest(layout.stagePane, 1s, 10s));
    keep(QStringLiteral("down"));
    desktop->key(QStringLiteral("Up"));
    EXPECT_TRUE(waitUntil([&] { return !differ(titleSelected, desktop->screenshot(), startStage); }, 5s, 100ms))
        << "Up does not select the title again";
    keep(QStringLiteral("up"));

    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(5s))
        answerDontSave();
    expectCleanExit();
}

// Chapter 7 of the tutorial: the picture is dragged on the start stage, then on the finish stage, and Space
// plays the slide at once, with the stage keeping the keyboard; Space (set to pause) pauses it and plays it
// on again, and Escape ends the preview. The saved show holds the drags.
TEST_F(Journey, SpacePlaysAndPausesAfterLayersWereDraggedOnTheStage)
{
    const QString settings = home.path() + QStringLiteral("/.config/Slidovia");
    ASSERT_TRUE(QDir().mkpath(settings));
    QFile preferences(settings + QStringLiteral("/Slidovia.ini"));
    ASSERT_TRUE(preferences.open(QIODevice::WriteOnly));
    preferences.write("spaceKeyBehavior=1\n"); // Space pauses the preview rather than stopping it
    preferences.close();
    QImage editing;
    const auto window = createOnePictureShow(QStringLiteral("Lanterns"), editing);
    ASSERT_TRUE(window);
    const DocumentLayout layout(*window);
    const int middle = layout.stagePane.center().x();
    DocumentLayout startSide = layout, finishSide = layout;
    startSide.stagePane.setRight(middle);
    finishSide.stagePane.setLeft(middle + 1);
    const QRect start = pictureOnStage(editing, startSide) & layout.stageCanvas;
    const QRect finish = pictureOnStage(editing, finishSide) & layout.stageCanvas;
    ASSERT_GT(start.width(), 200) << "the picture does not show on the start stage";
    ASSERT_GT(finish.width(), 200) << "the picture does not show on the finish stage";
    desktop->drag(start.center(), start.center() + QPoint(-60, 30));
    pause(800ms);
    desktop->drag(finish.center(), finish.center() + QPoint(60, -30));
    ASSERT_TRUE(waitForRest(layout.stagePane, 1s, 10s));
    const QImage dragged = keep(QStringLiteral("dragged"));
    ASSERT_TRUE(differ(editing, dragged, start)) << "the drags do not move the picture";

    // The preview shows the slide on one stage in place of the two.
    const auto previewing = [&] {
        return pixels::changedShare(dragged, desktop->screenshot(), layout.stageCanvas) > 0.2;
    };
    desktop->key(QStringLiteral("space"));
    ASSERT_TRUE(waitUntil(previewing, 10s, 100ms)) << "Space does not play the slide";
    keep(QStringLiteral("playing"));
    // The picture moves while it plays, and stands still once Space has paused it.
    const auto moving = [&] {
        const QImage before = desktop->screenshot();
        pause(400ms);
        return pixels::changedShare(before, desktop->screenshot(), layout.stageCanvas) > 0.001;
    };
    EXPECT_TRUE(waitUntil(moving, 5s, 0ms)) << "the preview does not play";
    desktop->key(QStringLiteral("space"));
    EXPECT_TRUE(waitForRest(layout.stageCanvas, 1500ms, 5s)) << "Space does not pause the preview";
    EXPECT_TRUE(previewing()) << "Space ends the preview instead of pausing it";
    keep(QStringLiteral("paused"));
    desktop->key(QStringLiteral("space"));
    EXPECT_TRUE(waitUntil(moving, 5s, 0ms)) << "Space does not play on";
    desktop->key(QStringLiteral("Escape"));
    EXPECT_TRUE(waitUntil(
        [&] { return pixels::changedShare(dragged, desktop->screenshot(), layout.stageCanvas) < 0.02; }, 10s, 200ms))
        << "Escape does not end the preview";
    keep(QStringLiteral("stopped"));

    const QString packagePath = workPath(QStringLiteral("Lanterns.svs"));
    ASSERT_TRUE(save(packagePath));
    menuInDocument('f', -1); // File > Quit
    EXPECT_FALSE(waitForPrompt(2s)) << "quitting a show just saved asks about changes";
    expectCleanExit();
    const auto contents = PackageContents::read(packagePath);
    ASSERT_EQ(contents.slides.size(), 1u);
    ASSERT_EQ(contents.slides.front().layers.size(), 1u);
    const PackageContents::Layer &picture = contents.slides.front().layers.front();
    EXPECT_GT(std::abs(picture.position.x() - contents.settings.width / 2.0), 20) << "the first drag was not kept";
}
