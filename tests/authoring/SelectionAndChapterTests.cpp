// The selection rules, chapters and masks of the selected layers.

#include "AuthoringFixtures.h"

#include <QFile>

#include "SVSlideshowChapterController.h"
#include "SVSlideshowSelectionController.h"

#include "controllers/SVImageObjectsController.h"
#include "controllers/SVSlideObjectsController.h"
#include "controllers/SVTextObjectsController.h"
#include "controllers/SVTransitionObjectsController.h"
#include "controllers/SVVisualObjectsController.h"
#include "effects/SVMaskEffectObject.h"
#include "layers/SVTextObject.h"
#include "model/SVTransform.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVTransitionObject.h"

using namespace authoringfixtures;

TEST(Selection, KindsSlidesAndTransitionsStayInStep)
{
    Show show;
    // Each number is the count of layers on one slide, so this show has a slide with two layers
    // followed by one with none.
    show.build({2, 0});
    const auto text = SVModelObject::make<SVTextObject>(nullptr, nullptr);
    show.controller->insert(text, show.slide(1), 0);
    const auto &selection = *show.controller->selectionController();

    // Selecting a layer fills the controller of its own kind as well as the general one for visual
    // objects. The toggle below has to empty both, or the two would disagree about what is
    // selected.
    show.controller->select({}, {text}, {}, false);
    EXPECT_EQ(show.controller->textObjectsController()->selectedObjectCount(), 1);
    EXPECT_EQ(show.controller->imageObjectsController()->selectedObjectCount(), 0) << "a text layer is no picture";
    show.controller->selectionController()->toggleSelection({text});
    EXPECT_EQ(show.controller->visualObjectsController()->selectedObjectCount(), 0);
    EXPECT_EQ(show.controller->textObjectsController()->selectedObjectCount(), 0);

    const auto first = show.slide(0)->objectInVisualObjectsAtIndex(0);
    const auto second = show.slide(0)->objectInVisualObjectsAtIndex(1);
    // Adding the layers pulls in their slide and its transition. Since both layers of the slide
    // are now selected, the slide also counts as fully selected.
    show.controller->selectionController()->addToSelectedObjects({first, second}, {});
    EXPECT_TRUE(show.controller->isSelected(show.slide(0)));
    EXPECT_TRUE(show.controller->isSelected(show.slide(0)->transitionObject()));
    EXPECT_TRUE(selection.isFullySelected(*show.slide(0)));
    // One selected layer is enough to keep the slide selected, though no longer fully. When the
    // second goes too, the slide and its transition drop out with it.
    show.controller->selectionController()->removeFromSelectedObjects({first}, {});
    EXPECT_TRUE(show.controller->isSelected(show.slide(0)));
    EXPECT_FALSE(selection.isFullySelected(*show.slide(0)));
    show.controller->selectionController()->removeFromSelectedObjects({second}, {});
    EXPECT_FALSE(show.controller->isSelected(show.slide(0)));
    EXPECT_FALSE(show.controller->isSelected(show.slide(0)->transitionObject()));

    // Selecting a slide by itself does not select its layers, so a slide that has layers is not
    // fully selected this way.
    show.controller->select({show.slide(1)}, {}, {}, false);
    EXPECT_FALSE(selection.isFullySelected(*show.slide(1))) << "its text layer is not selected";
    show.controller->select({show.slide(0)}, {}, {}, false);
    EXPECT_FALSE(selection.isFullySelected(*show.slide(0)));

    // The lock sits on the slide, not on a layer, and still counts for the selection.
    show.slide(1)->setLocked(true);
    show.controller->select({show.slide(1)}, {}, {}, false);
    EXPECT_TRUE(show.controller->selectionContainsLockedItems());
    show.controller->select(std::vector<std::shared_ptr<SVSlideObject>>{}, {}, {}, false);
    EXPECT_EQ(show.controller->transitionObjectsController()->selectedObjectCount(), 0);
}

