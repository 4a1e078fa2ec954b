/*
 * Checks a selection controller that keeps an ordered list of objects and passes key-value reads,
 * writes and observation on to them. The fixture gives each test three shapes and a controller
 * that share one undo manager. Reading a key gives the distinct values of the selected objects, a
 * write goes to each of them, and observers follow the selection as it changes. Later tests cover
 * undo of selection changes, objects that leave or die while selected, a controller destroyed
 * before its objects, and the notification posted for a change.
 */
#include "ObjectModelFixtures.h"

#include "platform/foundation/HVSelectionController.h"
#include "platform/foundation/KVO.h"
#include "platform/foundation/KeyValueError.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"

#include <gtest/gtest.h>

// This file's own names, apart from those of the test files compiled with it.
namespace selection_controller_tests {

using fixtures::Dot;
using fixtures::Shape;
using fixtures::Swatch;
using platform::KeyValueChange;
using platform::KVO;
using platform::ObjectList;
using platform::ObjectPointer;

namespace {

// Shapes 0 and 2 share the x of 1.0 and shape 1 has 2.0. The tests of distinct and unique values
// depend on this pattern.
class SelectionControllerTest : public ::testing::Test {
protected:
    SelectionControllerTest()
    {
        undo->setGroupsByEvent(false);
        for (int i = 0; i < 3; ++i) {
            shapes.push_back(std::make_shared<Shape>());
            shapes.back()->undoManager = undo;
        }
        shapes[0]->setX(1.0);
        shapes[1]->setX(2.0);
        shapes[2]->setX(1.0);
        // The shapes already had the manager when setX ran, so their steps are cleared here. After
        // this, canUndo() speaks only of what the test itself did. The change count of each shape
        // stays at 1.
        undo->removeAllActions();
    }

    // Keeps the order of the indexes, so {2, 0} gives shapes[2] and then shapes[0]; the
    // comparisons with the selection depend on it.
    ObjectList objects(std::initializer_list<int> indexes) const
    {
        ObjectList list;
        for (int i : indexes)
            list.push_back(shapes[static_cast<std::size_t>(i)]);
        return list;
    }

    // Must stay above the controller, whose initializer uses it: members are initialized in the
    // order of their declaration.
    std::shared_ptr<platform::UndoManager> undo = std::make_shared<platform::UndoManager>();
    std::vector<std::shared_ptr<Shape>> shapes;
    std::shared_ptr<HVSelectionController> controller = std::make_shared<HVSelectionController>(undo, "test");
};

// Counts the will-change subscriptions the controller holds.
class SubscribingController : public HVSelectionController {
public:
    using HVSelectionController::HVSelectionController;

