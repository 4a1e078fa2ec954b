#include "Journey.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QPainter>

using namespace journey;

namespace {

// Places in the Options tab, on the 1600 × 1000 desktop, the document window filling it.
const QPoint optionsTab(1556, 735);
const QPoint slideSection(1365, 58);
const QPoint transitionSection(1392, 294);
// With the Slide and Transition sections collapsed, the Map section's Route Head group:
const QPoint routeHeadGroup(1386, 324);
// The stage shows a map's slide, animated, at its start on the left (the layer is chosen there) and at its
// end on the right, where the whole route is drawn and the head stands at its end.
const QPoint startFrame(328, 380);
const QRect endFrame(QPoint(700, 215), QPoint(1275, 545));
// In the open Route Head group: the airplane of the head picker, its "…" for a picture of one's own, and a
// green of the tint palette below them that nothing
// else on a map is drawn in.
const QPoint airplane(1441, 382);
const QPoint ownPicture(1480, 559);
const QPoint greenTint(1445, 707);
const QColor tintGreen(42, 255, 67);

// How many pixels of the area are the tint's green.
int greenIn(const QImage &image, const QRect &area)
{
    int found = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            found += pixels::near(image.pixel(x, y), tintGreen, 40);
    return found;
}

} // namespace

// A user gives a map the airplane of the Route Head group, in a green of its tint palette: the airplane
// stands at the route's end on the editing stage, in the green as playback draws it, and flies along the
// route when the show plays full screen. Then a picture of the user's own, a blue square: the editing stage
// shows it at once at the route's end in the tint, as playback draws it.
TEST_F(Journey, BuiltInAndOwnRouteHeadsShowOnTheStageInTheirTintAndInPlayback)
{
    const QString track = testsupport::testDataPath(QStringLiteral("journeys/paris-to-berlin.gpx"));
    ASSERT_TRUE(QFile::exists(track));
    QImage editing;
    const auto window = createOnePictureShow(QStringLiteral("Heads"), editing);
    ASSERT_TRUE(window);
    ASSERT_EQ(window->geometry.topLeft(), QPoint(0, 19)) << "the window is not where the places are measured";
    const DocumentLayout layout(*window);
    const unsigned long documentId = window->id;

    ASSERT_NO_FATAL_FAILURE(makeMapWithTrack(layout, documentId, track, 2, QStringLiteral("map")));

    desktop->click(optionsTab);
    pause(800ms);
    desktop->click(startFrame);
    pause(1000ms);
    desktop->click(transitionSection);
    pause(600ms);
    desktop->click(slideSection);
    pause(1000ms);
    desktop->click(routeHeadGroup);
    pause(1000ms);
    const QImage opened = keep(QStringLiteral("route-head-open"));
    ASSERT_EQ(greenIn(opened, endFrame), 0) << "green on the map before it has a head";

    // ---- The airplane, tinted green ----
    desktop->click(airplane);
    pause(600ms);
    desktop->click(greenTint);
    ASSERT_TRUE(waitForRest(layout.stageCanvas, 1s, 20s));
    const QImage airplaneHead = keep(QStringLiteral("airplane"));
    const QRect drawn = pixels::changedRegion(opened, airplaneHead, endFrame);
    EXPECT_TRUE(drawn.width() > 8 && drawn.width() < 40 && drawn.height() > 8 && drawn.height() < 40)
        << "the airplane is not drawn at the route's end on the editing stage: " << drawn.width() << " x "
        << drawn.height();
    const int editingGreen = greenIn(airplaneHead, endFrame);
    EXPECT_GT(editingGreen, 40) << "the editing stage does not draw the airplane in the tint";

    // Played full screen, it flies along the route.
    ASSERT_TRUE(playFullScreenThroughTheAssistant()) << "Play Full Screen opens no playback assistant";
    const QRect screen(0, 0, Desktop::width, Desktop::height);
    const bool flies = waitUntil(
        [&] {
            const QImage shown = desktop->screenshot();
            return pixels::changedShare(airplaneHead, shown, layout.storyboard) > 0.5 && greenIn(shown, screen) > 150;
        },
        15s, 250ms);
    keep(QStringLiteral("airplane-playing"));
    EXPECT_TRUE(flies) << "the airplane is not drawn in playback";
    desktop->key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitUntil(
        [&] { return pixels::changedShare(airplaneHead, desktop->screenshot(), layout.storyboard) < 0.1; }, 15s));
    ASSERT_TRUE(waitForRest(layout.stageCanvas, 1s, 20s));

    // ---- A picture of the user's own: a blue square, drawn in the tint at once ----
    const QString square = workPath(QStringLiteral("Square.png"));
    {
        QImage picture(64, 64, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.fillRect(QRect(8, 8, 48, 48), QColor(0, 0, 255));
        painter.end();
        ASSERT_TRUE(picture.save(square));
    }
    desktop->click(ownPicture);
    ASSERT_TRUE(chooseInFileDialog(*desktop, QStringLiteral("Select Image"), square)) << "no file dialog";
    ASSERT_TRUE(waitForRest(layout.stageCanvas, 1s, 20s));
    const QImage ownHead = keep(QStringLiteral("own-picture"));
    EXPECT_GT(pixels::changedShare(airplaneHead, ownHead, endFrame), 0.0005)
        << "the editing stage still shows the airplane";
    EXPECT_GT(greenIn(ownHead, endFrame), editingGreen) << "the square is not drawn in the tint on the editing stage";
    EXPECT_TRUE(pixels::regionOf(ownHead, QColor(0, 0, 255), endFrame, 60, 1).isEmpty())
        << "the editing stage draws the square in its own blue";

    ASSERT_TRUE(playFullScreenThroughTheAssistant()) << "Play Full Screen opens no playback assistant";
    const bool squareFlies = waitUntil(
        [&] {
            const QImage shown = desktop->screenshot();
            return pixels::changedShare(ownHead, shown, layout.storyboard) > 0.5 && greenIn(shown, screen) > 400;
        },
        15s, 250ms);
    keep(QStringLiteral("own-picture-playing"));
    EXPECT_TRUE(squareFlies) << "the square is not drawn in the tint in playback";
    desktop->key(QStringLiteral("Escape"));
    ASSERT_TRUE(
        waitUntil([&] { return pixels::changedShare(ownHead, desktop->screenshot(), layout.storyboard) < 0.1; }, 15s));

    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(5s))
        answerDontSave();
    expectCleanExit();
}
