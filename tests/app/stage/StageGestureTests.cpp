/*
 * Sends mouse and trackpad events to an authoring stage and checks the layer, its mask, the
 * background picture and the undo stack afterwards. Points given to drag are in stage units, while
 * send takes view points, so direct sends convert with viewPoint first. The table tests build a
 * new fixture per row, so a row inherits neither transforms nor undo steps from the one before.
 * The undo checks share one pattern: run a gesture from an empty undo stack, undo once and expect
 * nothing left to undo.
 */
#include "StageDragFixture.h"

#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "stage/SVMacAuthoringStageView.h"
#include "stage/SVMacAuthoringStageViewController.h"
#include "stage/SVMacStageGesture.h"

#include "effects/SVMaskEffectObject.h"
#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"

#include "editingrenderers/SVAuthoringStageRenderer.h"
#include "platform/foundation/UserDefaults.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

using playbackfixtures::WindowShow;

using stagefixtures::DragStage;

// The press at (520, 10) is the reference and (620, 60) the result: the offset (100, 50) takes the
// layer from (500, 0) to (600, 50). The point in between must leave no trace, and the bottom layer
// keeps its place.
TEST(StageGesture, ADragMovesTheLayerUnderThePressAsOneUndoStep)
{
    DragStage fixture;
    // Read before the drag, because the undo has to restore whatever the flag was, not simply
    // false.
    const bool wasEdited = fixture.show.document->isDocumentEdited();
    fixture.drag({{520, 10}, {560, 30}, {620, 60}});
    EXPECT_DOUBLE_EQ(fixture.transform()->x(), 600);
    EXPECT_DOUBLE_EQ(fixture.transform()->y(), 50) << "the last mouse position counts, not the path";
    EXPECT_DOUBLE_EQ(fixture.bottom->objectInTransformsAtIndex(0)->x(), 0);
    EXPECT_EQ(fixture.stage->containerViewController()->targetVisualObject(), fixture.top);
    EXPECT_EQ(fixture.moves, 1);
    EXPECT_EQ(fixture.undo()->undoActionName(), QStringLiteral("Position"));
    EXPECT_FALSE(fixture.undo()->undoActionIsDiscardable());
    EXPECT_TRUE(fixture.show.document->isDocumentEdited());
    EXPECT_FALSE(fixture.stage->stageView()->activeGesture());

    fixture.undo()->undo();
    EXPECT_DOUBLE_EQ(fixture.transform()->x(), 500);
    EXPECT_DOUBLE_EQ(fixture.transform()->y(), 0);
    EXPECT_FALSE(fixture.undo()->canUndo()) << "the whole drag, selection included, was one step";
    EXPECT_EQ(fixture.show.document->isDocumentEdited(), wasEdited);
}

// The points stay within 0.9 stage units of the press on either axis, so the press selects the
// layer but no move begins. What remains is a discardable undo step that leaves the document's
// edited flag alone, unlike the step of a real drag.
TEST(StageGesture, ADragThatNeverLeavesTheDeadZoneIsOnlyASelection)
{
    DragStage fixture;
    const bool wasEdited = fixture.show.document->isDocumentEdited();
    fixture.drag({{520, 10}, {520.9, 10.9}, {519.2, 9.1}});
    EXPECT_DOUBLE_EQ(fixture.transform()->x(), 500);
    EXPECT_DOUBLE_EQ(fixture.transform()->y(), 0);
    EXPECT_EQ(fixture.undo()->undoActionName(), QStringLiteral("Selection"));
    EXPECT_TRUE(fixture.undo()->undoActionIsDiscardable());
    EXPECT_EQ(fixture.show.document->isDocumentEdited(), wasEdited);
}

