/*
 * Tests the slideshow controller on a document that the fixture fills with slides of given
 * durations. Edits of the slide list must keep the links between neighbours, the stored indexes
 * and the undo stack in step. Checkpoint times are worked out from the durations and audio
 * markers, then stored in the document, where the slide counts and effective durations read them.
 * Other tests cover the playhead, the lists of layers and what observers hear.
 */
#include "ControllerTestFixture.h"

#include "controllers/SVAudioObjectsController.h"
#include "controllers/SVChapterObjectsController.h"
#include "controllers/SVImageObjectsController.h"
#include "controllers/SVMapObjectsController.h"
#include "controllers/SVSlideObjectsController.h"
#include "controllers/SVTextObjectsController.h"
#include "controllers/SVTransitionObjectsController.h"
#include "controllers/SVVideoObjectsController.h"
#include "controllers/SVVisualObjectsController.h"
#include "layers/SVImageObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "model/SVAudioMarker.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSettings.h"

#include "support/TestSupport.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <numeric>

namespace {

// Reads the position each slide has stored for itself, not its place in the list, so the two can
// be compared. A slide without an index gives -1, which matches no real position.
std::vector<qsizetype> indexes(const std::vector<std::shared_ptr<SVSlideObject>> &slides)
{
    std::vector<qsizetype> result;
    for (const auto &slide : slides)
        result.push_back(slide->index().value_or(-1));
    return result;
}

} // namespace

using SlideshowControllerTest = ControllerTestFixture;

TEST_F(SlideshowControllerTest, playheadIsClampedToTheSlideCount)
{
    struct Case {
        int slides;
        qint64 written, stored;
    };
    // The playhead may stand one past the last slide: with three slides, 3 is kept, 7 becomes 3
    // and -1 becomes 0. With no slides 0 is the sole position.
    const Case cases[] = {{0, 5, 0}, {3, 3, 3}, {3, -1, 0}, {3, 7, 3}, {3, 1, 1}};
    for (const Case &c : cases) {
        // Starts each case afresh. Without it the slides of the cases would add up, and 7 would no
        // longer lie past the end.
        SetUp();
        for (int i = 0; i < c.slides; ++i)
            appendSlides({5});
        controller->setPlayhead(c.written);
        EXPECT_EQ(controller->playhead(), c.stored) << c.slides << " slides, " << c.written;
    }
}

TEST_F(SlideshowControllerTest, playheadAnnouncesEveryWrite)
{
    appendSlides({5, 5});
    std::vector<qint64> published;
    auto subscription = controller->playheadDidChange([&](qint64 value) { published.push_back(value); });
    std::vector<qint64> posted;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        SVSlideshowController::playheadDidChangeNotification, controller.get(),
        [&](const platform::Notification &n) { posted.push_back(n.userInfo.value("playhead").toLongLong()); });

    controller->setPlayhead(1);
    controller->setPlayhead(1);
    controller->setPlayhead(9);
    // The subscription delivers the current 0 at once and then every write, even one that repeats
    // the value. With two slides the 9 arrives as 2, so listeners get the stored value and not the
    // written one.
    EXPECT_EQ(published, std::vector<qint64>({0, 1, 1, 2}));
    // A notification has no starting value to deliver, so this list lacks the leading 0.
    EXPECT_EQ(posted, std::vector<qint64>({1, 1, 2}));
}

TEST_F(SlideshowControllerTest, layerListsByKind)
{
    appendSlides({5, 5});
    auto image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    auto text = SVModelObject::make<SVTextObject>(nullptr, nullptr);
    auto map = SVModelObject::make<SVMapObject>(nullptr, nullptr);
    auto video = SVModelObject::make<SVVideoObject>(nullptr, nullptr);
    // The order within each slide is mixed on purpose: the combined list must follow the slides
    // first and then the order inside each slide, without sorting by kind.
    slide(0)->setVisualObjects({text, image});
    slide(1)->setVisualObjects({video, map});

    using Layers = std::vector<std::shared_ptr<SVVisualObject>>;
    EXPECT_EQ(controller->visualObjects(), Layers({text, image, video, map}));
    EXPECT_EQ(controller->imageObjects(), std::vector<std::shared_ptr<SVImageObject>>({image}));
    EXPECT_EQ(controller->textObjects(), std::vector<std::shared_ptr<SVTextObject>>({text}));
    EXPECT_EQ(controller->mapObjects(), std::vector<std::shared_ptr<SVMapObject>>({map}));
    EXPECT_EQ(controller->videoObjects(), std::vector<std::shared_ptr<SVVideoObject>>({video}));
    EXPECT_EQ(controller->opacityEnvelopes().size(), 4u);
    EXPECT_EQ(controller->transitionObjects().size(), 2u);
    EXPECT_TRUE(controller->chapterObjects().empty());
}

