#include "Journey.h"

#include "support/TestSupport.h"

#include <QFile>
#include <algorithm>

using namespace journey;

namespace {

const QColor routeRed(255, 0, 0);

// Places in the Options tab, on the 1600 × 1000 desktop, the document window filling it. With the Slide and
// Transition sections collapsed and the Route Style group open, the group's rows lie at fixed places:
namespace collapsed {
const QPoint styleMenu(1484, 435);
const QPoint dashedItem(1466, 501);
const QPoint widthField(1530, 468);
const QPoint actionMenu(1580, 356);
const QPoint copyItem(1523, 374);
} // namespace collapsed
// With the Slide and Transition sections open (as they open again for another slide):
namespace expanded {
const QPoint slideSection(1365, 58);
const QPoint transitionSection(1392, 294);
const QPoint routeStyleGroup(1386, 616);
const QPoint actionMenu(1567, 616);
const QPoint pasteItem(1509, 657);
} // namespace expanded
// The second slide in the storyboard. The stage shows a map's slide, animated, at its start on the left (the
// layer is chosen there) and at its end on the right, where the whole route is drawn.
const QPoint secondSlide(175, 841);
const QPoint startFrame(328, 380);
const QRect endFrame(QPoint(730, 240), QPoint(1240, 520));

// What the saved package holds of each map layer's route line: its style number and width, in order.
std::vector<std::pair<qint64, double>> savedLines(const QString &packagePath)
{
    std::vector<std::pair<qint64, double>> lines;
    for (const PackageContents::Slide &slide : PackageContents::read(packagePath).slides) {
        for (const PackageContents::Layer &layer : slide.layers) {
            if (layer.lineStyle >= 0)
                lines.emplace_back(layer.lineStyle, layer.lineWidth);
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// How the route line looks in the area, column by column between its first and last red column: the share
// of those columns that hold red (a dashed line leaves gaps) and the median count of red pixels in the ones
// that do (the line's thickness, as steep as the route runs).
struct RouteLook {
    double coverage = 0;
    int thickness = 0;
};

RouteLook routeLook(const QImage &image, const QRect &area)
{
    std::vector<int> columns;
    for (int x = area.left(); x <= area.right(); ++x) {
        int red = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            red += pixels::near(image.pixel(x, y), routeRed, 100);
        columns.push_back(red);
    }
    const auto first = std::find_if(columns.begin(), columns.end(), [](int red) { return red > 0; });
    const auto last = std::find_if(columns.rbegin(), columns.rend(), [](int red) { return red > 0; }).base();
    if (first >= last)
        return {};
    std::vector<int> filled;
    std::copy_if(first, last, std::back_inserter(filled), [](int red) { return red > 0; });
    std::nth_element(filled.begin(), filled.begin() + long(filled.size() / 2), filled.end());
    return {double(filled.size()) / double(last - first), filled[filled.size() / 2]};
}

} // namespace

// A user makes two maps with the same track as their routes, gives the route of one a dashed line 30
// pixels wide in the Options tab's Map section, copies its Route Style from the group's menu, chooses the
// other map and pastes there: its route is drawn dashed and wide too, and the saved show holds both lines
// so. Undo gives the second map its thin solid line back, which the show saved again holds.
TEST_F(Journey, MapOptionsCopyTheRouteStyleOntoAnotherMap)
{
    const QString packagePath = workPath(QStringLiteral("Routes.svs"));
    const QString track = testsupport::testDataPath(QStringLiteral("journeys/paris-to-berlin.gpx"));
    ASSERT_TRUE(QFile::exists(track));
    QImage editing;
    const auto window = createOnePictureShow(QStringLiteral("Routes"), editing);
    ASSERT_TRUE(window);
    ASSERT_EQ(window->geometry.topLeft(), QPoint(0, 19)) << "the window is not where the places are measured";
    const DocumentLayout layout(*window);
    const unsigned long documentId = window->id;

    // A new map through the map assistant: the track imported as its route in the route mode, then OK.
    const auto makeMap = [&](int number) {
        makeMapWithTrack(layout, documentId, track, size_t(number) + 1, QStringLiteral("map-%1").arg(number));
    };
    ASSERT_NO_FATAL_FAILURE(makeMap(1));
    // Nothing selected, the assistant makes a new map again.
    desktop->click(layout.emptyStageMargin);
    pause(600ms);
    ASSERT_NO_FATAL_FAILURE(makeMap(2));

    // ---- The first map's line, 30 pixels dashed, copied ----
    desktop->click(QPoint(window->geometry.width() - 44, 735)); // the Options tab
    pause(800ms);
    desktop->click(startFrame);
    pause(1000ms);
    keep(QStringLiteral("map-selected"));
    desktop->click(expanded::routeStyleGroup);
    pause(600ms);
    desktop->click(expanded::transitionSection);
    pause(600ms);
    desktop->click(expanded::slideSection);
    pause(1000ms);
    const QImage opened = keep(QStringLiteral("route-style-open"));
    desktop->doubleClick(collapsed::widthField);
    desktop->key(QStringLiteral("ctrl+a"));
    desktop->type(QStringLiteral("30"));
    desktop->key(QStringLiteral("Return"));
    pause(800ms);
    desktop->click(collapsed::styleMenu);
    pause(800ms);
    keep(QStringLiteral("style-menu"));
    desktop->click(collapsed::dashedItem);
    pause(800ms);
    const QImage styled = keep(QStringLiteral("styled"));
    EXPECT_GT(pixels::changedShare(opened, styled, QRect(1340, 420, 220, 60)), 0.02)
        << "the group does not show the new style and width";
    desktop->click(collapsed::actionMenu);
    pause(800ms);
    keep(QStringLiteral("copy-menu"));
    desktop->click(collapsed::copyItem);
    pause(600ms);

    // ---- Pasted onto the second map ----
    desktop->click(secondSlide);
    ASSERT_TRUE(waitForRest(layout.stageCanvas, 1s, 20s));
    desktop->click(startFrame);
    ASSERT_TRUE(waitForRest(layout.stageCanvas, 1s, 20s));
    const QImage before = keep(QStringLiteral("other-selected"));
    const RouteLook thin = routeLook(before, endFrame);
    EXPECT_GT(thin.coverage, 0.95) << "the second map's route is not drawn whole";
    desktop->click(expanded::actionMenu);
    pause(800ms);
    keep(QStringLiteral("paste-menu"));
    desktop->click(expanded::pasteItem);
    ASSERT_TRUE(waitForRest(layout.stageCanvas, 1s, 20s));
    const QImage pasted = keep(QStringLiteral("pasted"));
    const RouteLook wide = routeLook(pasted, endFrame);
    EXPECT_LT(wide.coverage, 0.9) << "the pasted route is not dashed";
    EXPECT_GT(wide.thickness, thin.thickness * 3 / 2)
        << "the pasted route is not wider: " << wide.thickness << " pixels against " << thin.thickness;

    ASSERT_TRUE(save(packagePath));
    const std::vector<std::pair<qint64, double>> both{{2, 30.0}, {2, 30.0}};
    EXPECT_EQ(savedLines(packagePath), both) << "the saved maps do not both have the copied line";

    // ---- Undo ----
    keyInDocument(QStringLiteral("ctrl+z"));
    ASSERT_TRUE(waitForRest(layout.stageCanvas, 1s, 20s));
    const QImage undone = keep(QStringLiteral("undone"));
    const RouteLook back = routeLook(undone, endFrame);
    EXPECT_GT(back.coverage, 0.95) << "Undo does not give the route its solid line back";
    EXPECT_EQ(back.thickness, thin.thickness) << "Undo does not give the route its width back";
    ASSERT_TRUE(save(packagePath));
    const std::vector<std::pair<qint64, double>> one{{0, 16.0}, {2, 30.0}};
    EXPECT_EQ(savedLines(packagePath), one) << "after Undo the second map's line is not as it was";

    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(5s))
        answerDontSave();
    expectCleanExit();
}
