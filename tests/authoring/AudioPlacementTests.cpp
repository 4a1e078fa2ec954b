/*
 * Checks where audio items may go in a show, how many slides they cover, and how their markers and
 * fades shape the slides. Most tests build a show of cut-joined slides, so a slide's start is
 * simply the sum of the durations before it, place items without undo steps, and then ask the
 * controller. Where a test changes markers or continue types before durations are adjusted, it
 * updates the checkpoint times first. The last tests make items from files and insert items at the
 * show's end.
 */
#include "AudioFixtures.h"

#include "document/SVMediaFileRef.h"
#include "model/SVAudioMarker.h"
#include "platform/media/MediaFixtures.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVTransitionObject.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using audiofixtures::AudioShow;
using ContinueType = SVSlideObject::ContinueType;

TEST(AudioPlacementTest, FreeTracksAndSlidesFollowTheItemsThatPlay)
{
    AudioShow show({5, 5, 5, 5});
    show.addAudio(1, 2, 2);
    const auto &c = *show.controller;
    // The item covers slides 1 and 2 of the last track, so no track from 2 on is free at slide 1,
    // and the first free slide is 1 + 2 = 3.
    EXPECT_EQ(c.firstAvailableTrack(2, 1), std::nullopt);
    EXPECT_EQ(c.firstAvailableSlideIndexAfter(2, 1), 3);
    EXPECT_EQ(c.firstAvailableTrack(2, 3), 2);
    // Tracks are numbered 0 to 2, so a search starting at 3 finds nothing even on an empty slide.
    EXPECT_EQ(c.firstAvailableTrack(3, 0), std::nullopt);

    // Effects starting on slide 2 are passed before the music from slide 0 moves the candidate to track 1.
    AudioShow order({5, 5, 5, 5});
    order.addAudio(0, 0, 4);
    order.addAudio(2, 1, 1);
    EXPECT_EQ(order.controller->firstAvailableTrack(0, 2), 1);
}

TEST(AudioPlacementTest, StartOfAnItemMayMoveBackToTheEndOfThePreviousOne)
{
    AudioShow show({5, 5, 5, 5, 5});
    const auto &c = *show.controller;
    EXPECT_EQ(c.lowestAvailableSlideIndexBefore(0, 3), 0);
    show.addAudio(0, 0, 2);
    // The item covers slides 0 and 1, so a start on slide 3 can move back to 2 at most. From slide
    // 2 there is nowhere earlier to go, which gives no value rather than 2 itself; track 1 is
    // empty and open down to slide 0.
    EXPECT_EQ(c.lowestAvailableSlideIndexBefore(0, 3), 2);
    EXPECT_EQ(c.lowestAvailableSlideIndexBefore(0, 2), std::nullopt);
    EXPECT_EQ(c.lowestAvailableSlideIndexBefore(1, 3), 0);
}

TEST(AudioPlacementTest, ProposedCountsAndLifetimes)
{
    AudioShow show({5, 5, 5, 5, 5, 5});
    const auto &c = *show.controller;
    // 11 s less a 1 s transition fills two slides of 5 s; 4 s fills none, and at least one is proposed.
    EXPECT_EQ(c.proposedAudioSlideCount(0, 0, 11.0), 2);
    EXPECT_EQ(c.proposedAudioSlideCount(0, 0, 4.0), 1);
    // By the same sum, 21 s less 1 s fills four slides of 5 s.
    EXPECT_EQ(c.proposedAudioLifetime(0, 0, 21.0), 4);
    show.addAudio(1, 0, 1);
    // Four slides no longer fit before the item on slide 1, and the proposal becomes 0 rather than
    // a shortened count.
    EXPECT_EQ(c.proposedAudioLifetime(0, 0, 21.0), 0);
    EXPECT_EQ(c.proposedAudioLifetime(0, 1, 1.0), 1);
    // Track 0 is taken on slide 1, so the proposal keeps the slide and moves to the next track.
    const auto location = c.proposedAudioLocation(0, 1, 11.0);
    EXPECT_EQ(location.trackIndex, 1);
    EXPECT_EQ(location.slideIndex, 1);

    for (const qint64 lifetime : {qint64(0), qint64(1)})
        EXPECT_EQ(c.possiblyShortenLifetime(0, 0, lifetime), lifetime);
    // Four slides from slide 0 would run over the item on slide 1, so only one is left; the
    // lifetimes 0 and 1 above come back unchanged.
    EXPECT_EQ(c.possiblyShortenLifetime(0, 0, 4), 1);
}

