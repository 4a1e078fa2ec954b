/*
 * Clones a four-slide show with two audio objects as a whole, by a range of slide indexes and by a
 * chapter variant, and compares slide names, audio and selection with the source. The clone's
 * document comes from a factory passed to the controller, and the tests then look at it through a
 * controller of its own. Further tests cover a slide that throws while being copied and the
 * copying of transition settings onto a locked and an unlocked target.
 */
#include "AudioFixtures.h"

#include "controllers/SVSlideObjectsController.h"
#include "controllers/SVVisualObjectsController.h"
#include "model/SVColor.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVTransitionObject.h"

#include <gtest/gtest.h>

namespace {

using audiofixtures::AudioShow;

// Passed to clone() as the factory for the receiving document, so the copy is built in a separate
// document of the authoring type.
std::shared_ptr<SVDocument> newDocument()
{
    return SVMacDocument::create<SVAuthoringDocument>();
}

// Slides are compared by name because a clone gives them new uuids; an unnamed slide shows up as
// "?" instead of dropping out of the list.
QStringList names(const SVDocument &document)
{
    QStringList result;
    for (const auto &slide : document.slideObjects())
        result << slide->name().value_or(QStringLiteral("?"));
    return result;
}

// A slide that cannot be copied, as one whose data fail to encode.
class UncopyableSlide : public SVSlideObject {
public:
    // Throws the model's own error type, which the failing test expects to come out of clone()
    // unchanged.
    std::shared_ptr<SVModelObject> deepCopy() const override
    {
        throw SVModelObject::Error(SVModelObject::Errors::deepCopyFailed, QStringLiteral("cannot encode"));
    }
};

struct CloneShow : AudioShow {
    CloneShow() : AudioShow({5, 5, 5, 5})
    {
        // Names, images and the title are set without undo registration, so they do not count as
        // edits of the show.
        undo().makeChangesWithoutUndoRegistration([&] {
            for (qsizetype index = 0; index < 4; ++index) {
                slide(index)->setName(QStringLiteral("s%1").arg(index));
                slide(index)->insertObjectInVisualObjects(SVModelObject::make<SVImageObject>(nullptr, nullptr), 0);
            }
            document->settings()->setTitle(QStringLiteral("Coast"));
        });
        spanning = addAudio(0, 0, 2); // plays over slides 0 and 1
        outside = addAudio(3, 1, 1);  // plays over slide 3 only
        // The audio is added outside the block above, so the stack is emptied here; the check that
        // cloning leaves nothing to undo relies on this.
        undo().removeAllActions();
    }
    std::shared_ptr<SVAudioObject> spanning;
    std::shared_ptr<SVAudioObject> outside;
};

TEST(CloneTest, WholeShowIsAnIndependentCopy)
{
    CloneShow show;
    const auto clone = show.controller->clone(newDocument);
    ASSERT_TRUE(clone);
    EXPECT_EQ(names(*clone), (QStringList{"s0", "s1", "s2", "s3"}));
    EXPECT_EQ(clone->settings()->title(), QStringLiteral("Coast"));
    const auto controller = authoringSlideshowController(clone);
    ASSERT_TRUE(controller);
    ASSERT_EQ(controller->audioObjects().size(), 2u);
    EXPECT_NE(controller->audioObjects().front(), show.spanning);
    EXPECT_TRUE(controller->audioObjects().front()->linkedToSlides());
    EXPECT_NE(clone->slideObjects().front()->uuid(), show.slide(0)->uuid());

    // Deleting the clone's first slide proves the independence: the source must keep its four
    // slides, the image on slide 0 and an empty undo stack.
    controller->select({clone->slideObjects().front()}, {}, {}, false);
    controller->deleteSelection(SVAuthoringSlideshowController::DeleteMode::all);
    EXPECT_EQ(show.count(), 4);
    EXPECT_EQ(show.slide(0)->countOfVisualObjects(), 1);
    EXPECT_FALSE(show.undo().canUndo());
}

TEST(CloneTest, RangeKeepsExactlyTheChosenSlidesAndTheAudioOverThem)
{
    CloneShow show;
    // Locked content outside the range goes too: the clone is what was chosen.
    show.undo().makeChangesWithoutUndoRegistration([&] {
        show.slide(3)->setLocked(true);
        show.slide(1)->setLocked(true);
        show.outside->setLocked(true);
    });
    // The spanning audio covers slides 0 and 1, so it overlaps the range at slide 1 and is kept,
    // now starting on s1. The other audio plays over slide 3 and is left out.
    const auto clone = show.controller->clone(newDocument, std::vector<qsizetype>{1, 2});
    EXPECT_EQ(names(*clone), (QStringList{"s1", "s2"}));
    EXPECT_TRUE(clone->slideObjects().front()->locked());
    const auto controller = authoringSlideshowController(clone);
    const auto audio = controller->audioObjects();
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_EQ(audio.front()->slideObjects().front()->name(), QStringLiteral("s1"));
    EXPECT_TRUE(controller->slideObjectsController()->selectedObjects().empty());
    EXPECT_TRUE(controller->visualObjectsController()->selectedObjects().empty());
    EXPECT_EQ(show.count(), 4);
    EXPECT_EQ(show.controller->audioObjects().size(), 2u);
}

TEST(CloneTest, VariantKeepsSlidesOfIncludedChaptersAndThoseWithoutAChapter)
{
    CloneShow show;
    auto chapter = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    // The chapter starts on slide 2 and also covers slide 3, so leaving it out of the "short"
    // variant drops both. Slides 0 and 1 come before it and belong to no chapter.
    chapter->setIncluded(false, QStringLiteral("short"));
    show.undo().makeChangesWithoutUndoRegistration([&] { show.slide(2)->setChapterObject(chapter); });
    EXPECT_EQ(names(*show.controller->clone(newDocument, std::optional<QString>(QStringLiteral("short")))),
              (QStringList{"s0", "s1"}));
    // An empty optional names no variant, so the exclusion above has no effect and all four slides
    // come through.
    EXPECT_EQ(names(*show.controller->clone(newDocument, std::optional<QString>())),
              (QStringList{"s0", "s1", "s2", "s3"}));
}

TEST(CloneTest, ASlideThatCannotBeCopiedFailsTheWholeClone)
{
    CloneShow show;
    auto broken = SVModelObject::make<UncopyableSlide>();
    broken->setName(QStringLiteral("broken"));
    show.undo().makeChangesWithoutUndoRegistration([&] { show.controller->insertObject(broken, 1); });
    // The broken slide sits at index 1, outside the chosen range, and the clone must still throw.
    // The source keeps its five slides, the four original ones and the broken one.
    EXPECT_THROW(show.controller->clone(newDocument, std::vector<qsizetype>{2, 3}), SVModelObject::Error);
    EXPECT_EQ(show.count(), 5);
}

TEST(CloneTest, TransitionCopy)
{
    auto source = SVModelObject::make<SVTransitionObject>(SVTransitionType(SVTransitionType::Value(3)), 2.0, 45.0, 0.5,
                                                          0.25, 2, 1, SVModelObject::make<SVColor>(0.2, 0.4, 0.6, 1.0));
    auto target = SVModelObject::make<SVTransitionObject>();
    const qint64 before = target->typeValue();
    // A locked target must ignore the copy, so its type stays what it was; the same call takes
    // effect after unlocking.
    target->setLocked(true);
    SVAuthoringSlideshowController::copyTransition(source.get(), target.get());
    EXPECT_EQ(target->typeValue(), before);
    target->setLocked(false);
    SVAuthoringSlideshowController::copyTransition(source.get(), target.get());
    EXPECT_EQ(target->typeValue(), 3);
    EXPECT_DOUBLE_EQ(target->duration(), 2.0);
    EXPECT_DOUBLE_EQ(target->angle(), 45.0);
    EXPECT_EQ(target->direction(), 2);
    ASSERT_TRUE(target->color());
    // The colour has to be a new object whose parent is the target, since sharing the source's
    // instance would tie one colour to two transitions.
    EXPECT_NE(target->color(), source->color());
    EXPECT_DOUBLE_EQ(target->color()->g(), 0.4);
    EXPECT_EQ(target->color()->parent(), target);
}

} // namespace
