/*
 * Checks that UndoGesture and UndoGroupGuard turn several changes into one undo step. A gesture
 * opens its group with begin() and ends with commit(), which keeps the changes, or cancel(), which
 * reverts them; destroying an active gesture cancels it. A guard holds its group for a scope and
 * keeps the changes, even when an exception ends the scope. The sliders register their own
 * inverses, and the tests compare value, group level and step names after each way of ending.
 */
#include "support/TestSupport.h"

#include <platform/foundation/NotificationCenter.h>
#include <platform/foundation/UndoGesture.h>
#include <platform/foundation/UndoGroupGuard.h>
#include <platform/foundation/UndoManager.h>
#include <platform/foundation/UndoManagerError.h>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>

using platform::UndoGesture;
using platform::UndoGroupGuard;
using platform::UndoManager;

namespace {

// A slider's model value: its setter registers its own inverse, as the model's setters do.
struct Slider : std::enable_shared_from_this<Slider> {
    UndoManager *undoManager;
    double value = 0.0;

    explicit Slider(UndoManager *manager) : undoManager(manager) {}

    void set(double newValue)
    {
        const double old = value;
        value = newValue;
        // Without a manager the value still changes and nothing is recorded, which the tests with
        // no manager, or one already gone, depend on. Otherwise the old value is copied into the
        // inverse, so undoing a set registers its redo.
        if (undoManager)
            undoManager->registerUndoOperation(shared_from_this(), "value", [old](Slider &target) { target.set(old); });
    }
};

// The panel: a slider movement from mouse-down to mouse-up, each move on a turn of the event loop of its own.
void drag(UndoGesture &step, Slider &slider, std::initializer_list<double> positions)
{
    step.begin();
    for (const double position : positions) {
        slider.set(position);
        // Ending the turn after each move would split the movement into several steps if the
        // gesture didn't hold a group open. The gesture is still active on return, and the caller
        // has to end it.
        testsupport::drainMainQueue();
    }
}

class UndoStepTest : public ::testing::Test {
protected:
    UndoManager manager;
    // Declared after the manager because its initializer takes the manager's address, and members
    // are built in the order of declaration.
    std::shared_ptr<Slider> slider = std::make_shared<Slider>(&manager);