// Both rows drag 100 units across. With Shift the mask goes from 30 to 130 together with the
// layer; without it the mask stays at 30 although the layer moves to 600.
TEST(StageGesture, ShiftMovesTheMaskAlongAndAPlainDragLeavesItWhereItIs)
{
    const struct {
        Qt::KeyboardModifiers modifiers;
        double maskX;
    } cases[] = {{Qt::NoModifier, 30}, {Qt::ShiftModifier, 130}};
    for (const auto &row : cases) {
        DragStage fixture;
        const auto mask = fixture.top->effectMask()->objectInTransformsAtIndex(0);
        mask->setX(30);
        // Clears whatever setX recorded, so that the single undo below takes back the drag alone
        // and stops at 30.
        fixture.undo()->removeAllActions();
        fixture.drag({{500, 0}, {600, 20}}, row.modifiers);
        EXPECT_DOUBLE_EQ(fixture.transform()->x(), 600);
        EXPECT_DOUBLE_EQ(mask->x(), row.maskX);
        fixture.undo()->undo();
        EXPECT_DOUBLE_EQ(mask->x(), 30) << "layer and mask come back in the one step";
        EXPECT_DOUBLE_EQ(fixture.transform()->x(), 500);
    }
}

// A press over two locked layers starts no move gesture at all. The second half covers a drag
// already running, where a lock and then unusable points must leave the last accepted position.
TEST(StageGesture, LockedLayersAndBrokenPointsChangeNothing)
{
    DragStage fixture;
    fixture.top->setLocked(true);
    fixture.bottom->setLocked(true);
    fixture.drag({{500, 0}, {700, 100}});
    EXPECT_DOUBLE_EQ(fixture.transform()->x(), 500);
    EXPECT_DOUBLE_EQ(fixture.bottom->objectInTransformsAtIndex(0)->x(), 0);
    EXPECT_EQ(fixture.moves, 0) << "no gesture took the press";

    // A layer locked in the middle of the drag stays where the drag had put it.
    fixture.top->setLocked(false);
    const auto &view = *fixture.stage;
    fixture.send(QEvent::MouseButtonPress, view.viewPoint({500, 0}));
    fixture.send(QEvent::MouseMove, view.viewPoint({550, 0}));
    fixture.top->setLocked(true);
    fixture.send(QEvent::MouseMove, view.viewPoint({650, 0}));
    fixture.top->setLocked(false);

    // Points no hand can reach leave the last good position.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    for (const QPointF &point : {QPointF(nan, 10), QPointF(10, infinity), QPointF(1.0e12, 0), QPointF(0, -1.0e12)})
        fixture.send(QEvent::MouseMove, point);
    // The layer is unlocked again and 650 is an ordinary point, yet x stays 550: the release does
    // not apply its own position here.
    fixture.send(QEvent::MouseButtonRelease, view.viewPoint({650, 0}));
    testsupport::drainMainQueue();
    EXPECT_DOUBLE_EQ(fixture.transform()->x(), 550);
    EXPECT_DOUBLE_EQ(fixture.transform()->y(), 0);
    EXPECT_TRUE(std::isfinite(fixture.transform()->zoom()));
}

