#include "AudioFixtures.h"

#include "model/SVAudioMarker.h"

#include <gtest/gtest.h>

namespace {

using audiofixtures::AudioShow;

// The slides' identities and the song's place, as Undo and Redo must give them back.
struct ShowState {
    std::vector<const SVSlideObject *> slides;
    std::optional<qsizetype> songSlide;
    qint64 songLifetime = 0;
    bool operator==(const ShowState &) const = default;
};

void PrintTo(const ShowState &state, std::ostream *out)
{
    *out << state.slides.size() << " slides, the song on slide "
         << (state.songSlide ? QString::number(*state.songSlide).toStdString() : std::string("none")) << " over "
         << state.songLifetime;
}

ShowState stateOf(const AudioShow &show, const SVAudioObject &song)
{
    ShowState state;
    for (qsizetype index = 0; index < show.count(); ++index)
        state.slides.push_back(show.slide(index).get());
    state.songSlide = song.document() ? song.incomingSlideIndex() : std::nullopt;
    state.songLifetime = song.lifetime();
    return state;
}

} // namespace

// A free song dragged along the timeline leaves its slide and comes back as a copy later in the show, as one
// step; where it now plays past the pictures, placeholders carry it. Redo gives back exactly the show the drag
// left, however often Undo and Redo take turns.
TEST(AudioUndoTest, RedoOfAFreeSongsDragGivesBackTheShowTheDragLeft)
{
    struct Case {
        const char *name;
        qint64 lifetime;
        double offset;
    };
    // The song spans seven slides before the drag: the six pictures and a placeholder.
    const Case cases[] = {
        {"10 s later over eight slides", 8, 10.0},
        {"20 s later over nine slides", 9, 20.0},
        {"2 s later over the same seven", 7, 2.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AudioShow show({8, 8, 8, 8, 8, 8});
        show.withLayers();
        const auto song = show.addAudio(0, 0, 7);
        song->setOutPoint(60.0);
        song->setLinkedToSlides(false);
        song->setLockedTiming(false);
        show.controller->fixEndOfSlideshowByAddingOrRemovingBlankSlides(true, true);
        show.undo().removeAllActions();
        const ShowState before = stateOf(show, *song);

        std::shared_ptr<SVAudioObject> moved;
        show.step(
            [&] {
                show.controller->deleteObject(song);
                moved = song->deepCopyAs<SVAudioObject>();
                moved->setFadeinAutomatic(false);
                moved->setFadeinOffset(c.offset);
                moved->setLifetime(c.lifetime);
                const auto slide = show.controller->potentiallyAppendBlankSlides(0);
                show.controller->insert(moved, slide, 0);
            },
            QStringLiteral("Drag Audio"));
        const ShowState dragged = stateOf(show, *moved);
        ASSERT_EQ(before.slides.size(), 7u);
        ASSERT_EQ(dragged.slides.size(), std::size_t(c.lifetime)) << "the placeholders do not carry the song on";

        for (int round = 0; round < 2; ++round) {
            show.undo().undo();
            EXPECT_EQ(stateOf(show, *song), before) << "undo " << round + 1;
            EXPECT_FALSE(moved->document()) << "undo " << round + 1;
            show.undo().redo();
            EXPECT_EQ(stateOf(show, *moved), dragged) << "redo " << round + 1;
            EXPECT_FALSE(song->document()) << "redo " << round + 1;
        }
    }
}

namespace {

// Twelve photos of 8 s joined by cuts, all going on at an audio marker, and a 60 s song under the first seven
// whose active markers lie on every bar of 2 s: the seven are timed to its bars, as the marker assistant's
// OK leaves them.
struct BarShow : AudioShow {
    std::shared_ptr<SVAudioObject> song;

    BarShow() : AudioShow({8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8})
    {
        withLayers();
        song = addAudio(0, 0, 7);
        song->setOutPoint(60.0);
        std::vector<std::shared_ptr<SVAudioMarker>> markers;
        for (int beat = 1; beat < 120; ++beat)
            markers.push_back(std::make_shared<SVAudioMarker>(beat * 0.5, beat % 4 == 0, std::nullopt));
        undo().makeChangesWithoutUndoRegistration([&] {
            song->setAudioMarkers(markers);
            for (qsizetype index = 0; index < count(); ++index)
                slide(index)->setContinueType(SVSlideObject::ContinueType::audioMarker);
            controller->adjustSlideDurationsToAudioMarkers();
        });
        // As the program has them once its coalesced update has run.
        document->updateCheckpointTimes();
        undo().removeAllActions();
    }

    // What the storyboard, the timeline and the movie take a slide's time from.
    double storedDuration(qsizetype index) const { return slide(index)->duration(); }
    double playedDuration(qsizetype index) const { return slide(index)->effectiveDuration(); }
};

} // namespace

// Slideshow > Match > Audio Duration to Slides lengthens the song over slides that go on at an audio marker:
// each slide it comes to span is timed to its bar at once, stored and played, and one Undo gives the 8 s back.
TEST(AudioMarkerTimingTest, SlidesASongComesToSpanTakeTheirMarkerSpans)
{
    const qint64 lifetimes[] = {8, 10, 12};
    for (const qint64 lifetime : lifetimes) {
        SCOPED_TRACE(lifetime);
        BarShow show;
        ASSERT_DOUBLE_EQ(show.storedDuration(6), 2.0);
        ASSERT_DOUBLE_EQ(show.playedDuration(7), 8.0);
        show.step([&] { show.controller->changeLifetime(*show.song, lifetime); }, QStringLiteral("Lifetime"));
        for (qsizetype index = 0; index < show.count(); ++index) {
            const double expected = index < lifetime ? 2.0 : 8.0;
            EXPECT_DOUBLE_EQ(show.storedDuration(index), expected) << "slide " << index + 1;
            EXPECT_DOUBLE_EQ(show.playedDuration(index), expected) << "slide " << index + 1;
        }
        EXPECT_DOUBLE_EQ(show.document->checkpointTimes().back().time, 2.0 * lifetime + 8.0 * (12 - lifetime));
        // Nothing is left for Slide Durations to Audio Markers to do.
        EXPECT_FALSE(show.controller->adjustSlideDurationsToAudioMarkers(show.controller->slideObjects()));

        EXPECT_EQ(show.undoAll(), 1);
        EXPECT_EQ(show.song->lifetime(), 7);
        EXPECT_DOUBLE_EQ(show.storedDuration(7), 8.0);
        EXPECT_DOUBLE_EQ(show.playedDuration(7), 8.0);
    }
}

// A song's span changed on the item itself (its edge dragged in the storyboard) times the slides it then spans
// by its markers at once; Slideshow > Match > Slide Durations to Audio Markers then gives them those spans as
// their durations, as one step.
TEST(AudioMarkerTimingTest, ASpanChangedOnTheItemTimesItsSlidesByItsMarkersAtOnce)
{
    BarShow show;
    show.step([&] { show.song->setLifetime(9); }, QStringLiteral("Lifetime"));
    EXPECT_DOUBLE_EQ(show.playedDuration(7), 2.0);
    EXPECT_DOUBLE_EQ(show.playedDuration(8), 2.0);
    EXPECT_DOUBLE_EQ(show.playedDuration(9), 8.0);
    EXPECT_DOUBLE_EQ(show.document->checkpointTimes().back().time, 2.0 * 9 + 8.0 * 3);

    auto spanned = show.song->slideObjects();
    spanned.pop_back();
    EXPECT_TRUE(show.step([&] { return show.controller->adjustSlideDurationsToAudioMarkers(spanned); },
                          QStringLiteral("Slide Durations")));
    EXPECT_DOUBLE_EQ(show.storedDuration(7), 2.0);
    EXPECT_DOUBLE_EQ(show.storedDuration(8), 2.0);
    EXPECT_DOUBLE_EQ(show.storedDuration(9), 8.0);
    EXPECT_EQ(show.undoAll(), 2);
    EXPECT_DOUBLE_EQ(show.storedDuration(7), 8.0);
}

namespace {

// A photo of 3 s before five photos that go on at the audio markers of a linked song under them, one marker
// every 4 s and the last photo 1.3 s, as a music snippet dropped on them leaves them.
struct SnippetSongShow : AudioShow {
    std::shared_ptr<SVAudioObject> song;
    std::vector<std::shared_ptr<SVSlideObject>> photos;
    static constexpr double markerTimes[] = {4.0, 8.0, 12.0, 16.0, 17.3};

    SnippetSongShow() : AudioShow({3, 4, 4, 4, 4, 1.3})
    {
        withLayers();
        song = addAudio(1, 0, 5);
        song->setOutPoint(18.0);
        song->setLinkedToSlides(true);
        std::vector<std::shared_ptr<SVAudioMarker>> markers;
        for (const double time : markerTimes)
            markers.push_back(std::make_shared<SVAudioMarker>(time, true, std::nullopt));
        undo().makeChangesWithoutUndoRegistration([&] {
            song->setAudioMarkers(markers);
            for (qsizetype index = 1; index < count(); ++index) {
                slide(index)->setContinueType(SVSlideObject::ContinueType::audioMarker);
                photos.push_back(slide(index));
            }
        });
        // As the program has them once its coalesced update has run.
        document->updateCheckpointTimes();
        undo().removeAllActions();
    }

    // An intro snippet's slide: one picture for 5 s.
    static std::shared_ptr<SVSlideObject> intro()
    {
        auto slide = SVModelObject::make<SVSlideObject>();
        slide->setDuration(5.0);
        slide->insertObjectInVisualObjects(SVModelObject::make<SVImageObject>(nullptr, nullptr), 0);
        return slide;
    }
};

} // namespace

// Slides inserted before a song's slides, one after the other as the tutorial drops its two intro snippets:
// the song stays with its photos, and each photo still goes on at its marker, asked at once, before any
// later update of the show's times has run (as the tutorial asks when it puts the continue types right).
TEST(AudioStashTest, SlidesInsertedBeforeASongsSlidesLeaveItsPhotosOnItsMarkers)
{
    using Insert = std::function<void(SnippetSongShow &, const std::shared_ptr<SVSlideObject> &, qsizetype)>;
    struct Case {
        const char *name;
        qsizetype at;
        Insert insert;
    };
    const Insert one = [](SnippetSongShow &show, const std::shared_ptr<SVSlideObject> &slide, qsizetype at) {
        show.controller->insert(slide, at);
    };
    const Insert asSlides = [](SnippetSongShow &show, const std::shared_ptr<SVSlideObject> &slide, qsizetype at) {
        show.controller->insert(std::vector{slide}, at, SVAuthoringInsertOptions::none);
    };
    const Case cases[] = {
        {"one slide at the start", 0, one},
        {"one slide right before the song", 1, one},
        {"as slides at the start", 0, asSlides},
        {"as slides right before the song", 1, asSlides},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SnippetSongShow show;
        for (int intro = 0; intro < 2; ++intro) {
            const auto slide = SnippetSongShow::intro();
            show.step([&] { c.insert(show, slide, c.at); }, QStringLiteral("Insert"));
        }
        show.step([&] { show.controller->adjustContinueTypesToAudioMarkers({0, show.count() - 1}); });
        EXPECT_EQ(show.song->incomingSlideObject(), show.photos.front());
        EXPECT_EQ(show.song->lifetime(), 5);
        double start = 0.0;
        for (std::size_t k = 0; k < show.photos.size(); ++k) {
            SCOPED_TRACE(k + 1);
            const auto &photo = *show.photos[k];
            EXPECT_EQ(photo.continueType(), SVSlideObject::ContinueType::audioMarker);
            const auto marker = show.controller->activeAudioMarker(photo).second;
            EXPECT_DOUBLE_EQ(marker ? marker->time() : -1.0, SnippetSongShow::markerTimes[k]);
            EXPECT_DOUBLE_EQ(photo.effectiveDuration(), SnippetSongShow::markerTimes[k] - start);
            start = SnippetSongShow::markerTimes[k];
        }
    }
}
