// The editing operations as a user makes them: each is one undo step, keeps delegates and use counts in
// step, and undoes and redoes to exactly where it was.

#include "AuthoringFixtures.h"

#include "SVAuthoringError.h"
#include "SVSlideshowSelectionController.h"
#include "analysis/SVImageAIPointOfInterestAnalyzer.h"

#include "controllers/SVAudioObjectsController.h"
#include "controllers/SVSlideObjectsController.h"
#include "controllers/SVVisualObjectsController.h"
#include "import/SVDraggedFile.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"
#include "model/SVTransform.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVTransitionObject.h"

#include "platform/foundation/MetadataKeys.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/mediabrowser/StatisticsController.h"

#include <QFile>
#include <cmath>

using namespace authoringfixtures;

namespace {

// Gives the number of layers on each slide in show order, so one comparison checks slide count,
// order and filling together: {1, 0} is a show of two slides whose second is blank.
std::vector<qsizetype> layerCounts(const Show &show)
{
    std::vector<qsizetype> counts;
    for (const auto &slide : show.controller->slideObjects())
        counts.push_back(slide->countOfVisualObjects());
    return counts;
}

} // namespace

// Runs three inserts and their three deletes, each in its own step, then walks the whole undo
// stack back and forth. The numbers passed to build() are layers per slide, so {0} starts with one
// blank slide.
TEST(EditingPrimitives, EachIsOneStepThatUndoesAndRedoes)
{
    Show show;
    show.build({0});
    auto delegate = std::make_shared<RecordingDelegate>();
    // Attached before the first edit, so the recorded calls hold the whole sequence from the first
    // insert on.
    show.controller->delegates().add(delegate);
    const auto image = photo(*show.document, QStringLiteral("beach.jpg"));
    // A picture file stands behind the audio object. The test looks at its place, tag and delegate
    // calls, so nothing has to be playable.
    const auto audio = mediaFrom<SVAudioObject>(*show.document, photoFile(QStringLiteral("tone.jpg")));
    const auto slide = SVModelObject::make<SVSlideObject>();

    show.step([&] { show.controller->insert(slide, 1); });
    show.step([&] { show.controller->insert(image, slide, 0); });
    // Index 2 is past the end of a slide that has no audio yet. The object lands at 0, and the
    // delegate is told 0 as well, not the index asked for.
    show.step([&] { show.controller->insert(audio, slide, 2); });
    EXPECT_EQ(audio->tag(), 30);
    EXPECT_EQ(audio->index(), 0);
    EXPECT_EQ(delegate->calls, QStringList({"insert slide 1", "insert layer 0", "insert audio 0"}));
    EXPECT_EQ(show.controller->useCount(*image->mediaFileIdentifier()), 1);

    // The contents go before the slide that holds them, so the layer, the audio and the slide each
    // leave by a delete of their own and the delegate hears of each one separately.
    show.step([&] { show.controller->deleteObject(image); });
    show.step([&] { show.controller->deleteObject(audio); });
    show.step([&] { show.controller->deleteObject(slide); });
    EXPECT_EQ(show.count(), 1);
    EXPECT_EQ(show.controller->useCount(*image->mediaFileIdentifier()), 0);
    // mid(3) skips the three insert calls already checked above.
    EXPECT_EQ(delegate->calls.mid(3), QStringList({"remove layer 0", "remove audio 0", "remove slide 1"}));

    // Three inserts and three deletes make six steps. The show has one slide at both ends of the
    // stack, because the added slide is absent before its insert and again after its delete.
    EXPECT_EQ(show.undoAll(), 6);
    EXPECT_EQ(show.count(), 1);
    EXPECT_EQ(show.redoAll(), 6);
    EXPECT_EQ(show.count(), 1);
    // Back at the bottom of the stack, the three redo() calls that follow replay the inserts and
    // stop short of the deletes. show.undo() gives access to the undo manager and does not itself
    // step back.
    EXPECT_EQ(show.undoAll(), 6);
    // Half way back: slide, layer and audio in place, on the same track.
    show.undo().redo();
    show.undo().redo();
    show.undo().redo();
    // Compared by pointer: redo must put the same slide object back, not an equal copy, since
    // later steps on the stack still refer to it.
    EXPECT_EQ(show.slide(1), slide);
    EXPECT_EQ(slide->objectInVisualObjectsAtIndex(0), image);
    EXPECT_EQ(audio->tag(), 30);
    EXPECT_EQ(show.controller->useCount(*image->mediaFileIdentifier()), 1);

    // Objects that are in no show are left alone, with no step.
    show.undo().removeAllActions();
    // The stack was emptied just before, so canUndo() can turn true here only if one of these two
    // deletes registers something.
    show.controller->deleteObject(SVModelObject::make<SVImageObject>(nullptr, nullptr));
    show.controller->deleteObject(SVModelObject::make<SVSlideObject>());
    EXPECT_FALSE(show.undo().canUndo());
}

// A slide passed on straight from the controller's list is the slide deleted and given back, though the delete
// takes it out of that list: the middle one, then the first, of three.
TEST(EditingPrimitives, ASlideTakenFromTheControllersListIsDeletedAndUndoneWhole)
{
    Show show;
    show.build({0, 0, 0});
    // Copied by value, so it keeps the three original pointers while the controller's own list
    // shrinks and grows. The comparisons below are therefore about identity and order of the
    // slides.
    const std::vector<std::shared_ptr<SVSlideObject>> before = show.controller->slideObjects();
    show.step([&] { show.controller->deleteObject(show.controller->slideObjects()[1]); });
    EXPECT_EQ(show.controller->slideObjects(), std::vector<std::shared_ptr<SVSlideObject>>({before[0], before[2]}));
    // The list now holds the original slides 0 and 2, so front() is original slide 0 and original
    // slide 2 is what remains.
    show.step([&] { show.controller->deleteObject(show.controller->slideObjects().front()); });
    EXPECT_EQ(show.controller->slideObjects(), std::vector<std::shared_ptr<SVSlideObject>>({before[2]}));
    EXPECT_EQ(show.undoAll(), 2);
    EXPECT_EQ(show.controller->slideObjects(), before);
}