    platform::Cancellable subscribeToObjectWillChange(const ObjectPointer &object) override
    {
        // The count rises with every notice that arrives, so it stands still for an object whose
        // token the controller has dropped. The handler holds a plain this, so the tokens must not
        // outlast the controller.
        return object->objectWillChange().sink([this] { ++forwarded; });
    }
    int forwarded = 0;
};

} // namespace

TEST_F(SelectionControllerTest, KeepsSelectionOrderWithoutRepeatsOrEmptyEntries)
{
    // The null entry and the second shapes[2] are dropped, and the first place of a repeated
    // object counts, which leaves {2, 0}.
    controller->setSelectedObjects({shapes[2], nullptr, shapes[0], shapes[2]});
    EXPECT_EQ(controller->selectedObjects(), objects({2, 0}));
    EXPECT_EQ(controller->selectedObjectCount(), 2);
    EXPECT_TRUE(controller->hasSelection());
    EXPECT_TRUE(controller->isSelected(*shapes[0]));
    EXPECT_FALSE(controller->isSelected(*shapes[1]));

    // From {2, 0} the first addition gives {2, 0, 1} and the second changes nothing. The toggle
    // then takes out shape 2, as it is selected, and {0, 1} remains.
    controller->addSelectedObject(shapes[1]);
    controller->addSelectedObject(shapes[1]);
    controller->toggleSelectedObject(shapes[2]);
    EXPECT_EQ(controller->selectedObjects(), objects({0, 1}));
    controller->removeSelectedObjects(objects({0, 1}));
    EXPECT_FALSE(controller->hasSelection());
    controller->addSelectedObjects(objects({1, 0}));
    EXPECT_EQ(controller->selectedObjects(), objects({1, 0}));
}

TEST_F(SelectionControllerTest, ValuesAreTheDistinctValuesOfTheSelection)
{
    controller->setSelectedObjects(objects({0, 1, 2}));
    // The three shapes hold 1.0, 2.0 and 1.0. A repeated value is listed once, at the place where
    // it first appears.
    EXPECT_EQ(controller->values("x"), (QVariantList{1.0, 2.0}));
    EXPECT_EQ(controller->values<double>("x"), (std::vector<double>{1.0, 2.0}));
    // Two distinct values mean there is no unique one. The untyped form answers with an invalid
    // QVariant, the typed form with an empty optional, and an empty selection gives the same.
    EXPECT_FALSE(controller->uniqueValue("x").isValid());
    EXPECT_TRUE(controller->contains(2.0, "x"));
    EXPECT_FALSE(controller->contains(3.0, "x"));

    controller->setSelectedObjects(objects({0, 2}));
    EXPECT_EQ(controller->uniqueValue("x"), 1.0);
    EXPECT_EQ(controller->uniqueValue<double>("x"), 1.0);

    controller->setSelectedObjects({});
    EXPECT_TRUE(controller->values("x").isEmpty());
    EXPECT_FALSE(controller->uniqueValue<double>("x").has_value());
}

TEST_F(SelectionControllerTest, ValuesSkipObjectsWithoutOneAndCompareByTheProperty)
{
    shapes[0]->setWidth(1.0);
    shapes[1]->setWidth(1.004); // the same by the width's tolerant equality
    shapes[0]->setSwatch(std::make_shared<Swatch>(0.5));
    shapes[1]->setSwatch(std::make_shared<Swatch>(0.5)); // another object, equal by isEqual
    auto dot = std::make_shared<Dot>();                  // has neither key
    controller->setSelectedObjects({shapes[0], shapes[1], shapes[2], dot});

    EXPECT_EQ(controller->values("width").size(), 2); // 1.0 and shapes[2]'s 0.0
    EXPECT_EQ(controller->values<std::shared_ptr<Swatch>>("swatch").size(), 1u);
    EXPECT_EQ(controller->values("swatch").size(), 1); // shapes[2] holds none
    // Both swatches hold 0.5, shapes[2] has no swatch to read from and the dot lacks the key, so
    // one value is left.
    EXPECT_EQ(controller->values("swatch.level"), QVariantList{0.5});
    // Even the dot answers to "self", and no two of the four objects compare as equal.
    EXPECT_EQ(controller->values("self").size(), 4);
    EXPECT_TRUE(controller->values<QString>("x").empty()); // values of another type add nothing

    // Contains compares by the property too, passing over objects without the key; whole numbers compare as
    // numbers, a number of another type by the property's comparison.
    shapes[1]->setCount(7);
    // 1.006 is only 0.002 away from the 1.004 of shapes[1] and counts as held, while 1.5 is far
    // from every width in the selection.
    EXPECT_TRUE(controller->contains(1.006, "width"));
    EXPECT_FALSE(controller->contains(1.5, "width"));
    EXPECT_TRUE(controller->contains(
        platform::VariantConverter<std::shared_ptr<Swatch>>::toVariant(std::make_shared<Swatch>(0.5)), "swatch"));
    EXPECT_TRUE(controller->contains(qint64(7), "count"));
    EXPECT_FALSE(controller->contains(qint64(8), "count"));
    EXPECT_TRUE(controller->contains(7.0, "count"));
}

TEST_F(SelectionControllerTest, WritesReachEverySelectedObjectAndTheirSettersRegisterUndo)
{
    shapes[1]->locked = true;
    // The second argument keeps the selection itself out of the undo history, so the undo below
    // meets the writes to x and not the change of selection.
    controller->setSelectedObjects(objects({0, 1, 2}), false);
    undo->beginUndoGrouping();
    controller->setValue(5.0, "x"); // key-value access on the controller goes to the selection
    undo->endUndoGrouping();
    EXPECT_EQ(shapes[0]->x(), 5.0);
    EXPECT_EQ(shapes[1]->x(), 2.0); // the locked object's setter refused
    EXPECT_EQ(shapes[2]->x(), 5.0);
    // The shapes now hold 5.0, 2.0 and 5.0 in selection order, which gives two distinct values.
    EXPECT_EQ(controller->values("x"), (QVariantList{5.0, 2.0}));

    // One undo returns both unlocked shapes to 1.0, because their setters registered their steps
    // inside the same group.
    undo->undo();
    EXPECT_EQ(shapes[0]->x(), 1.0);
    EXPECT_EQ(shapes[2]->x(), 1.0);
    undo->redo();
    EXPECT_EQ(shapes[0]->x(), 5.0);
}

TEST_F(SelectionControllerTest, SetValuesWritesTheFirstMemberAndNothingForAnEmptySet)
{
    controller->setSelectedObjects(objects({0, 1}));
    controller->setValues(std::vector<double>{}, "x");
    controller->setValues(QVariantList{}, "x");
    // Each of the two shapes was written once by the fixture, so 1 + 1 = 2; a write from an empty
    // set would raise the sum.
    EXPECT_EQ(shapes[0]->changeCount + shapes[1]->changeCount, 2); // only the fixture's writes

    // Only the 3.0 is written, and it goes to both shapes. The 4.0 is not handed to the second
    // one.
    controller->setValues(std::vector<double>{3.0, 4.0}, "x");
    EXPECT_EQ(controller->values<double>("x"), std::vector<double>{3.0});
    auto swatch = std::make_shared<Swatch>(0.1);
    shapes[0]->setSwatch(swatch);
    // shapes[1] has no swatch, so the write is swallowed there and takes effect only in
    // shapes[0]'s child.
    controller->setValues(QVariantList{0.4}, "swatch.level");
    EXPECT_EQ(swatch->level(), 0.4);
}

TEST_F(SelectionControllerTest, AKeySomeObjectsLackStillReachesTheOthersThenThrows)
{
    auto dot = std::make_shared<Dot>();
    // The dot, which has no "name", comes first on purpose of the check: if the write stopped at
    // the first error, the shape behind it would keep its old name.
    controller->setSelectedObjects({dot, shapes[0]});
    EXPECT_THROW(controller->setValue(QStringLiteral("n"), "name"), platform::KeyValueError);
    EXPECT_EQ(shapes[0]->name(), QStringLiteral("n"));
}

TEST_F(SelectionControllerTest, BindingReadsAndWritesTheSelectionOfTheMoment)
{
    // Made while nothing is selected. The binding holds no list of objects and asks the controller
    // again at each read and write, so it follows the later selections.
    auto binding = controller->binding<double>("x");
    controller->setSelectedObjects(objects({0, 1}));
    EXPECT_EQ(binding.value(), (std::vector<double>{1.0, 2.0}));
    // Takes a list, as a read returns one; its one member goes to every selected shape.
    binding.setValue({7.0});
    EXPECT_EQ(shapes[0]->x(), 7.0);
    EXPECT_EQ(shapes[1]->x(), 7.0);
    controller->setSelectedObjects(objects({2}));
    EXPECT_EQ(binding.value(), std::vector<double>{1.0});

    controller.reset(); // a binding that outlives its controller reads nothing and writes nowhere
    EXPECT_TRUE(binding.value().empty());
    binding.setValue({9.0});
    EXPECT_EQ(shapes[2]->x(), 1.0);
}

TEST_F(SelectionControllerTest, ObservingTheControllerObservesTheSelectedObjects)
{
    std::vector<KeyValueChange> changes;
    // An observer of a key on the controller gets lists of distinct values, the same form that
    // values() returns, and not the single value of one object.
    KVO token(controller, "x", KVO::Option::oldValue | KVO::Option::newValue,
              [&](platform::Object &, const KeyValueChange &change) { changes.push_back(change); });
    controller->setSelectedObjects(objects({0}));
    ASSERT_EQ(changes.size(), 1u); // the selection itself changed the values
    EXPECT_EQ(changes[0].oldValue, QVariantList());
    EXPECT_EQ(changes[0].newValue, QVariantList{1.0});

    shapes[0]->setX(4.0);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].oldValue, QVariantList{1.0});
    EXPECT_EQ(changes[1].newValue, QVariantList{4.0});

    // The new selection is the third change. The write to shapes[0] adds none, as it is no longer
    // selected, and the write to shapes[1] is the fourth, at index 3.
    controller->setSelectedObjects(objects({1}));
    shapes[0]->setX(5.0); // no longer selected
    shapes[1]->setX(6.0);
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[3].newValue, QVariantList{6.0});

    token.invalidate();
    shapes[1]->setX(7.0);
    EXPECT_EQ(changes.size(), 4u);
}