    // A finished earlier edit, which a movement must neither merge into nor disturb.
    void earlierEdit()
    {
        // A local group closes at once here, so the edit is a finished step without draining a
        // turn, and the name set next goes to that step.
        manager.withLocalUndoGroup([&] { slider->set(0.1); });
        manager.setActionName("Earlier");
    }
};

TEST_F(UndoStepTest, aCommittedMovementIsOneNamedStepThatUndoesAndRedoesWhole)
{
    earlierEdit();
    UndoGesture step(&manager);
    // The moves register the old values 0.1, 0.2, 0.3 and 0.4 in one group; undoing runs them
    // backwards and ends at 0.1.
    drag(step, *slider, {0.2, 0.3, 0.4, 0.5});
    EXPECT_TRUE(step.isActive());
    EXPECT_THROW(manager.undo(), platform::UndoManagerError) << "no undo in the middle of a movement";
    step.commit("Opacity");
    EXPECT_FALSE(step.isActive());
    EXPECT_EQ(manager.groupingLevel(), 0);
    EXPECT_EQ(manager.undoActionName(), "Opacity");

    manager.undo();
    EXPECT_DOUBLE_EQ(slider->value, 0.1) << "one undo goes back to before the mouse-down";
    EXPECT_EQ(manager.undoActionName(), "Earlier");
    EXPECT_EQ(manager.redoActionName(), "Opacity");
    manager.redo();
    EXPECT_DOUBLE_EQ(slider->value, 0.5);
    manager.undo();
    manager.undo();
    EXPECT_DOUBLE_EQ(slider->value, 0.0);
    EXPECT_FALSE(manager.canUndo());
}

TEST_F(UndoStepTest, aCancelledMovementRestoresTheStateBeforeAndLeavesNoStep)
{
    earlierEdit();
    UndoGesture step(&manager);
    drag(step, *slider, {0.6, 0.7, 0.8});
    // Reverting runs the recorded inverses last first: 0.8 goes to 0.7, 0.6 and then 0.1, where
    // the earlier edit left it.
    step.cancel();
    EXPECT_DOUBLE_EQ(slider->value, 0.1);
    EXPECT_EQ(manager.groupingLevel(), 0);
    EXPECT_EQ(manager.undoActionName(), "Earlier") << "the earlier edit is the next undo, unchanged";
    // A single "value" is the earlier edit's one registration; a step left over from the three
    // moves would show up here.
    EXPECT_EQ(manager.undoStepNames(), QStringList({"value"}));
    EXPECT_FALSE(manager.canRedo()) << "the reverting registered no redo";
    step.commit("Opacity");
    EXPECT_EQ(manager.undoActionName(), "Earlier") << "a commit after the cancel has nothing to close";

    manager.undo();
    EXPECT_DOUBLE_EQ(slider->value, 0.0);
    EXPECT_FALSE(manager.canUndo());
}

TEST_F(UndoStepTest, aMovementThatChangedNothingLeavesNoStep)
{
    earlierEdit();
    UndoGesture step(&manager);
    step.begin();
    testsupport::drainMainQueue();
    // The group is empty and adds no step, so the name must be dropped with it: put on the top of
    // the stack, "Opacity" would rename the earlier edit.
    step.commit("Opacity");
    EXPECT_EQ(manager.undoActionName(), "Earlier");
}

TEST_F(UndoStepTest, aSecondBeginJoinsTheOpenMovement)
{
    UndoGesture step(&manager);
    drag(step, *slider, {0.2});
    // The begin() inside this second drag keeps the group already open, so one commit ends both
    // drags and one undo takes 0.3 back through 0.2 to 0.0.
    drag(step, *slider, {0.3});
    step.commit("Opacity");
    EXPECT_EQ(manager.groupingLevel(), 0);
    manager.undo();
    EXPECT_DOUBLE_EQ(slider->value, 0.0);
    EXPECT_FALSE(manager.canUndo());
}

TEST_F(UndoStepTest, groupsTheChangesLeftOpenAreClosedWithTheMovement)
{
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "commit" : "cancel");
        // Each round has its own manager, so the step committed in the first cannot make canUndo()
        // true in the second.
        UndoManager local;
        auto value = std::make_shared<Slider>(&local);
        UndoGesture step(&local);
        drag(step, *value, {0.2});
        // Opens a second group above the gesture's and leaves it open. Ending the gesture closes
        // both, and a cancel reverts what both hold: 0.3 to 0.2 to 0.0.
        local.beginUndoGrouping();
        value->set(0.3);
        commit ? step.commit("Opacity") : step.cancel();
        EXPECT_EQ(local.groupingLevel(), 0);
        EXPECT_DOUBLE_EQ(value->value, commit ? 0.3 : 0.0);
        EXPECT_EQ(local.canUndo(), commit);
    }
}

TEST_F(UndoStepTest, aPanelGoneMidMovementLeavesTheModelAsBefore)
{
    {
        // Neither committed nor cancelled: the destructor at the end of the block does the
        // cancelling and takes 0.9 back to 0.4 and then 0.0.
        UndoGesture step(&manager);
        drag(step, *slider, {0.4, 0.9});
    }
    EXPECT_DOUBLE_EQ(slider->value, 0.0);
    EXPECT_EQ(manager.groupingLevel(), 0);
    EXPECT_FALSE(manager.canUndo());
}

TEST_F(UndoStepTest, aMovementInsideAnOpenGroupBecomesPartOfIt)
{
    manager.beginUndoGrouping();
    slider->set(0.1);
    UndoGesture step(&manager);
    drag(step, *slider, {0.5});
    // The gesture's group is nested in the explicit one, so the cancel reverts 0.5 to 0.1 and
    // leaves the outer group open with its own change. The same gesture can then begin again.
    step.cancel();
    EXPECT_DOUBLE_EQ(slider->value, 0.1) << "only the movement's own changes are reverted";
    drag(step, *slider, {0.7});
    step.commit("Opacity");
    EXPECT_EQ(manager.groupingLevel(), 1);
    manager.endUndoGrouping();
    manager.undo();
    EXPECT_DOUBLE_EQ(slider->value, 0.0);
    EXPECT_FALSE(manager.canUndo());
}