// The zoom is the start value times the ratio of the mouse's distances from the centre (500, 0):
// pressed 100 units away and released at 200, 0.25 becomes 0.5. The rotation is the mouse's angle
// about the centre minus its angle at the press, so going from (600, 0) to (500, 100) gives 90
// degrees.
TEST(StageGesture, AltDragZoomsAndCtrlDragRotatesAboutTheLayerCentre)
{
    const struct {
        Qt::KeyboardModifiers modifiers;
        std::vector<QPointF> path;
        double zoom, rotation;
        const char *actionName;
    } cases[] = {
        {Qt::AltModifier, {{600, 0}, {700, 0}}, 0.5, 0, "Zoom"},
        {Qt::AltModifier, {{600, 0}, {500, 50}, {550, 0}}, 0.125, 0, "Zoom"},
        // Onto the centre itself: held at the smallest zoom, never zoomed to nothing.
        {Qt::AltModifier, {{600, 0}, {500, 0}}, SVTransform::minimumZoom(), 0, "Zoom"},
        {Qt::ControlModifier, {{600, 0}, {500, 100}}, 0.25, 90, "Rotation"},
        {Qt::ControlModifier, {{600, 0}, {500, -100}}, 0.25, -90, "Rotation"},
        // Back at the press: exactly the start values again.
        {Qt::AltModifier, {{600, 0}, {900, 0}, {600, 0}}, 0.25, 0, "Zoom"},
        {Qt::ControlModifier, {{600, 0}, {500, 100}, {600, 0}}, 0.25, 0, "Rotation"},
        // Across the side opposite the centre, from 170 to -170 degrees: applied unwrapped.
        {Qt::ControlModifier,
         {{401.5192246987792, 17.36481776669303}, {401.5192246987792, -17.36481776669303}},
         0.25,
         -340,
         "Rotation"},
    };
    for (const auto &row : cases) {
        DragStage fixture;
        fixture.drag(row.path, row.modifiers);
        EXPECT_NEAR(fixture.transform()->zoom(), row.zoom, 1e-6) << row.actionName;
        // The last row's points lie 100 units from the centre at 170 and -170 degrees, so the
        // result is -170 - 170 = -340, not the equivalent 20.
        EXPECT_NEAR(fixture.transform()->rotation(), row.rotation, 1e-6) << row.actionName;
        EXPECT_DOUBLE_EQ(fixture.transform()->x(), 500) << "a zoom or a rotation never moves the layer";
        EXPECT_EQ(fixture.undo()->undoActionName(), QString::fromLatin1(row.actionName));
        EXPECT_EQ(fixture.moves, 0);
        fixture.undo()->undo();
        EXPECT_DOUBLE_EQ(fixture.transform()->zoom(), 0.25);
        EXPECT_DOUBLE_EQ(fixture.transform()->rotation(), 0);
        EXPECT_FALSE(fixture.undo()->canUndo());
    }
}

// Order decides which gesture gets a press. Within a layer the mask's and the control point
// gestures are tried before the plain move, which could otherwise take their presses.
TEST(StageGesture, TheStageOffersNoGesturesOutsideAuthoringAndTheTopmostLayerFirst)
{
    DragStage fixture;
    // The gestures of one layer in trial order (others, such as menus, may come in between).
    const QStringList oneLayer{
        QStringLiteral("doubleClickGesture(for:visualObject:action:)"),
        QStringLiteral("zoomLayerTrackpadGesture(for:transform:)"),
        QStringLiteral("rotateLayerTrackpadGesture(for:transform:)"),
        QStringLiteral("maskControlPointMouseGesture(for:visualObject:transform:logicalSize:)"),
        QStringLiteral("rotateMaskMouseGesture(for:visualObject:transform:)"),
        QStringLiteral("zoomMaskMouseGesture(for:visualObject:transform:)"),
        QStringLiteral("moveMaskMouseGesture(for:visualObject:transform:)"),
        QStringLiteral("layerControlPointMouseGesture(for:visualObject:transform:logicalSize:)"),
        QStringLiteral("moveFixPointMouseGesture(for:visualObject:transform:logicalSize:)"),
        QStringLiteral("zoomLayerMouseGesture(for:visualObject:transform:logicalSize:)"),
        QStringLiteral("rotateLayerMouseGesture(for:visualObject:transform:logicalSize:)"),
        QStringLiteral("moveLayerMouseGesture(for:visualObject:transform:logicalSize:)"),
        QStringLiteral("layerContextMenuGesture(for:visualObject:transform:)"),
    };
    QStringList names;
    // Filtering keeps order and repeats, so the comparison notices a gesture that is missing,
    // doubled or out of place.
    for (const SVMacGesture &gesture : fixture.stage->orderedGestures())
        if (oneLayer.contains(gesture.name))
            names << gesture.name;
    EXPECT_EQ(names, oneLayer + oneLayer) << "the two layers, each with its whole list";

    // Of two layers under the press the upper one wins.
    fixture.drag({{500, 0}, {520, 0}});
    EXPECT_DOUBLE_EQ(fixture.transform()->x(), 520);
    EXPECT_DOUBLE_EQ(fixture.bottom->objectInTransformsAtIndex(0)->x(), 0);

    fixture.stage->setMode(SVControllerMode::playback);
    EXPECT_TRUE(fixture.stage->orderedGestures().empty());
    fixture.drag({{500, 0}, {700, 0}});
    EXPECT_DOUBLE_EQ(fixture.transform()->x(), 520);
    fixture.stage->setMode(SVControllerMode::authoring);
}