TEST_F(SlideshowControllerTest, withoutDocumentEverythingIsEmpty)
{
    SVSlideshowController alone(nullptr);
    EXPECT_EQ(alone.settings(), nullptr);
    EXPECT_EQ(alone.countOfSlideObjects(), 0);
    EXPECT_EQ(alone.objectInSlideObjectsAtIndex(0), nullptr);
    // Without a document the index comes back unchanged. With one, an index past the last slide
    // throws instead.
    EXPECT_EQ(alone.adjustedSlideIndex(4), 4);
    EXPECT_EQ(alone.slideCount(0.0, 10.0, 0), 0);
    // There is no list to insert into, so the call does nothing and does not throw.
    alone.insertObject(makeSlide(), 0);
    alone.setPlayhead(3);
    // The number of slides is 0 here, so the written 3 is clamped to 0.
    EXPECT_EQ(alone.playhead(), 0);
}

TEST_F(SlideshowControllerTest, objectControllerUndoSkipsTheMapController)
{
    controller->enableObjectControllerUndo();
    EXPECT_EQ(controller->slideObjectsController()->undoManager(), undoManager);
    EXPECT_EQ(controller->transitionObjectsController()->undoManager(), undoManager);
    EXPECT_EQ(controller->chapterObjectsController()->undoManager(), undoManager);
    EXPECT_EQ(controller->visualObjectsController()->undoManager(), undoManager);
    EXPECT_EQ(controller->imageObjectsController()->undoManager(), undoManager);
    EXPECT_EQ(controller->videoObjectsController()->undoManager(), undoManager);
    EXPECT_EQ(controller->textObjectsController()->undoManager(), undoManager);
    EXPECT_EQ(controller->audioObjectsController()->undoManager(), undoManager);
    // The map controller is the exception and stays without an undo manager, so code that uses it
    // must expect null.
    EXPECT_EQ(controller->mapObjectsController()->undoManager(), nullptr);

    // Closing takes the undo manager away again, so the controllers stop recording for a document
    // that is going away.
    document->prepareForClosing();
    EXPECT_EQ(controller->audioObjectsController()->undoManager(), nullptr);
    EXPECT_EQ(controller->visualObjectsController()->debugName(), "visualObjectsController");
}

// ---- Slide list ----

TEST_F(SlideshowControllerTest, insertingLinksRenumbersAndUndoes)
{
    appendSlides({1, 3});
    // Slides are held by pointer because positions shift with each edit: slide(1) is this last
    // slide now and the inserted one later.
    const auto first = slide(0);
    const auto last = slide(1);
    auto middle = makeSlide(2);
    controller->insertObject(middle, 1);

    EXPECT_EQ(indexes(document->slideObjects()), std::vector<qsizetype>({0, 1, 2}));
    EXPECT_EQ(first->succ(), middle);
    EXPECT_EQ(middle->prev(), first);
    EXPECT_EQ(middle->succ(), last);
    EXPECT_EQ(last->prev(), middle);
    EXPECT_EQ(middle->document(), document);
    EXPECT_EQ(middle->parent(), document);

    undoManager->undo();
    EXPECT_EQ(document->slideObjects(), std::vector<std::shared_ptr<SVSlideObject>>({first, last}));
    EXPECT_EQ(first->succ(), last);
    EXPECT_EQ(last->prev(), first);
    EXPECT_EQ(last->index(), 1);
    // Undo takes the inserted slide out completely. It must not keep a document or a neighbour, or
    // it would still reach into a list it has left.
    EXPECT_EQ(middle->document(), nullptr);
    EXPECT_EQ(middle->prev(), nullptr);

    undoManager->redo();
    // Redo brings back the same object rather than a copy, so pointers held elsewhere stay valid.
    EXPECT_EQ(slide(1), middle);
    EXPECT_EQ(last->index(), 2);
}

