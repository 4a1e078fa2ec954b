/*
 * Checks how the slide and chapter selection controllers read values from the selected objects and
 * write them back. Reading merges equal values into one entry, while the unique durations are
 * empty as soon as the selected slides disagree. Writing passes the value to each selected
 * object's own setter, so a locked chapter can refuse it. The slide tests share a small show whose
 * slides must be linked before an outgoing transition can be found on the following slide.
 */
#include "support/TestSupport.h"

#include "controllers/SVChapterObjectsController.h"
#include "controllers/SVSlideObjectsController.h"
#include "document/SVDocument.h"
#include "model/SVColor.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include "platform/foundation/HVDoubleLinkedListElement.h"
#include "platform/foundation/UndoManager.h"

#include <gtest/gtest.h>

namespace {

// Slides of 5 s in a document, linked and numbered; transition i leads into slide i.
struct SlideShow {
    std::shared_ptr<SVDocument> document = std::make_shared<SVDocument>();
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    std::shared_ptr<SVSlideObjectsController> controller = std::make_shared<SVSlideObjectsController>(nullptr);
    int willChanges = 0;
    // Declared after the controller and the counter because its initializer uses the one and its
    // callback the other; members are built in this order. The callback captures this, so a
    // SlideShow must stay where it was built and not be copied or moved.
    platform::Cancellable token = controller->objectWillChange().sink([this] { ++willChanges; });

    // Makes one slide per entry. The list must not be empty, since front() is called on the
    // result.
    explicit SlideShow(const std::vector<double> &transitionDurations)
    {
        for (double transition : transitionDurations) {
            auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
            slide->setDocument(document);
            slide->setParent(document);
            slide->setDuration(5.0);
            slide->transitionObject()->setDuration(transition);
            document->slideObjects().push_back(slide);
        }
        slides = document->slideObjects();
        // Linking comes before numbering, which starts at the first slide.
        generateLinkedList(slides);
        slides.front()->updateCachedIndex(0);
    }
    // Indexes are not checked, so they must lie within the slides that were built.
    void select(std::initializer_list<int> indexes)
    {
        platform::ObjectList objects;
        for (int index : indexes)
            objects.push_back(slides[static_cast<std::size_t>(index)]);
        controller->setSelectedObjects(objects, false);
    }
};

} // namespace

TEST(SlideObjectsController, EmptySelectionReadsNothingAndWritesNowhere)
{
    SlideShow show({1.0, 1.0});
    EXPECT_TRUE(show.controller->name().empty());
    EXPECT_TRUE(show.controller->notes().empty());
    EXPECT_FALSE(show.controller->uniqueDuration());
    // No selection gives an empty optional, which differs from the 0.0 reported for a last slide
    // without a next one.
    EXPECT_FALSE(show.controller->uniqueIncomingTransitionDuration());
    EXPECT_FALSE(show.controller->uniqueOutgoingTransitionDuration());
    show.controller->setName({QStringLiteral("Title")});
    EXPECT_FALSE(show.slides[0]->name());
}

TEST(SlideObjectsController, EmptySetChangesNothingAndPublishesNothing)
{
    SlideShow show({1.0});
    show.select({0});
    show.slides[0]->setName(QStringLiteral("Kept"));
    // Selecting and renaming can leave messages waiting in the main queue. They are run before the
    // counter is reset, so that they are not blamed on the empty set.
    testsupport::drainMainQueue();
    show.willChanges = 0;
    show.controller->setName({});
    // Drained again before counting, or a message that was merely queued would go unnoticed.
    testsupport::drainMainQueue();
    EXPECT_EQ(show.slides[0]->name(), QStringLiteral("Kept"));
    EXPECT_EQ(show.willChanges, 0);
}

TEST(SlideObjectsController, WritingANameSetGivesEverySlideTheFirst)
{
    SlideShow show({1.0, 1.0, 1.0});
    show.select({0, 2});
    // Only the first entry counts: slides 0 and 2 both become "One", and "Two" is not spread over
    // the selection.
    show.controller->setName({QStringLiteral("One"), QStringLiteral("Two")});
    EXPECT_EQ(show.slides[0]->name(), QStringLiteral("One"));
    EXPECT_EQ(show.slides[2]->name(), QStringLiteral("One"));
    EXPECT_FALSE(show.slides[1]->name());
    // A lower bound, because the number of messages per write is not part of the rule.
    EXPECT_GE(show.willChanges, 1);
    EXPECT_EQ(show.controller->name(), std::vector<QString>{QStringLiteral("One")});
}

