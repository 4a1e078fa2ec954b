/*
 * Sends handle, move and turn drags to one authoring stage and checks where the layer ends up,
 * what the undo stack holds and when the snap sound plays. Apart from the test of plain handle
 * geometry, the tests build a fresh DragStage and aim at stage points, which the stage turns into
 * view points. Snapping is read back from the layer's transform, the snap counter or the guide
 * lists. Tests that send single events themselves drain the main queue before they read a result.
 * Preferences outlive a fixture, so the test that changes them puts them back.
 */
#include "StageDragFixture.h"

#include "model/SVCustomGuide.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/UserDefaults.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

namespace {

using stagefixtures::DragStage;

// On a 3840 x 2160 stage, the top photo of the fixture is 1920 x 1080 at zoom 0.25 around (500, 0): it spans
// 260 to 740 across and -135 to 135 down, its top right handle at (740, 135); the photo below it covers
// -960 to 960 and -540 to 540. One view point is four stage units.
constexpr double left = 260, right = 740, top = 135, bottom = -135;

// Gives an offset in view points from polar coordinates. View y grows downwards, so 90 degrees
// lies below the handle and 270 above it.
QPointF pointAt(double distance, double degrees)
{
    const double angle = degrees * std::numbers::pi / 180.0;
    return QPointF(distance * std::cos(angle), distance * std::sin(angle));
}

TEST(StageSnapping, AHandleIsGrabbedOnlyWithinFourAndAHalfViewPointsWhateverTheStageSize)
{
    DragStage fixture;
    auto &stage = *fixture.stage;
    const SVTransform::Values values = fixture.transform()->values();
    const QSizeF size(1920, 1080);
    const struct {
        QSize view;
        double distance;  // view points from the handle
        double direction; // degrees
        bool grabbed;
    } cases[] = {
        {{1088, 668}, 0.0, 0, true},    {{1088, 668}, 4.4, 0, true},     {{1088, 668}, 4.5, 0, false},
        {{1088, 668}, 4.4, 225, true},  {{1088, 668}, 4.6, 225, false},  {{1088, 668}, 4.5, 270, false},
        {{2048, 1208}, 4.4, 180, true}, {{2048, 1208}, 4.5, 180, false}, {{2048, 1208}, 9.0, 90, false},
    };
    for (const auto &row : cases) {
        stage.view()->resize(row.view);
        for (const QPointF &unit : SVMacAuthoringStageViewController::unitControlPoints()) {
            // The handle is worked out in stage units from the layer's transform and only then
            // turned into view points, so the offset added next stays in view points at both
            // sizes.
            const QPointF handle = stage.viewPoint(SVMacStageLayerGestures::stagePointForUnitPoint(unit, values, size));
            const QPointF press = handle + pointAt(row.distance, row.direction);
            const QMouseEvent event(QEvent::MouseButtonPress, press, press, Qt::LeftButton, Qt::LeftButton,
                                    Qt::NoModifier);
            EXPECT_EQ(stage.isControlPoint(event, values, size), row.grabbed)
                << row.view.width() << " wide, " << row.distance << " points at " << row.direction << " degrees";
        }
    }
    // A press at a point that is not finite must hit no handle.
    const double inf = std::numeric_limits<double>::infinity();
    const QMouseEvent broken(QEvent::MouseButtonPress, QPointF(inf, 0), QPointF(inf, 0), Qt::LeftButton, Qt::LeftButton,
                             Qt::NoModifier);
    EXPECT_FALSE(stage.isControlPoint(broken, values, size));
}

TEST(StageSnapping, TheClosestAndTheOppositeHandle)
{
    using Stage = SVMacAuthoringStageViewController;
    // Unit points are fractions of the layer's size from its centre, y up. Ties have a fixed
    // answer: the centre is 0.5 from all four side handles and yields the top one, and (-0.25,
    // 0.25) is equally far from a corner and two sides and yields the corner. A point far outside,
    // such as (3, -3), still finds the nearest corner.
    const struct {
        QPointF unit, closest;
    } cases[] = {
        {{0.4, 0.45}, {0.5, 0.5}}, {{0.1, 0.3}, {0, 0.5}},       {{-0.6, 0.1}, {-0.5, 0}},
        {{0, 0}, {0, 0.5}},        {{-0.25, 0.25}, {-0.5, 0.5}}, {{3, -3}, {0.5, -0.5}},
    };
    for (const auto &row : cases) {
        EXPECT_EQ(Stage::closestControlPoint(row.unit), row.closest) << row.unit.x() << ", " << row.unit.y();
        // Handles lie symmetrically about the centre, so the opposite one is the same point with
        // both signs changed.
        EXPECT_EQ(Stage::oppositeControlPoint(row.closest), -row.closest);
    }
}

TEST(StageSnapping, DraggingAHandleScalesTheLayerAboutTheOppositeHandleInOneStep)
{
    // In the first row the fixed handle is (260, -135). The pointer ends 600 units across from it
    // instead of 480, so the zoom is 0.25 * 600 / 480 = 0.3125 and the centre moves to 260 + 300 =
    // 560. In the last row the zoom of 0.05 leaves a width of 96, which puts the centre at 260 +
    // 48 = 308.
    const struct {
        const char *what;
        QPointF press, release;
        double zoom, x, y;
    } cases[] = {
        {"corner outwards", {right, top}, {860, 202.5}, 0.3125, 560, 33.75},
        // Past the opposite corner the layer grows again; it never flips.
        {"corner past the opposite one", {right, top}, {20, -270}, 0.125, 380, -67.5},
        // A side handle scales the whole layer; only the motion along its axis counts.
        {"side", {right, 0}, {860, 100}, 0.3125, 560, 0},
        {"bottom left corner", {left, bottom}, {140, -202.5}, 0.3125, 440, -33.75},
        // Onto the opposite handle the layer stops at the smallest zoom, where it can still be grabbed.
        {"onto the opposite corner", {right, top}, {left, bottom}, 0.05, 308, -108},
    };
    for (const auto &row : cases) {
        DragStage fixture;
        const QSizeF size(1920, 1080);
        const SVTransform::Values start = fixture.transform()->values();
        // At zoom 0.25 the layer measures 480 x 270 around (500, 0), so these divisions turn the
        // press into a unit point. The minus sign then picks the handle that has to stay put.
        const QPointF held = -SVMacAuthoringStageViewController::closestControlPoint(
            QPointF((row.press.x() - 500) / 480, row.press.y() / 270));
        // The midpoint gives the drag an intermediate position, so the single undo step checked
        // below has to cover more than one movement.
        fixture.drag({row.press, (row.press + row.release) / 2, row.release});
        EXPECT_NEAR(fixture.transform()->zoom(), row.zoom, 1e-9) << row.what;
        EXPECT_NEAR(fixture.transform()->x(), row.x, 1e-9) << row.what;
        EXPECT_NEAR(fixture.transform()->y(), row.y, 1e-9) << row.what;
        // The same unit point is placed once with the old and once with the new transform; equal
        // stage points mean that the scaling really turned about that handle.
        const QPointF before = SVMacStageLayerGestures::stagePointForUnitPoint(held, start, size);
        const QPointF after =
            SVMacStageLayerGestures::stagePointForUnitPoint(held, fixture.transform()->values(), size);
        EXPECT_NEAR(after.x(), before.x(), 1e-9) << row.what << ": the opposite handle stays";
        EXPECT_NEAR(after.y(), before.y(), 1e-9) << row.what;
        EXPECT_EQ(fixture.undo()->undoActionName(), QStringLiteral("Zoom")) << row.what;
        fixture.undo()->undo();
        EXPECT_DOUBLE_EQ(fixture.transform()->zoom(), 0.25) << row.what;
        EXPECT_DOUBLE_EQ(fixture.transform()->x(), 500) << row.what;
        EXPECT_FALSE(fixture.undo()->canUndo()) << row.what << ": the drag was one step";
        // This is asked of the class and not of one stage, so a flag left set by a drag would
        // carry over into the next fixture.
        EXPECT_FALSE(SVMacAuthoringStageViewController::suspendUpdatingPanAndZoomFixPoint());
    }
}

TEST(StageSnapping, HandleDragsIgnoreBrokenPointsAndLockedLayers)
{
    DragStage fixture;
    const double inf = std::numeric_limits<double>::infinity();
    // The press itself is good and starts a handle drag; only what follows is broken. 1e300 is
    // finite, so a check for infinity and NaN alone would let it through.
    fixture.send(QEvent::MouseButtonPress, fixture.stage->viewPoint({right, top}));
    fixture.send(QEvent::MouseMove, QPointF(inf, 10));
    fixture.send(QEvent::MouseMove, QPointF(1e300, -1e300));
    fixture.send(QEvent::MouseButtonRelease, QPointF(std::nan(""), 0));
    testsupport::drainMainQueue();
    EXPECT_DOUBLE_EQ(fixture.transform()->zoom(), 0.25);
    EXPECT_DOUBLE_EQ(fixture.transform()->x(), 500);

    // The press point also lies inside the photo below, so only the top layer's zoom tells whether
    // the lock held.
    fixture.top->setLocked(true);
    fixture.drag({{right, top}, {860, 202.5}});
    EXPECT_DOUBLE_EQ(fixture.transform()->zoom(), 0.25);
}

TEST(StageSnapping, DragsSnapWithinTenUnitsAndThreeDegreesButNotWhileMetaIsHeld)
{
    const double degrees = std::numbers::pi / 180.0;
    // A point on a circle of radius 200 around the layer's centre. Starting at angle 0 makes the
    // angle of the last point the layer's unsnapped rotation.
    const auto turnedTo = [&](double angle) {
        return QPointF(500 + 200 * std::cos(angle * degrees), 200 * std::sin(angle * degrees));
    };
    // Each drag starts at the layer's centre, so the release point is the unsnapped centre. In the
    // third row the right edge would land at 727 + 240 = 967, within ten of 960, so the centre
    // goes back to 720 while y stays at 30. Turning to 88 degrees is two short of 90 and snaps; 86
    // is four short and stays.
    const struct {
        const char *what;
        Qt::KeyboardModifiers modifiers;
        std::vector<QPointF> path;
        double x, y, rotation;
    } cases[] = {
        {"centre near the stage centre", Qt::NoModifier, {{500, 0}, {5, 4}}, 0, 0, 0},
        {"centre eleven units away", Qt::NoModifier, {{500, 0}, {11, 30}}, 11, 30, 0},
        {"right edge near the stage edge", Qt::NoModifier, {{500, 0}, {727, 30}}, 720, 30, 0},
        {"snapping off", Qt::MetaModifier, {{500, 0}, {5, 4}}, 5, 4, 0},
        {"turned near a right angle", Qt::ControlModifier, {turnedTo(0), turnedTo(88)}, 500, 0, 90},
        {"turned four degrees short", Qt::ControlModifier, {turnedTo(0), turnedTo(86)}, 500, 0, 86},
        {"turned with snapping off", Qt::ControlModifier | Qt::MetaModifier, {turnedTo(0), turnedTo(88)}, 500, 0, 88},
    };
    for (const auto &row : cases) {
        DragStage fixture;
        fixture.drag(row.path, row.modifiers);
        EXPECT_NEAR(fixture.transform()->x(), row.x, 1e-6) << row.what;
        EXPECT_NEAR(fixture.transform()->y(), row.y, 1e-6) << row.what;
        EXPECT_NEAR(fixture.transform()->rotation(), row.rotation, 1e-6) << row.what;
        // The snap correction belongs to the same step as the drag: one undo restores both
        // position and rotation and leaves nothing else to undo.
        fixture.undo()->undo();
        EXPECT_DOUBLE_EQ(fixture.transform()->x(), 500) << row.what;
        EXPECT_DOUBLE_EQ(fixture.transform()->rotation(), 0) << row.what;
        EXPECT_FALSE(fixture.undo()->canUndo()) << row.what;
    }
}

TEST(StageSnapping, TheSoundMarksASnapThatBeginsAndMetaResetsTheCounters)
{
    DragStage fixture;
    ASSERT_TRUE(fixture.stage->snapSound) << "the program's own sound is loaded with the stage";
    fixture.stage->snapSound(); // plays, quietly, without harm
    int sounds = 0;
    // The counter takes the place of the real sound only after that was called once, so from here
    // on the tests count calls and play nothing.
    fixture.stage->snapSound = [&sounds] { ++sounds; };
    // Draining after each move lets the work it queued finish before the counts and the transform
    // are read.
    const auto move = [&](const QPointF &to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        fixture.send(QEvent::MouseMove, fixture.stage->viewPoint(to), modifiers);
        testsupport::drainMainQueue();
    };
    // Pressing exactly on the layer's centre makes each later pointer position the centre's
    // unsnapped position.
    fixture.send(QEvent::MouseButtonPress, fixture.stage->viewPoint({500, 0}));
    move({300, 100});
    EXPECT_EQ(sounds, 0);
    move({5, 100}); // the centre snaps across
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(fixture.stage->horizontalSnapCount(), 1);
    move({3, 100}); // still snapped: no new sound
    EXPECT_EQ(sounds, 1);
    // The pointer does not move, only the modifier changes: the layer goes from the snapped 0 to
    // the raw 3 and the count falls to zero. That is why the next snapped move counts as a new
    // beginning and sounds again.
    move({3, 100}, Qt::MetaModifier);
    EXPECT_EQ(fixture.stage->horizontalSnapCount(), 0);
    EXPECT_DOUBLE_EQ(fixture.transform()->x(), 3);
    move({4, 100}); // snapping resumes, and so does the sound
    EXPECT_EQ(sounds, 2);
    EXPECT_DOUBLE_EQ(fixture.transform()->x(), 0);
    fixture.send(QEvent::MouseButtonRelease, fixture.stage->viewPoint({4, 100}));
    testsupport::drainMainQueue();
    EXPECT_EQ(fixture.undo()->undoActionName(), QStringLiteral("Position"));
}

TEST(StageSnapping, SnappingNeedsATargetAndAStage)
{
    DragStage fixture;
    EXPECT_FALSE(fixture.stage->snapToGuides(true, true, true)) << "no target before the first press";
    // When nothing snaps, the point passed in has to come back unchanged, as callers would
    // otherwise move a layer without a snap.
    QPointF point(955, 0);
    EXPECT_FALSE(fixture.stage->snapToGuides(point, fixture.stage->horizontalGuides(fixture.top), {}));
    EXPECT_EQ(point, QPointF(955, 0));
    EXPECT_TRUE(fixture.stage->horizontalGuides(nullptr).empty());
}

TEST(StageSnapping, MaskHandleGuidesComeInOrderAndTheGridOnlyWhenSnappingToIt)
{
    DragStage fixture;
    // The vertical guides hold y values, so this one turns up in verticalGuides and adds nothing
    // to the list across.
    fixture.show.document->settings()->setCustomVerticalGuides({SVModelObject::make<SVCustomGuide>(300.0)});
    const auto mask = fixture.bottom->effectMask();
    mask->setEnabled(true);
    mask->setWidth(400);
    mask->setHeight(200);
    mask->objectInTransformsAtIndex(0)->setX(-100);
    const auto ys = fixture.stage->verticalGuides(fixture.top);
    using T = SVGuideSnapType;
    using C = SVGuideColor;
    // Order matters, since whole lists are compared. The custom guide comes first and takes either
    // edge of a layer but not its middle. A stage edge attracts only the matching edge of the
    // layer, while each mask edge is listed for both.
    const std::vector<SVGuide> expected{
        {300, T::minY, C::custom},    {300, T::maxY, C::custom},   {-1080, T::minY, C::stage, 0},
        {1080, T::maxY, C::stage, 0}, {0, T::midY, C::stage, 0},   {-100, T::minY, C::mask, 0},
        {100, T::maxY, C::mask, 0},   {-100, T::maxY, C::mask, 0}, {100, T::minY, C::mask, 0},
    };
    EXPECT_EQ(ys, expected);
    const auto xs = fixture.stage->horizontalGuides(fixture.top);
    // Three stage guides and four mask guides, so index 3 is the first mask entry. The mask is 400
    // wide around -100, which puts its left edge at -300.
    ASSERT_EQ(xs.size(), 7u);
    EXPECT_EQ(xs[3], SVGuide(-300, T::minX, C::mask, 0));

    auto &prefs = platform::prefs();
    // An invalid value here means the key was not set; restore then removes the key instead of
    // writing an empty value.
    const QVariant snap = prefs.value(QStringLiteral("snapToGrid"));
    const QVariant spacing = prefs.value(QStringLiteral("gridSpacing"));
    prefs.setValue(QStringLiteral("snapToGrid"), true);
    prefs.setValue(QStringLiteral("gridSpacing"), 400);
    // The list is a copy, so the preferences can be restored before it is examined.
    const auto withGrid = fixture.stage->horizontalGuides(fixture.top);
    const auto restore = [&](const QString &key, const QVariant &value) {
        if (value.isValid())
            prefs.setValue(key, value);
        else
            prefs.removeObject(key);
    };
    restore(QStringLiteral("snapToGrid"), snap);
    restore(QStringLiteral("gridSpacing"), spacing);
    std::vector<double> grid;
    for (const SVGuide &guide : withGrid)
        if (guide.type == T::gridX)
            grid.push_back(guide.value);
    // Grid lines are multiples of the spacing counted from the centre. The stage reaches 1920 to
    // each side, so 1600 is the last one and 2000 falls outside.
    EXPECT_EQ(grid, (std::vector<double>{-1600, -1200, -800, -400, 0, 400, 800, 1200, 1600}));
}

} // namespace
