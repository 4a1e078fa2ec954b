#include "EngineFixtures.h"
#include "EngineObjectFixtures.h"
#include "audio/SVAudioMixer.h"
#include "audio/SVAudioPlayer.h"
#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "engine/SVEngineAudioObject.h"
#include "model/SVAudioMarker.h"
#include "platform/media/MediaFixtures.h"
#include "support/TestSupport.h"

#include <QDir>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

// This file's own names, apart from those of the test files compiled with it.
namespace engine_audio_object_tests {

using namespace engineobjectfixtures;
using Phase = SVEngineMediaObject::Phase;
using PlayerState = SVAudioPlayerState;

namespace {

// The numbers matter beyond telling items apart: the ducking test expects the narration's priority
// to be 30, and the muting test puts the music's number in the engine's list of muted tracks.
enum Tag { music = 10, effects = 20, narration = 30 };

// Audio items on a show of 4-second slides joined by cuts, their sound mixed by hand at the tone's rate.
class EngineAudioObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The master volume is static and so outlives a single test; a value left by another one
        // would scale the gains measured here.
        SVAudioPlayer::setMasterVolume(1.0);
        const QDir folder(testsupport::temporaryFolder());
        tonePath = folder.filePath("tone.wav");
        mediafixtures::writeTone(tonePath, 5.0);
    }

    // An item before the engine sees it. The values and options are detached copies that a test
    // may edit freely; they reach the model only when make() writes them back.
    struct Item {
        std::shared_ptr<SVAudioObject> model;
        SVAudioObject::Values values;
        SVAudioObject::Options options;
    };

    // Makes an item whose fades are off, both the automatic ones and the lengths, so that it
    // sounds at full gain at once unless a test asks for a fade. An empty path means the 5-second
    // tone. The lifetime counts slides, so the default of 3 fills the whole 12-second show, while
    // 0 gives the item its natural length.
    Item item(Tag tag = music, const QString &path = QString(), int lifetime = 3)
    {
        Item made;
        made.model = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
        made.values = made.model->values();
        made.values.fadeinAutomatic = false;
        made.values.fadeinDuration = 0.0;
        made.values.fadeoutAutomatic = false;
        made.values.fadeoutDuration = 0.0;
        made.options = made.model->options();
        made.options.lockedTiming = true;
        // Unlike the values and options, the media values go to the model here, since Item keeps
        // no copy of them. A test that wants others must set them on the model itself before
        // calling make().
        SVMediaObject::MediaValues media = made.model->mediaValues();
        media.tag = tag;
        media.lifetime = lifetime;
        media.workingFileRef = SVMediaFileRef::make(QUrl::fromLocalFile(path.isEmpty() ? tonePath : path));
        made.model->setMediaValues(media);
        return made;
    }

    // Writes the edited values and options to the model before the engine object is made, because
    // that object copies the sound when it is made. Editing the Item afterwards changes nothing in
    // the object returned. A mixer of its own can be passed to keep one item's sound out of
    // another's measurements.
    std::shared_ptr<SVEngineAudioObject> make(Item &made, int slide = 0,
                                              const std::shared_ptr<SVAudioMixer> &into = nullptr)
    {
        made.model->setValues(made.values);
        made.model->setOptions(made.options);
        show.slide(slide)->insertObjectInAudioObjects(made.model, 0);
        return SVEngineMediaObject::make<SVEngineAudioObject>(made.model, show.slide(slide), show.document, engine,
                                                              into ? into : mixer);
    }

    // Loaded on the engine's load queue, as playback does.
    void load(const std::shared_ptr<SVEngineAudioObject> &object)
    {
        object->loadAsync();
        // Accepts any phase from loaded on, as the object may have moved further by the time it is
        // looked at. A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(testsupport::spinUntil([&] { return object->phase() >= Phase::loaded; }));
    }

    // Forces the item into its incoming phase and runs one frame at the given time, so a test
    // needn't advance the show to the item's slide.
    void comeIn(const std::shared_ptr<SVEngineAudioObject> &object, double seconds)
    {
        object->setForcePhaseIncoming(true);
        engine->frame(object, seconds);
    }

