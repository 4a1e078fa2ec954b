// The assistant's drawn map under the mouse: every drag from press to release is one undo step that Undo
// takes back whole; Ctrl-click deletes, Alt-drag bends the route, Space held pans; and the cursors show
// what a press would grab.

#include "MapViewFixtures.h"

#include "mapassistant/SVMapAssistantImages.h"

#include <gtest/gtest.h>

using namespace mapviewfixtures;
using mapsheetfixtures::click;
using mapsheetfixtures::drag;
using mapsheetfixtures::moveHeld;
using mapsheetfixtures::press;
using mapsheetfixtures::release;
using DragMode = SVMapViewNative::DragMode;

namespace {

// Compares in view points with one point of slack, because the frame is held in map units and
// converted back to the view. Width and height are checked rather than right and bottom, so a
// frame that moved and one that changed size fail differently.
void expectNear(const QRectF &actual, const QRectF &expected, const char *what)
{
    EXPECT_NEAR(actual.left(), expected.left(), 1.0) << what;
    EXPECT_NEAR(actual.top(), expected.top(), 1.0) << what;
    EXPECT_NEAR(actual.width(), expected.width(), 1.0) << what;
    EXPECT_NEAR(actual.height(), expected.height(), 1.0) << what;
}

void expectNear(const QPointF &actual, const QPointF &expected, const char *what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1.0) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1.0) << what;
}

// A missing list and an empty one both count as 0, so a test need not know which of the two
// remains after the last point is deleted.
std::size_t count(const std::optional<RoutePoints> &points)
{
    return points ? points->size() : 0;
}

} // namespace

// Each round presses, moves twice and releases, then undoes the drag. The undo brings the frame
// back exactly, which keeps the grab points computed at the start valid for the next round.
TEST(MapViewGestures, EveryFrameDragIsOneUndoStepThatMovesTheGrabbedEdgesByThePointer)
{
    ShownMap shown;
    SVMapViewNative &map = shown.map();
    ASSERT_EQ(shown.controller->editMode(), Controller::EditMode::map);
    const QRectF f = shown.frame();
    // The frame must be much larger than the grab distance and the 20 by 10 drag. Otherwise the
    // centre could count as an edge, or an edge could be dragged past its opposite.
    ASSERT_GT(f.width(), 100.0);
    ASSERT_GT(f.height(), 100.0);
    const MapRect before = shown.area().mapRect();
    const QPointF c = f.center();
    const double dx = 20.0;
    const double dy = 10.0;
    struct Case {
        const char *what;
        QPointF grab;
        DragMode mode;
        QRectF expected;
    };
    // The four numbers of adjusted are added to left, top, right and bottom. For the top left
    // corner the left edge moves by 20 and the top by 10, so the frame becomes 20 narrower and 10
    // lower while its bottom right corner stays.
    const Case cases[] = {
        {"inside: the whole frame", c, DragMode::mapRect, f.translated(dx, dy)},
        {"top left corner", f.topLeft(), DragMode::mapTopLeft, f.adjusted(dx, dy, 0, 0)},
        {"top right corner", f.topRight(), DragMode::mapTopRight, f.adjusted(0, dy, dx, 0)},
        {"bottom left corner", f.bottomLeft(), DragMode::mapBottomLeft, f.adjusted(dx, 0, 0, dy)},
        {"bottom right corner", f.bottomRight(), DragMode::mapBottomRight, f.adjusted(0, 0, dx, dy)},
        {"top edge", {c.x(), f.top()}, DragMode::mapTop, f.adjusted(0, dy, 0, 0)},
        {"left edge", {f.left(), c.y()}, DragMode::mapLeft, f.adjusted(dx, 0, 0, 0)},
        {"right edge", {f.right(), c.y()}, DragMode::mapRight, f.adjusted(0, 0, dx, 0)},
        {"bottom edge", {c.x(), f.bottom()}, DragMode::mapBottom, f.adjusted(0, 0, 0, dy)},
    };
    for (const Case &k : cases) {
        press(map, k.grab);
        EXPECT_EQ(map.dragMode(), k.mode) << k.what;
        EXPECT_TRUE(shown.controller->isEditingGestureActive()) << k.what;
        // In steps, as a real drag arrives: each move counts from the press.
        moveHeld(map, k.grab + QPointF(dx / 2, dy / 2));
        // The moves report 10 and then 20 points from the press. If they were added up, the frame
        // would end 30 points away and miss the expected rectangle.
        moveHeld(map, k.grab + QPointF(dx, dy));
        release(map, k.grab + QPointF(dx, dy));
        EXPECT_EQ(map.dragMode(), DragMode::none) << k.what;
        EXPECT_FALSE(shown.controller->isEditingGestureActive()) << k.what;
        expectNear(shown.frame(), k.expected, k.what);

        shown.undo().undo();
        // Exact equality in map units: Undo must put back the former rectangle itself, not one
        // converted back from view points.
        EXPECT_EQ(shown.area().mapRect(), before) << k.what;
        EXPECT_FALSE(shown.undo().canUndo()) << k.what << ": the drag was one step";
        // Undo leaves a redo entry behind; clearing it gives the next round an empty history.
        shown.undo().removeAllActions();
    }
}