// Counts belong to the file, not to the layer: two pictures on different slides and one audio
// object share a path and together give a count of 3.
TEST(MediaUseCounts, FollowEditsUndoAndRedo)
{
    Show show;
    show.build({0, 0});
    const QString file = photoFile(QStringLiteral("same.jpg"));
    const auto first = mediaFrom<SVImageObject>(*show.document, file);
    const auto second = mediaFrom<SVImageObject>(*show.document, file);
    const auto music = mediaFrom<SVAudioObject>(*show.document, file);
    // The objects go straight into the slides, past the controller's insert calls and with undo
    // off, so initUseCount() has to find them by walking the show and the first step below is the
    // first undo entry.
    show.document->undoManager()->makeChangesWithoutUndoRegistration([&] {
        show.slide(0)->insertObjectInVisualObjects(first, 0);
        show.slide(1)->insertObjectInVisualObjects(second, 0);
        show.slide(1)->insertObjectInAudioObjects(music, 0);
    });

    int handlerCalls = 0;
    QStringList posted;
    show.controller->setUseCountDidChangeHandler([&] { ++handlerCalls; });
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        platform::mediabrowser::StatisticsController::didChangeNotification, nullptr,
        [&](const platform::Notification &note) {
            // A notification that names no file is recorded as "none", which keeps it
            // distinguishable from the per-file ones in the list.
            posted << note.userInfo.value(QStringLiteral("identifier"), QStringLiteral("none")).toString();
        });
    show.controller->initUseCount();
    EXPECT_EQ(show.controller->useCount(file), 3);
    // Four calls for three objects: one as each object is counted and a closing one for the whole,
    // matching the last notification, which carries no identifier.
    EXPECT_EQ(handlerCalls, 4);
    EXPECT_EQ(posted, QStringList({file, file, file, "none"}));
    // The controller's count and the shared statistics that the media browser reads must agree, so
    // both are checked after the initial count.
    EXPECT_EQ(platform::mediabrowser::StatisticsController::shared().useCount(file), 3);

    show.step([&] { show.controller->deleteObject(first); });
    EXPECT_EQ(show.controller->useCount(file), 2);
    show.undo().undo();
    EXPECT_EQ(show.controller->useCount(file), 3);
    show.undo().redo();
    EXPECT_EQ(show.controller->useCount(file), 2);

    // Undoable increments undo; a decrement without entry changes nothing but is announced.
    show.step([&] { show.controller->incrementUseCount(*second, true); });
    EXPECT_EQ(show.controller->useCount(file), 3);
    show.undo().undo();
    EXPECT_EQ(show.controller->useCount(file), 2);
    auto stranger = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    stranger->setMediaFileIdentifier(QStringLiteral("/elsewhere.jpg"));
    posted.clear();
    // The file was not counted before, so the count stays at 0 instead of going to -1. Observers
    // still hear the identifier.
    show.controller->decrementUseCount(*stranger, false);
    EXPECT_EQ(posted, QStringList({"/elsewhere.jpg"}));
    EXPECT_EQ(show.controller->useCount(QStringLiteral("/elsewhere.jpg")), 0);
    posted.clear();
    // A layer without a media file has no identifier to count under, so here even the announcement
    // is left out.
    show.controller->incrementUseCount(*SVModelObject::make<SVImageObject>(nullptr, nullptr), false);
    EXPECT_TRUE(posted.isEmpty());
}

// The media browser knows a file URL identifier of older data by its path; the layer keeps the identifier
// it was stored with, which is what older readers know the file by.
TEST(MediaUseCounts, CountingUnderTheUpgradedIdentifierKeepsTheStoredOneAndIsNoEdit)
{
    Show show;
    show.build({1});
    const auto layer = show.slide(0)->objectInVisualObjectsAtIndex(0);
    // Set without an undo entry, as if the layer had come in with this identifier, so that a later
    // canUndo() speaks for the counting alone.
    show.document->undoManager()->makeChangesWithoutUndoRegistration(
        [&] { layer->setMediaFileIdentifier(QStringLiteral("file:///photos/old.jpg")); });
    // Resets the edited state after the setup. Without it, the check below could not tell an edit
    // caused by counting from one caused by building the show.
    show.document->updateChangeCount(SVMacDocument::ChangeType::cleared);

    show.controller->initUseCount();
    EXPECT_EQ(layer->mediaFileIdentifier(), QStringLiteral("file:///photos/old.jpg"));
    EXPECT_EQ(show.controller->useCount(QStringLiteral("/photos/old.jpg")), 1);
    // Empties the main queue before looking, so that an edit mark or undo entry arriving on a
    // later turn would be noticed too.
    testsupport::drainMainQueue();
    EXPECT_FALSE(show.undo().canUndo());
    EXPECT_FALSE(show.document->isDocumentEdited());

    // A real edit does make the document edited, and undoing it makes it clean again.
    show.step([&] { show.controller->deleteObject(layer); });
    EXPECT_TRUE(show.document->isDocumentEdited());
    // The layer still holds the URL form, yet the count under the path falls to 0: removal has to
    // convert the identifier the same way as the initial count, or the entry would stay at 1.
    EXPECT_EQ(show.controller->useCount(QStringLiteral("/photos/old.jpg")), 0);
    show.undo().undo();
    EXPECT_FALSE(show.document->isDocumentEdited());
    EXPECT_EQ(show.controller->useCount(QStringLiteral("/photos/old.jpg")), 1);
}