    // The engine's slide lengths must agree with the show below: three slides of 4 seconds.
    std::shared_ptr<FakeEngine> engine = FakeEngine::make({4, 4, 4});
    Show show{3, 4.0};
    // At 8000 frames a second in one channel, a block of 800 frames is 0.1 s, the step the frame
    // loops take.
    std::shared_ptr<SVAudioMixer> mixer = std::make_shared<SVAudioMixer>(8000, 1);
    QString tonePath;
};

} // namespace

TEST_F(EngineAudioObjectTest, thePositionInTheFileAtASlideshowTime)
{
    // Seconds count from the item's start and may be negative. The first case, traced: a loop from
    // 10 to 40 lasts 30 s, so 75 s holds two whole loops (60 s) and 15 s more, which puts the
    // position at 10 + 15 = 25.
    struct Case {
        bool loops;
        double in, out, seconds;
        bool valid;
        int loopsDone;
        double loopsTime, local;
        const char *label;
    };
    const Case cases[] = {
        {true, 10, 40, 75, true, 2, 60, 25, "two loops done"},
        {true, 10, 40, 29.5, true, 0, 0, 39.5, "within the first loop"},
        {true, 10, 40, 30, true, 1, 30, 10, "a loop just done"},
        {false, 10, 40, 75, true, 0, 0, 85, "not looping"},
        {true, 10, 10, 75, false, 0, 0, 85, "a loop of no length counts no loops"},
        {true, 10, 5, 75, false, 0, 0, 85, "an out point before the in point likewise"},
        {true, 10, 40, -5, true, 0, 0, 5, "before the item starts, before its in point"},
        {true, 0, 0.001, 3600, true, 3600000, 3600, 0, "a tiny loop far on, without stepping loop by loop"},
    };
    for (const Case &c : cases) {
        Item made = item();
        made.values.inPoint = c.in;
        made.values.outPoint = c.out;
        made.options.loops = c.loops;
        const auto object = make(made);
        const double at = object->incomingSlideshowTime().seconds() + c.seconds;
        // Rounded to the nearest 1/600 s, which loses nothing for these cases: 29.5 s is 17700
        // ticks.
        const auto info = object->audioPlaybackInfo(SVTime(std::llround(at * 600.0), 600));
        EXPECT_EQ(info.isValid, c.valid) << c.label;
        EXPECT_EQ(info.completedLoopsCount, c.loopsDone) << c.label;
        EXPECT_NEAR(info.completedLoopsTime, c.loopsTime, 1e-6) << c.label;
        EXPECT_NEAR(info.localAudioTime, c.local, 1e-6) << c.label;
        EXPECT_NEAR(info.cumulativeAudioTime(), c.local + c.loopsTime, 1e-6) << c.label;
        // The item sounds for three slides of 4 s, both ends of the window included. The position
        // is worked out even outside it, as for 75 s, where it is not playing.
        EXPECT_EQ(info.isPlaying, c.seconds >= 0 && c.seconds <= 12) << c.label;
    }
}

// The tone lasts 5 s, so with an in point of 1.5 s the item lasts 3.5 s.
TEST_F(EngineAudioObjectTest, anOutPointOfZeroIsTheFilesEnd)
{
    Item made = item();
    made.values.inPoint = 1.5;
    made.values.outPoint = 0.0;
    const auto object = make(made);
    EXPECT_NEAR(object->audioValues().outPoint, 5.0, 1e-3);
    EXPECT_NEAR(object->mediaDuration(), 3.5, 1e-3);
}