TEST(MapViewGestures, APressGrabsAnEdgeUpToSixPointsEitherSideOfItAndTheFrameInsideThat)
{
    ShownMap shown;
    SVMapViewNative &map = shown.map();
    const QRectF f = shown.frame();
    const QPointF c = f.center();
    struct Case {
        const char *what;
        QPointF at;
        DragMode mode;
    };
    // The boundary belongs to the edge: at a distance of 6 it is grabbed, at 7 it is not, and then
    // the side decides between the whole frame and nothing. At 4 points from both the top and the
    // right edge the two combine into the corner.
    const Case cases[] = {
        {"6 points outside the left edge", {f.left() - 6, c.y()}, DragMode::mapLeft},
        {"7 points outside the left edge: the map pans", {f.left() - 7, c.y()}, DragMode::none},
        {"6 points inside the left edge", {f.left() + 6, c.y()}, DragMode::mapLeft},
        {"7 points inside the left edge", {f.left() + 7, c.y()}, DragMode::mapRect},
        {"6 points below the bottom edge", {c.x(), f.bottom() + 6}, DragMode::mapBottom},
        {"near the top and the right edge", {f.right() + 4, f.top() - 4}, DragMode::mapTopRight},
        {"far outside", {f.left() - 50, f.top() - 50}, DragMode::none},
    };
    for (const Case &k : cases) {
        press(map, k.at);
        EXPECT_EQ(map.dragMode(), k.mode) << k.what;
        // Released where it was pressed, so the gesture ends without a move and must leave no undo
        // step, which is checked after the loop.
        release(map, k.at);
    }
    EXPECT_FALSE(shown.undo().canUndo()) << "presses without a move change nothing";
}

TEST(MapViewGestures, OnAFrameThinnerThanTwoTolerancesLeftWinsOverRightAndTopOverBottom)
{
    ShownMap shown;
    SVMapViewNative &map = shown.map();
    const QPointF c = QRectF(map.rect()).center();
    shown.undo().disableUndoRegistration();
    // A square of 10 view points in the middle of the view, converted to map units. Registration
    // is off so that this preparation does not become an undo step.
    shown.controller->mapArea().setMapRect(map.mapRect(QRectF(c.x() - 5, c.y() - 5, 10, 10)));
    shown.undo().enableUndoRegistration();
    settle(30);
    const QRectF f = shown.frame();
    // 12 is twice the 6-point tolerance. Below it the zones of opposite edges overlap, and the
    // order of preference starts to matter.
    ASSERT_LT(f.width(), 12.0);
    struct Case {
        const char *what;
        QPointF at;
        DragMode mode;
    };
    // In a frame of about 10 points the centre is 5 from each edge, so left and top win. A point 3
    // above the top is 13 from the bottom, which leaves top, with left again winning over right.
    // To the right of the frame the left edge is 13 away, so right is taken.
    const Case cases[] = {
        {"the middle is near all four edges", f.center(), DragMode::mapTopLeft},
        {"above the middle", {f.center().x(), f.top() - 3}, DragMode::mapTopLeft},
        {"below the middle", {f.center().x(), f.bottom() + 3}, DragMode::mapBottomLeft},
        {"right of the middle", {f.right() + 3, f.center().y()}, DragMode::mapTopRight},
    };
    for (const Case &k : cases) {
        press(map, k.at);
        EXPECT_EQ(map.dragMode(), k.mode) << k.what;
        release(map, k.at);
    }
}

