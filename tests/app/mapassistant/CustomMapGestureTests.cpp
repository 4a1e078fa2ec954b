// Presses, drags and releases on the custom map image, sent to the image view as the window system sends
// them: what each gesture edits, that each is one step of the sheet's undo from press to release, and that
// Undo puts everything back.

#include "mapassistant/SVMacCustomMapView.h"
#include "mapassistant/SVMacMapAssistantViewController.h"
#include "mapassistant/SVMapImageGesture.h"

#include "MapSheetFixtures.h"

#include <gtest/gtest.h>

#include <vector>

// This file's own names, apart from those of the test files compiled with it.
namespace custom_map_gesture_tests {

namespace {

using Controller = SVMacMapAssistantViewController;
using EditMode = Controller::EditMode;
using RoutePoint = SVMapObject::RoutePoint;
using RoutePoints = SVMapObject::RoutePoints;

// A point cut down to its position, compared as exact doubles. The name, opacity and generated
// flag of a route point are not part of it, so a test that cares about those has to read them from
// the point itself.
struct Spot {
    double x;
    double y;
    bool operator==(const Spot &) const = default;
};
// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of Spot. Without it a failed comparison would list the raw bytes of each Spot instead of its
// coordinates.
void PrintTo(const Spot &spot, std::ostream *out)
{
    *out << "(" << spot.x << ", " << spot.y << ")";
}

// A missing list and an empty one both come out as an empty vector. That lets the case that
// deletes the only location expect {} without saying which of the two the controller stores.
std::vector<Spot> spots(const std::optional<RoutePoints> &points)
{
    std::vector<Spot> result;
    for (const RoutePoint &point : points.value_or(RoutePoints()))
        result.push_back({point.x(), point.y()});
    return result;
}

// A 400 × 300 image at zoom 1 with a route from A (100, 100) to B (300, 100) and one location L (200, 200),
// none of it in the undo history.
class CustomMapGestureTest : public ::testing::Test {
protected:
    // The order matters. The image comes first because the view is made from the URL it leaves in
    // the map style. The history is emptied after the route is in place, so that the counts from
    // undoAll() cover the gestures alone. At zoom 1 a view point and an image pixel have the same
    // numbers.
    void SetUp() override
    {
        sheet.useImage(QSize(400, 300));
        sheet.controller->setZoomScale(1.0);
        sheet.controller->route().setPoints(RoutePoints{RoutePoint::custom(100, 100), RoutePoint::custom(300, 100)});
        sheet.controller->route().setLocations(RoutePoints{RoutePoint::custom(200, 200, QString())});
        sheet.undo().removeAllActions();
        view = std::make_unique<SVMacCustomMapView>(sheet.controller, sheet.controller->mapStyle().customMapURL());
    }

