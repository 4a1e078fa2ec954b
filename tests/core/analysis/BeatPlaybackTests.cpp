/*
 * Plays short WAV files through AudioController and checks both the samples it puts out and the
 * beats it reports. The source is a ramp whose values give away their frame, so splices, fades and
 * jumps can be checked sample by sample. Most tests call callback() themselves, which makes timing
 * exact; the last two let a null output do the pulling. Messages to the delegate wait on the main
 * queue, so a test has to drain or turn it before it looks at what was recorded.
 */
#include "BeatSignals.h"

#include "analysis/AudioController.h"

#include "platform/media/NullAudioOutput.h"
#include "support/TestSupport.h"

#include <QDir>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace beatsignals;

namespace {

// Keeps messages in the order they arrive. They are delivered while the test itself turns the main
// queue, so the fields need no lock. `finished` is a count and not a flag, so that a second end
// message would show.
class RecordingDelegate : public AudioControllerDelegate {
public:
    void playbackHitBeatIndex(uint64_t index) override { beats.push_back(index); }
    void playbackDidFinish() override { ++finished; }

    std::vector<uint64_t> beats;
    int finished = 0;
};

// Left rises from 1000, right is its negative: every output sample tells which source frame it came from.
int16_t rampSample(int64_t frame, int channel)
{
    // Values run from 1000 to 20999, so both signs fit in 16 bits and no sample is 0: source sound
    // cannot be mistaken for silence. Frames 20000 apart share a value.
    const auto left = int16_t(1000 + frame % 20000);
    return channel == 0 ? left : int16_t(-left);
}

QString rampFile(double seconds)
{
    const QString path = QDir(testsupport::temporaryFolder()).filePath(QStringLiteral("ramp.wav"));
    std::vector<int16_t> samples;
    // Rounding keeps a product just under a whole number from losing a frame; 0.5 s gives exactly
    // 22050 frames.
    for (int64_t frame = 0; frame < int64_t(std::llround(seconds * rate)); ++frame) {
        samples.push_back(rampSample(frame, 0));
        samples.push_back(rampSample(frame, 1));
    }
    writeWav(path, samples, 2);
    return path;
}

std::shared_ptr<AudioController> silentController()
{
    return AudioController::create(std::make_unique<platform::NullAudioOutput>(44100, 2));
}

// Renders `frames` frames one at a time and notes, after each, the beat the controller is at.
struct Trace {
    // Interleaved, two values per frame: frame f is at 2 · f and 2 · f + 1, while `beatAfter` has
    // one entry per frame.
    std::vector<int16_t> samples;
    std::vector<uint64_t> beatAfter;
};

Trace renderFrames(AudioController &controller, int frames)
{
    Trace trace;
    for (int f = 0; f < frames; ++f) {
        int16_t frame[2];
        // The size is in bytes, here 4 for one stereo frame. Asking for one frame per call lets
        // the beat be read after each; a larger buffer would show just the count at its end.
        controller.callback(frame, sizeof(frame));
        trace.samples.push_back(frame[0]);
        trace.samples.push_back(frame[1]);
        trace.beatAfter.push_back(controller.currentBeat());
    }
    return trace;
}

// The frames after which the beat count rose.
std::vector<int> beatFrames(const Trace &trace)
{
    std::vector<int> frames;
    // A frame is compared with the one before it, so a beat already counted on frame 0 is not
    // listed.
    for (size_t f = 1; f < trace.beatAfter.size(); ++f) {
        if (trace.beatAfter[f] != trace.beatAfter[f - 1])
            frames.push_back(int(f));
    }
    return frames;
}

} // namespace