// ---- The pan-and-zoom fix point ----

// The top photo at zoom 1 around (0, 0) on the start stage and zoom 2 around (100, 0) on the finish
// stage: its fix point is (-100, 0), the ring's unit two stage units.
struct FixPointStage : DragStage {
    // The base fixture is built before this initialiser runs, so top already holds its layer.
    // Index 1 is the finish stage's keyframe.
    std::shared_ptr<SVTransform> finish = top->objectInTransformsAtIndex(1);

    // A photo point at offset l from the centre appears at l on the start stage and at 100 + 2l on
    // the finish stage. The two agree at l = -100, which is the fix point.
    FixPointStage()
    {
        transform()->setZoom(1);
        transform()->setX(0);
        finish->setZoom(2);
        finish->setX(100);
        finish->setY(0);
        finish->setRotation(0);
        selectTop();
    }
};

// Three things have to agree: the vertices returned, the vertices the renderer holds, and whether
// a press at the fix point moves the finish keyframe. The zoom difference needed for a ring lies
// between 0.005 and 0.02, while a rotation difference of 0.01 already removes it.
TEST(StageFixPoint, TheRingIsDrawnOnlyForAnAnimatedPanAndZoomOfTheTarget)
{
    const struct {
        const char *what;
        std::function<void(FixPointStage &)> setUp;
        size_t vertices;
    } cases[] = {
        {"zoom differs", [](FixPointStage &) {}, 216},
        {"zoom differs by 0.02", [](FixPointStage &f) { f.finish->setZoom(1.02); }, 216},
        {"zoom differs by 0.005", [](FixPointStage &f) { f.finish->setZoom(1.005); }, 0},
        {"rotation differs", [](FixPointStage &f) { f.finish->setRotation(0.01); }, 0},
        {"slide not animated", [](FixPointStage &f) { f.show.controller().slideObjects()[0]->setAnimated(false); }, 0},
        {"mask mode",
         [](FixPointStage &f) {
             f.top->effectMask()->setEnabled(true);
             f.container()->setIsEditingMask(true);
         },
         0},
        {"preference off",
         [](FixPointStage &) { platform::prefs().setValue(QStringLiteral("showPanAndZoomFixPoint"), false); }, 0},
    };
    for (const auto &row : cases) {
        FixPointStage fixture;
        // The preference lives in the user defaults, not in the fixture, so a row that turns it
        // off would affect later rows and tests unless the old value is put back.
        const QVariant preference = platform::prefs().value(QStringLiteral("showPanAndZoomFixPoint"));
        row.setUp(fixture);
        // Something drawn before is replaced, by nothing where no ring belongs.
        fixture.stage->stageRenderer()->setOverlayTriangles(std::vector<SVVertex>(3));
        const auto vertices = fixture.stage->updatePanAndZoomFixPoint();
        EXPECT_EQ(size_t(fixture.stage->stageRenderer()->overlayTrianglesVertexCount()), row.vertices) << row.what;
        // The point depends on the row's keyframes: at a finish zoom of 1.02, l = 100 + 1.02l
        // gives -5000 instead of -100.
        const auto centre = SVMacAuthoringStageViewController::panAndZoomFixPoint(fixture.top);
        // The ring can be grabbed exactly where it is drawn.
        const QPointF press = centre.value_or(QPointF(-100, 0));
        fixture.drag({press, press + QPointF(50, 0)});
        // Restored after the drag, which has to run under the row's setting, but before the
        // assertion that can leave the test early. An invalid QVariant means the key was not set,
        // so it is removed, not written.
        if (preference.isValid())
            platform::prefs().setValue(QStringLiteral("showPanAndZoomFixPoint"), preference);
        else
            platform::prefs().removeObject(QStringLiteral("showPanAndZoomFixPoint"));
        EXPECT_EQ(vertices.size(), row.vertices) << row.what;
        EXPECT_EQ(fixture.finish->x() != 100, row.vertices > 0) << row.what;
        if (row.vertices == 0)
            continue;
        ASSERT_TRUE(centre) << row.what;
        EXPECT_NEAR(std::hypot(vertices[0].position.x - centre->x(), vertices[0].position.y - centre->y()), 36, 1e-2)
            << row.what << ": the black ring starts at 18 units of two stage units";
    }
}