TEST(MapViewGestures, AnEdgeDraggedPastTheOppositeOneTurnsTheFrameOverInsteadOfGivingItANegativeWidth)
{
    ShownMap shown;
    SVMapViewNative &map = shown.map();
    const QRectF f = shown.frame();
    const MapRect before = shown.area().mapRect();
    const QPointF grab(f.left(), f.center().y());
    // Ends 40 points beyond the right edge. The right edge stays where it was and becomes the left
    // one, so the frame is then 40 points wide.
    drag(map, {grab, grab + QPointF(f.width() / 2, 0), {f.right() + 40, f.center().y()}});
    const MapRect after = shown.area().mapRect();
    EXPECT_GT(after.width, 0.0);
    expectNear(shown.frame(), QRectF(f.right(), f.top(), 40, f.height()), "the old right edge is now the left");

    // Dragged onto the opposite edge the frame keeps a width of its own.
    shown.undo().undo();
    // Both edges now meet at the same position, where the plain difference would be a width of 0.
    // The render size has to stay finite and positive there as well.
    drag(map, {grab, {f.right(), f.center().y()}});
    EXPECT_GT(shown.area().mapRect().width, 0.0);
    EXPECT_TRUE(std::isfinite(shown.controller->renderSize().width()));
    EXPECT_GT(shown.controller->renderSize().width(), 0);
    shown.undo().undo();
    EXPECT_EQ(shown.area().mapRect(), before);
}

TEST(MapViewGestures, PlacingARoutePointAndDraggingItIsOneStepAndCtrlClickDeletesIt)
{
    ShownMap shown;
    SVMapViewNative &map = shown.map();
    shown.controller->setEditMode(Controller::EditMode::route);
    const QPointF first(200, 200);
    const QPointF second(500, 300);
    // Set without an undo step, so the checks that nothing is left to undo count the gestures
    // alone.
    shown.setRoute(shown.pointsAt({first, second}));

    // A press on empty map adds a point there, the drag moves it.
    const QPointF placed(350, 450);
    // The press adds the point at (350, 450) and the moves carry it to (380, 470). New points go
    // to the end of the route, which is why the last one is compared.
    drag(map, {placed, placed + QPointF(10, 5), placed + QPointF(30, 20)});
    ASSERT_EQ(count(shown.controller->route().points()), 3u);
    expectNear(shown.viewPointOf(shown.controller->route().points()->back()), placed + QPointF(30, 20),
               "the new point follows the pointer");
    EXPECT_FALSE(shown.controller->routePointIndex.has_value()) << "released";
    shown.undo().undo();
    EXPECT_EQ(count(shown.controller->route().points()), 2u) << "one Undo takes back the add and the drag";
    EXPECT_FALSE(shown.undo().canUndo());

    // A drag that starts on a point moves it.
    drag(map, {first, first + QPointF(15, 0), first + QPointF(40, -30)});
    ASSERT_EQ(count(shown.controller->route().points()), 2u);
    expectNear(shown.viewPointOf(shown.controller->route().points()->front()), first + QPointF(40, -30),
               "the grabbed point moves");
    shown.undo().undo();
    expectNear(shown.viewPointOf(shown.controller->route().points()->front()), first, "Undo puts it back");

    // Ctrl-click deletes at once and opens no gesture.
    press(map, second, Qt::ControlModifier);
    EXPECT_EQ(map.dragMode(), DragMode::none);
    EXPECT_FALSE(shown.controller->isEditingGestureActive());
    release(map, second, Qt::ControlModifier);
    ASSERT_EQ(count(shown.controller->route().points()), 1u);
    // Undo must restore the point at its old place in the order, so it is looked for at the end of
    // the route.
    shown.undo().undo();
    ASSERT_EQ(count(shown.controller->route().points()), 2u);
    expectNear(shown.viewPointOf(shown.controller->route().points()->back()), second, "Undo restores the point");
}