TEST(BeatPlayback, ChoppingGivesFourQuartersPerBeat)
{
    using V = std::vector<double>;
    struct Case {
        V beats;
        V quarters;
    };
    // Each beat is cut by the interval to the next one. The last has no next and reuses the
    // interval before it: in {0, 1, 3} that is 2, so the quarters after 3.0 are 0.5 apart.
    const std::vector<Case> cases{
        {{1.0, 2.0}, {1.0, 1.25, 1.5, 1.75, 2.0, 2.25, 2.5, 2.75}},
        {{0.0, 1.0, 3.0}, {0.0, 0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5}},
        // One beat has no interval to follow; nothing before it is read.
        {{5.0}, {5.0, 5.0, 5.0, 5.0}},
        {{}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AudioController::chopBeatMap(c.beats), c.quarters) << testing::PrintToString(c.beats);
}

TEST(BeatPlayback, TablesTempoAndJumps)
{
    const auto &overlap = AudioController::overlapTable();
    const auto &click = AudioController::clickEnvelopeTable();
    // Read forwards for the incoming sound and backwards for the outgoing one, the table keeps the
    // power level: the squares of entries k and 199 - k add up to 0.5 · 199 / 200 whatever k is.
    for (const int k : {0, 1, 100, 199})
        EXPECT_DOUBLE_EQ(overlap[size_t(k)], 0.7071 * std::sqrt(k / 200.0)) << k;
    for (const int k : {0, 1, 500, 999})
        EXPECT_DOUBLE_EQ(click[size_t(k)], (1000 - k) / 1000.0) << k;

    const std::shared_ptr<AudioController> controller = silentController();
    struct Tempo {
        double bpm;
        double interval;
    };
    // The interval is 60 / bpm, so 600 gives 0.1 s. Zero, negative, infinite and not-a-number
    // tempos all yield 0, which stands for playing straight through.
    for (const Tempo t :
         {Tempo{120, 0.5}, Tempo{0, 0}, Tempo{600, 0.1}, Tempo{-60, 0}, Tempo{std::nan(""), 0}, Tempo{INFINITY, 0}}) {
        controller->setBPM(t.bpm);
        EXPECT_DOUBLE_EQ(controller->beatInterval(), t.interval) << t.bpm;
    }

    controller->decompressAssetForURL(rampFile(0.5), {0.1, 0.2});
    // Quarter times are truncated to frames: 0.125 s is 5512.5 and becomes 5512. The last beat
    // borrows the 0.1 s interval and ends at 0.275 s, 12127.
    EXPECT_EQ(controller->beatMapFrames(), (std::vector<int64_t>{4410, 5512, 6615, 7717, 8820, 9922, 11025, 12127}));
    EXPECT_EQ(controller->audioDataFrameCount(), 22050U);
    // The index counts whole beats while the map holds quarters, so beat 1 is entry 4, frame 8820.
    controller->jumpToBeatIndex(1);
    EXPECT_EQ(controller->frameIndex(), 8820);
    EXPECT_EQ(controller->currentBeat(), 1U);
    controller->jumpToBeatIndex(2);
    EXPECT_EQ(controller->frameIndex(), 0) << "past the map: the track's start";
    controller->jumpToBeatIndex(UINT64_MAX);
    EXPECT_EQ(controller->frameIndex(), 0);
}

TEST(BeatPlayback, StraightPlaybackReportsEachBeatJustAfterItsFrame)
{
    const std::shared_ptr<AudioController> controller = silentController();
    const auto delegate = std::make_shared<RecordingDelegate>();
    controller->setDelegate(delegate);
    controller->decompressAssetForURL(rampFile(1.0), {0.01, 0.05, 0.1});
    const Trace trace = renderFrames(*controller, 5000);
    for (int f = 0; f < 5000; f += 7) {
        ASSERT_EQ(trace.samples[size_t(2 * f)], rampSample(f, 0)) << f;
        ASSERT_EQ(trace.samples[size_t(2 * f + 1)], rampSample(f, 1)) << f;
    }
    // The beats lie on frames 441, 2205 and 4410; each counts on the frame after.
    EXPECT_EQ(beatFrames(trace), (std::vector<int>{442, 2206, 4411}));
    testsupport::drainMainQueue();
    EXPECT_EQ(delegate->beats, (std::vector<uint64_t>{1, 2, 3}));
    // The last beat is past, but only 5000 of the 44100 frames have been played, so no end may be
    // reported yet.
    EXPECT_EQ(delegate->finished, 0);

    // From a jump, playback goes on at the beat's own frame, and the frame after it passes the beat.
    controller->jumpToBeatIndex(1);
    const Trace jumped = renderFrames(*controller, 2);
    EXPECT_EQ(jumped.samples[0], rampSample(2205, 0));
    // The jump sets the count back to 1. Frame 2205 is played with it still at 1, and frame 2206
    // raises it to 2.
    EXPECT_EQ(jumped.beatAfter, (std::vector<uint64_t>{1, 2}));
    testsupport::drainMainQueue();
    EXPECT_EQ(delegate->beats.back(), 2U);
}

TEST(BeatPlayback, ClicksLastAThousandFramesAndRestartOnANewBeat)
{
    const std::shared_ptr<AudioController> controller = silentController();
    controller->setPlaybackClicks(true);
    // Beats on frames 441 and 882: the second click starts inside the first.
    controller->decompressAssetForURL(rampFile(1.0), {0.01, 0.02});
    const Trace trace = renderFrames(*controller, 3000);
    // A click replaces the source and is the same in both channels, which the ramp, with its
    // opposite signs, can't match. The bound falls in a line from 32000 on the first frame to 32
    // on the thousandth.
    const auto isClick = [&trace](int frame, int start) {
        const int16_t left = trace.samples[size_t(2 * frame)];
        const int16_t right = trace.samples[size_t(2 * frame + 1)];
        const double bound = 32000.0 * (1000 - (frame - start)) / 1000.0;
        return left == right && left >= 0 && left <= bound;
    };
    const auto isSource = [&trace](int frame) {
        return trace.samples[size_t(2 * frame)] == rampSample(frame, 0) &&
               trace.samples[size_t(2 * frame + 1)] == rampSample(frame, 1);
    };
    EXPECT_TRUE(isSource(441));
    // Zeros would also satisfy the bound, so loud frames are counted to show that there is sound.
    int loud = 0;
    for (int f = 442; f < 883; ++f) {
        ASSERT_TRUE(isClick(f, 442)) << f;
        loud += trace.samples[size_t(2 * f)] > 1000 ? 1 : 0;
    }
    EXPECT_GT(loud, 100) << "a burst of noise, not silence";
    // The last beat's click is as long as any other.
    for (int f = 883; f < 1883; ++f)
        ASSERT_TRUE(isClick(f, 883)) << f;
    for (int f = 1883; f < 3000; ++f)
        ASSERT_TRUE(isSource(f)) << f;
}

TEST(BeatPlayback, RetimedPlaybackSplicesQuartersWithConstantPowerFades)
{
    // Ten beats 0.1 s (4410 frames) apart.
    std::vector<double> beats;
    for (int i = 0; i < 10; ++i)
        beats.push_back(0.1 * i);
    const QString path = rampFile(1.2);

    const std::shared_ptr<AudioController> controller = silentController();
    controller->decompressAssetForURL(path, beats);
    // 600 bpm equals the map's own spacing of 0.1 s, so the re-timed path runs without changing
    // the tempo, and the expected source frames stay easy to follow.
    controller->setBPM(600);
    const Trace trace = renderFrames(*controller, 13000);
    const auto &overlap = AudioController::overlapTable();
    // The first quarter fades in from the track's start onto itself, then plays at the steady level.
    for (int c = 0; c < 2; ++c) {
        // Both sides of this fade are the same source sample. Entry 0 is 0 and entry 199 about
        // 0.7053, so the left value 1000 comes out as 705; truncation goes towards zero, which
        // makes the right one -705.
        EXPECT_EQ(trace.samples[size_t(c)], int16_t(std::trunc(rampSample(0, c) * (overlap[199] + overlap[0]))));
        EXPECT_EQ(trace.samples[size_t(2 * 500 + c)], int16_t(std::trunc(0.7071 * rampSample(500, c))));
    }
    // The second quarter starts where the phasor crosses a quarter: a fade from the first quarter's
    // continuation into the source's second quarter.
    const double increment = (1.0 / 0.1) / 44100.0;
    double phasor = 0.0;
    int second = 0;
    // A quarter beat is 1102.5 frames, so the phasor first reaches it on frame 1103.
    for (int f = 0; second == 0; ++f) {
        if (std::trunc(phasor * 4.0) == 1.0)
            second = f;
        phasor += increment;
    }
    // The map truncates the same 1102.5 down to 1102, so the new quarter is read from one frame
    // earlier than the frame it is played on.
    const int64_t secondStart = controller->beatMapFrames()[1];
    for (const int g : {0, 1, 100, 199}) {
        for (int c = 0; c < 2; ++c) {
            // The outgoing quarter reads on past its own end for 200 frames while the new one
            // rises. At g = 0 the new one has weight 0, at g = 199 the old one has.
            const double expected = rampSample(second + g, c) * overlap[size_t(199 - g)] +
                                    rampSample(secondStart + g, c) * overlap[size_t(g)];
            EXPECT_EQ(trace.samples[size_t(2 * (second + g) + c)], int16_t(std::trunc(expected))) << g;
        }
    }
    EXPECT_EQ(trace.samples[size_t(2 * (second + 300))],
              int16_t(std::trunc(0.7071 * rampSample(secondStart + 300, 0))));

    // At the map's own tempo the beats come a beat apart; at double the tempo half that.
    std::vector<int> atOwnTempo = beatFrames(trace);
    ASSERT_GE(atOwnTempo.size(), 2U);
    EXPECT_NEAR(atOwnTempo[1] - atOwnTempo[0], 4410, 2);
    const std::shared_ptr<AudioController> faster = silentController();
    faster->decompressAssetForURL(path, beats);
    faster->setBPM(1200);
    const std::vector<int> atDouble = beatFrames(renderFrames(*faster, 13000));
    ASSERT_GE(atDouble.size(), 4U);
    // 1200 bpm is 0.05 s or 2205 frames a beat. The allowance of 2 covers beats that fall between
    // whole frames.
    for (size_t i = 1; i < atDouble.size(); ++i)
        EXPECT_NEAR(atDouble[i] - atDouble[i - 1], 2205, 2) << i;
}

TEST(BeatPlayback, AUsedUpMapOrTrackFinishesOnceAndStops)
{
    struct Case {
        const char *name;
        std::vector<double> beats;
        double bpm;
    };
    // The tempo picks the path: 1200 re-times, 0 plays straight. The short maps leave few or no
    // quarters to go to, down to a single beat with no interval at all.
    const std::vector<Case> cases{
        {"re-timed, two beats", {0.0, 0.05}, 1200},
        {"re-timed, one beat", {0.01}, 1200},
        {"re-timed, no beats", {}, 1200},
        {"straight, one beat", {0.01}, 0},
        {"straight, no beats", {}, 0},
    };
    const QString path = rampFile(0.2);
    for (const Case &c : cases) {
        const std::shared_ptr<AudioController> controller = silentController();
        const auto delegate = std::make_shared<RecordingDelegate>();
        controller->setDelegate(delegate);
        controller->decompressAssetForURL(path, c.beats);
        controller->setBPM(c.bpm);
        std::vector<int16_t> buffer(AudioController::bufferFrames * 2);
        // Calls go on after the end has been reached; they must not send the end message again.
        for (int i = 0; i < 20; ++i)
            controller->callback(buffer.data(), AudioController::bufferBytes);
        testsupport::drainMainQueue();
        EXPECT_EQ(delegate->finished, 1) << c.name;
        EXPECT_TRUE(controller->isStopped()) << c.name;
        // Finishing also lets go of the decoded track, so the count drops to 0.
        EXPECT_EQ(controller->audioDataFrameCount(), 0U) << c.name;
        controller->callback(buffer.data(), AudioController::bufferBytes);
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](int16_t v) { return v == 0; }))
            << c.name << ": silence once stopped";
    }

    // A file that is not there plays nothing and ends at once.
    const std::shared_ptr<AudioController> missing = silentController();
    const auto delegate = std::make_shared<RecordingDelegate>();
    missing->setDelegate(delegate);
    // The call returns true for a missing file as well, so its result does not tell whether there
    // is something to play.
    EXPECT_TRUE(missing->decompressAssetForURL(QStringLiteral("/nonexistent/song.wav"), {0.5, 1.0}));
    // Filled with 7 beforehand, so a callback that left the buffer untouched would fail the
    // silence check.
    std::vector<int16_t> buffer(AudioController::bufferFrames * 2, 7);
    missing->callback(buffer.data(), AudioController::bufferBytes);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](int16_t v) { return v == 0; }));
    testsupport::drainMainQueue();
    EXPECT_EQ(delegate->finished, 1);
}

