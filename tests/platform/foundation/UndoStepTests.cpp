#include "support/TestSupport.h"

#include <platform/foundation/NotificationCenter.h>
#include <platform/foundation/UndoBeforeAfterStep.h>
#include <platform/foundation/UndoGroupGuard.h>
#include <platform/foundation/UndoManager.h>
#include <platform/foundation/UndoManagerError.h>

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>

using platform::UndoBeforeAfterStep;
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
        if (undoManager)
            undoManager->registerUndoOperation(shared_from_this(), "value", [old](Slider &target) { target.set(old); });
    }
};

// The panel: a slider movement from mouse-down to mouse-up, each move on a turn of the event loop of its own.
void drag(UndoBeforeAfterStep &step, Slider &slider, std::initializer_list<double> positions)
{
    step.begin();
    for (const double position : positions) {
        slider.set(position);
        testsupport::drainMainQueue();
    }
}

class UndoStepTest : public ::testing::Test {
protected:
    UndoManager manager;
    std::shared_ptr<Slider> slider = std::make_shared<Slider>(&manager);

    // A finished earlier edit, which a movement must neither merge into nor disturb.
    void earlierEdit()
    {
        manager.withLocalUndoGroup([&] { slider->set(0.1); });
        manager.setActionName("Earlier");
    }
};

TEST_F(UndoStepTest, aCommittedMovementIsOneNamedStepThatUndoesAndRedoesWhole)
{
    earlierEdit();
    UndoBeforeAfterStep step(&manager);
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
    UndoBeforeAfterStep step(&manager);
    drag(step, *slider, {0.6, 0.7, 0.8});
    step.cancel();
    EXPECT_DOUBLE_EQ(slider->value, 0.1);
    EXPECT_EQ(manager.groupingLevel(), 0);
    EXPECT_EQ(manager.undoActionName(), "Earlier") << "the earlier edit is the next undo, unchanged";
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
    UndoBeforeAfterStep step(&manager);
    step.begin();
    testsupport::drainMainQueue();
    step.commit("Opacity");
    EXPECT_EQ(manager.undoActionName(), "Earlier");
}

TEST_F(UndoStepTest, aSecondBeginJoinsTheOpenMovement)
{
    UndoBeforeAfterStep step(&manager);
    drag(step, *slider, {0.2});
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
        UndoManager local;
        auto value = std::make_shared<Slider>(&local);
        UndoBeforeAfterStep step(&local);
        drag(step, *value, {0.2});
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
        UndoBeforeAfterStep step(&manager);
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
    UndoBeforeAfterStep step(&manager);
    drag(step, *slider, {0.5});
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

TEST(UndoStepWithoutManager, changesHappenAndNothingIsGrouped)
{
    auto slider = std::make_shared<Slider>(nullptr);
    UndoBeforeAfterStep step(nullptr);
    drag(step, *slider, {0.3});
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
    manager.revertUndoGrouping();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(discardable, true);
    EXPECT_FALSE(manager.canUndo());
    EXPECT_THROW(manager.revertUndoGrouping(), platform::UndoManagerError);
}

// ---- the group guard ----

TEST(UndoGroupGuard, theScopesChangesAreOneNamedStep)
{
    for (const auto kind : {UndoGroupGuard::Kind::local, UndoGroupGuard::Kind::longLived}) {
        UndoManager manager;
        auto slider = std::make_shared<Slider>(&manager);
        {
            UndoGroupGuard guard(&manager, "Move", kind);
            slider->set(1.0);
            testsupport::drainMainQueue();
            slider->set(2.0);
            EXPECT_EQ(manager.groupingLevel(), 1);
        }
        EXPECT_EQ(manager.groupingLevel(), 0);
        EXPECT_EQ(manager.undoActionName(), "Move");
        manager.undo();
        EXPECT_DOUBLE_EQ(slider->value, 0.0);
        EXPECT_FALSE(manager.canUndo());
    }
}

TEST(UndoGroupGuard, aLongLivedGroupDoesNotJoinThePendingTurnsChanges)
{
    UndoManager manager;
    auto slider = std::make_shared<Slider>(&manager);
    slider->set(1.0); // grouped with its turn, still open
    {
        const UndoGroupGuard guard(&manager, "Drag", UndoGroupGuard::Kind::longLived);
        slider->set(2.0);
    }
    EXPECT_EQ(manager.undoActionName(), "Drag");
    manager.undo();
    EXPECT_DOUBLE_EQ(slider->value, 1.0);
}

TEST(UndoGroupGuard, anExceptionClosesTheGroupAndGroupsLeftOpenInside)
{
    UndoManager manager;
    auto slider = std::make_shared<Slider>(&manager);
    manager.beginUndoGrouping();
    try {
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
        manager.endUndoGrouping(); // the guard's own group, closed by mistake
    }
    EXPECT_EQ(manager.groupingLevel(), 1) << "the outer group is left to its owner";
    manager.endUndoGrouping();
}

} // namespace
