/*
 * Tests a controller that holds a list of model objects, filters it by class and tracks a
 * selection. The fixture fills it with an image, a transition and a text object, and collects the
 * object named by each selection notification as a plain pointer, so tests can compare both
 * identity and order. Undo of selection changes hangs on a switch shared by the whole class, which
 * the fixture turns off after each test.
 */
#include "ControllerTestFixture.h"

#include "controllers/SVObjectArrayController.h"
#include "layers/SVImageObject.h"
#include "layers/SVTextObject.h"

#include "platform/foundation/NotificationCenter.h"

// This file's own names, apart from those of the test files compiled with it.
namespace controller_object_array_tests {

namespace {

class ObjectArrayTest : public ControllerTestFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first; it creates the document and the undo manager that the tests
        // below use.
        ControllerTestFixture::SetUp();
        image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
        text = SVModelObject::make<SVTextObject>(nullptr, nullptr);
        transition = SVModelObject::make<SVTransitionObject>(nullptr, nullptr);
        // The order matters: the tests select by index, with 0 for the image, 1 for the transition
        // and 2 for the text.
        arrays = std::make_shared<SVObjectArrayController>(platform::ObjectList{image, transition, text});
        // No sender is given, so notifications are received whichever object they name. The
        // callback captures this and must not run after the fixture is gone.
        token = platform::NotificationCenter::defaultCenter().addObserver(
            SVObjectArrayController::selectionDidChangeNotification, nullptr,
            [this](const platform::Notification &n) { notified.push_back(n.object); });
    }
    // The switch is static, so leaving it on would carry over into later tests in the same
    // process.
    void TearDown() override { SVObjectArrayController::setEnableUndoForSelectionChanges(false); }

    std::shared_ptr<SVImageObject> image;
    std::shared_ptr<SVTextObject> text;
    std::shared_ptr<SVTransitionObject> transition;
    std::shared_ptr<SVObjectArrayController> arrays;
    std::vector<const void *> notified;
    platform::NotificationCenter::Token token;
};

} // namespace

// The text object passes the class filter because it derives from the image class; asking for the
// exact class removes it too. The transition fails both filters.
TEST_F(ObjectArrayTest, arrangingByClass)
{
    EXPECT_EQ(arrays->arrangedObjects(), platform::ObjectList({image, transition, text}));
    arrays->setObjectClass(platform::ArrayController::ObjectClass::of<SVImageObject>());
    EXPECT_EQ(arrays->arrangedObjects(), platform::ObjectList({image, text})) << "subclasses stay";
    arrays->setRequiresExactObjectClass(true);
    EXPECT_EQ(arrays->arrangedObjects(), platform::ObjectList({image}));
}

// Replacing a selection sends one notice for the old object and one for the new. Selecting index 1
// again still sends both, here for the same object, so observers cannot take a notice as proof of
// a change.
TEST_F(ObjectArrayTest, everySelectionChangeNamesTheObjectsBeforeAndAfter)
{
    arrays->setSelectionIndexes({0});
    notified.clear();
    arrays->setSelectionIndexes({1});
    EXPECT_EQ(notified, std::vector<const void *>({image.get(), transition.get()}));
    notified.clear();
    arrays->setSelectionIndexes({1});
    EXPECT_EQ(notified, std::vector<const void *>({transition.get(), transition.get()}));

    notified.clear();
    arrays->addSelectedObjects({text, image});
    // Adding names just the added objects, in the order given. The transition was selected already
    // and is not named again.
    EXPECT_EQ(notified, std::vector<const void *>({text.get(), image.get()}));
    EXPECT_TRUE(arrays->isSelected(*text));
    arrays->deselectAll();
    EXPECT_FALSE(arrays->hasSelection());
    arrays->selectAll();
    EXPECT_EQ(arrays->selectedObjects().size(), 3u);
}

// With the switch off, selecting the image and adding the text records nothing. With it on, two
// steps are recorded: selecting the transition, then removing it. The first undo brings the
// transition back, the second restores image and text, and a redo selects the transition again.
TEST_F(ObjectArrayTest, selectionUndoOnlyWhenSwitchedOn)
{
    arrays->setDocument(document);
    arrays->setSelectionIndexes({0});
    arrays->addSelectedObjects({text});
    EXPECT_FALSE(undoManager->canUndo());

    SVObjectArrayController::setEnableUndoForSelectionChanges(true);
    arrays->setSelectionIndexes({1});
    arrays->removeSelectedObjects({transition});
    undoManager->undo();
    EXPECT_EQ(arrays->selectedObjects(), platform::ObjectList({transition}));
    undoManager->undo();
    EXPECT_EQ(arrays->selectedObjects(), platform::ObjectList({image, text}));
    undoManager->redo();
    EXPECT_EQ(arrays->selectedObjects(), platform::ObjectList({transition}));
}

// A value is returned only when the whole selection agrees on it. An empty selection, differing
// values, an unknown key and a value of another type all give an empty result, so callers cannot
// tell these cases apart.
TEST_F(ObjectArrayTest, uniqueValuesOfTheSelection)
{
    EXPECT_EQ(arrays->uniqueDoubleValue("duration"), std::nullopt) << "empty selection";
    auto other = SVModelObject::make<SVTransitionObject>(nullptr, nullptr);
    arrays->setContent({transition, other});
    arrays->selectAll();
    // Both transitions still have their default duration of 1.0, so there is a common value until
    // one is set to 2.0 below.
    EXPECT_EQ(arrays->uniqueDoubleValue("duration"), 1.0);
    EXPECT_EQ(arrays->uniqueBoolValue("locked"), false);
    EXPECT_EQ(arrays->uniqueStringValue("duration"), std::nullopt) << "not a string";
    other->setDuration(2.0);
    EXPECT_EQ(arrays->uniqueDoubleValue("duration"), std::nullopt);
    EXPECT_EQ(arrays->uniqueDoubleValue("noSuchKey"), std::nullopt);
}

TEST_F(ObjectArrayTest, registersWithItsDocumentUnderItsOwnKey)
{
    auto second = std::make_shared<SVObjectArrayController>();
    EXPECT_NE(arrays->uniqueControllerKey(), second->uniqueControllerKey());
    // The key starts with the class name and differs between instances, so several of these
    // controllers can be registered in one document without replacing each other.
    EXPECT_TRUE(arrays->uniqueControllerKey().startsWith("SVObjectArrayController.0x"));

    arrays->setDocument(document);
    second->setDocument(document);
    arrays->setDocument(document);
    // Three entries: the slideshow controller from the fixture and the two array controllers.
    // Setting the same document again adds nothing.
    EXPECT_EQ(document->controllers().size(), 3);
    EXPECT_EQ(document->controllers().value(arrays->uniqueControllerKey()), arrays);

    auto other = std::make_shared<SVDocument>();
    // Registration happens when going from no document to one, and removal when going back to
    // none. Moving straight to another document does neither, so the old entry stays. Clearing the
    // document afterwards concerns the new one, where nothing is registered, and the first still
    // counts three.
    arrays->setDocument(other);
    EXPECT_TRUE(other->controllers().isEmpty()) << "a direct switch changes no registry";
    arrays->setDocument(nullptr);
    EXPECT_EQ(document->controllers().size(), 3) << "it leaves the document it has now";
    second->setDocument(nullptr);
    EXPECT_EQ(document->controllers().size(), 2);
}

} // namespace controller_object_array_tests
