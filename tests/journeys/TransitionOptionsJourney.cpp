#include "Journey.h"
#include "PackageContents.h"

using namespace journey;

namespace {

// How many pixels of the area differ clearly between two screenshots.
int changedPixels(const QImage &before, const QImage &after, QRect area)
{
    int changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb a = before.pixel(x, y);
            const QRgb b = after.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 60)
                ++changed;
        }
    }
    return changed;
}

} // namespace

// Two transitions chosen on the storyboard get a new duration and a new type in the sidebar's transition
// section: both change in the saved show, the section shows the new type's rows while the storyboard's labels
// stay, and Undo takes back one edit at a time.
TEST_F(Journey, TransitionsAreEditedInTheSidebarAndUndoneOneEditAtATime)
{
    const QString packagePath = workPath(QStringLiteral("Transitions.svs"));
    ASSERT_NO_FATAL_FAILURE(makeShow(packagePath, 3));
    start({packagePath});
    const auto window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the package does not open";
    const DocumentLayout layout(*window);
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    const auto cells = waitForStoryboardCells(layout, 3, QStringLiteral("opened"), 30s);
    ASSERT_EQ(cells.size(), 3u) << "the storyboard does not show the three slides";
    const PackageContents made = PackageContents::read(packagePath);
    ASSERT_TRUE(made.error.isEmpty()) << made.error.toStdString();
    ASSERT_EQ(made.slides.size(), 3u);
    const qint64 madeType = made.slides[1].transitionType;
    const double madeDuration = made.slides[1].transitionDuration;
    ASSERT_NE(madeType, 7) << "the show starts with cubes";
    ASSERT_NE(madeDuration, 2.5);

    // The Options tab; then the markers of the transitions into the second and third slides, on the slides'
    // left edges, the second with Ctrl held.
    desktop->click(window->geometry.topLeft() + QPoint(window->geometry.width() - 44, 716));
    pause(800ms);
    const QPoint second(cells[1].left(), cells[1].center().y());
    const QPoint third(cells[2].left(), cells[2].center().y());
    desktop->click(second);
    pause(800ms);
    desktop->clickHolding(QStringLiteral("ctrl"), third, 1);
    ASSERT_TRUE(waitForRest(layout.storyboard, 800ms, 10s));
    const QImage chosen = keep(QStringLiteral("two-transitions-chosen"));

    // The transition section is the second of the sidebar, its rows Type and Duration while the two are
    // dissolves; the places are those of the window's layout at 1600 × 1000.
    const QPoint origin = window->geometry.topLeft();
    // Below the slide section's rows, its Effects row among them.
    const int belowSlide = 32;
    const QPoint typeButton = origin + QPoint(1495, 277 + belowSlide);
    const QPoint durationField = origin + QPoint(1564, 310 + belowSlide);
    desktop->click(durationField);
    pause(300ms);
    desktop->key(QStringLiteral("ctrl+a"));
    desktop->type(QStringLiteral("2.5"));
    desktop->key(QStringLiteral("Return"));
    pause(800ms);
    keep(QStringLiteral("duration-set"));

    // The type menu, with the keys: the thirteenth type down the list is the cube.
    desktop->click(typeButton);
    pause(600ms);
    for (int step = 0; step < 13; ++step)
        desktop->key(QStringLiteral("Down"));
    pause(200ms);
    keep(QStringLiteral("type-menu"));
    desktop->key(QStringLiteral("Return"));
    ASSERT_TRUE(waitForRest(layout.storyboard, 800ms, 10s));
    const QImage cubes = keep(QStringLiteral("cubes"));
    // The cube's rows show at once: its direction row below the duration, where the image section began.
    const QRect belowDuration(origin + QPoint(1330, 345 + belowSlide), QSize(260, 26));
    EXPECT_GT(changedPixels(chosen, cubes, belowDuration), 40) << "the section does not show the cube's rows";
    // The storyboard's labels (the slides' durations) and markers are those of before: the edits change the
    // transitions alone.
    const QRect labels(layout.storyboard.left(), cells[0].bottom() + 1,
                       cells[2].right() + 40 - layout.storyboard.left(),
                       layout.storyboard.bottom() - cells[0].bottom() - 1);
    EXPECT_LT(changedPixels(chosen, cubes, labels), 10) << "the storyboard's labels changed";

    const auto savedNow = [&](const QString &step) {
        EXPECT_TRUE(save(packagePath)) << step.toStdString();
        const PackageContents saved = PackageContents::read(packagePath);
        EXPECT_TRUE(saved.error.isEmpty()) << saved.error.toStdString();
        EXPECT_EQ(saved.slides.size(), 3u) << step.toStdString();
        return saved;
    };
    PackageContents saved = savedNow(QStringLiteral("edited"));
    ASSERT_EQ(saved.slides.size(), 3u);
    for (const int slide : {1, 2}) {
        EXPECT_EQ(saved.slides[slide].transitionType, 7) << "slide " << slide;
        EXPECT_DOUBLE_EQ(saved.slides[slide].transitionDuration, 2.5) << "slide " << slide;
    }
    EXPECT_EQ(saved.slides[0].transitionType, made.slides[0].transitionType);
    EXPECT_DOUBLE_EQ(saved.slides[0].transitionDuration, made.slides[0].transitionDuration);

    // Edit > Undo, the menu's first item, once for the type and once for the duration.
    menuInDocument('e', 0);
    ASSERT_TRUE(waitForRest(layout.storyboard, 800ms, 10s));
    const QImage typeUndone = keep(QStringLiteral("type-undone"));
    EXPECT_LT(changedPixels(chosen, typeUndone, belowDuration), 40) << "the cube's rows stay after Undo";
    saved = savedNow(QStringLiteral("type undone"));
    ASSERT_EQ(saved.slides.size(), 3u);
    for (const int slide : {1, 2}) {
        EXPECT_EQ(saved.slides[slide].transitionType, madeType) << "slide " << slide;
        EXPECT_DOUBLE_EQ(saved.slides[slide].transitionDuration, 2.5) << "slide " << slide;
    }
    menuInDocument('e', 0);
    pause(800ms);
    keep(QStringLiteral("duration-undone"));
    saved = savedNow(QStringLiteral("duration undone"));
    ASSERT_EQ(saved.slides.size(), 3u);
    for (const int slide : {1, 2}) {
        EXPECT_EQ(saved.slides[slide].transitionType, madeType) << "slide " << slide;
        EXPECT_DOUBLE_EQ(saved.slides[slide].transitionDuration, madeDuration) << "slide " << slide;
    }

    menuInDocument('f', -1); // File > Quit
    expectCleanExit();
}