// The finish keyframe has the larger zoom and counts as the closer one. With the start at zoom 1
// around the origin, a fix point p needs p = x + 2p, so x = -p. Releasing at (-50, d) therefore
// puts the finish keyframe at (50, -d).
TEST(StageFixPoint, DraggingTheRingMovesTheCloserKeyframeSoThatTheFixPointFollowsTheMouse)
{
    // The grab area ends between 44 and 46 stage units, which is 22 to 23 ring units. A press off
    // the centre makes the fix point jump to the mouse; the offset is not kept.
    const struct {
        double pressDistance; // stage units from the fix point; the ring's unit is 2
        bool grabbed;
    } cases[] = {{0, true}, {44, true}, {46, false}};
    for (const auto &row : cases) {
        FixPointStage fixture;
        ASSERT_EQ(fixture.stage->panAndZoomFixPoint(), QPointF(-100, 0));
        const QPointF press(-100, row.pressDistance);
        fixture.drag({press, press + QPointF(50, 0)});
        if (!row.grabbed) {
            // Only the finish keyframe is compared, because a press that misses the ring may be
            // taken by the layer and move its start keyframe.
            EXPECT_DOUBLE_EQ(fixture.finish->x(), 100) << row.pressDistance;
            continue;
        }
        EXPECT_NEAR(fixture.finish->x(), 50, 1e-9) << row.pressDistance;
        EXPECT_NEAR(fixture.finish->y(), -row.pressDistance, 1e-9) << row.pressDistance;
        EXPECT_DOUBLE_EQ(fixture.transform()->x(), 0) << "the farther keyframe stays";
        const auto moved = fixture.stage->panAndZoomFixPoint();
        ASSERT_TRUE(moved);
        EXPECT_NEAR(moved->x(), -50, 1e-9);
        EXPECT_NEAR(moved->y(), row.pressDistance, 1e-9);
        EXPECT_EQ(fixture.undo()->undoActionName(), QStringLiteral("Position"));
        fixture.undo()->undo();
        EXPECT_DOUBLE_EQ(fixture.finish->x(), 100);
        EXPECT_FALSE(fixture.undo()->canUndo());
    }

    // Pressing the ring and letting go changes nothing.
    FixPointStage fixture;
    // A path of one point is a press and a release without a way between them, so the jump to the
    // mouse must wait for a real move.
    fixture.drag({{-100, 0}});
    EXPECT_DOUBLE_EQ(fixture.finish->x(), 100);
    EXPECT_DOUBLE_EQ(fixture.transform()->x(), 0);
}

// With zoom 1 on both stages, l = 100 + l has no solution, so the result is an empty optional and
// not a point at the origin. A null layer gives the same.
TEST(StageFixPoint, WithEqualZoomsThereIsNoFixPointAndNothingToGrab)
{
    FixPointStage fixture;
    fixture.finish->setZoom(1);
    EXPECT_FALSE(fixture.stage->panAndZoomFixPoint());
    EXPECT_FALSE(SVMacAuthoringStageViewController::panAndZoomFixPoint(nullptr));
    // A press at the origin, where a missing point used to be taken for one, moves the layer instead.
    fixture.drag({{0, 0}, {30, 0}});
    EXPECT_DOUBLE_EQ(fixture.finish->x(), 100);
    EXPECT_DOUBLE_EQ(fixture.transform()->x(), 30);
}

// ---- Trackpad ----