TEST_F(SelectionControllerTest, ObservedKeyPathsFollowChildrenOfSelectedObjects)
{
    auto swatch = std::make_shared<Swatch>(0.2);
    shapes[0]->setSwatch(swatch);
    controller->setSelectedObjects(objects({0}));
    int notices = 0;
    KVO token(controller, "swatch.level", {}, [&](platform::Object &, const KeyValueChange &) { ++notices; });
    // Counts as the first notice, and the replacement of the swatch as the second. The old
    // swatch's change to 0.4 must add nothing, as the path now leads through the new one.
    swatch->setLevel(0.3);
    shapes[0]->setSwatch(std::make_shared<Swatch>(0.9));
    swatch->setLevel(0.4);
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(controller->value("swatch.level"), QVariantList{0.9});
}

TEST_F(SelectionControllerTest, OwnKeysAreObservedOnTheControllerItself)
{
    std::vector<QVariant> counts;
    // This key belongs to the controller itself, so the observer gets a plain number and not a
    // list of values from the selection.
    KVO token(controller, "selectedObjectCount", KVO::Option::newValue,
              [&](platform::Object &, const KeyValueChange &change) { counts.push_back(change.newValue); });
    controller->setSelectedObjects(objects({0, 1}));
    controller->removeSelectedObject(*shapes[0]);
    EXPECT_EQ(counts, (std::vector<QVariant>{qsizetype(2), qsizetype(1)}));
}