    // Declared before the view, so the view is destroyed first and its controller is still there
    // while that happens.
    mapsheetfixtures::Assistant sheet;
    std::unique_ptr<SVMacCustomMapView> view;
};

// The same positions that SetUp stores, as the state that undo must lead back to. Change both
// together.
const std::vector<Spot> route{{100, 100}, {300, 100}};
const std::vector<Spot> location{{200, 200}};

} // namespace

TEST_F(CustomMapGestureTest, EachGestureEditsWhatLiesUnderThePressAsOneStepThatUndoRestores)
{
    // The path holds view points from the press on; a single entry is a click. The step is the
    // undo name expected after the release, which for an insertion followed by a drag is the name
    // of the move.
    struct Case {
        const char *what;
        EditMode mode;
        std::vector<QPointF> path;
        Qt::KeyboardModifiers modifiers;
        std::vector<Spot> points;
        std::vector<Spot> locations;
        QString step;
    };
    // Several presses miss their target slightly on purpose: (201, 199) still takes the location
    // at (200, 200), and (200, 102) still hits the segment on y = 100. The moved point ends
    // exactly at the last pointer position, (250, 240) in the second case, so the small offset of
    // the press is not carried along.
    const Case cases[] = {
        {"a click on empty image adds a location",
         EditMode::locations,
         {{50, 60}},
         {},
         route,
         {{200, 200}, {50, 60}},
         QStringLiteral("Add Location")},
        {"a drag on a location moves it",
         EditMode::locations,
         {{201, 199}, {220, 210}, {250, 240}},
         {},
         route,
         {{250, 240}},
         QStringLiteral("Move Location")},
        {"Ctrl-click deletes a location",
         EditMode::locations,
         {{200, 200}},
         Qt::ControlModifier,
         route,
         {},
         QStringLiteral("Delete Location")},
        {"Alt on a location moves it as a drag does",
         EditMode::locations,
         {{200, 200}, {210, 230}},
         Qt::AltModifier,
         route,
         {{210, 230}},
         QStringLiteral("Move Location")},
        {"a click on empty image appends a route point",
         EditMode::route,
         {{100, 250}},
         {},
         {{100, 100}, {300, 100}, {100, 250}},
         location,
         QStringLiteral("Add Route Point")},
        {"a click on a segment inserts a point that the drag then moves",
         EditMode::route,
         {{200, 102}, {200, 130}, {190, 150}},
         {},
         {{100, 100}, {190, 150}, {300, 100}},
         location,
         QStringLiteral("Move Route Point")},
        {"Ctrl on a segment inserts as a plain click does",
         EditMode::route,
         {{150, 99}},
         Qt::ControlModifier,
         {{100, 100}, {150, 99}, {300, 100}},
         location,
         QStringLiteral("Add Route Point")},
        {"a drag on a route point moves it",
         EditMode::route,
         {{299, 101}, {310, 120}},
         {},
         {{100, 100}, {310, 120}},
         location,
         QStringLiteral("Move Route Point")},
        {"Alt on a route point moves it: the point wins over the segment",
         EditMode::route,
         {{300, 100}, {320, 140}},
         Qt::AltModifier,
         {{100, 100}, {320, 140}},
         location,
         QStringLiteral("Move Route Point")},
        {"Ctrl-click deletes a route point",
         EditMode::route,
         {{100, 100}},
         Qt::ControlModifier,
         {{300, 100}},
         location,
         QStringLiteral("Delete Route Point")},
        {"presses beyond the image work on its edge",
         EditMode::route,
         {{-30, 500}},
         {},
         {{100, 100}, {300, 100}, {0, 300}},
         location,
         QStringLiteral("Add Route Point")},
    };
    // All cases share one sheet. Each relies on the undoAll() of the case before it to bring back
    // the starting route and location, so one failure can make the later cases fail too.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sheet.controller->setEditMode(c.mode);
        // Emptied after the mode is set, so that whatever is in the history later came from the
        // gesture.
        sheet.undo().removeAllActions();
        mapsheetfixtures::drag(*view, c.path, c.modifiers);
        EXPECT_EQ(spots(sheet.controller->route().points()), c.points);
        EXPECT_EQ(spots(sheet.controller->route().locations()), c.locations);
        EXPECT_EQ(sheet.undo().undoActionName(), c.step);
        // Nothing of the gesture is left over for the next one.
        EXPECT_FALSE(sheet.controller->customMapGesture);
        EXPECT_FALSE(sheet.controller->routePointIndex);
        EXPECT_FALSE(sheet.controller->locationIndex);
        EXPECT_FALSE(sheet.controller->isEditingGestureActive());

        // The count is checked as well as the result: a drag that left one step for every move
        // would restore the same points but return more than 1.
        EXPECT_EQ(sheet.undoAll(), 1);
        EXPECT_EQ(spots(sheet.controller->route().points()), route);
        EXPECT_EQ(spots(sheet.controller->route().locations()), location);
    }
}

TEST_F(CustomMapGestureTest, AnAltDragOnASegmentBendsItInto31GeneratedPointsAsOneStep)
{
    sheet.controller->setEditMode(EditMode::route);
    mapsheetfixtures::drag(*view, {{200, 100}, {200, 120}, {210, 150}, {200, 180}}, Qt::AltModifier);
    const RoutePoints points = sheet.controller->route().points().value_or(RoutePoints());
    // The two old ends plus 31 generated points. This has to be an ASSERT, since front() and
    // back() below need a point to exist.
    ASSERT_EQ(points.size(), 33u);
    EXPECT_EQ(Spot({points.front().x(), points.front().y()}), Spot({100, 100}));
    EXPECT_EQ(Spot({points.back().x(), points.back().y()}), Spot({300, 100}));
    // Visits the generated points only, leaving out both ends. Writing index + 1 < size() avoids
    // subtracting from an unsigned size.
    for (std::size_t index = 1; index + 1 < points.size(); ++index) {
        EXPECT_TRUE(points[index].isAutoGeneratedPoint);
        EXPECT_EQ(points[index].coordinates, RoutePoint::Coordinates::custom);
        // The curve bulges towards where the pointer was let go.
        EXPECT_GT(points[index].y(), 100.0);
    }
    EXPECT_FALSE(sheet.controller->bendSegmentIndex);
    EXPECT_EQ(sheet.undo().undoActionName(), QStringLiteral("Create Route Curve"));
    EXPECT_EQ(sheet.undoAll(), 1);
    EXPECT_EQ(spots(sheet.controller->route().points()), route);
}