TEST(Selection, ClicksInEachMode)
{
    Show show;
    // Layers sit on slides 0, 3 and 7 (one, one and two), which lets the layer count below tell
    // which slides a range covered.
    show.build({1, 0, 0, 1, 0, 0, 0, 2, 0, 0});
    auto &selection = *show.controller->selectionController();
    const auto slideCount = [&] { return show.controller->slideObjectsController()->selectedObjectCount(); };

    selection.setSelectionMode(SVSlideshowSelectionController::Mode::range);
    // The first click in range mode selects slide 7 and remembers it as one end of the range.
    selection.modifySelectionAccordingToCurrentMode(show.slide(7), nullptr);
    EXPECT_EQ(slideCount(), 1);
    EXPECT_EQ(selection.lastSelectedSlideIndex(), 7);
    // The second click closes the range: slides 3 to 7 are five slides, with 1 + 2 = 3 layers on
    // them. It also clears the remembered index, so the click on slide 9 starts afresh instead of
    // extending the range.
    selection.modifySelectionAccordingToCurrentMode(show.slide(3), nullptr);
    EXPECT_EQ(slideCount(), 5);
    EXPECT_EQ(show.controller->visualObjectsController()->selectedObjectCount(), 3);
    EXPECT_FALSE(selection.lastSelectedSlideIndex());
    selection.modifySelectionAccordingToCurrentMode(show.slide(9), nullptr);
    EXPECT_EQ(slideCount(), 1);
    EXPECT_EQ(selection.lastSelectedSlideIndex(), 9);

    selection.setSelectionMode(SVSlideshowSelectionController::Mode::multiple);
    // With no delay the second click on a slide deselects it before the call returns, so the
    // counts can be checked without running the event loop. Slide 2 joins slide 9, making two, and
    // then leaves again.
    selection.setMultipleModeDeselectDelay(0.0);
    selection.modifySelectionAccordingToCurrentMode(show.slide(2), nullptr);
    EXPECT_EQ(slideCount(), 2);
    selection.modifySelectionAccordingToCurrentMode(show.slide(2), nullptr);
    EXPECT_EQ(slideCount(), 1);

    // With a delay the deselection waits and can be called off.
    selection.setMultipleModeDeselectDelay(0.05);
    selection.modifySelectionAccordingToCurrentMode(show.slide(9), nullptr);
    selection.cancelDelayedDeselect();
    // The condition is never true, so this runs the event loop for the full 150 ms, three times
    // the delay. A deselection that survived the cancelling would have fired by then.
    testsupport::spinUntil([] { return false; }, std::chrono::milliseconds(150));
    EXPECT_EQ(slideCount(), 1);
    // The same click without cancelling: slide 9 is still selected right after the call and goes
    // once the event loop has run past the delay.
    selection.modifySelectionAccordingToCurrentMode(show.slide(9), nullptr);
    EXPECT_EQ(slideCount(), 1);
    EXPECT_TRUE(testsupport::spinUntil([&] { return slideCount() == 0; }, std::chrono::seconds(5)));

    selection.setSelectionMode(SVSlideshowSelectionController::Mode::single);
    const auto layer = show.slide(7)->objectInVisualObjectsAtIndex(1);
    // A click on a layer selects that layer, while the index remembered is that of its slide.
    selection.modifySelectionAccordingToCurrentMode(show.slide(7), layer);
    EXPECT_TRUE(show.controller->isSelected(layer));
    EXPECT_EQ(selection.lastSelectedSlideIndex(), 7);

    // The range reaches past the end of the ten slides and is cut to those that exist, 8 and 9.
    selection.selectSlideObjectsInRange({8, 12});
    EXPECT_EQ(slideCount(), 2);
}

