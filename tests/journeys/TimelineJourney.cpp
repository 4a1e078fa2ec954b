#include "Journey.h"
#include "PackageContents.h"

#include <algorithm>

using namespace journey;

namespace {

constexpr int slideCount = 15;
constexpr double slideSeconds = 7.0; // fifteen of them: a show of 1:45

int grey(QRgb pixel)
{
    return (qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3;
}

// The right ends of the slide columns: each tile's divider is a line lighter than the tile after it, at the
// tile's last pixel; `y` runs through the tiles beneath the layer cells.
std::vector<int> columnEnds(const QImage &screen, const QRect &storyboard, int y)
{
    std::vector<int> ends;
    // The vertical scroll bar stands at the right.
    for (int x = storyboard.left(); x < storyboard.right() - 16; ++x)
        if (grey(screen.pixel(x, y)) - grey(screen.pixel(x + 1, y)) > 8)
            ends.push_back(x);
    return ends;
}

std::vector<double> durationsOf(const QString &packagePath)
{
    std::vector<double> durations;
    for (const auto &slide : PackageContents::read(packagePath).slides)
        durations.push_back(slide.duration);
    return durations;
}

} // namespace

// A show of fifteen slides lasting 1:45 in all, on the timeline: a slide is lengthened at its right edge in
// the strip of thumbnails, by a press in the strip's upper half (where the cell runs on over the next
// slide's transition) and again in its lower half; the status bar's total follows each. Edit > Undo takes
// each back as one step, and the total with it. At the scale slider's smallest scale the whole show then
// stands in the window.
TEST_F(Journey, ASlideIsLengthenedAtItsEdgeOnTheTimelineAndTheWholeShowFitsAtTheSmallestScale)
{
    const QString packagePath = workPath(QStringLiteral("Timeline.svs"));
    ASSERT_NO_FATAL_FAILURE(makeShow(packagePath, slideCount));
    ASSERT_TRUE(PackageContents::setSlideDurations(packagePath, slideSeconds));
    const std::vector<double> made = durationsOf(packagePath);
    ASSERT_EQ(made, std::vector<double>(slideCount, slideSeconds));

    start({packagePath});
    const auto window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the package does not open";
    const DocumentLayout layout(*window);
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 30s));
    keyInDocument(QStringLiteral("ctrl+alt+2"));
    // A slow program (under the sanitizers, on two cores) can rest a second before it takes the key: the
    // timeline is there once its columns' ends show.
    const int tileRow = layout.storyboard.top() + 127;
    waitUntil([&] { return columnEnds(desktop->screenshot(), layout.storyboard, tileRow).size() >= 2; }, 30s);
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    const QImage timeline = keep(QStringLiteral("timeline"));
    const std::vector<int> ends = columnEnds(timeline, layout.storyboard, tileRow);
    ASSERT_GE(ends.size(), 2u) << "no two columns' ends show on the timeline";
    // A column a slide long: points per second on the screen.
    const double perSecond = (ends[1] - ends[0]) / slideSeconds;
    ASSERT_GT(perSecond, 10.0);

    // A press at the edge in the upper half of the strip of thumbnails (where the thumbnails' red halves
    // run), dragged a second on: the slide grows, nothing moves.
    const QRect red = pixels::regionOf(timeline, pictureTop, layout.storyboard);
    ASSERT_GT(red.width(), 10) << "no thumbnail shows on the timeline";
    const QPoint upper(ends[0] - 1, red.center().y());
    desktop->drag(upper, upper + QPoint(int(std::lround(perSecond)), 0), 12);
    waitUntil([&] { return pixels::changedShare(timeline, desktop->screenshot(), layout.statusBar) > 0.0002; }, 10s);
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    const QImage fromUpper = keep(QStringLiteral("lengthened-from-the-upper-half"));
    EXPECT_GT(pixels::changedShare(timeline, fromUpper, layout.statusBar), 0.0002)
        << "a press at the edge in the strip's upper half does not lengthen the slide";
    ASSERT_TRUE(save(packagePath));
    const std::vector<double> once = durationsOf(packagePath);
    ASSERT_EQ(once.size(), made.size());
    EXPECT_NEAR(once[0], slideSeconds + 1.0, 0.3) << "the slide did not grow by the drag in the upper half";
    EXPECT_EQ(std::count(once.begin(), once.end(), slideSeconds), slideCount - 1)
        << "more than the dragged slide changed";

    // Then the slide's right edge in the lower half of the strip (where the thumbnails' blue halves run),
    // dragged a second on.
    const std::vector<int> endsNow = columnEnds(fromUpper, layout.storyboard, tileRow);
    ASSERT_FALSE(endsNow.empty());
    const QRect blue = pixels::regionOf(fromUpper, pictureBottom, layout.storyboard);
    const QPoint edge(endsNow[0] - 1, blue.center().y());
    desktop->drag(edge, edge + QPoint(int(std::lround(perSecond)), 0), 12);
    waitUntil([&] { return pixels::changedShare(fromUpper, desktop->screenshot(), layout.statusBar) > 0.0002; }, 10s);
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    const QImage lengthened = keep(QStringLiteral("lengthened"));
    EXPECT_GT(pixels::changedShare(fromUpper, lengthened, layout.statusBar), 0.0002)
        << "the status bar's total does not follow the slide's new duration";

    // The Edit menu names the step; it is kept to be looked at.
    const QPoint editMenu = layout.fileMenu + QPoint(38, 0);
    desktop->click(editMenu);
    ASSERT_TRUE(waitUntil(
        [&] {
            return pixels::changedShare(lengthened, desktop->screenshot(), layout.menuDrop.translated(38, 0)) > 0.3;
        },
        5s))
        << "the Edit menu does not open";
    keep(QStringLiteral("edit-menu"));
    desktop->key(QStringLiteral("Escape"));
    pause(300ms);

    ASSERT_TRUE(save(packagePath));
    const std::vector<double> dragged = durationsOf(packagePath);
    ASSERT_EQ(dragged.size(), made.size());
    EXPECT_NEAR(dragged[0], slideSeconds + 2.0, 0.5) << "the slide did not grow by the second drag";
    EXPECT_EQ(std::count(dragged.begin(), dragged.end(), slideSeconds), slideCount - 1)
        << "more than the dragged slide changed";

    keyInDocument(QStringLiteral("ctrl+z"));
    keyInDocument(QStringLiteral("ctrl+z"));
    waitUntil([&] { return pixels::changedShare(timeline, desktop->screenshot(), layout.statusBar) < 0.0001; }, 10s);
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    const QImage undone = keep(QStringLiteral("undone"));
    EXPECT_LT(pixels::changedShare(timeline, undone, layout.statusBar), 0.0001)
        << "after two Undos the status bar does not show the show's total as before";
    ASSERT_TRUE(save(packagePath));
    EXPECT_EQ(durationsOf(packagePath), made) << "two Undos do not give the slide its duration back";

    // The scale slider of the status bar to its smallest value: a click on it, then Home.
    desktop->click(window->geometry.topLeft() + QPoint(120, 966));
    pause(300ms);
    desktop->key(QStringLiteral("Home"));
    waitUntil(
        [&] { return columnEnds(desktop->screenshot(), layout.storyboard, tileRow).size() >= size_t(slideCount); },
        10s);
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    const QImage smallest = keep(QStringLiteral("smallest-scale"));
    // From the first thumbnail to the last, inside the window, and every column's end with them.
    const QRect thumbnails = pixels::regionOf(smallest, pictureTop, layout.storyboard);
    ASSERT_GT(thumbnails.width(), 10) << "no thumbnail shows at the smallest scale";
    EXPECT_GT(thumbnails.left(), layout.storyboard.left()) << "the show's start lies before the window";
    EXPECT_LT(thumbnails.right(), layout.storyboard.right() - 40) << "the show's end lies beyond the window";
    EXPECT_GE(columnEnds(smallest, layout.storyboard, tileRow).size(), size_t(slideCount))
        << "the ends of the show's columns do not all show";

    menuInDocument('f', -1); // File > Quit
    expectCleanExit();
}