TEST(MapViewGestures, AltDragOnEmptyMapBendsTheSegmentThereAndAltOnAPointStillDragsIt)
{
    ShownMap shown;
    SVMapViewNative &map = shown.map();
    shown.controller->setEditMode(Controller::EditMode::route);
    const QPointF a(200, 300);
    const QPointF b(600, 300);
    shown.setRoute(shown.pointsAt({a, b}));

    const QPointF middle(400, 300);
    // Starts halfway along the segment, 200 points from either end, so neither route point is hit.
    // Both ends lie at the same height, so any bow shows in y alone.
    drag(map, {middle, middle + QPointF(0, -30), middle + QPointF(0, -80)}, Qt::AltModifier);
    const auto bent = shown.controller->route().points();
    // The two ends stay and 31 points go between them, 33 in all. Index 16 is therefore the middle
    // of the curve.
    ASSERT_EQ(count(bent), 2u + 31u) << "the segment became a curve of 31 points";
    // y grows downwards and the segment lay at 300, so a value below 290 means the middle rose by
    // more than 10 points towards the pointer at 220.
    EXPECT_LT(shown.viewPointOf((*bent)[16]).y(), 290.0) << "the curve bows towards the pointer";
    EXPECT_FALSE(shown.controller->bendSegmentIndex.has_value()) << "the bend ends on release";
    shown.undo().undo();
    EXPECT_EQ(count(shown.controller->route().points()), 2u);
    EXPECT_FALSE(shown.undo().canUndo()) << "the whole bend was one step";

    // The press hits the first point, and that comes before the modifier: the route keeps its 2
    // points and gets no curve.
    drag(map, {a, a + QPointF(0, 40)}, Qt::AltModifier);
    ASSERT_EQ(count(shown.controller->route().points()), 2u);
    expectNear(shown.viewPointOf(shown.controller->route().points()->front()), a + QPointF(0, 40),
               "Alt on a point drags the point");
}

TEST(MapViewGestures, LocationsArePlacedDraggedAndCtrlClickDeletedEachAsOneStep)
{
    ShownMap shown;
    SVMapViewNative &map = shown.map();
    shown.controller->setEditMode(Controller::EditMode::locations);
    const QPointF there(300, 250);
    shown.setLocations(shown.pointsAt({there}));

    // Ctrl matters only on a hit: on empty map the click adds.
    const QPointF empty(500, 400);
    // The press is 250 points from the existing location, so it hits nothing and adds a second one
    // despite the modifier.
    drag(map, {empty, empty + QPointF(20, 10)}, Qt::ControlModifier);
    const auto &locations = shown.controller->route().locations();
    ASSERT_EQ(count(locations), 2u);
    EXPECT_EQ(locations->back().waypointName, QString(QLatin1String(""))) << "a location is a named point";
    expectNear(shown.viewPointOf(locations->back()), empty + QPointF(20, 10), "placed and dragged");
    // Unlike the index of a route point, which is cleared when the button is released.
    EXPECT_EQ(shown.controller->locationIndex, 1) << "the index stays after the release";
    shown.undo().undo();
    EXPECT_EQ(count(shown.controller->route().locations()), 1u);

    click(map, there, Qt::ControlModifier);
    EXPECT_EQ(count(shown.controller->route().locations()), 0u);
    shown.undo().undo();
    ASSERT_EQ(count(shown.controller->route().locations()), 1u);
    expectNear(shown.viewPointOf(shown.controller->route().locations()->front()), there, "Undo restores it");
}