// The expected gain is the fade's progress to the power 1.6, not the progress itself: halfway
// through the 1-second fade it is 0.5^1.6, about 0.33. Progress is capped at 1, so the last five
// blocks must stay at full gain.
TEST_F(EngineAudioObjectTest, fadesInThroughTheMixerFrameByFrame)
{
    Item made = item();
    made.values.fadeinDuration = 1.0;
    const auto object = make(made);
    load(object);
    EXPECT_EQ(object->audioPlayer()->state(), PlayerState::readyToPlay);
    comeIn(object, 0.0);
    EXPECT_EQ(object->phase(), Phase::incoming);
    EXPECT_EQ(object->audioPlayer()->state(), PlayerState::playing) << "it sounds from the start of its window";
    for (int frame = 1; frame <= 15; ++frame) {
        const double seconds = 0.1 * frame;
        // The frame sets the volume for this moment before the 0.1 s leading up to it is mixed, so
        // the gain at the block's end is the one to compare.
        engine->frame(object, seconds);
        const auto block = mixer->render(800);
        const double expected = std::pow(std::min(seconds, 1.0), 1.6);
        EXPECT_NEAR(gainAtEnd(block, int64_t(frame - 1) * 800), expected, 0.02) << "at " << seconds << " s";
    }
    EXPECT_EQ(object->phase(), Phase::active);
}

// Ducking lowers the level before the 1.6 power is applied: a factor of 0.7 leaves 0.3^1.6, about
// 0.15. On the way back at 3.2 s, 0.2 s of the 0.5 s fade has passed, so 0.7 × 0.6 = 0.42 is still
// taken off and the gain is 0.58^1.6, about 0.42.
TEST_F(EngineAudioObjectTest, narrationDucksTheMusicAndHandsTheVolumeBack)
{
    Item backing = item(music);
    const auto song = make(backing);
    Item spoken = item(narration);
    spoken.values.duckingEnabled = true;
    spoken.values.duckingFactor = 0.7;
    spoken.values.fadeoutDuration = 0.5;
    // The narration is mixed apart, so the blocks from the shared mixer hold the music alone and
    // show its gain undisturbed.
    const auto voiceMixer = std::make_shared<SVAudioMixer>(8000, 1);
    const auto voice = make(spoken, 0, voiceMixer);
    load(song);
    load(voice);
    comeIn(song, 0.0);
    std::vector<double> gains;
    for (int frame = 1; frame <= 45; ++frame) {
        const double seconds = 0.1 * frame;
        if (frame == 15)
            comeIn(voice, seconds); // pushes at 1.5 s: the ramp to 0.7 lasts the minimum of 0.25 s
        if (frame == 30) {
            // The narration leaves at 3.0 s; its 0.5 s fade-out is the ramp back.
            voice->setAllowPhaseOutgoing(true);
            voice->setLastCheckpointSystemTime(SVTime::fromSeconds(seconds));
        }
        engine->frame(song, seconds);
        engine->frame(voice, seconds);
        voiceMixer->render(800);
        // Entry n is the gain at (n + 1) × 0.1 s, since the loop counts frames from 1; gains[13]
        // is therefore 1.4 s.
        gains.push_back(gainAtEnd(mixer->render(800), int64_t(frame - 1) * 800));
    }
    EXPECT_NEAR(gains[13], 1.0, 0.02) << "1.4 s: not ducked yet";
    EXPECT_NEAR(engine->currentDuckingFactor(), 0.0, 1e-9);
    EXPECT_NEAR(gains[19], std::pow(0.3, 1.6), 0.02) << "2.0 s: ducked by 0.7";
    EXPECT_NEAR(gains[28], std::pow(0.3, 1.6), 0.02) << "2.9 s: still ducked";
    EXPECT_NEAR(gains[31], std::pow(1.0 - 0.7 * (1.0 - 0.2 / 0.5), 1.6), 0.02) << "3.2 s: on the way back";
    EXPECT_NEAR(gains[40], 1.0, 0.02) << "4.1 s: full volume again";
    EXPECT_FALSE(engine->masterDuckingObject());
    EXPECT_EQ(voice->duckingPriority(), 30);
    EXPECT_EQ(song->duckingFactor(), 0.0) << "ducking off";
}