TEST_F(SelectionControllerTest, WillChangeIsSilentWhileSwitchedOff)
{
    int notices = 0;
    auto token = controller->objectWillChange().sink([&] { ++notices; });
    // Changing the selection publishes one notice and the explicit call a second. With publishing
    // switched off, neither way adds to the 2.
    controller->setSelectedObjects(objects({0}));
    controller->publishObjectWillChange();
    EXPECT_EQ(notices, 2);
    controller->setShouldPublishObjectWillChange(false);
    controller->publishObjectWillChange();
    controller->setSelectedObjects(objects({1}));
    EXPECT_EQ(notices, 2);
}

TEST_F(SelectionControllerTest, SubscriptionsLastWhileTheObjectStaysSelected)
{
    auto subscribing = std::make_shared<SubscribingController>(undo);
    subscribing->setSelectedObjects(objects({0, 1}));
    shapes[0]->setX(10.0);
    EXPECT_EQ(subscribing->forwarded, 1);
    subscribing->removeSelectedObject(*shapes[0]);
    // Shape 0 has left the selection, so its token is gone and this write is not counted. Shape 1
    // is still subscribed, and its write brings the count to 2.
    shapes[0]->setX(11.0);
    shapes[1]->setX(12.0);
    EXPECT_EQ(subscribing->forwarded, 2);
}