// Every slide after one put in or taken out is renumbered, wherever in the list the change lands and
// however many follow: an index left stale names another slide.
TEST_F(SlideshowControllerTest, everyLaterSlideIsRenumberedAfterEachChange)
{
    appendSlides({1, 2, 3, 4, 5, 6});
    const auto expectPositions = [&](const char *after) {
        std::vector<qsizetype> positions(document->slideObjects().size());
        // The expected positions are 0, 1, 2 and so on up to the current length, so the same check
        // serves after insertions, removals and undo.
        std::iota(positions.begin(), positions.end(), qsizetype(0));
        EXPECT_EQ(indexes(document->slideObjects()), positions) << after;
    };
    // The list grows from six to ten slides. Index 8 falls into a list of nine, so exactly one
    // slide follows the new one, while index 0 moves all the others.
    for (const qsizetype at : {qsizetype(3), qsizetype(4), qsizetype(0), qsizetype(8)}) {
        controller->insertObject(makeSlide(10 + int(at)), at);
        expectPositions("an insertion");
    }
    // Covers both ends: index 0 shifts every remaining slide, and 7 is the last of eight, with
    // nothing after it to renumber.
    for (const qsizetype at : {qsizetype(0), qsizetype(4), qsizetype(7)}) {
        controller->removeObjectFromSlideObjectsAtIndex(at);
        expectPositions("a removal");
    }
    controller->replaceObject(makeSlide(30), 2);
    expectPositions("a replacement");
    // Walks back through the insertions, removals and the replacement and checks the numbers after
    // each step, since a wrong index halfway could be put right by a later undo.
    while (undoManager->canUndo()) {
        undoManager->undo();
        expectPositions("an undo");
    }
}

TEST_F(SlideshowControllerTest, removingAndReplacingUndo)
{
    appendSlides({1, 2, 3});
    const auto a = slide(0);
    const auto b = slide(1);
    const auto c = slide(2);

    controller->removeObjectFromSlideObjectsAtIndex(1);
    // The neighbours of the removed slide are joined to each other, and the slide after it moves
    // from index 2 to 1.
    EXPECT_EQ(a->succ(), c);
    EXPECT_EQ(c->index(), 1);
    EXPECT_EQ(b->document(), nullptr);
    undoManager->undo();
    EXPECT_EQ(slide(1), b);
    EXPECT_EQ(b->succ(), c);

    auto replacement = makeSlide(9);
    controller->replaceObject(replacement, 0);
    EXPECT_EQ(slide(0), replacement);
    // The new slide takes over the link to its successor, and the successor's link back is changed
    // too. Undo has to restore both directions.
    EXPECT_EQ(replacement->succ(), b);
    EXPECT_EQ(b->prev(), replacement);
    EXPECT_EQ(a->document(), nullptr);
    undoManager->undo();
    EXPECT_EQ(slide(0), a);
    EXPECT_EQ(b->prev(), a);
    EXPECT_EQ(indexes(document->slideObjects()), std::vector<qsizetype>({0, 1, 2}));
}

TEST_F(SlideshowControllerTest, listObserversSeeInsertionAndRemoval)
{
    appendSlides({1});
    std::vector<platform::KeyValueChange::Kind> kinds;
    platform::KVO observation(
        controller, "slideObjects", {},
        [&](platform::Object &, const platform::KeyValueChange &change) { kinds.push_back(change.kind); });
    controller->insertObject(makeSlide(), 1);
    controller->removeObjectFromSlideObjectsAtIndex(0);
    controller->replaceObject(makeSlide(), 0);
    // Three edits, but two entries: the replacement is not reported to observers of this key. Code
    // that must notice replacements cannot rely on it.
    EXPECT_EQ(kinds, std::vector<platform::KeyValueChange::Kind>(
                         {platform::KeyValueChange::Kind::insertion, platform::KeyValueChange::Kind::removal}));
}