TEST(StageTrackpad, APinchZoomsAndATwistTurnsTheSelectedLayerInOneStep)
{
    // Pinch steps multiply: 0.25 * 1.1 * 1.1 = 0.3025. Twist steps add up: 2 degrees alone snap to
    // 0, but 2 + 2.5 gives 4.5, where going on from the snapped 0 would give 2.5.
    const struct {
        const char *what;
        Qt::NativeGestureType type;
        std::vector<double> steps;
        double zoom, rotation;
        QString action;
    } cases[] = {
        {"pinch", Qt::ZoomNativeGesture, {0.1, 0.1}, 0.25 * 1.21, 0, QStringLiteral("Zoom")},
        {"twist snapped", Qt::RotateNativeGesture, {2}, 0.25, 0, QStringLiteral("Rotation")},
        // The next step builds on the unsnapped sum.
        {"twist on", Qt::RotateNativeGesture, {2, 2.5}, 0.25, 4.5, QStringLiteral("Rotation")},
    };
    for (const auto &row : cases) {
        DragStage fixture;
        fixture.selectTop();
        fixture.sendNative(Qt::BeginNativeGesture);
        for (const double step : row.steps)
            fixture.sendNative(row.type, step);
        // The mouse does not reach a pinch in progress.
        fixture.send(QEvent::MouseMove, fixture.stage->viewPoint({0, 300}));
        fixture.sendNative(Qt::EndNativeGesture);
        EXPECT_NEAR(fixture.transform()->zoom(), row.zoom, 1e-9) << row.what;
        EXPECT_NEAR(fixture.transform()->rotation(), row.rotation, 1e-9) << row.what;
        EXPECT_DOUBLE_EQ(fixture.transform()->x(), 500) << row.what;
        EXPECT_FALSE(fixture.stage->stageView()->activeGesture()) << row.what;
        EXPECT_FALSE(fixture.container()->isTargetLocked()) << row.what;
        EXPECT_EQ(fixture.undo()->undoActionName(), row.action) << row.what;
        fixture.undo()->undo();
        EXPECT_DOUBLE_EQ(fixture.transform()->zoom(), 0.25) << row.what;
        EXPECT_DOUBLE_EQ(fixture.transform()->rotation(), 0) << row.what;
        EXPECT_FALSE(fixture.undo()->canUndo()) << row.what;
    }
}

// A pinch needs a selected, unlocked layer and has to arrive at the stage whose keyframe is the
// target. Both keyframes are checked, since a pinch on the other stage could otherwise change the
// finish zoom unnoticed.
TEST(StageTrackpad, NothingSelectedALockedLayerOrTheOtherStageIgnoreThePinch)
{
    const struct {
        const char *what;
        bool select, lock, otherStage;
    } cases[] = {{"nothing selected", false, false, false},
                 {"locked layer", true, true, false},
                 {"the other stage", true, false, true}};
    for (const auto &row : cases) {
        DragStage fixture;
        if (row.select)
            fixture.selectTop();
        fixture.top->setLocked(row.lock);
        fixture.undo()->removeAllActions();
        const auto right = fixture.show.document->windowController()->rightStageViewController();
        // With a null receiver the events go to the fixture's own stage. The shared pointer above
        // stays in scope while this raw pointer is used.
        const SVMacAuthoringStageViewController *to = row.otherStage ? right.get() : nullptr;
        fixture.sendNative(Qt::BeginNativeGesture, 0, to);
        fixture.sendNative(Qt::ZoomNativeGesture, 0.5, to);
        fixture.sendNative(Qt::EndNativeGesture, 0, to);
        EXPECT_DOUBLE_EQ(fixture.transform()->zoom(), 0.25) << row.what;
        EXPECT_DOUBLE_EQ(fixture.top->objectInTransformsAtIndex(1)->zoom(), 1) << row.what;
        EXPECT_FALSE(fixture.undo()->canUndo()) << row.what;
    }
}

