/*
 * Sends mouse events to the authoring stage and checks what they do to a layer's transform, the
 * selection and the undo stack. DragStage places one photo over another; its drag converts stage
 * points to view points and sends a press, the moves and a release. A plain drag moves the layer,
 * Shift takes the mask along, Alt zooms and Ctrl rotates. The undo stack is emptied before the
 * events, so what is on it afterwards comes from the gesture.
 */
#include "PlaybackFixtures.h"

#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "stage/SVMacAuthoringStageView.h"
#include "stage/SVMacAuthoringStageViewController.h"
#include "stage/SVMacStageGesture.h"

#include "effects/SVMaskEffectObject.h"
#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using playbackfixtures::WindowShow;

// A photo covering the stage below a quarter-size photo at x 500, on the start stage of a 1088 x 668 view.
struct DragStage {
    // Members are initialised in the order they are declared, and stage and bottom read show, so
    // show has to stay first.
    WindowShow show{1};
    std::shared_ptr<SVMacAuthoringStageViewController> stage = show.document->leftStageViewController();
    std::shared_ptr<SVVisualObject> bottom = show.controller().slideObjects()[0]->visualObjects().front();
    std::shared_ptr<SVVisualObject> top;
    int moves = 0;
    platform::NotificationCenter::Token moved = platform::NotificationCenter::defaultCenter().addObserver(
        SVMacStageLayerGestures::didMoveLayerNotification, nullptr, [this](const auto &) { ++moves; });

    DragStage()
    {
        show.controller().setPlayhead(0, false, false);
        auto photo = authoringfixtures::photo(*show.document, QStringLiteral("top.jpg"));
        photo->setImageValues(SVImageObject::ImageValues{QSizeF(1920, 1080), 0});
        top = photo;
        show.controller().insert(top, show.controller().slideObjects()[0], 1);
        transform()->setZoom(0.25);
        // Puts the centre of the top photo at (500, 0) in stage points, the point from which the
        // zoom and rotation cases measure distance and angle.
        transform()->setX(500);
        stage->view()->resize(1088, 668);
        // Drops what the setup registered, so the first undo step belongs to a gesture. The drain
        // then lets queued work finish before the first event.
        undo()->removeAllActions();
        testsupport::drainMainQueue();
    }
    // Index 0 is the start keyframe, the one that this stage edits.
    std::shared_ptr<SVTransform> transform() const { return top->objectInTransformsAtIndex(0); }
    platform::UndoManager *undo() const { return show.document->undoManager(); }

    void send(QEvent::Type type, const QPointF &position, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        // Follows Qt's convention: a move names no button but reports the left one as held, and a
        // release names the left button but no longer reports it as held.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, position, position, button, held, modifiers);
        QCoreApplication::sendEvent(stage->stageView().get(), &event);
    }
    // Press, moves and release in stage points, as the window system delivers them to the stage window.
    void drag(const std::vector<QPointF> &path, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        // The path needs at least one point. The release repeats the last one, so it adds no
        // movement of its own.
        send(QEvent::MouseButtonPress, stage->viewPoint(path.front()), modifiers);
        // Each event in an event-loop turn of its own, as they come from the window system.
        testsupport::drainMainQueue();
        for (size_t index = 1; index < path.size(); ++index) {
            send(QEvent::MouseMove, stage->viewPoint(path[index]), modifiers);
            testsupport::drainMainQueue();
        }
        send(QEvent::MouseButtonRelease, stage->viewPoint(path.back()), modifiers);
        testsupport::drainMainQueue();
    }
};