TEST(SlideObjectsController, SlidesWithoutNameOrNotesReadAsEmpty)
{
    SlideShow show({1.0, 1.0});
    show.select({0, 1});
    // Two nameless slides give one empty entry, whereas an empty selection gives no entry at all.
    EXPECT_EQ(show.controller->name(), std::vector<QString>{QString()});
    ASSERT_EQ(show.controller->notes().size(), 1u);
    EXPECT_TRUE(show.controller->notes().front().isEmpty());

    show.slides[1]->setNotes(SVAttributedString(QStringLiteral("Remember")));
    // One slide without notes and one with notes are two different values.
    EXPECT_EQ(show.controller->notes().size(), 2u);
}

TEST(SlideObjectsController, UniqueDurationsOfOneSlide)
{
    SlideShow show({1.0, 2.0});
    show.select({0});
    EXPECT_EQ(show.controller->uniqueIncomingTransitionDuration(), 1.0);
    // The outgoing transition is the one stored on the next slide: slide 0 comes in over 1.0 and
    // goes out over the 2.0 of slide 1. The full duration adds that outgoing part to the slide's
    // effective duration.
    EXPECT_EQ(show.controller->uniqueOutgoingTransitionDuration(), 2.0);
    EXPECT_EQ(show.controller->uniqueDuration(), show.slides[0]->effectiveDuration() + 2.0);

    show.select({1});
    EXPECT_EQ(show.controller->uniqueOutgoingTransitionDuration(), 0.0) << "the last slide has no next slide";
    EXPECT_EQ(show.controller->uniqueDuration(), show.slides[1]->effectiveDuration());
}

TEST(SlideObjectsController, DifferentOutgoingTransitionsMakeTheDurationNotUnique)
{
    SlideShow show({1.0, 2.0, 1.0, 3.0});
    // Slide 0 has 1.0 in and 2.0 out, slide 2 has 1.0 in and 3.0 out. Only the incoming value
    // agrees, and since the total includes the outgoing part, it differs as well.
    show.select({0, 2});
    EXPECT_FALSE(show.controller->uniqueDuration());
    EXPECT_FALSE(show.controller->uniqueOutgoingTransitionDuration());
    EXPECT_EQ(show.controller->uniqueIncomingTransitionDuration(), 1.0);
}

TEST(ChapterObjectsController, ColoursWithEqualComponentsReadAsOne)
{
    auto first = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    auto second = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    auto plain = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    first->setColor(std::make_shared<SVColor>(0.1, 0.2, 0.3, 1.0));
    second->setColor(std::make_shared<SVColor>(0.1, 0.2, 0.3, 1.0));
    auto controller = std::make_shared<SVChapterObjectsController>(nullptr);
    controller->setSelectedObjects({first, second, plain}, false);
    // The two colours are separate objects and merge by their components. The chapter without a
    // colour adds no entry, unlike a slide without a name.
    EXPECT_EQ(controller->color().size(), 1u);
    EXPECT_EQ(controller->name().size(), 1u);
    EXPECT_EQ(controller->expanded(), std::vector<bool>{false});
}

TEST(ChapterObjectsController, WritesGoThroughEachChaptersSetter)
{
    auto open = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    auto locked = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    // Both chapters are selected, so the difference in the results below comes from the lock and
    // not from the selection.
    locked->setLocked(true);
    auto controller = std::make_shared<SVChapterObjectsController>(nullptr);
    controller->setSelectedObjects({open, locked}, false);

    controller->setExpanded({true});
    controller->setColor({std::make_shared<SVColor>(1, 0, 0, 1)});
    controller->setName({QStringLiteral("Part two")});
    EXPECT_TRUE(open->expanded());
    EXPECT_EQ(open->name(), QStringLiteral("Part two"));
    ASSERT_TRUE(open->color());
    // The setter makes the chapter the parent of its colour, which writing past it would miss.
    EXPECT_EQ(open->color()->parent(), open);
    EXPECT_FALSE(locked->expanded());
    EXPECT_FALSE(locked->color());
    EXPECT_EQ(locked->name(), SVChapterObject::defaultName());
}

TEST(ChapterObjectsController, EveryChapterGetsAColourObjectOfItsOwn)
{
    auto first = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    auto second = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    auto controller = std::make_shared<SVChapterObjectsController>(nullptr);
    controller->setSelectedObjects({first, second}, false);
    controller->setColor({std::make_shared<SVColor>(0, 0, 1, 1)});
    ASSERT_TRUE(first->color() && second->color());
    // A colour has a single parent, so one object shared by both chapters could not point to each
    // of them. The pointers must differ while the components stay equal.
    EXPECT_NE(first->color(), second->color());
    EXPECT_EQ(first->color()->parent(), first);
    EXPECT_EQ(second->color()->parent(), second);
    EXPECT_TRUE(SVColor::areEqual(first->color(), second->color()));
}