TEST(BeatPlayback, OnTheOutputTheDelegateHearsEveryBeatInOrderThenTheEnd)
{
    const std::shared_ptr<AudioController> controller = silentController();
    const auto delegate = std::make_shared<RecordingDelegate>();
    controller->setDelegate(delegate);
    controller->setPlaybackClicks(true);
    controller->decompressAssetForURL(rampFile(0.5), {0.05, 0.15, 0.25, 0.35});
    controller->play();
    // Waiting for the end first makes the next check one of order too: the four beats must already
    // have arrived by then.
    ASSERT_TRUE(testsupport::spinUntil([&] { return delegate->finished > 0; }));
    EXPECT_EQ(delegate->beats, (std::vector<uint64_t>{1, 2, 3, 4}));
    // Gives a second end message, if one were queued, the chance to arrive before the count is
    // checked.
    testsupport::drainMainQueue();
    EXPECT_EQ(delegate->finished, 1);
    EXPECT_TRUE(controller->isStopped());
    controller->play();
    EXPECT_TRUE(controller->isStopped()) << "a stopped controller does not play again";
}

TEST(BeatPlayback, AControllerLetGoWhilePlayingSendsNothing)
{
    const auto delegate = std::make_shared<RecordingDelegate>();
    {
        const std::shared_ptr<AudioController> controller = silentController();
        controller->setDelegate(delegate);
        // The beats lie on frames 44, 88 and 132, so all three are passed almost at once, long
        // before the half second of sound is over.
        controller->decompressAssetForURL(rampFile(0.5), {0.001, 0.002, 0.003});
        controller->play();
        // Waits without turning the main loop, which would hand the messages over.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The time limit turns an output that never pulls into a failed check instead of a test
        // that hangs.
        while (controller->currentBeat() < 3 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(controller->currentBeat(), 3U);
    }
    // The controller went away with the block above, before the queue is turned. The delegate is
    // still alive here, so a message that was delivered after all would be recorded.
    testsupport::drainMainQueue();
    EXPECT_TRUE(delegate->beats.empty()) << "the messages of a controller that is gone are dropped";
    EXPECT_EQ(delegate->finished, 0);
}