TEST_F(SlideshowControllerTest, indexesOutsideTheListAreRejected)
{
    appendSlides({1, 2});
    // With two slides an insertion may go to 0, 1 or 2, where 2 appends, so 3 is the first index
    // refused. Removal needs an existing slide, so there 2 is already too far.
    EXPECT_THROW(controller->insertObject(makeSlide(), 3), SVSlideshowController::Error);
    EXPECT_THROW(controller->insertObject(makeSlide(), -1), SVSlideshowController::Error);
    EXPECT_THROW(controller->removeObjectFromSlideObjectsAtIndex(2), SVSlideshowController::Error);
    EXPECT_THROW(controller->replaceObject(makeSlide(), -1), SVSlideshowController::Error);
    EXPECT_EQ(controller->countOfSlideObjects(), 2);
    // A refused call must leave no trace: neither a slide nor an undo step that would later take
    // back something that never happened.
    EXPECT_FALSE(undoManager->canUndo());
}

// ---- Checkpoints ----

TEST_F(SlideshowControllerTest, checkpointListsByContinueType)
{
    using C = SVSlideObject::ContinueType;
    struct Case {
        const char *name;
        C second;
        SVCheckpointTimes expected;
    };
    // Three slides of 5 s give four times, the start and the end of each slide. A slide that waits
    // for an event still counts with its 5 s, but from its end at 10 s on the flag is false, as
    // that moment is not settled by the durations. A marker slide without a marker behaves the
    // same way.
    const Case cases[] = {
        {"by duration", C::slideDuration, {{0, true}, {5, true}, {10, true}, {15, true}}},
        {"user event", C::userEvent, {{0, true}, {5, true}, {10, false}, {15, false}}},
        {"network event", C::networkEvent, {{0, true}, {5, true}, {10, false}, {15, false}}},
        {"audio marker without marker", C::audioMarker, {{0, true}, {5, true}, {10, false}, {15, false}}},
    };
    for (const Case &c : cases) {
        SetUp();
        appendSlides({5, 5, 5});
        slide(1)->setContinueType(c.second);
        EXPECT_EQ(controller->calculateCheckpointTimes(), c.expected) << c.name;
    }
}

TEST_F(SlideshowControllerTest, audioMarkerEndsItsSlide)
{
    appendSlides({5, 5, 5});
    slide(1)->setContinueType(SVSlideObject::ContinueType::audioMarker);
    auto item = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    item->setOutPoint(30.0);
    item->setInPoint(1.0);
    item->setLifetime(3);
    item->setAudioMarkers({std::make_shared<SVAudioMarker>(4.0), std::make_shared<SVAudioMarker>(8.0),
                           std::make_shared<SVAudioMarker>(9.0, false)});
    slide(0)->setAudioObjects({item});

    // File time 8 s plays at 8 - 1 = 7 s of the show; the marker at 4 s lies before the slide starts.
    const SVCheckpointTimes expected{{0, true}, {5, true}, {7, true}, {12, true}};
    // The next slide runs on from the marker: 7 + 5 = 12 s. The third marker would play at 9 - 1 =
    // 8 s, after the slide has already ended.
    EXPECT_EQ(controller->calculateCheckpointTimes(), expected);
    // A lifetime of 3 counts the slide the item starts on, so it covers slides 0, 1 and 2 but not
    // 3.
    EXPECT_EQ(controller->activeAudioObjects(2), std::vector<std::shared_ptr<SVAudioObject>>({item}));
    EXPECT_TRUE(controller->activeAudioObjects(3).empty());

    document->setCheckpointTimes(expected);
    // The slide reads the times stored in the document: 7 - 5 = 2 s instead of its own 5 s. They
    // have to be stored first.
    EXPECT_DOUBLE_EQ(slide(1)->effectiveDuration(), 2.0);
}