TEST(StageGesture, ADragMovesTheLayerUnderThePressAsOneUndoStep)
{
    DragStage fixture;
    // Remembered instead of assumed false, because the setup may already have marked the document;
    // undo has to return to this value.
    const bool wasEdited = fixture.show.document->isDocumentEdited();
    // From press to release the mouse travels (100, 50), which takes the layer from (500, 0) to
    // (600, 50).
    fixture.drag({{520, 10}, {560, 30}, {620, 60}});
    EXPECT_DOUBLE_EQ(fixture.transform()->x(), 600);
    EXPECT_DOUBLE_EQ(fixture.transform()->y(), 50) << "the last mouse position counts, not the path";
    EXPECT_DOUBLE_EQ(fixture.bottom->objectInTransformsAtIndex(0)->x(), 0);
    EXPECT_EQ(fixture.stage->containerViewController()->targetVisualObject(), fixture.top);
    // One notification for the whole drag, although two moves were sent.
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

TEST(StageGesture, ADragThatNeverLeavesTheDeadZoneIsOnlyASelection)
{
    DragStage fixture;
    const bool wasEdited = fixture.show.document->isDocumentEdited();
    // No point is more than 0.9 away from the press on either axis, which is too little to start a
    // move.
    fixture.drag({{520, 10}, {520.9, 10.9}, {519.2, 9.1}});
    EXPECT_DOUBLE_EQ(fixture.transform()->x(), 500);
    EXPECT_DOUBLE_EQ(fixture.transform()->y(), 0);
    // The press still selects the layer. That step is discardable and does not mark the document
    // as edited.
    EXPECT_EQ(fixture.undo()->undoActionName(), QStringLiteral("Selection"));
    EXPECT_TRUE(fixture.undo()->undoActionIsDiscardable());
    EXPECT_EQ(fixture.show.document->isDocumentEdited(), wasEdited);
}

TEST(StageGesture, ShiftMovesTheMaskAlongAndAPlainDragLeavesItWhereItIs)
{
    // The drag goes 100 to the right, so a mask that follows ends at 30 + 100 = 130, and one that
    // stays keeps 30.
    const struct {
        Qt::KeyboardModifiers modifiers;
        double maskX;
    } cases[] = {{Qt::NoModifier, 30}, {Qt::ShiftModifier, 130}};
    for (const auto &row : cases) {
        DragStage fixture;
        const auto mask = fixture.top->effectMask()->objectInTransformsAtIndex(0);
        // A start value other than 0 tells a mask left alone from one that was reset. Its own undo
        // step is removed next, so that undoing the drag returns to 30.
        mask->setX(30);
        fixture.undo()->removeAllActions();
        fixture.drag({{500, 0}, {600, 20}}, row.modifiers);
        EXPECT_DOUBLE_EQ(fixture.transform()->x(), 600);
        EXPECT_DOUBLE_EQ(mask->x(), row.maskX);
        fixture.undo()->undo();
        EXPECT_DOUBLE_EQ(mask->x(), 30) << "layer and mask come back in the one step";
        EXPECT_DOUBLE_EQ(fixture.transform()->x(), 500);
    }
}

TEST(StageGesture, LockedLayersAndBrokenPointsChangeNothing)
{
    DragStage fixture;
    // Both layers are locked, because the lower photo also lies under the press and could take it
    // instead.
    fixture.top->setLocked(true);
    fixture.bottom->setLocked(true);
    fixture.drag({{500, 0}, {700, 100}});
    EXPECT_DOUBLE_EQ(fixture.transform()->x(), 500);
    EXPECT_DOUBLE_EQ(fixture.bottom->objectInTransformsAtIndex(0)->x(), 0);
    EXPECT_EQ(fixture.moves, 0) << "no gesture took the press";

    // A layer locked in the middle of the drag stays where the drag had put it.
    fixture.top->setLocked(false);
    const auto &view = *fixture.stage;
    // Sent one by one instead of through drag, because the lock has to change between two moves.
    fixture.send(QEvent::MouseButtonPress, view.viewPoint({500, 0}));
    fixture.send(QEvent::MouseMove, view.viewPoint({550, 0}));
    fixture.top->setLocked(true);
    fixture.send(QEvent::MouseMove, view.viewPoint({650, 0}));
    fixture.top->setLocked(false);

    // Points no hand can reach leave the last good position.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // These go in directly as view coordinates, without viewPoint. Neither they nor the release at
    // 650 may move the layer from 550, although it is unlocked again by then.
    for (const QPointF &point : {QPointF(nan, 10), QPointF(10, infinity), QPointF(1.0e12, 0), QPointF(0, -1.0e12)})
        fixture.send(QEvent::MouseMove, point);
    fixture.send(QEvent::MouseButtonRelease, view.viewPoint({650, 0}));
    testsupport::drainMainQueue();
    EXPECT_DOUBLE_EQ(fixture.transform()->x(), 550);
    EXPECT_DOUBLE_EQ(fixture.transform()->y(), 0);
    EXPECT_TRUE(std::isfinite(fixture.transform()->zoom()));
}

TEST(StageGesture, AltDragZoomsAndCtrlDragRotatesAboutTheLayerCentre)
{
    // Zoom scales with the distance from the centre at (500, 0). A press at 600 is 100 away, so
    // ending at 700 doubles 0.25 to 0.5, and ending at 550 halves it to 0.125. Rotation is the
    // change of angle about the same centre, positive towards positive y. In the last row it is
    // -170 - 170 = -340, not the shorter way of 20 degrees.
    const struct {
        Qt::KeyboardModifiers modifiers;
        std::vector<QPointF> path;
        double zoom, rotation;
        const char *actionName;
    } cases[] = {
        {Qt::AltModifier, {{600, 0}, {700, 0}}, 0.5, 0, "Zoom"},
        {Qt::AltModifier, {{600, 0}, {500, 50}, {550, 0}}, 0.125, 0, "Zoom"},
        // Onto the centre itself: held at the smallest zoom, never zoomed to nothing.
        {Qt::AltModifier, {{600, 0}, {500, 0}}, SVMacAuthoringStageViewController::minimumZoom, 0, "Zoom"},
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
        EXPECT_NEAR(fixture.transform()->rotation(), row.rotation, 1e-6) << row.actionName;
        EXPECT_DOUBLE_EQ(fixture.transform()->x(), 500) << "a zoom or a rotation never moves the layer";
        EXPECT_EQ(fixture.undo()->undoActionName(), QString::fromLatin1(row.actionName));
        // The move notification belongs to position drags, so zooming and rotating must not post
        // it.
        EXPECT_EQ(fixture.moves, 0);
        fixture.undo()->undo();
        EXPECT_DOUBLE_EQ(fixture.transform()->zoom(), 0.25);
        EXPECT_DOUBLE_EQ(fixture.transform()->rotation(), 0);
        EXPECT_FALSE(fixture.undo()->canUndo());
    }
}

TEST(StageGesture, TheStageOffersNoGesturesOutsideAuthoringAndTheTopmostLayerFirst)
{
    DragStage fixture;
    const auto gestures = fixture.stage->orderedGestures();
    // The top layer's gestures come first: its double click, then (past the makers between) its drags.
    ASSERT_EQ(gestures.size(), 8u);
    EXPECT_EQ(gestures[0].name, QStringLiteral("doubleClickGesture(for:visualObject:action:)"));
    EXPECT_EQ(gestures[1].name, QStringLiteral("zoomLayerMouseGesture(for:visualObject:transform:logicalSize:)"));
    EXPECT_EQ(gestures[2].name, QStringLiteral("rotateLayerMouseGesture(for:visualObject:transform:logicalSize:)"));
    EXPECT_EQ(gestures[3].name, QStringLiteral("moveLayerMouseGesture(for:visualObject:transform:logicalSize:)"));
    // The double click comes round again here, which marks the start of the lower layer's set: two
    // layers with four gestures each make the eight.
    EXPECT_EQ(gestures[4].name, QStringLiteral("doubleClickGesture(for:visualObject:action:)"));

    // In playback mode the list is empty, so nothing takes the press and the drag leaves the layer
    // at 500.
    fixture.stage->setMode(SVControllerMode::playback);
    EXPECT_TRUE(fixture.stage->orderedGestures().empty());
    fixture.drag({{500, 0}, {700, 0}});
    EXPECT_DOUBLE_EQ(fixture.transform()->x(), 500);
    fixture.stage->setMode(SVControllerMode::authoring);
}

} // namespace