TEST_F(UndoStepTest, aGestureDoesNotJoinThePendingTurnsChanges)
{
    slider->set(0.1); // grouped with its turn, still open
    UndoGesture step(&manager);
    // Beginning the gesture first closes the automatic group that holds the 0.1. Joined to it, the
    // undo below would go to 0.0 instead of 0.1.
    drag(step, *slider, {0.2});
    step.commit("Drag");
    EXPECT_EQ(manager.undoActionName(), "Drag");
    manager.undo();
    EXPECT_DOUBLE_EQ(slider->value, 0.1) << "the earlier change of the press's turn is a step of its own";
    EXPECT_TRUE(manager.canUndo());
}

TEST_F(UndoStepTest, aCommitWithoutANameKeepsTheNameTheChangesGave)
{
    UndoGesture step(&manager);
    drag(step, *slider, {0.2});
    // Given while the gesture's group is open, so it names that group; a commit with no argument
    // must not clear it.
    manager.setActionName("Move");
    step.commit();
    EXPECT_EQ(manager.undoActionName(), "Move");
}

// However the gesture's owner gives up on it, no group is left open and the model is as before the press.
TEST_F(UndoStepTest, aGestureGivenUpLeavesNoGroupOpenAndTheModelAsBefore)
{
    struct Case {
        const char *name;
        std::function<void(UndoManager &, Slider &)> giveUp;
    };
    const Case cases[] = {
        {"the panel goes mid-gesture",
         [](UndoManager &manager, Slider &slider) {
             UndoGesture step(&manager);
             drag(step, slider, {0.4, 0.9});
         }},
        {"an exception between press and release, with a group of the failing code still open",
         [](UndoManager &manager, Slider &slider) {
             try {
                 // Declared inside the try block so that unwinding destroys it before the handler
                 // is entered. Its destructor then cancels, which also closes the group opened
                 // after the drag and reverts 0.9 to 0.4 to 0.0.
                 UndoGesture step(&manager);
                 drag(step, slider, {0.4});
                 manager.beginUndoGrouping();
                 slider.set(0.9);
                 throw std::runtime_error("drag failed");
             } catch (const std::runtime_error &) {
             }
         }},
        {"cancelled after the failing code left a group open",
         [](UndoManager &manager, Slider &slider) {
             UndoGesture step(&manager);
             drag(step, slider, {0.4});
             manager.beginUndoGrouping();
             slider.set(0.9);
             step.cancel();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Assigned directly and not through set(), which would register a step with the manager
        // that the cases share.
        slider->value = 0.0;
        c.giveUp(manager, *slider);
        EXPECT_EQ(manager.groupingLevel(), 0);
        EXPECT_DOUBLE_EQ(slider->value, 0.0);
        EXPECT_FALSE(manager.canUndo());
        EXPECT_FALSE(manager.canRedo());
    }
}

TEST_F(UndoStepTest, aGestureWhoseGroupSomeoneElseClosedEndsWithoutClosingAnother)
{
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "commit" : "cancel");
        UndoManager local;
        auto value = std::make_shared<Slider>(&local);
        UndoGesture step(&local);
        drag(step, *value, {0.2});
        // Ends the gesture's group behind its back and turns its change into a finished step. The
        // gesture still has to become inactive afterwards, but a cancel can no longer revert the
        // 0.2.
        local.endUndoGrouping(); // the gesture's group, closed by a command while the gesture lasts
        commit ? step.commit("Opacity") : step.cancel();
        EXPECT_FALSE(step.isActive());
        EXPECT_EQ(local.groupingLevel(), 0);
        EXPECT_DOUBLE_EQ(value->value, 0.2) << "what the closed group holds stays";
        EXPECT_TRUE(local.canUndo());
    }
}