TEST_F(CustomMapGestureTest, InMapModePressesEditNothingAndLeaveNoStep)
{
    sheet.controller->setEditMode(EditMode::map);
    // The press lies exactly on the first route point, so the mode alone keeps it from being
    // moved.
    mapsheetfixtures::drag(*view, {{100, 100}, {150, 150}});
    mapsheetfixtures::click(*view, {20, 20});
    EXPECT_EQ(spots(sheet.controller->route().points()), route);
    EXPECT_EQ(spots(sheet.controller->route().locations()), location);
    EXPECT_FALSE(sheet.undo().canUndo());
    EXPECT_FALSE(sheet.controller->isEditingGestureActive());
}

TEST_F(CustomMapGestureTest, AClickIsOnePressAndOneReleaseWithNoDragAndEachDragStartsAfresh)
{
    sheet.controller->setEditMode(EditMode::route);
    // A click on a route point without moving: a move gesture that never moves.
    mapsheetfixtures::click(*view, {300, 100});
    // The press alone must not register a move, or a plain click would leave a step that undoes
    // nothing.
    EXPECT_EQ(spots(sheet.controller->route().points()), route);
    EXPECT_FALSE(sheet.undo().canUndo());

    // Three changes: the press, then two drags; the next press starts a new gesture.
    mapsheetfixtures::press(*view, {300, 100});
    mapsheetfixtures::moveHeld(*view, {310, 110});
    mapsheetfixtures::moveHeld(*view, {320, 120});
    // The press itself counts as 0 and each move with the button held adds one; the release sets
    // the count back to 0.
    EXPECT_EQ(view->dragIteration(), 2);
    ASSERT_TRUE(sheet.controller->customMapGesture);
    EXPECT_EQ(sheet.controller->customMapGesture->kind(), SVMapImageGesture::Kind::moveRoutePoint);
    // The second point of the route is held. An empty optional compares unequal to 1, so this also
    // proves that an index is set.
    EXPECT_EQ(sheet.controller->routePointIndex, 1);
    mapsheetfixtures::release(*view, {320, 120});
    EXPECT_EQ(view->dragIteration(), 0);
    mapsheetfixtures::click(*view, {100, 250});
    EXPECT_EQ(spots(sheet.controller->route().points()), (std::vector<Spot>{{100, 100}, {320, 120}, {100, 250}}));
    // One step for the move and one for the appended point; the motionless click at the start
    // added none.
    EXPECT_EQ(sheet.undoAll(), 2);
}

TEST_F(CustomMapGestureTest, ViewPointsBecomeImagePixelsAtTheZoomScaleClampedToTheImage)
{
    sheet.controller->setZoomScale(0.5);
    struct Case {
        QPointF view;
        bool clipped;
        QPointF image;
    };
    // The view point is divided by the zoom and then clamped if asked: (500, 400) / 0.5 is (1000,
    // 800), cut to (400, 300). (200, 150) lands on that far corner without clamping, so the edge
    // belongs to the image. Unclipped, -10 stays -20.
    const Case cases[] = {
        {{100, 40}, true, {200, 80}},   {{-10, 40}, true, {0, 80}},     {{-10, 40}, false, {-20, 80}},
        {{500, 400}, true, {400, 300}}, {{200, 150}, true, {400, 300}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(sheet.controller->imagePoint(c.view, c.clipped), c.image)
            << c.view.x() << ", " << c.view.y() << (c.clipped ? " clipped" : "");
    }
    // A press at zoom 0.5 adds the location at the pixel under it.
    sheet.controller->setEditMode(EditMode::locations);
    mapsheetfixtures::click(*view, {100, 40});
    EXPECT_EQ(spots(sheet.controller->route().locations()), (std::vector<Spot>{{200, 200}, {200, 80}}));
    // A location added by a click has no name at all, which is not the same as an empty name.
    EXPECT_FALSE(sheet.controller->route().locations()->back().waypointName.has_value());
}

TEST_F(CustomMapGestureTest, AGestureWhoseAssistantIsGoneDoesNothing)
{
    auto gone = std::make_shared<Controller>();
    const auto gesture = SVMapImageGesture::make(SVMapImageGesture::Kind::addRoutePoint, gone);
    // Drops the only owner. The controller is destroyed here because the gesture does not keep it
    // alive, and the three calls below must cope with that.
    gone.reset();
    gesture->mouseDown({10, 10});
    gesture->mouseDragged({20, 20});
    gesture->mouseUp({20, 20});
    EXPECT_FALSE(gesture->controller());
}

} // namespace custom_map_gesture_tests