// An item of locked timing pauses and resumes with the show; one without it plays on through the
// pause. Either way, stopping the engine releases the player.
TEST_F(EngineAudioObjectTest, lockedTimingPausesWithTheShow)
{
    for (bool locked : {true, false}) {
        Item made = item();
        made.options.lockedTiming = locked;
        const auto object = make(made);
        load(object);
        comeIn(object, 0.0);
        object->didChangeState(SVEngineState::paused, SVTime::fromSeconds(1.0), SVTime::fromSeconds(1.0));
        EXPECT_EQ(object->audioPlayer()->state(), locked ? PlayerState::paused : PlayerState::playing);
        object->didChangeState(SVEngineState::playing, SVTime::fromSeconds(2.0), SVTime::fromSeconds(1.0));
        EXPECT_EQ(object->audioPlayer()->state(), PlayerState::playing);
        object->didChangeState(SVEngineState::stopping, SVTime::fromSeconds(2.0), SVTime::fromSeconds(1.0));
        EXPECT_FALSE(object->audioPlayer()) << "released when the engine stops";
        object->load();
    }
}

// The show pauses and resumes on the frame's thread while the main thread stops the player: once stopped it
// stays stopped, however the two meet.
TEST_F(EngineAudioObjectTest, aStopWhileTheShowPausesAndResumesIsNeverUndone)
{
    Item made = item();
    const auto object = make(made);
    load(object);
    comeIn(object, 0.0);
    // Held here as well, so the very player that was stopped can still be examined after the
    // threads have met.
    const auto player = object->audioPlayer();
    ASSERT_EQ(player->state(), PlayerState::playing);
    std::atomic<int> toggles{0};
    std::atomic<bool> stopped{false};
    std::thread frames([&] {
        // Goes on well past the stop, so that every interleaving around it is met.
        for (int afterStop = 0; afterStop < 200; ++toggles) {
            // Even rounds pause and odd ones resume, so the stop is met by both kinds of change.
            const bool pause = toggles % 2 == 0;
            object->didChangeState(pause ? SVEngineState::paused : SVEngineState::playing,
                                   SVTime::fromSeconds(1.0 + toggles), SVTime::fromSeconds(1.0));
            if (stopped)
                ++afterStop;
        }
    });
    // An EXPECT, not an ASSERT: returning early would destroy a thread that is still joinable,
    // which ends the program.
    EXPECT_TRUE(testsupport::spinUntil([&] { return toggles > 100; }));
    player->stop();
    // Set only after stop() has returned, so at least 199 of the 200 rounds counted begin once the
    // stop is complete. Setting it earlier would let rounds before the stop use up the count.
    stopped = true;
    frames.join();
    EXPECT_EQ(player->state(), PlayerState::stopped);
    const std::vector<float> block = mixer->render(800);
    EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](float sample) { return sample == 0.0f; })) << "and silent";
}

TEST_F(EngineAudioObjectTest, startingInTheMiddlePrimesThePlayer)
{
    const QString longTone = QDir(testsupport::temporaryFolder()).filePath("long.wav");
    mediafixtures::writeTone(longTone, 45.0);
    Item made = item(music, longTone);
    made.values.inPoint = 10;
    made.values.outPoint = 40;
    made.options.loops = true;
    const auto object = make(made);
    // The start time is given before the load, and the player is expected to come out of the load
    // already in place: 75 s into a 30 s loop is two loops done and position 25.
    object->prepareForStartTime(object->incomingSlideshowTime() + 75.0);
    load(object);
    const auto player = object->audioPlayer();
    EXPECT_EQ(player->completedLoopsCount(), 2);
    EXPECT_DOUBLE_EQ(player->completedLoopsTime(), 60.0);
    EXPECT_NEAR(player->currentTime(), 25.0, 1e-3);
    // Markers are held back until 0.1 s past the starting position, not just up to it.
    EXPECT_NEAR(player->suppressMarkersBeforeTime(), 25.1, 1e-9);
}