TEST(AudioPlacementTest, ProposedIndexStartsAfterTheItemThatPlaysAndEndsAtTheNextStart)
{
    AudioShow show({5, 5, 5, 5, 5, 5, 5});
    show.addAudio(0, 0, 2);
    show.addAudio(5, 0, 1);
    const auto snippet = audiofixtures::audioItem(0, 6);
    const auto &c = *show.controller;
    using Options = SVAuthoringSlideshowController::Options;
    // Slide 1 still belongs to the first item, so the start moves to 2, and the next item on slide
    // 5 leaves 5 - 2 = 3 of the snippet's six slides.
    EXPECT_EQ(c.proposedIndexAndLifetime(*snippet, 0, 1, Options()), (std::pair<qsizetype, qint64>(2, 3)));
    show.slide(3)->setChapterObject(SVModelObject::make<SVChapterObject>(nullptr, nullptr));
    // The chapter on slide 3 now ends the item earlier, 3 - 2 = 1, but only because the option
    // asks for it.
    EXPECT_EQ(c.proposedIndexAndLifetime(*snippet, 0, 1, Options(Options::breakAtChapter)),
              (std::pair<qsizetype, qint64>(2, 1)));
    // Slide 5 is taken, so the start is 6. No later item limits the lifetime, which stays 6
    // although only one slide is left in the show.
    EXPECT_EQ(c.proposedIndexAndLifetime(*snippet, 0, 5, Options()), (std::pair<qsizetype, qint64>(6, 6)));
    show.addAudio(2, 0, 1);
    // An item now starts on slide 2 itself, the very place proposed, so no slide is left: 2 - 2 =
    // 0.
    EXPECT_EQ(c.proposedIndexAndLifetime(*snippet, 0, 1, Options()), (std::pair<qsizetype, qint64>(2, 0)));
}

TEST(AudioPlacementTest, LastSlideWithPlayingAudio)
{
    AudioShow show({5, 5, 5});
    EXPECT_EQ(show.controller->indexOfLastSlideWithPlayingAudio(), std::nullopt);
    show.addAudio(1, 0, 2);
    show.addAudio(0, 1, 1);
    // The music covers slides 1 and 2, the effects only slide 0; the furthest end counts, not the
    // item added last.
    EXPECT_EQ(show.controller->indexOfLastSlideWithPlayingAudio(), 2);
    EXPECT_TRUE(show.controller->audioObjectStarts(1, 0));
    EXPECT_FALSE(show.controller->audioObjectStarts(1, 1));
    // An index beyond the show is answered with false.
    EXPECT_FALSE(show.controller->audioObjectStarts(0, 9));
}

TEST(AudioMarkerTest, LoopingItemReachesLateSlidesInALaterPass)
{
    AudioShow show({5, 5, 5, 5, 5, 5});
    const auto music = show.addAudio(0, 0, 6);
    music->setAudioMarkers({std::make_shared<SVAudioMarker>(4.0, true, std::nullopt)});
    show.document->updateCheckpointTimes();
    // One pass lasts 10 s and slide 5 starts at 25 s, so the item has ended by then and no marker
    // is found. Looped, its third pass runs from 20 to 30 s and covers the slide.
    EXPECT_EQ(show.controller->activeAudioMarker(*show.slide(5)).second, nullptr);
    music->setLoops(true);
    const auto [audio, marker] = show.controller->activeAudioMarker(*show.slide(5));
    EXPECT_EQ(audio, music);
    EXPECT_EQ(marker, music->audioMarkers().front());
    // Show time 4 s lies after the start of slide 0 only.
    music->setLoops(false);
    EXPECT_TRUE(show.controller->audioMarkersExist(0));
    EXPECT_FALSE(show.controller->audioMarkersExist(1));
    // No slide has this index; the answer is false, as for a slide without markers.
    EXPECT_FALSE(show.controller->audioMarkersExist(17));
}