TEST_F(SelectionControllerTest, SelectionChangesCanBeUndone)
{
    controller->setSelectedObjects(objects({0}));
    controller->addSelectedObject(shapes[1]);
    controller->removeSelectedObject(*shapes[0], false); // not undoable
    EXPECT_EQ(controller->selectedObjects(), objects({1}));

    // Undo puts back a whole recorded selection. The state before the addition was {0}; merely
    // taking shape 1 out of the present {1} would leave nothing.
    undo->undo(); // back to the state before the addition
    EXPECT_EQ(controller->selectedObjects(), objects({0}));
    // The undo recorded the {1} it found, so the redo returns to that and not to {0, 1}. The next
    // two undos then go back to {0} and to the empty selection.
    undo->redo(); // back to the state before the undo
    EXPECT_EQ(controller->selectedObjects(), objects({1}));
    undo->undo();
    undo->undo();
    EXPECT_TRUE(controller->selectedObjects().empty());
}

TEST_F(SelectionControllerTest, ObjectsThatLeaveOrDieLeaveTheSelection)
{
    auto leaving = std::make_shared<Shape>();
    auto dying = std::make_shared<Shape>();
    // Selected without an undo step, so that canUndo() further down tells whether leaving or dying
    // registered one.
    controller->setSelectedObjects({shapes[0], leaving, dying}, false);
    // The controller places one handler in each selected object, and the object uses it to report
    // that it leaves.
    EXPECT_EQ(leaving->autoDeselectHandlers().size(), 1);

    leaving->detach();
    EXPECT_EQ(controller->selectedObjects(), (ObjectList{shapes[0], dying}));
    EXPECT_TRUE(leaving->autoDeselectHandlers().isEmpty());

    // Starts at a value no count can have, so a missing notice differs from a real number.
    int observedCount = -1;
    KVO token(controller, "selectedObjectCount", KVO::Option::newValue,
              [&](platform::Object &, const KeyValueChange &change) { observedCount = change.newValue.toInt(); });
    // The test holds the last owning pointer. The shape dies here although it is selected, so the
    // controller does not keep its objects alive, and observers hear the new count of 1.
    dying.reset();
    EXPECT_EQ(observedCount, 1);
    EXPECT_EQ(controller->selectedObjects(), objects({0}));
    EXPECT_FALSE(undo->canUndo()); // leaving is not a user's selection change

    // An ordinary removal has to take the handler back as well, or the shape would go on reporting
    // to a controller that no longer selects it.
    controller->removeSelectedObject(*shapes[0]);
    EXPECT_TRUE(shapes[0]->autoDeselectHandlers().isEmpty());
}

TEST_F(SelectionControllerTest, AControllerThatGoesFirstLeavesNoHandlersOrUndoSteps)
{
    controller->setSelectedObjects(objects({0, 1}));
    // Without a step to begin with, the check after the reset would hold for the wrong reason.
    ASSERT_TRUE(undo->canUndo());
    // Destroying the controller must take back its handlers in the shapes and its steps in the
    // undo manager, both of which live on after it.
    controller.reset();
    EXPECT_TRUE(shapes[0]->autoDeselectHandlers().isEmpty());
    EXPECT_FALSE(undo->canUndo());
    shapes.clear(); // destroying the objects afterwards calls nothing stale
}

TEST_F(SelectionControllerTest, EverySelectionChangeIsPosted)
{
    int posts = 0;
    // The observer is bound to this controller as the sender, and the returned token has to stay
    // in scope for the posts to be counted.
    auto observer = platform::NotificationCenter::defaultCenter().addObserver(
        HVSelectionController::selectionDidChangeNotification, controller.get(),
        [&](const platform::Notification &) { ++posts; });
    controller->setSelectedObjects(objects({0}));
    controller->setSelectedObjects(objects({0})); // no change, no post
    controller->addSelectedObject(shapes[1]);
    // One post comes from the first selection and one from the addition; selecting the same object
    // again adds none.
    EXPECT_EQ(posts, 2);
}

} // namespace selection_controller_tests