TEST_F(EngineAudioObjectTest, aJumpPositionsAnItemThatIsOnlyLoaded)
{
    Item made = item();
    const auto object = make(made);
    load(object);
    engine->nextIndex = 1;
    object->setRequestedJumpType(SVSlideObject::Values::ContinueType::userEvent);
    EXPECT_TRUE(object->forcePhaseIncoming());
    // Slide 1 begins 4 s into the show and the item started with slide 0, so its sound is 4 s
    // along.
    EXPECT_NEAR(object->audioPlayer()->currentTime(), 4.0, 1e-3) << "where slide 1 finds it";

    engine->frame(object, 0.0);
    mixer->render(800);
    const double sounding = object->audioPlayer()->currentTime();
    engine->nextIndex = 2;
    object->setRequestedJumpType(SVSlideObject::Values::ContinueType::userEvent);
    // Had the second jump moved it, the position would have followed slide 2, which begins at 8 s.
    EXPECT_NEAR(object->audioPlayer()->currentTime(), sounding, 1e-9) << "a sounding item is left alone";
}

TEST_F(EngineAudioObjectTest, namesMutingAndVolumeLimits)
{
    Item spoken = item(narration);
    const auto voice = make(spoken);
    EXPECT_EQ(voice->displayName(), QStringLiteral("Audio.1.3"));
    EXPECT_EQ(voice->debugName(), QStringLiteral("SVEngineAudioObject.0.3"));

    // Set before the object is made, as isMuted() is checked before any frame has run.
    engine->settings.mutedAudioTracks = {music};
    Item backing = item(music);
    backing.values.volumeEnvelope = envelope({0, 20});
    const auto song = make(backing, 1);
    EXPECT_TRUE(song->isMuted());
    load(song);
    comeIn(song, 0.0);
    EXPECT_EQ(song->audioPlayer()->volume(), 0.0) << "muted, whatever the envelope says";
    EXPECT_EQ(song->audioPlayer()->state(), PlayerState::playing) << "but loaded and playing";
    // The muted item kept playing at volume zero, so unmuting needs no new load; the next frame
    // brings the volume back.
    song->setMuted(false);
    engine->frame(song, 0.1);
    EXPECT_DOUBLE_EQ(song->audioPlayer()->volume(), 10.0) << "an envelope above 10 counts as 10";
}

// With a lifetime of 0 the sound's own length decides: 3 s, ending within slide 0, so slide 1 is
// the first without it. Here the item comes in through didAdvance(), not by being forced.
TEST_F(EngineAudioObjectTest, anItemOfNaturalLengthPlaysToItsEndAndLeaves)
{
    Item made = item(music, QString(), 0);
    made.values.outPoint = 3.0;
    const auto object = make(made);
    EXPECT_EQ(object->outgoingSlideIndex(), 1);
    EXPECT_NEAR(object->outgoingSlideshowTime().seconds(), 3.0, 1e-9);
    load(object);
    object->didAdvance(0, SVTime(), SVTime());
    engine->frame(object, 0.0);
    EXPECT_EQ(object->phase(), Phase::active) << "comes in on its slide";
    EXPECT_EQ(object->audioPlayer()->state(), PlayerState::playing);
    engine->frame(object, 2.9);
    EXPECT_EQ(object->phase(), Phase::active);
    engine->frame(object, 3.0);
    // Unloading may already have finished when the phase is read, so both phases are accepted and
    // the wait below settles it.
    EXPECT_TRUE(object->phase() == Phase::unloading || object->phase() == Phase::inactive);
    ASSERT_TRUE(testsupport::spinUntil([&] { return object->phase() == Phase::inactive; }));
}

// A missing file, one that holds no sound, one cut short and an item without any file must each
// end in the failed phase, rather than leave the load pending.
TEST_F(EngineAudioObjectTest, soundsThatCannotBeHadFailTheItemAndHoldNothing)
{
    const QString folder = testsupport::temporaryFolder();
    const QString garbage = QDir(folder).filePath("garbage.wav");
    mediafixtures::writeFile(garbage, "RIFF but nothing of a sound");
    const QString truncated = QDir(folder).filePath("truncated.wav");
    writeTruncatedCopy(tonePath, truncated, 30);
    for (const QString &path : {QDir(folder).filePath("missing.wav"), garbage, truncated}) {
        Item made = item(music, path);
        const auto object = make(made);
        object->loadAsync();
        EXPECT_TRUE(testsupport::spinUntil([&] { return object->phase() == Phase::failed; })) << path.toStdString();
    }
    Item unfiled = item();
    SVMediaObject::MediaValues media = unfiled.model->mediaValues();
    media.workingFileRef.reset();
    unfiled.model->setMediaValues(media);
    const auto object = make(unfiled);
    object->loadAsync();
    EXPECT_TRUE(testsupport::spinUntil([&] { return object->phase() == Phase::failed; }));
}

