/*
 * Checks the drag that moves the tail of a speech or thought bubble: when a press on the tip is
 * taken, and how the drag is recorded for undo. BubbleStage extends the text fixture by giving the
 * layer a background shape and making it the stage's target. Some tests send mouse events through
 * the stage view, while others call the gesture's own callbacks to reach cases the view would not
 * produce. Undo registration is off while the tail is dragged, so each way of ending has to turn
 * it on again and leave one step for the whole movement.
 */
#include "StageTextFixtures.h"

#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "stage/SVMacStageGesture.h"

#include "effects/SVBackgroundEffectObject.h"
#include "gpustage/SVCoordinateSpace.h"
#include "model/SVPoint.h"

#include <gtest/gtest.h>

namespace {

using stagetextfixtures::TextStage;

// Gestures are found by comparing this whole string, so it has to match the name the stage gives
// the gesture, character for character.
const QString tailGestureName = QStringLiteral("moveBubbleTailMouseGesture(for:textObject:transform:)");

// The text layer as a speech bubble, the target of the stage.
struct BubbleStage : TextStage {
    // The base constructor has already put the layer on the stage, so its renderer can be looked
    // up here. Switching the background on and choosing its shape are setup, and their undo steps
    // are dropped before a test starts.
    BubbleStage(SVBackgroundShape shape = SVBackgroundShape::speechBubble, bool enabled = true)
    {
        background()->setEnabled(enabled);
        background()->setShape(shape.rawValue());
        stage->makeTargetIfNeeded(text, renderer());
        undo()->removeAllActions();
        testsupport::drainMainQueue();
    }
    std::shared_ptr<SVBackgroundEffectObject> background() const { return text->effectBackground(); }
    QPointF vector() const { return background()->arrowVector()->cgPoint(); }
    QPointF viewTip() const
    {
        // The tip is kept in the layer's own coordinates: the layer's transform takes it to the
        // stage, and viewPoint() from there to the view, where mouse positions are given.
        return stage->viewPoint(SVCoordinateSpace::stagePoint(text->pointerTipLocation(), transform()->values()));
    }
    std::optional<SVMacGesture> tailGesture() const
    {
        // Hands out a copy of the first gesture with that name, or nothing if the stage has none.
        for (SVMacGesture &gesture : stage->orderedGestures())
            if (gesture.name == tailGestureName)
                return gesture;
        return std::nullopt;
    }
    static QMouseEvent press(const QPointF &at)
    {
        // Builds the event without sending it, for calling a gesture's callbacks directly. The
        // same point serves as local and global position.
        return QMouseEvent(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    }
};

TEST(StageTextShape, OnlyTheTipOfASpeechOrThoughtBubbleOfTheTargetTakesThePress)
{
    // The first two rows enclose the reach of the tip: 4 points are still taken, 4.5 no longer.
    // The refused rows after them press exactly on the tip, so the shape, the switch, the lock or
    // the target must be the reason.
    const struct {
        const char *name;
        SVBackgroundShape shape;
        bool enabled;
        bool locked;
        bool target;
        double distance;
        bool recognized;
    } cases[] = {
        {"speech bubble at 4 points", SVBackgroundShape::speechBubble, true, false, true, 4.0, true},
        {"speech bubble at 4.5 points", SVBackgroundShape::speechBubble, true, false, true, 4.5, false},
        {"thought bubble on the tip", SVBackgroundShape::thoughtBubble, true, false, true, 0.0, true},
        {"box", SVBackgroundShape::box, true, false, true, 0.0, false},
        {"action bubble", SVBackgroundShape::actionBubble, true, false, true, 0.0, false},
        {"background off", SVBackgroundShape::speechBubble, false, false, true, 0.0, false},
        {"locked layer", SVBackgroundShape::speechBubble, true, true, true, 0.0, false},
        {"not the target", SVBackgroundShape::speechBubble, true, false, false, 0.0, false},
    };
    for (const auto &row : cases) {
        BubbleStage fixture(row.shape, row.enabled);
        fixture.text->setLocked(row.locked);
        if (!row.target)
            fixture.stage->makeTargetIfNeeded(fixture.photo, nullptr);
        const auto gesture = fixture.tailGesture();
        // The gesture is present in each row, even for a box; whether it takes the press is
        // decided in recognize().
        ASSERT_TRUE(gesture) << row.name;
        const QMouseEvent event = BubbleStage::press(fixture.viewTip() + QPointF(0, row.distance));
        EXPECT_EQ(gesture->recognize(event), row.recognized) << row.name;
    }
}

TEST(StageTextShape, ATailDragIsOneUndoStepAndRegistrationIsOnAfterEveryEnding)
{
    // Released by the mouse, ended by the stage (as when its view goes), cancelled.
    enum class Ending { release, stageEnds, cancel };
    // The same drag runs once for each ending, and the checks after the switch are shared, so
    // cancelling has to leave the same state as releasing.
    for (const Ending ending : {Ending::release, Ending::stageEnds, Ending::cancel}) {
        BubbleStage fixture;
        const QPointF start = fixture.vector();
        const QPointF tip = fixture.viewTip();
        const QPointF to = tip + QPointF(-60, 40);
        fixture.send(QEvent::MouseButtonPress, tip);
        ASSERT_TRUE(fixture.stage->stageView()->activeGesture());
        ASSERT_EQ(fixture.stage->stageView()->activeGesture()->name, tailGestureName);
        EXPECT_FALSE(fixture.undo()->isUndoRegistrationEnabled()) << "the live changes are not recorded";
        fixture.send(QEvent::MouseMove, tip + QPointF(-30, 20));
        fixture.send(QEvent::MouseMove, to);
        // Read before the ending, to show below that no ending moves the tail again. This holds
        // for a cancel too: it keeps the dragged position instead of going back.
        const QPointF dragged = fixture.vector();
        EXPECT_NE(dragged, start);
        switch (ending) {
        case Ending::release:
            fixture.send(QEvent::MouseButtonRelease, to);
            break;
        case Ending::stageEnds:
            fixture.stage->stageView()->endActiveGesture();
            break;
        case Ending::cancel: {
            // A copy, so the callbacks stay usable whatever the view does with its own active
            // gesture.
            const SVMacGesture gesture = *fixture.stage->stageView()->activeGesture();
            const QMouseEvent event = BubbleStage::press(to);
            gesture.onCancelled(event);
            // The view still holds the gesture; its own end must not turn registration on a second time.
            fixture.stage->stageView()->endActiveGesture();
            break;
        }
        }
        EXPECT_TRUE(fixture.undo()->isUndoRegistrationEnabled());
        EXPECT_EQ(fixture.vector(), dragged);
        EXPECT_EQ(fixture.undo()->undoActionName(), QStringLiteral("Pointer Direction"));
        // Two moves were sent, yet one undo has to lead from the last position to the one before
        // the press.
        fixture.undo()->undo();
        EXPECT_EQ(fixture.vector(), start);
        EXPECT_FALSE(fixture.undo()->canUndo()) << "the whole drag was one step";
        EXPECT_TRUE(fixture.undo()->isUndoRegistrationEnabled());
    }
}

// A plain click on the tip must not make the tail jump, and must still pair the switching off of
// registration with switching it on.
TEST(StageTextShape, APressOnTheTipWithoutMovingLeavesTheTail)
{
    BubbleStage fixture;
    const QPointF start = fixture.vector();
    fixture.send(QEvent::MouseButtonPress, fixture.viewTip());
    fixture.send(QEvent::MouseButtonRelease, fixture.viewTip());
    EXPECT_EQ(fixture.vector(), start);
    EXPECT_TRUE(fixture.undo()->isUndoRegistrationEnabled());
}

TEST(StageTextShape, RegistrationComesBackWhenTheStageIsGoneBeforeTheEnd)
{
    BubbleStage fixture;
    // A second stage on the same document, so it can be destroyed in mid-gesture while the
    // fixture's window and undo manager live on.
    auto stage = std::make_shared<SVMacAuthoringStageViewController>();
    stage->setDocument(fixture.show.document);
    auto gesture =
        SVMacStageLayerGestures::moveBubbleTailMouseGesture(stage, nullptr, fixture.text, fixture.transform());
    ASSERT_TRUE(gesture);
    const QMouseEvent event = BubbleStage::press(QPointF(10, 10));
    // Called directly, without recognize(), so the press point need not lie on a tip.
    gesture->onBegan(event);
    EXPECT_FALSE(fixture.undo()->isUndoRegistrationEnabled());
    // The stage loses its document and then the test's reference to it goes, so the end of the
    // gesture cannot rely on reaching the undo manager through the stage. If registration stayed
    // off, later changes to the document could not be undone.
    stage->setDocument(nullptr);
    stage.reset();
    gesture->onEnded(event);
    EXPECT_TRUE(fixture.undo()->isUndoRegistrationEnabled());
}

} // namespace