TEST(Chapters, SpansFoldingAndUndo)
{
    Show show;
    show.build({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // A chapter runs from the slide that carries it up to the next slide with one, so the first
    // covers slides 2 to 5, four in all.
    for (const qsizetype index : {2, 6})
        show.slide(index)->setChapterObject(SVModelObject::make<SVChapterObject>(nullptr, nullptr));
    const auto &chapters = *show.controller->chapterController();
    const auto first = show.slide(2)->chapterObject();
    EXPECT_EQ(chapters.slideCount(first), 4);
    EXPECT_EQ(chapters.slideObjects(first, true).size(), 8u);
    // Slide 5 is an end because slide 6 opens another chapter. The last slide of the show is not
    // reported as an end, and neither is slide 1, which lies before the first chapter.
    EXPECT_TRUE(chapters.isChapterEnd(*show.slide(5)));
    EXPECT_FALSE(chapters.isChapterEnd(*show.slide(9)));
    EXPECT_FALSE(chapters.isChapterEnd(*show.slide(1)));
    // A slide that carries no chapter counts as expanded, so it is never treated as folded away.
    EXPECT_TRUE(chapters.isExpandedChapter(*show.slide(1)));
    EXPECT_FALSE(chapters.isCollapsedChapter(*show.slide(1)));
    for (const qsizetype index : {2, 3, 4, 5})
        show.slide(index)->setDuration(double(index));
    // The durations were set to the slide indexes: 2 + 3 + 4 + 5 = 14.
    EXPECT_DOUBLE_EQ(chapters.duration(first), 14.0);

    auto delegate = std::make_shared<RecordingDelegate>();
    show.controller->delegates().add(delegate);
    // A chapter on slide 4 cuts the first one down to slides 2 and 3. Taking it back lets the
    // first run up to slide 6 again.
    show.step([&] { show.controller->addChapterObject(show.slide(4)); });
    EXPECT_EQ(chapters.slideCount(first), 2);
    show.undo().undo();
    EXPECT_EQ(chapters.slideCount(first), 4);
    show.controller->addChapterObject(show.slide(2)); // a slide that has one: nothing
    EXPECT_EQ(show.slide(2)->chapterObject(), first);

    first->setName(QStringLiteral("Morning"));
    show.step([&] { show.controller->removeChapterObject(show.slide(2)); });
    show.undo().undo();
    // Undo brings back the very same chapter object, not a new one with equal values.
    EXPECT_EQ(show.slide(2)->chapterObject(), first);
    // The two steps and their two undos each report once. The attempt on slide 2, which already
    // had a chapter, adds no entry.
    EXPECT_EQ(delegate->calls, QStringList({"insert chapter", "remove chapter", "remove chapter", "insert chapter"}));

    EXPECT_FALSE(show.controller->hasMultiplePlaybackVariants());
    // Leaving a chapter out of a single variant is enough for the show to play differently from
    // one variant to another.
    first->setIncluded(false, QStringLiteral("C"));
    EXPECT_TRUE(show.controller->hasMultiplePlaybackVariants());
}

TEST(Chapters, DuplicatesNearAnInsertionGo)
{
    Show show;
    show.build({});
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    for (int index = 0; index < 40; ++index)
        slides.push_back(SVModelObject::make<SVSlideObject>());
    show.document->setSlideObjects(slides);
    show.document->attachModelAfterReading();
    for (const qsizetype index : {3, 8, 20}) {
        auto chapter = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
        chapter->setName(QStringLiteral("n"));
        show.slide(index)->setChapterObject(chapter);
    }
    // Without a name there is nothing to match, so no chapter is removed and the answer is false.
    EXPECT_FALSE(show.controller->removeDuplicateChapters(std::nullopt, 15));
    // All three chapters share the name. Seen from index 15, the one on slide 20 is 5 slides away
    // and goes, while those on slides 8 and 3, at distances 7 and 12, stay.
    EXPECT_TRUE(show.controller->removeDuplicateChapters(QStringLiteral("n"), 15));
    EXPECT_TRUE(show.slide(3)->chapterObject());
    EXPECT_TRUE(show.slide(8)->chapterObject());
    EXPECT_FALSE(show.slide(20)->chapterObject());

    // A show that was never filled must give false as well, with no slide to look at.
    Show empty;
    EXPECT_FALSE(empty.controller->removeDuplicateChapters(QStringLiteral("n"), 0));
}

TEST(Masks, CoverTheLayerOrARegionOfTheStage)
{
    Show show;
    show.build({1, 1});
    show.document->settings()->setWidth(3840);
    show.document->settings()->setHeight(2160);
    struct Case {
        bool animated;
        double startZoom, endZoom;
        qint64 width, height;
    };
    // The mask takes the picture's 1000 x 600 times a zoom. An animated slide uses the smaller of
    // the two, 1.2, giving 1200 x 720 whichever keyframe holds it, as the third case shows. A
    // still slide uses the first keyframe: 1.5 gives 1500 x 900.
    for (const Case &c :
         {Case{true, 1.5, 1.2, 1200, 720}, Case{false, 1.5, 1.2, 1500, 900}, Case{true, 1.2, 1.5, 1200, 720}}) {
        const auto layer = show.slide(0)->objectInVisualObjectsAtIndex(0);
        show.slide(0)->setAnimated(c.animated);
        auto image = std::dynamic_pointer_cast<SVImageObject>(layer);
        image->setImageValues(SVImageObject::ImageValues{QSizeF(1000, 600), 0});
        layer->objectInTransformsAtIndex(0)->setZoom(c.startZoom);
        layer->objectInTransformsAtIndex(1)->setZoom(c.endZoom);
        layer->objectInTransformsAtIndex(1)->setX(40.0);
        layer->objectInTransformsAtIndex(1)->setRotation(15.0);
        show.controller->select({}, {layer}, {}, false);
        EXPECT_TRUE(show.controller->applyMaskForEntireLayer(std::nullopt, SVMaskType::oval, 0.1, 0.9));
        const auto mask = layer->effectMask();
        EXPECT_EQ(mask->width(), c.width);
        EXPECT_EQ(mask->height(), c.height);
        EXPECT_EQ(mask->maskType(), qint64(SVMaskType::oval));
        // Guards the index 1 used in the next checks.
        ASSERT_GE(mask->transforms().size(), 2u);
        // The mask follows the layer's keyframe in position and rotation, but its own zoom stays
        // 1.0, since the layer's zoom is already part of the mask's size.
        EXPECT_DOUBLE_EQ(mask->transforms()[1]->x(), 40.0);
        EXPECT_DOUBLE_EQ(mask->transforms()[1]->rotation(), 15.0);
        EXPECT_DOUBLE_EQ(mask->transforms()[1]->zoom(), 1.0);
    }
    // The filter turns down every layer, so nothing is masked and the call reports false.
    EXPECT_FALSE(show.controller->applyMaskForEntireLayer(true, SVMaskType::rect, 0, 1,
                                                          [](const SVVisualObject &) { return false; }));

    const auto other = show.slide(1)->objectInVisualObjectsAtIndex(0);
    show.controller->select({}, {other}, {}, false);
    // The region is given in fractions of the 3840 x 2160 stage: the width is 0.5 * 3840 = 1920,
    // the height 1.0 * 2160 and the horizontal offset -0.25 * 3840 = -960. The offset is the same
    // in each keyframe, so the mask stands still.
    show.controller->applyMaskForStageRegion(-0.25, 0.0, 0.5, 1.0, false, SVMaskType::rect, 0.0, 1.0);
    EXPECT_EQ(other->effectMask()->width(), 1920);
    EXPECT_EQ(other->effectMask()->height(), 2160);
    EXPECT_FALSE(other->effectMask()->enabled());
    for (const auto &transform : other->effectMask()->transforms())
        EXPECT_DOUBLE_EQ(transform->x(), -960.0);
    // A width that does not divide evenly: 0.25 * 1002 = 250.5, which is rounded to 251 rather
    // than cut to 250.
    show.document->settings()->setWidth(1002);
    show.controller->applyMaskForStageRegion(0, 0, 0.25, 1.0, true, SVMaskType::rect, 0.0, 1.0);
    EXPECT_EQ(other->effectMask()->width(), 251);
}

TEST(AuthoringState, SlidesAreMarkedByTheirTiming)
{
    Show show;
    show.build({1, 1, 1, 1});
    struct Case {
        double duration, transition;
        SVSlideObject::ContinueType continueType;
        SVSlideObject::AuthoringState state;
    };
    using C = SVSlideObject::ContinueType;
    using S = SVSlideObject::AuthoringState;
    // A duration of 0.1 is long enough while 0.05 is not, and a transition may be as long as its
    // slide but no longer. The last case breaks both rules, yet the missing audio marker is what
    // gets reported.
    const std::vector<Case> cases{{0.05, 0.0, C::slideDuration, S::durationTooShort},
                                  {0.1, 0.1, C::slideDuration, S::valid},
                                  {0.1, 0.2, C::slideDuration, S::transitionTooLong},
                                  {0.05, 0.2, C::audioMarker, S::missingAudioMarker}};
    for (size_t index = 0; index < cases.size(); ++index) {
        const auto slide = show.slide(qsizetype(index));
        // The model keeps a transition within its slide; a stored document may still hold a longer one.
        slide->transitionObject()->setDuration(0.0);
        slide->setDuration(cases[index].duration);
        // Writing the whole set of values back stores the 0.2 next to a slide duration of 0.1, the
        // combination the third case needs.
        SVTransitionObject::Values stored = slide->transitionObject()->values();
        stored.duration = cases[index].transition;
        slide->transitionObject()->setValues(stored);
        slide->setContinueType(cases[index].continueType);
    }
    // Repeated requests must still lead to one right result. The marking arrives later, through
    // the event loop, hence the wait for slide 0, whose expected state differs from 0. The other
    // slides are then checked without a further wait.
    for (int request = 0; request < 10; ++request)
        show.controller->updateAuthoringState();
    EXPECT_TRUE(testsupport::spinUntil([&] { return show.slide(0)->state() != 0; }, std::chrono::seconds(5)));
    for (size_t index = 0; index < cases.size(); ++index)
        EXPECT_EQ(show.slide(qsizetype(index))->state(), qint64(cases[index].state)) << index;
}

TEST(AuthoringState, Pseudo3DToggleAndMissingFiles)
{
    Show show;
    show.build({3});
    const auto layers = show.slide(0)->visualObjects();
    EXPECT_TRUE(show.controller->hasMissingMediaFiles()) << "layers without their file";
    EXPECT_EQ(show.controller->mediaObjectsWithMissingFiles().size(), 3u);
    layers[0]->setPseudo3DLayer(true);
    layers[1]->setPseudo3DLayer(true);
    // Two of the three layers are on, and a mixed selection is not reported as on. An empty one is
    // not either.
    EXPECT_FALSE(show.controller->pseudo3DLayerState(layers));
    EXPECT_FALSE(show.controller->pseudo3DLayerState({}));
    // Each layer is flipped on its own instead of all being set alike: the first goes off and the
    // third goes on.
    show.controller->togglePseudo3DLayer(layers);
    EXPECT_FALSE(layers[0]->pseudo3DLayer());
    EXPECT_TRUE(layers[2]->pseudo3DLayer());

    // The rebuilt show has no layers, which leaves the background as the one file that can be
    // missing.
    show.build({0});
    const QString background = photoFile(QStringLiteral("background.jpg"));
    show.document->settings()->setBackgroundFile(show.document->importMediaFile(QUrl::fromLocalFile(background)));
    EXPECT_FALSE(show.controller->hasMissingMediaFiles());
    // Deletes the file that the document's reference leads to, not the photo it was imported from.
    QFile::remove(show.document->settings()->backgroundFile()->url()->toLocalFile());
    EXPECT_TRUE(show.controller->hasMissingMediaFiles());
    // The background belongs to the settings and not to a media object, so it makes the show
    // incomplete without appearing in this list.
    EXPECT_TRUE(show.controller->mediaObjectsWithMissingFiles().empty());
}

// Looking through a show is one discardable step named "Selection": the document stays unedited, and
// undo brings the earlier selection and playhead back.
TEST(Selection, SelectionChangesAreOneDiscardableStep)
{
    Show show;
    show.build({1, 1, 1});
    // The document starts out unedited and the first selection is dropped from the undo stack, so
    // what is checked afterwards comes from the grouped changes alone.
    show.document->updateChangeCount(SVMacDocument::ChangeType::cleared);
    show.controller->select({show.slide(0)}, {}, {}, false);
    show.undo().removeAllActions();

    // Selection and playhead change inside one call, so a single undo has to restore both: slide 0
    // selected and the playhead at 0.
    show.controller->makeSelectionChanges([&] {
        show.controller->select({show.slide(2)}, {}, {}, true);
        show.controller->setPlayhead(2, false, true);
    });
    EXPECT_EQ(show.undo().undoActionName(), QStringLiteral("Selection"));
    EXPECT_FALSE(show.document->isDocumentEdited());
    EXPECT_TRUE(show.controller->isSelected(show.slide(2)));
    show.undo().undo();
    EXPECT_TRUE(show.controller->isSelected(show.slide(0)));
    EXPECT_FALSE(show.controller->isSelected(show.slide(2)));
    EXPECT_EQ(show.controller->playhead(), 0);
    EXPECT_FALSE(show.undo().canUndo()) << "the changes were one step";
}

// Each audio kind mutes on its own, as a step named "Mute Audio" that undo takes back.
TEST(Muting, EachAudioKindTogglesOnItsOwnAndUndoes)
{
    using Tag = SVMediaObject::MediaValues::Tag;
    const Tag tags[] = {Tag::video, Tag::music, Tag::effects, Tag::narration};
    for (const Tag tag : tags) {
        // A fresh show for each kind keeps a mute left by one round from hiding a mistake in the
        // next.
        Show show;
        show.build({1});
        // The toggle returns the new state, true for muted. The loop over all four kinds then
        // checks that no other one changed along with it.
        EXPECT_EQ(show.controller->toggleMuteAudio(tag), std::optional<bool>(true));
        EXPECT_EQ(show.undo().undoActionName(), QStringLiteral("Mute Audio"));
        for (const Tag other : tags)
            EXPECT_EQ(show.controller->isAudioMuted(other), other == tag) << int(other);
        show.undo().undo();
        EXPECT_FALSE(show.controller->isAudioMuted(tag));
        show.controller->toggleMuteAudio(tag);
        EXPECT_EQ(show.controller->toggleMuteAudio(tag), std::optional<bool>(false)) << "muted twice is unmuted";
        EXPECT_FALSE(show.controller->isAudioMuted(tag));
    }
}