TEST(MapViewGestures, WithSpaceHeldEveryModePansTheMapAndEditsNothing)
{
    ShownMap shown;
    SVMapViewNative &map = shown.map();
    shown.setRoute(shown.pointsAt({{200, 300}, {600, 300}}));
    // Sets the controller's flag directly instead of sending a key, so the test covers what the
    // map does with the flag and not how the key arrives.
    shown.controller->isSpaceKeyDown = true;
    // The pointer moving over the map shows the open hand at once.
    mapsheetfixtures::sendMouse(map, QEvent::MouseMove, {300, 300}, Qt::NoButton, Qt::NoButton);
    // Reads the cursor the widget really carries. The check in the loop asks cursorAt, which
    // answers for a given point.
    EXPECT_EQ(map.QWidget::cursor().shape(), Qt::OpenHandCursor);
    for (const auto mode : {Controller::EditMode::map, Controller::EditMode::locations, Controller::EditMode::route}) {
        shown.controller->setEditMode(mode);
        settle(20);
        const MapRect frameBefore = shown.area().mapRect();
        const auto pointsBefore = shown.controller->route().points();
        const platform::MapPoint centreBefore = map.centerMapPoint();
        // Taken anew in each round because the previous pan moved the frame within the view. In
        // map mode a press at this point would otherwise grab the whole frame.
        const QPointF start = shown.frame().center();
        drag(map, {start, start + QPointF(40, 0), start + QPointF(100, 0)});
        settle(20);
        // Dragging to the right pulls the map's content along, so the centre of the view comes to
        // lie further west, at a smaller x.
        EXPECT_LT(map.centerMapPoint().x, centreBefore.x) << "the map follows the pointer";
        EXPECT_EQ(shown.area().mapRect(), frameBefore);
        EXPECT_EQ(shown.controller->route().points(), pointsBefore);
        EXPECT_EQ(count(shown.controller->route().locations()), 0u);
        EXPECT_FALSE(shown.undo().canUndo());
        const auto cursor = map.cursorAt(start);
        ASSERT_TRUE(cursor.has_value());
        EXPECT_EQ(cursor->shape(), Qt::OpenHandCursor);
    }
}

TEST(MapViewGestures, TheCursorShowsWhatAPressThereWouldGrab)
{
    ShownMap shown;
    SVMapViewNative &map = shown.map();
    // Marks the cursor areas as out of date, so the answers below belong to the present frame. The
    // same is done after the route is set.
    map.invalidateCursorRects();
    const QRectF f = shown.frame();
    const QPointF c = f.center();
    const QImage move = SVMapAssistantImages::image(QStringLiteral("cursor-move"));
    const QImage diagonalDown = SVMapAssistantImages::image(QStringLiteral("cursor-resize-tl-br"));
    const QImage diagonalUp = SVMapAssistantImages::image(QStringLiteral("cursor-resize-bl-tr"));
    struct Case {
        const char *what;
        QPointF at;
        Qt::CursorShape shape;
        const QImage *picture;
    };
    // Opposite corners lie on the same diagonal and share one picture. Cases with a standard Qt
    // shape carry no picture, and the image check is skipped for them.
    const Case cases[] = {
        {"inside", c, Qt::BitmapCursor, &move},
        {"on the left edge", {f.left(), c.y()}, Qt::SizeHorCursor, nullptr},
        {"5 points outside the right edge", {f.right() + 5, c.y()}, Qt::SizeHorCursor, nullptr},
        {"on the top edge", {c.x(), f.top() + 2}, Qt::SizeVerCursor, nullptr},
        {"on the bottom edge", {c.x(), f.bottom() - 2}, Qt::SizeVerCursor, nullptr},
        {"top left", f.topLeft() + QPointF(-2, -2), Qt::BitmapCursor, &diagonalDown},
        {"bottom right", f.bottomRight() + QPointF(2, 2), Qt::BitmapCursor, &diagonalDown},
        {"top right", f.topRight() + QPointF(2, -2), Qt::BitmapCursor, &diagonalUp},
        {"bottom left", f.bottomLeft() + QPointF(-2, 2), Qt::BitmapCursor, &diagonalUp},
    };
    for (const Case &k : cases) {
        const auto cursor = map.cursorAt(k.at);
        ASSERT_TRUE(cursor.has_value()) << k.what;
        EXPECT_EQ(cursor->shape(), k.shape) << k.what;
        if (k.picture) {
            // Both images are brought to one pixel format first, since going through a pixmap can
            // change the format and the comparison would then fail on equal pictures.
            EXPECT_EQ(cursor->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                      k.picture->convertToFormat(QImage::Format_ARGB32_Premultiplied))
                << k.what;
            EXPECT_EQ(cursor->hotSpot(), QPoint(8, 8)) << k.what;
        }
    }
    EXPECT_FALSE(map.cursorAt(f.topLeft() - QPointF(20, 20)).has_value()) << "away from the frame";

    // On the route: an 8-point square around a point, 16 around a waypoint.
    shown.controller->setEditMode(Controller::EditMode::route);
    RoutePoints points = shown.pointsAt({{200, 200}, {500, 200}});
    points[1].waypointName = QStringLiteral("Summit");
    shown.setRoute(points);
    map.invalidateCursorRects();
    // The squares reach half their size to each side. For the point at 200 that is 4, so 203 is
    // inside and 205 outside; for the waypoint at 500 it is 8, so 507 is inside and 509 outside.
    EXPECT_TRUE(map.cursorAt({203, 200}).has_value());
    EXPECT_FALSE(map.cursorAt({205, 200}).has_value());
    EXPECT_TRUE(map.cursorAt({507, 200}).has_value());
    EXPECT_FALSE(map.cursorAt({509, 200}).has_value());
}