// The first pinch takes 0.25 to 0.25 * 2 = 0.5 and gets no end event. The second begin closes it
// as one complete undo step and leaves no gesture active, so a single undo returns to 0.25.
TEST(StageTrackpad, APinchWhoseEndWasLostEndsWhenTheNextBeginsAndBrokenValuesChangeNothing)
{
    DragStage fixture;
    fixture.selectTop();
    fixture.sendNative(Qt::BeginNativeGesture);
    fixture.sendNative(Qt::ZoomNativeGesture, 1.0);
    fixture.sendNative(Qt::BeginNativeGesture);
    EXPECT_FALSE(fixture.stage->stageView()->activeGesture());
    // Infinity and NaN give no usable zoom, and a step of -1 would multiply it by 1 - 1 = 0.
    fixture.sendNative(Qt::ZoomNativeGesture, std::numeric_limits<double>::infinity());
    fixture.sendNative(Qt::ZoomNativeGesture, -1.0);
    fixture.sendNative(Qt::ZoomNativeGesture, std::nan(""));
    fixture.sendNative(Qt::EndNativeGesture);
    EXPECT_DOUBLE_EQ(fixture.transform()->zoom(), 0.5);
    fixture.undo()->undo();
    EXPECT_DOUBLE_EQ(fixture.transform()->zoom(), 0.25);

    // A pinch over within one turn of the event loop leaves the target free.
    fixture.sendNative(Qt::BeginNativeGesture, 0, nullptr, false);
    fixture.sendNative(Qt::ZoomNativeGesture, 0.1, nullptr, false);
    fixture.sendNative(Qt::EndNativeGesture, 0, nullptr, false);
    // Queued work runs when the pinch is already over. A target lock taken that late would stay
    // on, with no end event left to release it.
    testsupport::drainMainQueue();
    EXPECT_FALSE(fixture.container()->isTargetLocked());
    EXPECT_DOUBLE_EQ(fixture.transform()->zoom(), 0.275);
}

// ---- The background picture ----

TEST(StageBackground, ThePictureIsMovedZoomedAndScaledByItsHandlesAtItsFileSize)
{
    // The handle row holds the corner (-320, -180). Releasing at (400, 225) makes the picture 720
    // x 405, which is 1.125 times its file size, and puts the centre halfway at (40, 22.5). The
    // zoom row goes from 100 to 150 units from the centre, hence 1.5.
    const struct {
        const char *what;
        Qt::KeyboardModifiers modifiers;
        QPointF press, release;
        SVTransform::Values values;
    } cases[] = {
        {"move", Qt::NoModifier, {100, 50}, {130, 70}, {30, 20, 1, 0}},
        {"zoom", Qt::AltModifier, {100, 0}, {150, 0}, {0, 0, 1.5, 0}},
        // The 640 x 360 picture's top right handle, held at the bottom left one.
        {"handle", Qt::NoModifier, {320, 180}, {400, 225}, {40, 22.5, 1.125, 0}},
    };
    for (const auto &row : cases) {
        DragStage fixture;
        // Locked layers take no press, so it reaches the background picture behind them.
        fixture.top->setLocked(true);
        fixture.bottom->setLocked(true);
        const auto &settings = fixture.show.document->settings();
        settings->setBackgroundFile(fixture.show.document->importMediaFile(
            QUrl::fromLocalFile(playbackfixtures::colouredPhoto(QStringLiteral("back.png"), Qt::blue, 640, 360))));
        testsupport::drainMainQueue();
        const auto transform = settings->backgroundTransform();
        ASSERT_TRUE(transform);
        fixture.undo()->removeAllActions();
        fixture.drag({row.press, row.release}, row.modifiers);
        EXPECT_NEAR(transform->x(), row.values.x, 1e-9) << row.what;
        EXPECT_NEAR(transform->y(), row.values.y, 1e-9) << row.what;
        EXPECT_NEAR(transform->zoom(), row.values.zoom, 1e-9) << row.what;
        fixture.undo()->undo();
        EXPECT_DOUBLE_EQ(transform->x(), 0) << row.what;
        EXPECT_DOUBLE_EQ(transform->zoom(), 1) << row.what;
        EXPECT_FALSE(fixture.undo()->canUndo()) << row.what;
        // Outside the picture nothing takes the press.
        fixture.drag({{400, 250}, {500, 300}});
        // After the undo the picture reaches only to (320, 180) again, so the press at (400, 250)
        // lies past its corner.
        EXPECT_DOUBLE_EQ(transform->x(), 0) << row.what;
    }
}

} // namespace