// The engine's copy takes the sound as plain values when it is made: later edits of the item's envelope
// points and markers do not reach the running show, and an empty marker slot is left out.
TEST_F(EngineAudioObjectTest, theCopyKeepsTheSoundAsItWasWhenTheShowBegan)
{
    Item backing = item(music);
    const auto rising = std::make_shared<SVPoint>(4.0, 1.0);
    backing.values.volumeEnvelope =
        std::make_shared<SVEnvelope>(SVEnvelope::PointList{std::make_shared<SVPoint>(0.0, 0.0), rising});
    const auto marker = SVModelObject::make<SVAudioMarker>(SVAudioMarker::Values{1.5, true, QStringLiteral("drop")});
    backing.values.audioMarkers = {marker, nullptr};
    const auto song = make(backing);

    // The point is shared with the envelope and is edited in place. If the copy still held it, the
    // curve at 2.0 s would read 0.125 instead of 0.5.
    rising->setY(0.25);
    marker->setValues(SVAudioMarker::Values{3.0, false, std::nullopt});

    const SVEngineSound &sound = song->audioValues();
    ASSERT_TRUE(sound.volumeEnvelope);
    EXPECT_EQ(sound.volumeEnvelope->points, (std::vector<SVPoint::Values>{{0.0, 0.0}, {4.0, 1.0}}));
    EXPECT_DOUBLE_EQ(sound.volumeEnvelope->y(2.0), 0.5);
    // Two slots went in and one was null, so only the real marker remains, with the values it had
    // before the edit.
    ASSERT_EQ(sound.audioMarkers.size(), 1u);
    EXPECT_EQ(sound.audioMarkers.front(), (SVAudioMarker::Values{1.5, true, QStringLiteral("drop")}));

    Item bare = item(effects);
    bare.values.volumeEnvelope.reset();
    EXPECT_FALSE(make(bare, 1)->audioValues().volumeEnvelope) << "no envelope stays none";
}

// The show runs on into a slide as the engine takes it for a jump (the last slide of a show that loops): a
// sounding item of locked timing about where the jump lands plays on from what it mixed last, since a seek
// would put the frame's position at the head of the device's queue and sound the queue twice.
TEST_F(EngineAudioObjectTest, aJumpLandingWhereAnItemSoundsLeavesTheDevicesQueueAlone)
{
    using namespace std::chrono_literals;
    Item made = item();
    const auto object = make(made);
    load(object);
    comeIn(object, 0.0);
    ASSERT_TRUE(object->audioPlayer()->isPlaying());
    // Half a second mixed into a device that plays it a little later; the jump lands 0.31 s in. (The tone
    // repeats every 200 frames: a seek there would start the next block at frame 2480, 80 into the period.)
    std::vector<float> block(4000);
    mixer->render(block.data(), 4000, std::chrono::steady_clock::now() + 200ms);
    object->setRequestedJumpType(SVSlideObject::Values::ContinueType::slideDuration);
    object->didAdvance(0, SVTime::fromSeconds(0.31), SVTime::fromSeconds(0.31));
    // Due 500 ms after the first block, which is exactly the length of its 4000 frames, so the two
    // lie end to end on the device's clock.
    mixer->render(block.data(), 80, std::chrono::steady_clock::now() + 700ms);
    // Frame 4000 starts a period of the tone, while a seek would start 80 frames into one, so
    // these samples tell the two apart.
    for (int64_t i = 0; i < 80; ++i)
        ASSERT_NEAR(block[size_t(i)], enginefixtures::toneSample(4000 + i), 1e-6) << "frame " << i;
}

} // namespace engine_audio_object_tests