TEST(MapViewGestures, TheFrameIsDraggedAcrossThe180thMeridianAndStaysWhereThePointerLeftIt)
{
    ShownMap shown;
    SVMapViewNative &map = shown.map();
    constexpr double world = MapRect::worldSize;
    // The map around the meridian, the frame west of it.
    shown.controller->setViewRect(MapRect{world - 600000, world / 2, 1200000, 900000});
    settle(50);
    shown.undo().disableUndoRegistration();
    // The frame ends 100000 units west of the meridian and is 300000 wide.
    shown.controller->mapArea().setMapRect(MapRect{world - 400000, world / 2 + 200000, 300000, 200000});
    shown.undo().enableUndoRegistration();
    settle(30);
    const QRectF before = shown.frame();
    ASSERT_TRUE(QRectF(map.rect()).contains(before)) << "the frame is in view";

    // East by half the frame's width beyond the meridian: it now spans it.
    const double meridian = map.viewPoint({world, world / 2}).x();
    // The distance to the meridian plus half the width: in map units 100000 + 150000 = 250000. The
    // frame then runs from 150000 west of the meridian to 150000 east of it.
    const double shift = meridian - before.right() + before.width() / 2;
    const QPointF grab = before.center();
    drag(map, {grab, grab + QPointF(shift / 2, 0), grab + QPointF(shift, 0)});
    const MapRect across = shown.area().mapRect();
    EXPECT_LT(across.x, world) << "its origin stays within the world";
    EXPECT_GT(across.maxX(), world) << "it reaches beyond the meridian";
    // One portion for each side of the meridian.
    EXPECT_EQ(across.normalizedPortions().size(), 2u);
    expectNear(shown.frame(), before.translated(shift, 0), "the frame stays under the pointer");

    // Wholly beyond it: the origin comes back into the world.
    drag(map, {grab + QPointF(shift, 0), grab + QPointF(shift + before.width(), 0)});
    const MapRect beyond = shown.area().mapRect();
    EXPECT_GE(beyond.x, 0.0);
    EXPECT_LT(beyond.maxX(), world / 2) << "east of the meridian, on the world's west side";
    // The stored origin is now near the start of the world while the view still begins west of the
    // meridian. The frame must nevertheless be converted to the place where it is seen, not one
    // world's width away.
    expectNear(shown.frame(), before.translated(shift + before.width(), 0), "still under the pointer");
}