TEST(UndoGestureOnASharedManager, aManagerGoneMidGestureLeavesNothingToEnd)
{
    auto manager = std::make_shared<UndoManager>();
    auto slider = std::make_shared<Slider>(manager.get());
    {
        // Passing the shared_ptr does not make the gesture an owner: after the reset below its
        // manager() is null.
        UndoGesture step(manager);
        EXPECT_EQ(step.manager(), manager.get());
        drag(step, *slider, {0.3});
        EXPECT_EQ(manager->groupingLevel(), 1);
        // The slider holds a plain pointer, so it has to be cleared before the manager goes;
        // otherwise the later set(0.4) would use a destroyed object.
        slider->undoManager = nullptr;
        manager.reset(); // the document closed while the wheel turned
        EXPECT_EQ(step.manager(), nullptr);
        // Losing the manager does not end the gesture by itself; the commit is still what makes it
        // inactive, though it has no group to close.
        EXPECT_TRUE(step.isActive());
        step.commit("Zoom");
        EXPECT_FALSE(step.isActive());
        step.begin();
        slider->set(0.4);
    } // and the destructor's cancel finds nothing either
    EXPECT_DOUBLE_EQ(slider->value, 0.4);
}

TEST_F(UndoStepTest, aMovedGestureIsEndedByItsNewOwnerOnly)
{
    std::optional<UndoGesture> owner;
    {
        UndoGesture step(&manager);
        drag(step, *slider, {0.2, 0.3});
        // The move hands the open group to the new owner and leaves the source inactive. If the
        // source were still active, its destructor at the end of the block would revert the slider
        // to 0.0.
        owner.emplace(std::move(step));
        EXPECT_FALSE(step.isActive());
    } // the moved-from gesture cancels nothing
    EXPECT_TRUE(owner->isActive());
    EXPECT_DOUBLE_EQ(slider->value, 0.3);
    owner->commit("Drag");
    EXPECT_EQ(manager.groupingLevel(), 0);
    EXPECT_EQ(manager.undoActionName(), "Drag");
    manager.undo();
    EXPECT_DOUBLE_EQ(slider->value, 0.0);
}

TEST(UndoStepWithoutManager, changesHappenAndNothingIsGrouped)
{
    auto slider = std::make_shared<Slider>(nullptr);
    UndoGesture step(nullptr);
    drag(step, *slider, {0.3});
    // With no manager nothing was recorded, so there is nothing to revert and the slider keeps
    // 0.3.
    step.cancel();
    EXPECT_DOUBLE_EQ(slider->value, 0.3);
    const UndoGroupGuard guard(nullptr, "Opacity");
    slider->set(0.4);
    EXPECT_DOUBLE_EQ(slider->value, 0.4);
}

TEST(UndoManagerRevert, revertingPostsAClosedGroupThatChangedNothing)
{
    UndoManager manager;
    auto slider = std::make_shared<Slider>(&manager);
    std::optional<bool> discardable;
    int closes = 0;
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(UndoManager::didCloseUndoGroupNotification), &manager,
        [&](const platform::Notification &notification) {
            ++closes;
            discardable = notification.userInfo.value(UndoManager::groupIsDiscardableKey).toBool();
        });
    manager.beginUndoGrouping();
    slider->set(0.5);
    // Closes the open group by reverting it. Observers get one close notification, marked
    // discardable, since the change and its reversal cancel out.
    manager.revertUndoGrouping();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(discardable, true);
    EXPECT_FALSE(manager.canUndo());
    // The first call has already closed the only group, and reverting with none open is an error.
    EXPECT_THROW(manager.revertUndoGrouping(), platform::UndoManagerError);
}

// ---- the group guard ----

// A scope's changes as one named step, by a guard around the scope or by a gesture begun and committed
// within it.
TEST(UndoGroupGuard, theScopesChangesAreOneNamedStep)
{
    for (const bool gesture : {false, true}) {
        SCOPED_TRACE(gesture ? "gesture" : "guard");
        UndoManager manager;
        auto slider = std::make_shared<Slider>(&manager);
        {
            // Optional, so that each round uses just one of the two: the guard stays empty in the
            // gesture round, and the gesture is never begun in the guard round.
            std::optional<UndoGroupGuard> guard;
            UndoGesture drag(&manager);
            if (gesture)
                drag.begin();
            else
                guard.emplace(&manager, "Move");
            slider->set(1.0);
            // Ends the turn between the two changes; they stay together only because the guard's
            // or the gesture's group is open across it.
            testsupport::drainMainQueue();
            slider->set(2.0);
            EXPECT_EQ(manager.groupingLevel(), 1);
            // Ends the group in the gesture round. In the guard round the gesture was never begun
            // and this does nothing; there the guard closes its group at the end of the block.
            drag.commit("Move");
        }
        EXPECT_EQ(manager.groupingLevel(), 0);
        EXPECT_EQ(manager.undoActionName(), "Move");
        manager.undo();
        EXPECT_DOUBLE_EQ(slider->value, 0.0);
        EXPECT_FALSE(manager.canUndo());
    }
}