// Pastes three slides at index 2 of a show whose slides 2 and 3 are blank. The first two pasted
// slides go into the blanks, and the third becomes a new slide at index 4, which makes six slides.
TEST(InsertingSlides, FillsBlankSlidesThenInsertsTheRest)
{
    Show show;
    show.build({1, 1, 0, 0, 1});
    std::vector<std::shared_ptr<SVSlideObject>> pasted;
    for (int index = 0; index < 3; ++index) {
        auto slide = SVModelObject::make<SVSlideObject>();
        // Durations of 2, 3 and 4 tell the pasted slides apart, so the duration found on a filled
        // slide shows which one it received.
        slide->setDuration(2.0 + index);
        slide->insertObjectInVisualObjects(photo(*show.document, QStringLiteral("p%1.jpg").arg(index)), 0);
        pasted.push_back(slide);
    }
    // Held before the paste to show that filling keeps the existing slide object in the show and
    // moves content and settings into it.
    const auto filled = show.slide(2);
    const auto result = show.step([&] {
        return show.controller->insert(pasted, 2,
                                       SVAuthoringSlideshowController::Options::fillBlankSlides |
                                           SVAuthoringSlideshowController::Options::breakAtChapter);
    });
    EXPECT_EQ(layerCounts(show), (std::vector<qsizetype>{1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(show.slide(2), filled);
    EXPECT_DOUBLE_EQ(filled->duration(), 2.0);
    // The slide that found no blank is inserted as the very object passed in, unlike the two whose
    // content went into existing slides.
    EXPECT_EQ(show.slide(4), pasted[2]);
    // Three entries per pasted slide, in the order slide, transition, layer: 3 x 3 = 9. For a
    // filled blank the result names the slide in the show, not the pasted one.
    ASSERT_EQ(result.size(), 9u);
    EXPECT_EQ(result[0], filled);
    EXPECT_EQ(result[1], filled->transitionObject());
    EXPECT_EQ(result[2], filled->objectInVisualObjectsAtIndex(0));

    show.undo().undo();
    EXPECT_EQ(layerCounts(show), (std::vector<qsizetype>{1, 1, 0, 0, 1}));
    show.undo().redo();
    EXPECT_EQ(layerCounts(show), (std::vector<qsizetype>{1, 1, 1, 1, 1, 1}));
}

// With breakAtChapter, filling ends before a slide that starts a chapter, even if that slide is
// blank.
TEST(InsertingSlides, AChapterStartStopsTheFilling)
{
    Show show;
    show.build({0, 0, 1});
    show.slide(1)->setChapterObject(SVModelObject::make<SVChapterObject>(nullptr, nullptr));
    std::vector<std::shared_ptr<SVSlideObject>> pasted;
    for (int index = 0; index < 2; ++index) {
        auto slide = SVModelObject::make<SVSlideObject>();
        slide->insertObjectInVisualObjects(SVModelObject::make<SVImageObject>(nullptr, nullptr), 0);
        pasted.push_back(slide);
    }
    show.step([&] {
        show.controller->insert(pasted, 0,
                                SVAuthoringSlideshowController::Options::fillBlankSlides |
                                    SVAuthoringSlideshowController::Options::breakAtChapter);
    });
    // The first pasted slide fills slide 0. Slide 1 starts the chapter, so the second is inserted
    // in front of it, and the chapter's blank slide moves to index 2 with its 0 layers.
    EXPECT_EQ(layerCounts(show), (std::vector<qsizetype>{1, 1, 0, 1}));
}

// Drops three files at index 4, where two blank slides stand. They take the first two files, and
// the third gets a new slide at index 6, pushing the last slide to index 7.
TEST(InsertingLayers, FillBlankSlidesThenMakeNewSlides)
{
    Show show;
    show.build({1, 1, 1, 1, 0, 0, 1});
    std::vector<std::shared_ptr<SVVisualObject>> dropped;
    for (int index = 0; index < 3; ++index)
        dropped.push_back(photo(*show.document, QStringLiteral("d%1.jpg").arg(index)));
    using O = SVAuthoringSlideshowController::Options;
    show.step([&] {
        show.controller->insert(dropped, 4, 0,
                                O::fillBlankSlides | O::fillPlaceholders | O::breakAtChapter | O::initializeAnimations |
                                    O::adjustSlideDurationToMovies);
    });
    EXPECT_EQ(layerCounts(show), (std::vector<qsizetype>{1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(show.slide(4)->objectInVisualObjectsAtIndex(0), dropped[0]);
    EXPECT_EQ(show.slide(5)->objectInVisualObjectsAtIndex(0), dropped[1]);
    EXPECT_EQ(show.slide(6)->objectInVisualObjectsAtIndex(0), dropped[2]);
    // Filling two slides and creating a third are undone together; a drop must not leave the user
    // with several steps to take back.
    EXPECT_EQ(show.undoAll(), 1);
    EXPECT_EQ(layerCounts(show), (std::vector<qsizetype>{1, 1, 1, 1, 0, 0, 1}));
}

// A placeholder counts as fresh while its replace count is 0. Slide 4 has two fresh ones and an
// ordinary layer; slide 5 has one that was already replaced and must be passed over.
TEST(InsertingLayers, FreshPlaceholdersTakeTheMediaAndTheRestGetSlides)
{
    Show show;
    show.build({0, 0, 0, 0, 3, 1});
    const auto slide = show.slide(4);
    for (const qsizetype index : {0, 1}) {
        const auto layer = std::dynamic_pointer_cast<SVImageObject>(slide->objectInVisualObjectsAtIndex(index));
        layer->setImageValues(SVImageObject::ImageValues{QSizeF(400, 300), 0});
        layer->setIsPlaceholder(true);
    }
    const auto replaced = show.slide(5)->objectInVisualObjectsAtIndex(0);
    replaced->setIsPlaceholder(true);
    replaced->setPlaceholderReplaceCount(1);
    // Becoming a placeholder records the layer's placement on the next main-queue turn.
    testsupport::drainMainQueue();
    // Set once more after that turn, so the count is certainly 1 when the drop happens, whatever
    // the queued work did to the value set before it.
    replaced->setPlaceholderReplaceCount(1);
    show.undo().removeAllActions();

    std::vector<std::shared_ptr<SVVisualObject>> dropped;
    for (int index = 0; index < 3; ++index)
        dropped.push_back(photo(*show.document, QStringLiteral("ph%1.jpg").arg(index)));
    // fillBlankSlides is not passed, so blank slides are no targets here. The search starts at
    // index 4 and meets the two fresh placeholders first.
    show.step(
        [&] { show.controller->insert(dropped, 4, 0, SVAuthoringSlideshowController::Options::fillPlaceholders); });
    // The two fresh placeholders took the first two files; the third got a slide at the search position.
    ASSERT_EQ(show.count(), 7);
    // The slide made for the third file went in at index 4, so the slide with the placeholders now
    // stands at 5.
    const auto placeholders = show.slide(5);
    EXPECT_EQ(placeholders, slide);
    // Identifiers are compared rather than pointers: a placeholder stays the same layer and takes
    // over the file, while the third dropped object below becomes a layer itself.
    EXPECT_EQ(placeholders->objectInVisualObjectsAtIndex(0)->mediaFileIdentifier(), dropped[0]->mediaFileIdentifier());
    EXPECT_EQ(placeholders->objectInVisualObjectsAtIndex(1)->mediaFileIdentifier(), dropped[1]->mediaFileIdentifier());
    EXPECT_EQ(placeholders->objectInVisualObjectsAtIndex(0)->placeholderReplaceCount(), 1);
    EXPECT_EQ(show.slide(4)->objectInVisualObjectsAtIndex(0), dropped[2]);
    EXPECT_EQ(replaced->placeholderReplaceCount(), 1) << "a replaced placeholder is no target";
    // The file is counted once, for the placeholder that took it, and not a second time for the
    // dropped object it came from.
    EXPECT_EQ(show.controller->useCount(*dropped[0]->mediaFileIdentifier()), 1);

    EXPECT_EQ(show.undoAll(), 1);
    EXPECT_EQ(show.count(), 6);
    // Undo must bring the replace count back along with the media. If it stayed at 1, the
    // placeholder would be passed over by the next drop.
    EXPECT_EQ(slide->objectInVisualObjectsAtIndex(0)->placeholderReplaceCount(), 0);
    EXPECT_EQ(show.controller->useCount(*dropped[0]->mediaFileIdentifier()), 0);
}

// The lock outranks both options: even with allowReplacing added, the file gets a slide of its own
// at index 0 and the locked layer moves on to slide 1.
TEST(InsertingLayers, ALockedPlaceholderIsNeverATarget)
{
    Show show;
    show.build({1});
    const auto layer = show.slide(0)->objectInVisualObjectsAtIndex(0);
    layer->setIsPlaceholder(true);
    // Lets the queued recording of the placement run before the layer is locked.
    testsupport::drainMainQueue();
    layer->setLocked(true);
    const auto dropped = photo(*show.document, QStringLiteral("locked.jpg"));
    using O = SVAuthoringSlideshowController::Options;
    show.controller->insert({dropped}, 0, 0, O::fillPlaceholders | O::allowReplacing);
    EXPECT_EQ(show.count(), 2);
    EXPECT_EQ(show.slide(0)->objectInVisualObjectsAtIndex(0), dropped);
}

TEST(BlankSlides, InsertingOneCopiesTheSlideItPushesBack)
{
    Show show;
    show.build({1, 1, 1});
    // Duration, animation, continue type and transition duration are set on the slide to be pushed
    // back, so a match on the new slide shows a copy from this neighbour.
    show.slide(2)->setDuration(3.5);
    show.slide(2)->setAnimated(false);
    show.slide(2)->setContinueType(SVSlideObject::ContinueType::userEvent);
    show.slide(2)->transitionObject()->setDuration(0.7);
    const auto made = show.step([&] { return show.controller->insertBlankSlide(2); });
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(show.slide(2), made.front());
    EXPECT_DOUBLE_EQ(made.front()->duration(), 3.5);
    EXPECT_FALSE(made.front()->animated());
    EXPECT_EQ(made.front()->continueType(), SVSlideObject::ContinueType::userEvent);
    EXPECT_DOUBLE_EQ(made.front()->transitionObject()->duration(), 0.7);
    // A slide the user asks for is not transient. The trimming at the end of the show removes
    // transient blanks, so this one is meant to stay.
    EXPECT_FALSE(made.front()->transient());
    EXPECT_EQ(show.controller->playhead(), 2);

    // At the end there is no slide to push back and copy from, and the new slide continues by its
    // duration.
    const auto atEnd = show.controller->insertBlankSlide(show.count());
    EXPECT_EQ(atEnd.front()->continueType(), SVSlideObject::ContinueType::slideDuration);
    const auto outside = show.controller->insertBlankSlide(-1);
    EXPECT_EQ(outside.size(), 1u);
    // All three calls hand back a slide, yet the show goes from three slides to five, not six. The
    // size of the result therefore does not tell how far the show has grown.
    EXPECT_EQ(show.count(), 5);
}

// An audio lifetime counts slides: music on slide 0 with a lifetime of 6 needs slides 0 to 5.
// Missing slides are appended as transient blanks and go again when the music gets shorter.
TEST(BlankSlides, TheEndOfTheShowFollowsItsAudio)
{
    Show show;
    show.build({1, 0, 0});
    const auto music = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    music->setLifetime(6);
    // Inserting the audio also appends slides 3, 4 and 5, all within the one step.
    show.step([&] { show.controller->insert(music, show.slide(0), 0); });
    ASSERT_EQ(show.count(), 6);
    for (const qsizetype index : {3, 4, 5}) {
        EXPECT_TRUE(show.slide(index)->transient());
        EXPECT_DOUBLE_EQ(show.slide(index)->duration(), std::max(5.0, SVSlideObject::defaultDuration()));
    }
    // Shortened music: the transient blank slides beyond the last needed slide go, a blank slide of the
    // user's stays, and the walk goes on below it.
    show.slide(2)->setTransient(true);
    // Together with the line before, this makes slide 2 removable and slide 4 the user's own, so a
    // slide to keep stands between slides to remove.
    show.slide(4)->setTransient(false);
    music->setLifetime(1);
    show.step([&] { show.controller->fixEndOfSlideshowByAddingOrRemovingBlankSlides(true, true); });
    // With a lifetime of 1 the music ends on slide 0. Slides 5, 3 and 2 are transient and go;
    // slides 0, 1 and 4 stay. Stopping at slide 4 would have left five slides.
    ASSERT_EQ(show.count(), 3);
    for (const auto &slide : show.controller->slideObjects())
        EXPECT_FALSE(slide->transient());
    show.undo().undo();
    EXPECT_EQ(show.count(), 6);

    // The argument is an index to be reached, not a number to add: from six slides, index 7 takes
    // two more, and the slide at that index is returned.
    const auto reached = show.controller->potentiallyAppendBlankSlides(7);
    EXPECT_EQ(show.count(), 8);
    EXPECT_EQ(reached, show.slide(7));
    EXPECT_DOUBLE_EQ(reached->duration(), std::max(6.0, SVSlideObject::defaultDuration()));
}

// A manual fade-out must fit the last slide: offset plus duration may not exceed the slide's 4.0.
// The offset gives way first, and the duration is cut only when it is longer than the slide.
TEST(BlankSlides, AManualFadeOutEndsWithinTheLastSlide)
{
    struct Case {
        double fadeout;
        double expectedOffset;
        double expectedDuration;
    };
    // Both cases ask for an offset of 2.5. A fade of 3.0 would end at 5.5, so the offset drops to
    // 4.0 - 3.0 = 1.0. A fade of 6.0 gets offset 0.0 and is cut to 4.0.
    for (const Case &c : {Case{3.0, 1.0, 3.0}, Case{6.0, 0.0, 4.0}}) {
        Show show;
        show.build({1});
        show.slide(0)->setDuration(4.0);
        const auto music = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
        music->setLifetime(1);
        music->setFadeoutAutomatic(false);
        music->setFadeoutDuration(c.fadeout);
        music->setFadeoutOffset(2.5);
        // The values are adjusted as part of the insert; they were set before the object belonged
        // to a slide, when there was no slide length to fit them to.
        show.controller->insert(music, show.slide(0), 0);
        EXPECT_DOUBLE_EQ(music->fadeoutOffset(), c.expectedOffset);
        EXPECT_DOUBLE_EQ(music->fadeoutDuration(), c.expectedDuration);
    }
}

TEST(DeletingTheSelection, ReportsProgressAndKeepsChapterAndPlayhead)
{
    Show show;
    show.build({3, 1, 2, 1, 1, 1, 1});
    const auto chapter = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    chapter->setName(QStringLiteral("Walk"));
    show.slide(0)->setChapterObject(chapter);
    const auto audio = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    audio->setLifetime(1);
    show.controller->insert(audio, show.slide(6), 0);
    // The qualified name calls the base class version directly, so the playhead is placed without
    // going through the authoring controller's own setPlayhead().
    show.controller->SVSlideshowController::setPlayhead(1);
    const auto survivor = show.slide(2);

    // A copy of slide 0's three layers, then one layer of slide 1 and the second of slide 2's two:
    // five layers in all.
    std::vector<std::shared_ptr<SVVisualObject>> layers(show.slide(0)->visualObjects());
    layers.push_back(show.slide(1)->objectInVisualObjectsAtIndex(0));
    layers.push_back(show.slide(2)->objectInVisualObjectsAtIndex(1));
    show.controller->select({show.slide(0), show.slide(1)}, layers, {audio}, false);
    show.undo().removeAllActions();

    std::vector<std::pair<double, bool>> reports;
    show.step([&] {
        show.controller->deleteSelection(
            SVAuthoringSlideshowController::DeleteMode::unlockedOnly,
            [&](double fraction, bool running) { reports.emplace_back(fraction, running); });
    });
    // Five layers and one audio object make six parts; the slides are not counted. The step from
    // 1/6 to 4/6 is slide 0, whose three layers are reported at once. The full fraction comes
    // twice, the second time with the running flag off to signal the end.
    const std::vector<std::pair<double, bool>> expected{{0.0, true},     {1.0 / 6, true}, {4.0 / 6, true},
                                                        {5.0 / 6, true}, {1.0, true},     {1.0, false}};
    ASSERT_EQ(reports.size(), expected.size());
    for (size_t index = 0; index < expected.size(); ++index) {
        EXPECT_NEAR(reports[index].first, expected[index].first, 1e-9) << index;
        EXPECT_EQ(reports[index].second, expected[index].second) << index;
    }
    // Slides 0 and 1 are gone, so the former slide 2 leads the show and keeps the one layer that
    // was not selected.
    EXPECT_EQ(show.slide(0), survivor);
    EXPECT_EQ(survivor->countOfVisualObjects(), 1);
    EXPECT_EQ(show.controller->playhead(), 0) << "the first surviving slide at or after the playhead";
    EXPECT_EQ(show.undoAll(), 1);
    EXPECT_EQ(layerCounts(show), (std::vector<qsizetype>{3, 1, 2, 1, 1, 1, 1}));
}

// The playhead goes to the first slide at or after it that the deletion left, wherever that now stands.
TEST(DeletingTheSelection, ThePlayheadGoesToTheFirstSlideLeftFromWhereItWas)
{
    struct Case {
        const char *name;
        qint64 playhead;
        std::vector<qsizetype> deleted;
        qint64 expected;
    };
    // Worked row: playhead 4 with slides 1 and 4 deleted. The first slide left from there is 5,
    // and two deleted slides stood before it, so it ends at 3. In the last row nothing is left
    // from 4 on, and the playhead rests at 4, just past the last remaining index.
    const Case cases[] = {
        {"its slide and the next deleted", 2, {2, 3}, 2},
        {"slides before it deleted", 3, {0, 1}, 1},
        {"its own slide deleted", 1, {1}, 1},
        {"a slide after it deleted", 0, {3}, 0},
        {"slides before and at it deleted", 4, {1, 4}, 3},
        {"every slide from it on deleted", 4, {4, 5}, 4},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        Show show;
        show.build({1, 1, 1, 1, 1, 1});
        std::vector<std::shared_ptr<SVSlideObject>> slides;
        std::vector<std::shared_ptr<SVVisualObject>> layers;
        for (const qsizetype index : row.deleted) {
            slides.push_back(show.slide(index));
            layers.push_back(show.slide(index)->objectInVisualObjectsAtIndex(0));
        }
        // The first slide from the playhead on that is not deleted, if any.
        qsizetype kept = qsizetype(row.playhead);
        // Ends at 6 at the latest, as no row lists that index, and 6 is not below the slide count.
        while (std::find(row.deleted.begin(), row.deleted.end(), kept) != row.deleted.end())
            ++kept;
        // Looked up before the deletion, while the old indices still hold. It is null when no
        // slide from the playhead on survives, and then only the playhead's number is checked.
        const auto expectedSlide = kept < show.count() ? show.slide(kept) : nullptr;
        show.controller->SVSlideshowController::setPlayhead(row.playhead);
        show.controller->select(slides, layers, {}, false);
        show.step([&] { show.controller->deleteSelection(SVAuthoringSlideshowController::DeleteMode::all); });
        EXPECT_EQ(show.count(), 6 - qsizetype(row.deleted.size()));
        EXPECT_EQ(show.controller->playhead(), row.expected);
        if (expectedSlide) {
            EXPECT_EQ(show.slide(row.expected), expectedSlide);
        }
    }
}

// Progress is measured in layers and audio objects, and two blank slides have neither. A plain
// division would be 0 / 0, so the fractions are checked to be finite and within 0 to 1.
TEST(DeletingTheSelection, OnlyBlankSlidesReportWholeFractions)
{
    Show show;
    show.build({0, 0, 1});
    show.controller->select({show.slide(0), show.slide(1)}, {}, {}, false);
    std::vector<double> fractions;
    show.controller->deleteSelection(SVAuthoringSlideshowController::DeleteMode::all,
                                     [&](double fraction, bool) { fractions.push_back(fraction); });
    for (const double fraction : fractions)
        EXPECT_TRUE(std::isfinite(fraction) && fraction >= 0.0 && fraction <= 1.0) << fraction;
    EXPECT_EQ(show.count(), 1);
}

// This overload asks a callback for the delete mode when the selection contains locked items,
// which lets the caller put the question to the user.
TEST(DeletingTheSelection, LockedItemsAskTheAlertHandler)
{
    Show show;
    show.build({1, 1});
    show.slide(0)->objectInVisualObjectsAtIndex(0)->setLocked(true);
    show.controller->select(
        {}, {show.slide(0)->objectInVisualObjectsAtIndex(0), show.slide(1)->objectInVisualObjectsAtIndex(0)}, {},
        false);
    int asked = 0;
    show.controller->deleteSelection([&] {
        ++asked;
        return SVAuthoringSlideshowController::DeleteMode::none;
    });
    EXPECT_EQ(asked, 1);
    // Answering none cancels the whole deletion, so the unlocked layer on slide 1 stays as well.
    EXPECT_EQ(layerCounts(show), (std::vector<qsizetype>{1, 1}));
    show.controller->deleteSelection([&] {
        ++asked;
        return SVAuthoringSlideshowController::DeleteMode::unlockedOnly;
    });
    // The same selection with unlockedOnly: the layer on slide 1 goes, and the locked one on slide
    // 0 is kept.
    EXPECT_EQ(layerCounts(show), (std::vector<qsizetype>{1, 0}));
}

TEST(Splitting, CutsTheSlideAndKeepsTheVideoTrim)
{
    Show show;
    show.build({1, 0});
    // Puts the start of the slide to be split at 10.0. With its own duration of 6.0 it covers 10.0
    // up to, but not including, 16.0 in show time.
    show.slide(0)->setDuration(10.0);
    const auto slide = show.slide(1);
    slide->setDuration(6.0);
    const QString movie = testsupport::temporaryFolder() + QStringLiteral("/clip.mp4");
    mediafixtures::writeMovie(movie, 200, 32, 24);
    const auto video = mediaFrom<SVVideoObject>(*show.document, movie);
    const auto trimmed = mediaFrom<SVVideoObject>(*show.document, movie);
    show.controller->insert(video, slide, 0);
    show.controller->insert(trimmed, slide, 1);
    // A trim from 3.0 to 15.0 runs longer than the slide, so the cut falls inside this clip. The
    // other clip, 10.0 to 11.0, is over 1.0 into the slide, before the cut.
    video->setInPoint(3.0);
    video->setOutPoint(15.0);
    trimmed->setInPoint(10.0);
    trimmed->setOutPoint(11.0);
    // split() takes a time in the show, so the slide start times have to be brought up to date
    // with the durations set above first.
    show.document->updateCheckpointTimes();
    show.undo().removeAllActions();

    EXPECT_FALSE(show.controller->split(slide, 16.0)) << "the next slide's start is not in the slide";
    // Show time 12.0 is 2.0 into the slide, which leaves 2.0 for the first half and 4.0 for the
    // copy.
    const auto halves = show.step([&] { return show.controller->split(slide, 12.0); });
    ASSERT_TRUE(halves);
    const auto copy = halves->second;
    EXPECT_EQ(show.slide(2), copy);
    EXPECT_DOUBLE_EQ(slide->duration(), 2.0);
    EXPECT_DOUBLE_EQ(copy->duration(), 4.0);
    // The second half enters with transition type 0 and no duration, so the cut adds no transition
    // between the halves.
    EXPECT_EQ(copy->transitionObject()->typeValue(), 0);
    EXPECT_DOUBLE_EQ(copy->transitionObject()->duration(), 0.0);
    // The in point 3.0 plus the 2.0 that the first half lasts gives 5.0, and the clip is left
    // running 0.1 beyond that. The copy starts at 5.0, exactly where the first half ends.
    EXPECT_NEAR(video->outPoint(), 5.1, 1e-9);
    EXPECT_DOUBLE_EQ(trimmed->outPoint(), 11.0) << "a clip that ends before the cut keeps its trim";
    const auto copiedVideo = std::dynamic_pointer_cast<SVVideoObject>(copy->objectInVisualObjectsAtIndex(0));
    ASSERT_TRUE(copiedVideo);
    EXPECT_DOUBLE_EQ(copiedVideo->inPoint(), 5.0);
    EXPECT_EQ(show.undoAll(), 1);
    EXPECT_EQ(show.count(), 2);
    EXPECT_DOUBLE_EQ(slide->duration(), 6.0);
    EXPECT_DOUBLE_EQ(trimmed->outPoint(), 11.0);
}

TEST(MapLayers, ANewMapSlideTimesItsRoute)
{
    Show show;
    show.build({1});
    show.slide(0)->transitionObject()->setDuration(1.0);
    // The new slide goes in at the playhead, so the map becomes slide 0 and the slide built above
    // becomes slide 1.
    show.controller->setPlayhead(0, false, false);
    const QString image = photoFile(QStringLiteral("map.jpg"), 320, 200);
    SVMapObject::MapValues values;
    values.map.zoomRange = 0.5;
    show.slide(0)->setAnimated(true);
    show.undo().removeAllActions();
    show.step([&] { show.controller->addMapObject(QUrl::fromLocalFile(image), values); });
    ASSERT_EQ(show.count(), 2);
    const auto slide = show.slide(0);
    EXPECT_DOUBLE_EQ(slide->duration(), 16.0);
    const auto map = std::dynamic_pointer_cast<SVMapObject>(slide->objectInVisualObjectsAtIndex(0));
    ASSERT_TRUE(map);
    const auto &points = map->animationSpeed()->points();
    ASSERT_EQ(points.size(), 4u);
    // The x values of the speed curve are fractions of the slide's 16.0. The route starts to move
    // when the incoming transition is over and arrives when the next slide's begins: with a
    // transition of 1.0 there, that is 15 / 16 = 0.9375.
    const double in = slide->transitionObject()->duration() / 16.0;
    const double out = (16.0 - show.slide(1)->transitionObject()->duration()) / 16.0;
    EXPECT_DOUBLE_EQ(points[0]->x(), in);
    EXPECT_DOUBLE_EQ(points[1]->y(), 1.0);
    EXPECT_DOUBLE_EQ(points[3]->x(), out);
    // The zoom range of 0.5 set above makes the second transform's zoom 1 + 0.5 = 1.5 times that
    // of the first.
    EXPECT_NEAR(map->objectInTransformsAtIndex(1)->zoom(), map->objectInTransformsAtIndex(0)->zoom() * 1.5, 1e-9);
    EXPECT_TRUE(show.controller->isSelected(map));
    EXPECT_EQ(show.undoAll(), 1);
    EXPECT_EQ(show.count(), 1);
}

// A map image that cannot be loaded must throw before the show is touched: no slide may be left
// behind, and no undo entry that would undo nothing.
TEST(MapLayers, FailuresReachTheCallerAndChangeNothing)
{
    Show show;
    show.build({1});
    show.undo().removeAllActions();
    SVMapObject::MapValues values;
    EXPECT_THROW(show.controller->addMapObject(QUrl::fromLocalFile(QStringLiteral("/no/such/map.png")), values),
                 SVAuthoringError);
    EXPECT_EQ(show.count(), 1);
    EXPECT_FALSE(show.undo().canUndo());
}

TEST(ReplacingMedia, AFileFromDiskIsOneStepAndAimsAnAnalysedPictureAtItsFace)
{
    // The portrait Debian's python3-skimage ships (NASA's photograph of Eileen Collins, public domain).
    const QString portrait = QStringLiteral("/usr/lib/python3/dist-packages/skimage/data/astronaut.png");
    // An assertion rather than an expectation, because the face position checked below holds for
    // this one picture.
    ASSERT_TRUE(QFile::exists(portrait)) << "python3-skimage is missing (scripts/install-deps)";
    Show show;
    show.build({0});
    const QString first = photoFile(QStringLiteral("before.jpg"));
    const auto picture = mediaFrom<SVImageObject>(*show.document, first);
    // The analyzer is what sets this picture apart from the plain one: with it, replacing the file
    // also looks for a new point of interest.
    picture->setPoiAnalyzer(std::make_shared<SVImageAI::PointOfInterestAnalyzer>(QUrl::fromLocalFile(first)));
    const auto plain = photo(*show.document, QStringLiteral("plain.jpg"));
    show.controller->insert(picture, show.slide(0), 0);
    show.controller->insert(plain, show.slide(0), 1);
    show.undo().removeAllActions();

    show.step([&] { show.controller->replaceMediaFile(picture, QUrl::fromLocalFile(portrait)); });
    EXPECT_EQ(picture->mediaFileIdentifier(), portrait);
    // Has to stop the test if there is no point, since the next check dereferences it.
    ASSERT_TRUE(picture->imagePOI());
    // Given as x, y, width and height: the point must lie between 0.33 and 0.56 across and between
    // 0.60 and 0.90 up.
    const QRectF face(0.33, 0.60, 0.23, 0.30); // unit picture coordinates, y up
    EXPECT_TRUE(face.contains(*picture->imagePOI())) << picture->imagePOI()->x() << ", " << picture->imagePOI()->y();

    // A picture without an analyzer is not analysed; a file that cannot be imported changes nothing.
    show.step([&] { show.controller->replaceMediaFile(plain, QUrl::fromLocalFile(portrait)); });
    EXPECT_FALSE(plain->imagePOI());
    const auto before = plain->mediaFileIdentifier();
    EXPECT_THROW(show.controller->replaceMediaFile(plain, QUrl::fromLocalFile(QStringLiteral("/nonexistent/x.jpg"))),
                 SVAuthoringError);
    EXPECT_EQ(plain->mediaFileIdentifier(), before);
    // The two successful replacements make two steps; the failed one in between them and this
    // check adds none.
    EXPECT_EQ(show.undoAll(), 2);
    EXPECT_NE(picture->mediaFileIdentifier(), portrait);
}

// However many slides and layers one action touches, observers of the credits are to hear of it
// once, so they do not rebuild for each layer.
TEST(ManySlidesAtOnce, PasteImportAndDeleteEachPostOneCreditsNotification)
{
    Show show;
    show.build({1, 1});
    int posted = 0;
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        QString(SVVisualObject::updateCreditsNotification), nullptr, [&posted](const auto &) { ++posted; });
    // Counts the notifications of a single action. The first drain gets rid of posts still queued
    // from earlier work before the counter is reset; the second delivers those the action itself
    // has queued.
    const auto postsOf = [&](const std::function<void()> &action) {
        testsupport::drainMainQueue();
        posted = 0;
        show.step(action);
        testsupport::drainMainQueue();
        return posted;
    };
    std::vector<std::shared_ptr<SVSlideObject>> pasted;
    for (int index = 0; index < 4; ++index) {
        auto slide = SVModelObject::make<SVSlideObject>();
        slide->insertObjectInVisualObjects(photo(*show.document, QStringLiteral("s%1.jpg").arg(index)), 0);
        // A picture and a text on each slide give eight layers in four slides, so one post per
        // slide or per layer would show up as 4 or 8.
        slide->insertObjectInVisualObjects(SVModelObject::make<SVTextObject>(nullptr, nullptr), 1);
        pasted.push_back(slide);
    }
    std::vector<std::shared_ptr<SVVisualObject>> imported;
    for (int index = 0; index < 4; ++index)
        imported.push_back(photo(*show.document, QStringLiteral("i%1.jpg").arg(index)));
    using O = SVAuthoringSlideshowController::Options;

    EXPECT_EQ(postsOf([&] { show.controller->insert(pasted, 1, O::fillBlankSlides | O::breakAtChapter); }), 1);
    EXPECT_EQ(postsOf([&] { show.controller->insert(imported, show.count(), 0, O::initializeAnimations); }), 1);
    // Two built slides, four pasted and four made for the imported pictures.
    EXPECT_EQ(show.count(), 10);
    std::vector<std::shared_ptr<SVVisualObject>> pastedLayers;
    for (const auto &slide : pasted)
        pastedLayers.insert(pastedLayers.end(), slide->visualObjects().begin(), slide->visualObjects().end());
    // The two built slides are not blank, so nothing was filled and the pasted slide objects
    // themselves are in the show. That is why they can be selected here directly.
    show.controller->select(pasted, pastedLayers, {}, false);
    EXPECT_EQ(postsOf([&] { show.controller->deleteSelection(SVAuthoringSlideshowController::DeleteMode::all); }), 1);
    EXPECT_EQ(show.count(), 6);
}

TEST(ReplacingMedia, TheLayerTakesTheNewFilesMetadataAndUndoGivesTheOldBack)
{
    namespace keys = platform::metadata;
    // What a photo of another camera and photographer left in the layer when it came in.
    const platform::PlistDictionary old{
        {QString(keys::authorsKey), platform::PlistArray{platform::PlistValue("Ann Old")}},
        {QString(keys::copyrightKey), "(c) Ann Old"},
        {QString(keys::descriptionKey), "The old harbour"},
        {QString(keys::tiffDictionary), platform::PlistDictionary{{"Make", "Leica"}, {"Model", "Q2"}}}};
    const QString replacement = testsupport::temporaryFolder() + QStringLiteral("/replacement.jpg");
    mediafixtures::writeFile(replacement,
                             mediafixtures::jpegWithExif(40, 30, "Fujifilm", "X100", "2024:05:01 10:00:00", 20, 125));
    const platform::PlistDictionary fresh = SVDraggedFile::mediaMetadata(QUrl::fromLocalFile(replacement));
    // Makes sure the new file's metadata was really read. With an empty dictionary, the
    // comparisons below would say nothing about metadata being taken over.
    ASSERT_TRUE(fresh.contains(QString(keys::tiffDictionary)));

    // From a file on disk (Replace Media File…) and from another layer (a drop on the layer).
    const struct {
        const char *form;
        bool fromLayer;
    } forms[] = {{"a file", false}, {"a layer", true}};
    for (const auto &form : forms) {
        SCOPED_TRACE(form.form);
        Show show;
        show.build({0});
        const auto picture = photo(*show.document, QStringLiteral("old.jpg"));
        picture->setMetadata(old);
        show.controller->insert(picture, show.slide(0), 0);
        const auto source = mediaFrom<SVImageObject>(*show.document, replacement);
        // The source layer is given the same metadata that is read from the file, so both ways of
        // replacing can be held to one expected value.
        source->setMetadata(fresh);
        show.undo().removeAllActions();

        show.step([&] {
            // The casts to the base layer type select the overload that takes a layer as its
            // source instead of a file URL.
            if (form.fromLayer)
                show.controller->replaceMediaFile(std::static_pointer_cast<SVVisualObject>(picture),
                                                  std::static_pointer_cast<SVVisualObject>(source));
            else
                show.controller->replaceMediaFile(picture, QUrl::fromLocalFile(replacement));
        });
        EXPECT_EQ(picture->metadata(), fresh);
        EXPECT_FALSE(picture->metadata().contains(QString(keys::authorsKey)));
        EXPECT_FALSE(picture->metadata().contains(QString(keys::copyrightKey)));
        // File and metadata change in one step, so a single undo gives back the old dictionary
        // whole and a single redo the new one.
        EXPECT_EQ(show.undoAll(), 1);
        EXPECT_EQ(picture->metadata(), old);
        show.undo().redo();
        EXPECT_EQ(picture->metadata(), fresh);
    }
}
