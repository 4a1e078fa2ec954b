#include "AudioFixtures.h"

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