TEST(AudioMarkerTest, MarkerAtTheInPointNeverCountsAtTheOutPointItDoes)
{
    AudioShow show({5, 5});
    const auto music = show.addAudio(0, 0, 2);
    // File time and show time now differ by 2 s: the marker at file time 2 s falls on show time 0,
    // exactly the start of slide 0, and does not count.
    music->setInPoint(2.0);
    music->setAudioMarkers({std::make_shared<SVAudioMarker>(2.0, true, std::nullopt)});
    EXPECT_FALSE(show.controller->audioMarkersExist(0));
    music->setAudioMarkers({std::make_shared<SVAudioMarker>(10.0, true, std::nullopt),
                            std::make_shared<SVAudioMarker>(1.0, true, std::nullopt)});
    // The marker at 10 s sits on the out point, at show time 8 s, and gives the answer; the one at
    // 1 s lies before the in point and is never played.
    EXPECT_TRUE(show.controller->audioMarkersExist(0));
    // Equal to the slide's start: show time 5 s of a marker at file time 7 s.
    music->setAudioMarkers({std::make_shared<SVAudioMarker>(7.0, true, std::nullopt)});
    EXPECT_FALSE(show.controller->audioMarkersExist(1));
}

TEST(AudioMarkerTest, SlideDurationsFollowMarkersAndTheFilesLength)
{
    AudioShow show({5, 5, 5});
    const auto music = show.addAudio(0, 0, 3);
    music->setAudioMarkers({std::make_shared<SVAudioMarker>(3.0, true, std::nullopt)});
    show.slide(0)->setContinueType(ContinueType::audioMarker);
    show.document->updateCheckpointTimes();
    // True means that some duration was changed: the marker at 3 s cuts slide 0 from 5 s to 3 s.
    EXPECT_TRUE(show.controller->adjustSlideDurationsToAudioMarkers());
    EXPECT_NEAR(show.slide(0)->duration(), 3.0, 1e-9);
    // Within 1/60 s of the span is close enough.
    show.undo().makeChangesWithoutUndoRegistration([&] { show.slide(0)->setDuration(3.01); });
    // 3.01 s is off by 0.01 s, less than 1/60 s (about 0.0167 s), so the slide is left alone and
    // nothing is reported as changed.
    EXPECT_FALSE(show.controller->adjustSlideDurationsToAudioMarkers());
    EXPECT_NEAR(show.slide(0)->duration(), 3.01, 1e-9);

    // 30 s over one locked slide of 6 s and four unlocked ones: 6 s each.
    AudioShow spread({5, 6, 5, 5, 5});
    const auto song = spread.addAudio(0, 0, 5);
    song->setExternalDurationValue(30.0);
    // A fade-out of zero length and offset takes nothing away from the 30 s, so the sum comes out
    // even: (30 - 6) / 4 = 6.
    song->setFadeoutAutomatic(false);
    song->setFadeoutOffset(0.0);
    song->setFadeoutDuration(0.0);
    spread.slide(1)->setLocked(true);
    spread.slide(2)->setContinueType(ContinueType::audioMarker);
    EXPECT_TRUE(spread.controller->adjustSlideDurations(spread.controller->slideObjects(), *song));
    for (const qsizetype index : {0, 2, 3, 4})
        EXPECT_NEAR(spread.slide(index)->duration(), 6.0, 1e-9) << index;
    // A slide given a fixed share of the song no longer waits for a marker, so its continue type
    // is reset along with its duration.
    EXPECT_EQ(spread.slide(2)->continueType(), ContinueType::slideDuration);
    // The only slide passed is locked, so there is nothing to change.
    EXPECT_FALSE(spread.controller->adjustSlideDurations({spread.slide(1)}, *song));
}