TEST_F(SlideshowControllerTest, slideCounts)
{
    // A saved preference would change the default duration. The cases below rely on 8 s for each
    // imagined slide past the end.
    platform::prefs().removeObject(SVModelObject::prefsKey<SVSlideObject>("duration"));
    ASSERT_EQ(SVSlideObject::defaultDuration(), 8.0);
    appendSlides({5, 5, 5});
    document->setCheckpointTimes(controller->calculateCheckpointTimes());
    struct Case {
        const char *name;
        double offset, duration;
        qsizetype start;
        qint64 slides;
    };
    // The slides end at 5, 10 and 15 s. A length of 10 ends exactly on a boundary and counts 2,
    // while 10.5 reaches into the third slide. Past the end, 23 = 15 + 8 fills one default slide
    // and 23.5 needs another. With offset 2 on slide 1 the span is 7 to 11 s, which touches two
    // slides. Zero and endless durations both answer 1.
    const Case cases[] = {
        {"a very short item", 0, 0.5, 0, 1},
        {"no duration", 0, 0, 1, 1},
        {"ends on a boundary", 0, 10, 0, 2},
        {"just past a boundary", 0, 10.5, 0, 3},
        {"17 s over three 5 s slides and 8 s past the end", 0, 17, 0, 4},
        {"ends on the last boundary", 0, 15, 0, 3},
        {"one default duration past the end", 0, 23, 0, 4},
        {"a little more", 0, 23.5, 0, 5},
        {"offset into the slide", 2, 4, 1, 2},
        {"starting after the last slide", 0, 5, 3, 1},
        {"start clamped to the list", 0, 9, 99, 2},
        {"endless", 0, std::numeric_limits<double>::infinity(), 0, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(controller->slideCount(c.offset, c.duration, c.start), c.slides) << c.name;

    auto item = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    item->setInPoint(10.0);
    item->setOutPoint(20.0);
    EXPECT_EQ(controller->slideCount(*item, 0), 2) << "10 s of the file from the start of slide 0";
    item->setFadeinOffset(1.0);
    EXPECT_EQ(controller->slideCount(*item, 1), 3) << "from 6 s to 16 s: slides 1, 2 and one past the end";
    item->setLifetime(1);
    // Without the lifetime the item would run from 1 s to 11 s and touch three slides.
    EXPECT_EQ(controller->slideCount(*item, 0), 1) << "a fixed lifetime wins";
}

TEST_F(SlideshowControllerTest, adjustedIndexSkipsExcludedChapters)
{
    appendSlides({1, 1, 1, 1});
    auto intro = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    auto outro = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    slide(1)->setChapterObject(intro);
    slide(3)->setChapterObject(outro);
    // The chapter is left out for this one variant, so nothing changes until the document selects
    // that variant.
    intro->setIncluded(false, "short");
    EXPECT_EQ(controller->adjustedSlideIndex(1), 1) << "no playback variant";

    document->settings()->setPlaybackVariant(QStringLiteral("short"));
    EXPECT_EQ(controller->adjustedSlideIndex(0), 0);
    EXPECT_EQ(controller->adjustedSlideIndex(1), 3);
    // Slide 2 starts no chapter of its own and belongs to the one begun on slide 1, so it is
    // skipped too. Slide 0 comes before any chapter and stays.
    EXPECT_EQ(controller->adjustedSlideIndex(2), 3);
    outro->setIncluded(false, "short");
    EXPECT_EQ(controller->adjustedSlideIndex(1), 4) << "all remaining slides are left out";
    // The number of slides is a valid answer but not a valid question: an index passed in must
    // name an existing slide.
    EXPECT_THROW(controller->adjustedSlideIndex(4), SVSlideshowController::Error);

    // Leaving out the second chapter was the last edit, so this brings back that chapter alone and
    // the search stops at slide 3 again.
    undoManager->undo();
    EXPECT_EQ(controller->adjustedSlideIndex(1), 3);
}

TEST_F(SlideshowControllerTest, documentOpenAnnouncesSettingsAndSlides)
{
    QStringList changed;
    platform::KVO settings(controller, "settings", {}, [&](auto &, const auto &) { changed << "settings"; });
    platform::KVO slides(controller, "slideObjects", {}, [&](auto &, const auto &) { changed << "slideObjects"; });
    document->didOpen(nullptr);
    // Settings come first, and each key is announced once, so an observer that reacts to the
    // slides has already heard about the settings.
    EXPECT_EQ(changed, QStringList({"settings", "slideObjects"}));
}
