/*
 * Drives an UndoManager through values whose setters register their own inverse, then checks
 * values, step names, group levels and notifications. A change registered outside an explicit
 * group goes into an automatic group, which draining the main queue closes, so a drain stands for
 * the end of an event-loop turn. Undo closes a pending automatic group itself but throws inside an
 * explicit one. Scripts and lambdas in two tables cover grouping; the separate tests cover removal
 * of targets, names, discardable marks, misuse and lifetime.
 */
#include "support/TestSupport.h"

#include <platform/foundation/NotificationCenter.h>
#include <platform/foundation/UndoManager.h>
#include <platform/foundation/UndoManagerError.h>

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using platform::UndoManager;
using platform::UndoManagerError;

namespace {

// A model value whose setter registers its own inverse, as the model's setters do: undoing registers the redo.
struct Value : std::enable_shared_from_this<Value> {
    UndoManager &undoManager;
    QString key;
    int value = 0;

    Value(UndoManager &manager, QString name) : undoManager(manager), key(std::move(name)) {}

    void set(int newValue)
    {
        const int old = value;
        value = newValue;
        // The old value is captured by copy, so each registration goes back exactly one change:
        // set(1) on 0 registers set(0), and undoing that registers set(1) for redo.
        // shared_from_this() requires that a shared_ptr already owns the Value.
        undoManager.registerUndoOperation(shared_from_this(), key, [old](Value &target) { target.set(old); });
    }
};

// Undoes until nothing is left and answers the value after each step.
std::vector<int> undoAll(UndoManager &manager, const Value &value)
{
    std::vector<int> trace;
    // The cap of 100 ends the loop, and lets the trace comparison fail, if undoing never empties
    // the stack.
    while (manager.canUndo() && trace.size() < 100) {
        manager.undo();
        trace.push_back(value.value);
    }
    return trace;
}

// Runs a script of space-separated commands against one value.
void run(UndoManager &manager, Value &value, const QString &script)
{
    for (const QString &command : script.split(' ', Qt::SkipEmptyParts)) {
        // Takes what follows the first colon, "5" for "set:5"; a command without a colon gives an
        // empty argument, which its branch doesn't use. An unknown word fails the test and leaves
        // the rest of the script unrun.
        const QString argument = command.section(':', 1);
        if (command.startsWith("set:"))
            value.set(argument.toInt());
        else if (command == "undo")
            manager.undo();
        else if (command == "redo")
            manager.redo();
        else if (command == "begin")
            manager.beginUndoGrouping();
        else if (command == "end")
            manager.endUndoGrouping();
        else if (command == "turn")
            testsupport::drainMainQueue();
        else if (command == "off")
            manager.disableUndoRegistration();
        else if (command == "on")
            manager.enableUndoRegistration();
        else if (command.startsWith("levels:"))
            manager.setLevelsOfUndo(argument.toInt());
        else if (command == "noevents")
            manager.setGroupsByEvent(false);
        else
            FAIL() << "unknown command " << command.toStdString();
    }
}

struct Scenario {
    const char *name;
    const char *script;
    int value;                  // after the script
    bool canRedo;               // after the script
    std::vector<int> undoTrace; // the value after each further undo until none is left
};

class UndoScenario : public ::testing::TestWithParam<Scenario> {};

TEST_P(UndoScenario, EndsWithTheExpectedValueAndSteps)
{
    const Scenario &scenario = GetParam();
    UndoManager manager;
    auto value = std::make_shared<Value>(manager, "value");
    run(manager, *value, scenario.script);
    EXPECT_EQ(value->value, scenario.value);
    // Has to be read before undoAll(), whose undos put steps of their own on the redo stack.
    EXPECT_EQ(manager.canRedo(), scenario.canRedo);
    EXPECT_EQ(undoAll(manager, *value), scenario.undoTrace);
    EXPECT_EQ(manager.groupingLevel(), 0);
}

// Each trace lists the values that further undos go through. With levels:2, the sets 1, 2, 3 keep
// two steps, so undoing gives 2, 1 and never 0. Two offs need two ons: of set:1, set:2 and set:3
// just the last is registered, with old value 2. In the last scenario the turn inside begin and
// end cannot close the automatic group, so 1 and 2 become one step at the next turn and 3 another:
// 2, then 0.
const Scenario scenarios[] = {
    {"EachTurnIsOneStep", "set:1 turn set:2 turn", 2, false, {1, 0}},
    {"OneTurnIsOneStep", "set:1 set:2 set:3 turn", 3, false, {0}},
    {"NestedGroupsMakeOneStep", "begin set:1 begin set:2 end set:3 end", 3, false, {0}},
    {"ExplicitGroupStaysOpenAcrossTurns", "begin set:1 turn set:2 turn end turn", 2, false, {0}},
    {"UndoThenRedo", "set:1 turn set:2 turn undo redo", 2, false, {1, 0}},
    {"RedoAfterTwoUndos", "set:1 turn set:2 turn undo undo redo", 1, true, {0}},
    {"RedoOfAGroupReplaysInOrder", "begin set:1 set:2 end undo redo", 2, false, {0}},
    {"NewChangeClearsRedo", "set:1 turn set:2 turn undo set:5 turn", 5, false, {1, 0}},
    {"UndoClosesTheAutomaticGroup", "set:1 set:2 undo", 0, true, {}},
    {"RedoClosesTheAutomaticGroup", "set:1 turn undo set:4 redo", 4, false, {0}},
    {"RegistrationOffDropsSteps", "off set:1 on set:2 turn", 2, false, {1}},
    {"RegistrationOffIsCounted", "off off set:1 on set:2 on set:3 turn", 3, false, {2}},
    {"LevelLimitDropsTheOldest", "levels:2 set:1 turn set:2 turn set:3 turn", 3, false, {2, 1}},
    {"LoweringTheLimitTrims", "set:1 turn set:2 turn set:3 turn levels:1", 3, false, {2}},
    {"EmptyGroupsAddNoStep", "set:1 turn begin end begin begin end end", 1, false, {0}},
    {"WithoutEventGroupingEachSetIsAStep", "noevents set:1 set:2", 2, false, {1, 0}},
    {"AutomaticGroupWaitsForNestedGroups", "set:1 begin set:2 turn end turn set:3 turn", 3, false, {2, 0}},
};

// The scenario's name becomes part of the test's name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Undo, UndoScenario, ::testing::ValuesIn(scenarios),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(UndoManager, StepsUndoInReverseOrderAndTheirRedoIsTheHandlersRegistration)
{
    UndoManager manager;
    auto a = std::make_shared<Value>(manager, "a");
    auto b = std::make_shared<Value>(manager, "b");
    QStringList order;
    // The explicit group makes the three registrations one step, so a single undo below runs them
    // all, last first.
    manager.beginUndoGrouping();
    a->set(1);
    // This handler registers nothing in turn, so it runs on undo but leaves no trace among the
    // redo names.
    manager.registerUndo(nullptr, "marker", [&] { order << "marker"; });
    b->set(2);
    manager.endUndoGrouping();
    EXPECT_EQ(manager.undoStepNames(), QStringList({"a", "marker", "b"}));

    manager.undo();
    EXPECT_EQ(a->value, 0);
    EXPECT_EQ(b->value, 0);
    EXPECT_EQ(order, QStringList({"marker"}));
    // The handlers registered their inverses while undoing, b's first.
    EXPECT_EQ(manager.redoStepNames(), QStringList({"b", "a"}));
    EXPECT_FALSE(manager.canUndo());
}

TEST(UndoManager, RemovingATargetDropsItsStepsAndTheGroupsLeftEmpty)
{
    UndoManager manager;
    // Without event grouping, a set outside an explicit group is a finished step at once, so no
    // turns have to be drained here.
    manager.setGroupsByEvent(false);
    auto a = std::make_shared<Value>(manager, "a");
    auto b = std::make_shared<Value>(manager, "b");
    a->set(1); // a step of a alone
    manager.beginUndoGrouping();
    a->set(2); // a step of a and b
    b->set(1);
    manager.endUndoGrouping();
    a->set(3); // undone, so that the redo stack holds a step of a alone
    manager.undo();
    ASSERT_TRUE(manager.canRedo());

    // The undo stack holds a step {a} and above it {a, b}. Removing a leaves {b} alone: the lower
    // group is now empty and has to go as a whole, or canUndo() would still be true after the one
    // undo that follows.
    manager.removeAllActions(a.get());
    EXPECT_FALSE(manager.canRedo()); // the redo held only a's step
    EXPECT_EQ(manager.undoStepNames(), QStringList({"b"}));
    manager.undo();
    EXPECT_EQ(b->value, 0);
    EXPECT_EQ(a->value, 2); // a's steps are gone
    EXPECT_FALSE(manager.canUndo());
}

TEST(UndoManager, RemovingATargetReachesTheOpenGroup)
{
    UndoManager manager;
    auto a = std::make_shared<Value>(manager, "a");
    auto b = std::make_shared<Value>(manager, "b");
    a->set(1);
    b->set(1);
    // No turn has ended yet, so both registrations still sit in the open automatic group. The
    // later removal of b, after the drain, meets a closed step on the stack instead.
    manager.removeAllActions(a.get());
    testsupport::drainMainQueue();
    EXPECT_EQ(manager.undoStepNames(), QStringList({"b"}));
    manager.removeAllActions(b.get());
    EXPECT_FALSE(manager.canUndo());
}

TEST(UndoManager, RemoveAllActionsKeepsOpenGroupsBalanced)
{
    UndoManager manager;
    auto a = std::make_shared<Value>(manager, "a");
    manager.beginUndoGrouping();
    a->set(1);
    // Drops the inverse of set(1) but leaves the group itself open, so that the endUndoGrouping()
    // below still has its partner. Only set(2) is then recorded, and undo stops at 1 instead of 0.
    manager.removeAllActions();
    EXPECT_EQ(manager.groupingLevel(), 1);
    a->set(2);
    manager.endUndoGrouping();
    manager.undo();
    EXPECT_EQ(a->value, 1);
    EXPECT_FALSE(manager.canUndo());
}

TEST(UndoManager, ActionNamesAreSetAfterTheChange)
{
    UndoManager manager;
    auto a = std::make_shared<Value>(manager, "a");
    a->set(1);
    manager.setActionName("Move");
    EXPECT_EQ(manager.undoActionName(), "Move"); // the open automatic group
    testsupport::drainMainQueue();
    EXPECT_EQ(manager.undoActionName(), "Move");

    a->set(2);
    testsupport::drainMainQueue();
    manager.setActionName("Zoom"); // names the top step after its group closed
    EXPECT_EQ(manager.undoActionName(), "Zoom");
    // The name travels with its step: Zoom moves to the redo side and returns with the redo, and
    // in between Move is the name on top of the undo stack.
    manager.undo();
    EXPECT_EQ(manager.redoActionName(), "Zoom");
    EXPECT_EQ(manager.undoActionName(), "Move");
    manager.redo();
    EXPECT_EQ(manager.undoActionName(), "Zoom");
}

TEST(UndoManager, DiscardableMarksFollowTheStepThroughUndoAndRedo)
{
    UndoManager manager;
    auto a = std::make_shared<Value>(manager, "a");
    manager.makeDiscardableChanges([&] { a->set(1); });
    testsupport::drainMainQueue();
    EXPECT_TRUE(manager.undoActionIsDiscardable());
    // The group that collects the redo takes over the mark of the step being undone, and redoing
    // hands it back in the same way.
    manager.undo();
    EXPECT_TRUE(manager.redoActionIsDiscardable());
    manager.redo();
    EXPECT_TRUE(manager.undoActionIsDiscardable());

    // The question concerns the top step only, so an unmarked change above the discardable one
    // turns the answer to false.
    a->set(2);
    testsupport::drainMainQueue();
    EXPECT_FALSE(manager.undoActionIsDiscardable());
}

struct DiscardableCase {
    const char *name;
    std::function<void(UndoManager &, Value &)> changes;
    bool discardable;
    int steps;
};

class DiscardableGrouping : public ::testing::TestWithParam<DiscardableCase> {};

TEST_P(DiscardableGrouping, RealChangesMakeARealStep)
{
    UndoManager manager;
    auto a = std::make_shared<Value>(manager, "a");
    GetParam().changes(manager, *a);
    testsupport::drainMainQueue();
    // Asked before the loop below undoes the steps, as it tells about the step on top of the
    // stack.
    EXPECT_EQ(manager.undoActionIsDiscardable(), GetParam().discardable);
    int steps = 0;
    // The limit of 10 keeps a stack that never empties from hanging the test; the count then fails
    // the comparison.
    while (manager.canUndo() && steps < 10) {
        manager.undo();
        ++steps;
    }
    EXPECT_EQ(steps, GetParam().steps);
}

const DiscardableCase discardableCases[] = {
    {"SelectionOnlyGesture",
     [](UndoManager &m, Value &a) {
         m.beginLongLivedUndoGrouping();
         m.makeDiscardableChanges([&] { a.set(1); });
         m.endLongLivedUndoGrouping();
     },
     true, 1},
    {"GestureThatChangesSomething",
     [](UndoManager &m, Value &a) {
         m.beginLongLivedUndoGrouping();
         m.makeDiscardableChanges([&] { a.set(1); });
         // Sent while the gesture's group is still open and before the real change, so the
         // selection change and the real one end up together in a single step that is not
         // discardable.
         m.setActionIsDiscardable(false);
         a.set(2);
         m.endLongLivedUndoGrouping();
     },
     false, 1},
    {"DiscardableInsideARealTurn",
     [](UndoManager &m, Value &a) {
         a.set(1);
         // The turn's group already holds a real change when the discardable one joins it, so the
         // whole step has to count as real.
         m.makeDiscardableChanges([&] { a.set(2); });
     },
     false, 1},
    {"LocalGroupInsideDiscardableChanges",
     [](UndoManager &m, Value &a) { m.makeDiscardableChanges([&] { m.withLocalUndoGroup([&] { a.set(1); }); }); }, true,
     1},
    {"LongLivedGroupClosesThePendingTurn",
     [](UndoManager &m, Value &a) {
         a.set(1);
         // Closes the automatic group that holds set(1) before opening its own. The two changes
         // therefore undo separately, 2 to 1 and 1 to 0, which gives the two steps expected.
         m.beginLongLivedUndoGrouping();
         a.set(2);
         m.endLongLivedUndoGrouping();
     },
     false, 2},
};

INSTANTIATE_TEST_SUITE_P(Undo, DiscardableGrouping, ::testing::ValuesIn(discardableCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(UndoManager, MisuseThrowsAndLeavesTheStacksAlone)
{
    UndoManager manager;
    auto a = std::make_shared<Value>(manager, "a");
    // Nothing has been opened or disabled at this point: an end or an enable without its
    // counterpart throws instead of taking the count below zero.
    EXPECT_THROW(manager.endUndoGrouping(), UndoManagerError);
    EXPECT_THROW(manager.enableUndoRegistration(), UndoManagerError);

    a->set(1);
    testsupport::drainMainQueue();
    manager.beginUndoGrouping();
    a->set(2);
    // Caught by hand because the error's code is checked as well as its type; FAIL() covers the
    // case that nothing is thrown.
    try {
        manager.undo();
        FAIL() << "undo inside an explicit group";
    } catch (const UndoManagerError &error) {
        EXPECT_EQ(error.code(), UndoManagerError::Code::undoWithOpenGroup);
    }
    manager.endUndoGrouping();

    // The handler calls undo while an undo is already running, and the resulting exception passes
    // out through the outer undo().
    manager.registerUndo(nullptr, "nested", [&] { manager.undo(); });
    testsupport::drainMainQueue();
    try {
        manager.undo();
        FAIL() << "undo from inside an undo handler";
    } catch (const UndoManagerError &error) {
        EXPECT_EQ(error.code(), UndoManagerError::Code::reentrantUndo);
    }
    // The exception must not leave the manager in its undoing state or with a group open. The
    // failed step is off the stack too, since the next undo reaches the inverse of set(2) and
    // brings the value to 1.
    EXPECT_FALSE(manager.isUndoing());
    EXPECT_EQ(manager.groupingLevel(), 0);
    manager.undo(); // the steps below are intact
    EXPECT_EQ(a->value, 1);
    manager.undo();
    EXPECT_EQ(a->value, 0);
}

TEST(UndoManager, AStepOfAVanishedTargetDoesNothing)
{
    UndoManager manager;
    int calls = 0;
    {
        auto gone = std::make_shared<int>(0);
        // The registration does not keep its target alive: the block's shared_ptr is the last
        // owner, so the int is gone at the closing brace. The step still counts for canUndo(), but
        // its handler is never called.
        manager.registerUndoOperation(gone, "gone", [&](int &) { ++calls; });
    }
    testsupport::drainMainQueue();
    ASSERT_TRUE(manager.canUndo());
    manager.undo();
    EXPECT_EQ(calls, 0);
}

TEST(UndoManager, PendingTurnOfADestroyedManagerIsHarmless)
{
    {
        UndoManager manager;
        // Opens the automatic group, which is still open when the manager is destroyed. The drain
        // afterwards runs whatever the main queue still holds, and getting through it is the whole
        // check.
        manager.registerUndo(nullptr, "x", [] {});
        EXPECT_EQ(manager.groupingLevel(), 1);
    }
    testsupport::drainMainQueue();
    SUCCEED();
}

TEST(UndoManager, PostsItsNotifications)
{
    UndoManager manager;
    auto a = std::make_shared<Value>(manager, "a");
    QStringList seen;
    QList<bool> closedDiscardable;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        QString(), &manager, [&](const platform::Notification &notification) {
            // Strips the common parts of the names to keep the expected list readable.
            seen << QString(notification.name).remove("NSUndoManager").remove("Notification");
            if (notification.name == UndoManager::didCloseUndoGroupNotification &&
                notification.userInfo.contains(UndoManager::groupIsDiscardableKey))
                closedDiscardable << notification.userInfo.value(UndoManager::groupIsDiscardableKey).toBool();
        });
    manager.makeDiscardableChanges([&] { a->set(1); });
    // No turn is drained before this, yet the change's group is closed ahead of WillUndoChange.
    // The second open and close, between WillUndoChange and DidUndoChange, belongs to the group
    // that collects the redo.
    manager.undo();
    EXPECT_EQ(seen, QStringList({"DidOpenUndoGroup", "WillCloseUndoGroup", "Checkpoint", "DidCloseUndoGroup",
                                 "WillUndoChange", "DidOpenUndoGroup", "WillCloseUndoGroup", "Checkpoint",
                                 "DidCloseUndoGroup", "DidUndoChange"}));
    // One entry for the change's group and one for the redo group, which carries the same mark.
    EXPECT_EQ(closedDiscardable, QList<bool>({true, true}));
}

// A gesture's group that registered nothing (a click that changed nothing) tells observers it changed nothing;
// one with a real step still counts.
TEST(UndoManager, AGroupThatRegisteredNothingClosesAsNoChange)
{
    UndoManager manager;
    auto a = std::make_shared<Value>(manager, "a");
    QList<bool> closedDiscardable;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(UndoManager::didCloseUndoGroupNotification), &manager,
        [&](const platform::Notification &notification) {
            // Skips the closing of nested groups. The level is already lowered when this
            // notification arrives, so 0 means that the outermost group has just closed.
            if (manager.groupingLevel() == 0)
                closedDiscardable << notification.userInfo.value(UndoManager::groupIsDiscardableKey).toBool();
        });
    manager.beginLongLivedUndoGrouping();
    manager.endLongLivedUndoGrouping();
    manager.beginLongLivedUndoGrouping();
    a->set(1);
    manager.endLongLivedUndoGrouping();
    // The empty gesture reports true although nothing marked it discardable, and it leaves no
    // step; the second holds a plain change and reports false.
    EXPECT_EQ(closedDiscardable, QList<bool>({true, false}));
    EXPECT_EQ(manager.undoStepNames(), QStringList({"a"}));
}

} // namespace