TEST(AudioMarkerTest, ContinueTypesFollowTheMarkersInARange)
{
    AudioShow show({5, 5, 5});
    const auto music = show.addAudio(0, 0, 3);
    music->setAudioMarkers({std::make_shared<SVAudioMarker>(3.0, true, std::nullopt)});
    show.slide(0)->setContinueType(ContinueType::userEvent);
    show.slide(1)->setContinueType(ContinueType::audioMarker);
    show.document->updateCheckpointTimes();
    // The range reaches past the three slides, which is allowed. Slide 0 holds the marker at 3 s
    // and follows it even though it waited for the user before; slide 1 has none and falls back to
    // its duration.
    show.controller->adjustContinueTypesToAudioMarkers({0, 9});
    EXPECT_EQ(show.slide(0)->continueType(), ContinueType::audioMarker);
    EXPECT_EQ(show.slide(1)->continueType(), ContinueType::slideDuration);
}

TEST(AudioMarkerTest, MarkersAreInsertedInTimeOrderWithOneUndoStep)
{
    AudioShow show({5});
    const auto music = show.addAudio(0, 0, 1);
    show.controller->insertAudioMarker(*music, 3.0);
    show.controller->insertAudioMarker(*music, 5.0);
    // The older marker at 3 s is remembered by its pointer, since its time will not tell it from
    // the second one.
    const auto first = music->audioMarkers().front();
    show.controller->insertAudioMarker(*music, 3.0);
    testsupport::drainMainQueue();
    // The undo steps of the inserts above are dropped, so that the single undo below can only take
    // back the marker at 1 s.
    show.undo().removeAllActions();
    show.step([&] { show.controller->insertAudioMarker(*music, 1.0); });
    std::vector<double> times;
    for (const auto &marker : music->audioMarkers())
        times.push_back(marker->time());
    EXPECT_EQ(times, (std::vector<double>{1.0, 3.0, 3.0, 5.0}));
    // An equal time goes after the marker already there.
    EXPECT_EQ(music->audioMarkers()[1], first);
    show.undo().undo();
    EXPECT_EQ(music->audioMarkers().size(), 3u);
    show.undo().redo();
    EXPECT_EQ(music->audioMarkers().size(), 4u);
}

TEST(AudioMarkerTest, FadesAreKeptInsideTheirSlides)
{
    AudioShow show({3, 3});
    const auto music = show.addAudio(0, 0, 2);
    music->setFadeinAutomatic(false);
    music->setFadeinOffset(2.0);
    music->setFadeinDuration(2.0);
    show.controller->constrainFadein(*music);
    // Offset and duration together, 2 + 2 = 4 s, exceed the slide's 3 s. The offset gives way
    // first, to 3 - 2 = 1, and the duration is kept.
    EXPECT_DOUBLE_EQ(music->fadeinOffset(), 1.0);
    EXPECT_DOUBLE_EQ(music->fadeinDuration(), 2.0);
    music->setFadeinDuration(4.0);
    show.controller->constrainFadein(*music);
    EXPECT_DOUBLE_EQ(music->fadeinOffset(), 0.0);
    // A fade longer than the slide leaves no room for an offset, so that drops to 0 and only then
    // is the duration cut, from 4 s to 3 s.
    EXPECT_DOUBLE_EQ(music->fadeinDuration(), 3.0);
    music->setFadeoutAutomatic(false);
    music->setFadeoutOffset(2.5);
    music->setFadeoutDuration(1.0);
    show.controller->constrainFadeout(*music, *show.slide(1));
    // The same rule at the other end: 2.5 + 1 exceeds 3 s, so the offset becomes 3 - 1 = 2.
    EXPECT_DOUBLE_EQ(music->fadeoutOffset(), 2.0);
}

} // namespace