// A command from a menu or a button is a step of its own, and its name names only it: the turn's earlier
// change stays a step apart, also when the command changes nothing. A local group joins that change, and
// inside a group opened explicitly either is part of that group, as a gesture begun there is.
TEST(UndoGroupGuard, aStepOfItsOwnLeavesTheTurnsPendingChangeApartALocalOneJoinsIt)
{
    // The count of undos shows how the changes were grouped. An own step gives 0.2 to 0.1 to 0.0
    // in two undos, while a local one shares the step of the 0.1 and needs one. An own step
    // without changes must leave the name "Earlier" alone.
    const struct {
        const char *what;
        UndoGroupGuard::Placement placement;
        bool changes;
        bool insideGroup;
        int undosToTheStart;
        QString name;
    } cases[] = {
        {"own step", UndoGroupGuard::Placement::ownStep, true, false, 2, "Paste"},
        {"own step that changes nothing", UndoGroupGuard::Placement::ownStep, false, false, 1, "Earlier"},
        {"local", UndoGroupGuard::Placement::local, true, false, 1, "Paste"},
        {"own step inside an open group", UndoGroupGuard::Placement::ownStep, true, true, 1, "Paste"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        UndoManager manager;
        auto slider = std::make_shared<Slider>(&manager);
        if (c.insideGroup)
            manager.beginUndoGrouping();
        slider->set(0.1); // without an open group: grouped with its turn, still open
        manager.setActionName("Earlier");
        {
            const UndoGroupGuard guard(&manager, "Paste", c.placement);
            if (c.changes)
                slider->set(0.2);
        }
        if (c.insideGroup)
            manager.endUndoGrouping();
        // In the local case the automatic group is still open after the guard has gone; the end of
        // the turn closes it, so the level can be checked.
        testsupport::drainMainQueue();
        EXPECT_EQ(manager.groupingLevel(), 0);
        EXPECT_EQ(manager.undoActionName(), c.name);
        for (int undo = 0; undo < c.undosToTheStart; ++undo)
            manager.undo();
        EXPECT_DOUBLE_EQ(slider->value, 0.0);
        EXPECT_FALSE(manager.canUndo());
    }
}

TEST(UndoGroupGuard, anExceptionClosesTheGroupAndGroupsLeftOpenInside)
{
    UndoManager manager;
    auto slider = std::make_shared<Slider>(&manager);
    manager.beginUndoGrouping();
    try {
        // Opened at level 2, above the caller's group. When the exception leaves the try block the
        // guard's destructor closes the inner group as well as its own and returns to level 1,
        // keeping the changes, where a gesture would revert them.
        UndoGroupGuard guard(&manager);
        guard.setActionName("Paste");
        slider->set(1.0);
        manager.beginUndoGrouping(); // never ended by the failing code
        slider->set(2.0);
        throw std::runtime_error("paste failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(manager.groupingLevel(), 1) << "the caller's own group stays open";
    manager.endUndoGrouping();
    // The caller's group was given no name of its own, so the finished step shows the one set on
    // the guard inside it.
    EXPECT_EQ(manager.undoActionName(), "Paste");
    manager.undo();
    EXPECT_DOUBLE_EQ(slider->value, 0.0) << "what was done before the failure undoes as one step";
    EXPECT_FALSE(manager.canUndo());
}

TEST(UndoGroupGuard, aGroupClosedInsideTheScopeIsNotClosedAgain)
{
    UndoManager manager;
    auto slider = std::make_shared<Slider>(&manager);
    manager.beginUndoGrouping();
    {
        const UndoGroupGuard guard(&manager);
        slider->set(1.0);
        // Takes the level from 2 to 1 ahead of the guard. Its destructor has to notice that its
        // group is gone: closing whichever group is on top would end the outer one, and the
        // owner's own endUndoGrouping() would then throw.
        manager.endUndoGrouping(); // the guard's own group, closed by mistake
    }
    EXPECT_EQ(manager.groupingLevel(), 1) << "the outer group is left to its owner";
    manager.endUndoGrouping();
}

} // namespace