namespace {

TEST(AudioPlacementTest, NewItemForAFileCarriesItsTagsAndTheTracksSettings)
{
    AudioShow show({5, 5});
    const QString folder = testsupport::temporaryFolder();
    // The new item's file is copied below this folder, so it is set before any item is made.
    show.document->setWorkingDirectoryURL(QUrl::fromLocalFile(folder + QStringLiteral("/work")));
    QDir().mkpath(folder + QStringLiteral("/work"));
    const QString tone = folder + QStringLiteral("/Evening Tide.wav");
    mediafixtures::writeTone(tone, 0.5);

    const auto narration = show.controller->audioObject(QUrl::fromLocalFile(tone), 2, 3);
    ASSERT_TRUE(narration);
    // The tag encodes the track as (2 + 1) * 10.
    EXPECT_EQ(narration->tag(), 30);
    EXPECT_EQ(narration->lifetime(), 3);
    // The tone has no tags, so the name falls back to the file's name and the artists to a list
    // with one empty entry.
    EXPECT_EQ(narration->name(), QStringLiteral("Evening Tide.wav"));
    EXPECT_EQ(narration->artists(), QStringList{QString()});
    EXPECT_TRUE(narration->duckingEnabled());
    EXPECT_TRUE(narration->lockedTiming());
    // The item is only made, not placed: it has no slide as parent until someone inserts it.
    EXPECT_FALSE(narration->parent());
    ASSERT_TRUE(narration->workingFileRef());
    EXPECT_TRUE(narration->workingFileRef()->url()->toLocalFile().startsWith(folder + QStringLiteral("/work")));
    const auto effects = show.controller->audioObject(QUrl::fromLocalFile(tone), 1, 1);
    EXPECT_TRUE(effects->loops());
    EXPECT_FALSE(effects->lockedTiming());

    EXPECT_FALSE(show.controller->audioObject(QUrl::fromLocalFile(folder + QStringLiteral("/missing.wav")), 0, 1));
    const QString text = folder + QStringLiteral("/notes.wav");
    mediafixtures::writeFile(text, QByteArray("not a sound at all"));
    const QStringList before = QDir(folder + QStringLiteral("/work/Files")).entryList(QDir::Files, QDir::Name);
    EXPECT_FALSE(show.controller->audioObject(QUrl::fromLocalFile(text), 0, 1));
    // Nothing was placed in the document for it.
    EXPECT_EQ(QDir(folder + QStringLiteral("/work/Files")).entryList(QDir::Files, QDir::Name), before);
    // One file each for the narration and the effects: importing the same tone twice makes two
    // copies, and the missing file added none.
    EXPECT_EQ(before.size(), 2);
    // Making items registers no undo step; the files copied are not part of the undo history.
    EXPECT_FALSE(show.undo().canUndo());
}

TEST(AudioPlacementTest, AnItemPlacedAtOrPastTheEndAddsOneBlankSlideFirst)
{
    // Eight slides; an item of three slides on the music track.
    const struct Case {
        qsizetype slideIndex;
        qsizetype slides;
        // Whether the item has a slide as its parent afterwards. An item placed at slide 7 covers
        // 7 to 9, making 10 slides; at 8, a blank slide and the item's span to 10 make 11.
        bool placed;
    } cases[] = {
        {7, 10, true}, // on the last slide: the end of the show follows the item
        {8, 11, true}, // one blank slide to take it, then the end of the show follows the item
        {9, 9, false}, // further: only the one blank slide, and no slide at the index to take the item
        {10, 9, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.slideIndex);
        AudioShow show({5, 5, 5, 5, 5, 5, 5, 5});
        // Each row gets a fresh show and item, since inserting changes both.
        const auto audio = audiofixtures::audioItem(0, 3);
        show.controller->insert(audio, 0, c.slideIndex);
        EXPECT_EQ(show.controller->countOfSlideObjects(), c.slides);
        EXPECT_EQ(audio->parent() != nullptr, c.placed);
        if (c.placed) {
            // Looked up only for placed items, because in the other rows the show has no slide at
            // that index.
            EXPECT_EQ(audio->parent(), show.slide(c.slideIndex));
        }
    }
}

} // namespace
