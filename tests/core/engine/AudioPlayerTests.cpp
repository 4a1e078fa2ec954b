/*
 * Drives the audio player through a mixer that most tests pull by hand, and compares the mixed
 * samples, the transport state and the delegate's news with what the file's tone should give. A
 * test loads a file, waits until it is ready, starts it and renders blocks; playback moves on only
 * as blocks are rendered. What rendering causes, such as loops, markers and the end of the range,
 * is read after the main queue has been drained. Later fixtures give each block the moment it is
 * heard, to check positions, markers and alignment against the listener's time. The shared mixer,
 * which pulls by itself, is tested apart.
 */
#include "EngineFixtures.h"
#include "audio/SVAudioMixer.h"
#include "audio/SVAudioPlayer.h"
#include "audio/SVEngineError.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioFilePlayer.h"
#include "platform/media/MediaFixtures.h"
#include "support/TestSupport.h"

#include <QDir>
#include <atomic>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

using State = SVAudioPlayer::State;
// The peak of the tone at full gain, about 0.244. Dividing a measured peak by it leaves the gain
// that was applied.
constexpr float toneAmplitude = 8000.0f / 32768.0f;

// Keeps the state changes in order of arrival, with "will" and "did" told apart, because several
// tests compare the whole sequence. The fields have no lock: read them after draining the main
// queue, or after joining the thread that loaded.
class Recorder : public SVAudioPlayerDelegate {
public:
    void willChangeState(SVAudioPlayer &, State state) override
    {
        events.push_back("will " + toString(state).toStdString());
    }
    void didChangeState(SVAudioPlayer &, State state) override
    {
        events.push_back("did " + toString(state).toStdString());
    }
    void didLoopAround(SVAudioPlayer &, int completedLoops) override { loops.push_back(completedLoops); }
    void updateUserInterface(SVAudioPlayer &) override { ++ticks; }
    void didFireAudioMarker(SVAudioPlayer &) override { ++markers; }
    void didFailToLoad(SVAudioPlayer &, const QString &) override { ++failures; }

    std::vector<std::string> events;
    std::vector<int> loops;
    int ticks = 0;
    int markers = 0;
    int failures = 0;
};

// Root mean square over the samples from the first index up to but not including the second. The
// range must not be empty, since the sum is divided by its length.
double rms(const std::vector<float> &samples, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(to - from));
}

// Largest magnitude in a half-open range of indexes, 0 for an empty one. The indexes count single
// samples, so callers with a stereo mix double their frame numbers.
float peak(const std::vector<float> &samples, size_t from, size_t to)
{
    float result = 0.0f;
    for (size_t i = from; i < to; ++i)
        result = std::max(result, std::fabs(samples[i]));
    return result;
}

// A mono mixer at the tone's own rate, so mixed samples are the file's samples times the gain.
class AudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tonePath = QDir(testsupport::temporaryFolder()).filePath("tone.wav");
        mediafixtures::writeTone(tonePath, 1.0);
    }

    // Loading from the main thread returns before the file is open, so this waits for it. The
    // mixer is the fixture's own: a player that is still playing goes on sounding in whatever the
    // test renders next.
    std::unique_ptr<SVAudioPlayer> makePlayer(bool loops, std::optional<double> in, std::optional<double> out,
                                              std::vector<SVAudioMarker::Values> markers = {})
    {
        auto player = std::make_unique<SVAudioPlayer>(QUrl::fromLocalFile(tonePath), loops, in, out, std::move(markers),
                                                      recorder, mixer);
        EXPECT_TRUE(testsupport::spinUntil([&] { return player->state() == State::readyToPlay; }));
        // Drops what loading announced, so that a test's expected list starts with its own first
        // call.
        recorder->events.clear();
        return player;
    }

    std::shared_ptr<SVAudioMixer> mixer = std::make_shared<SVAudioMixer>(8000, 1);
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    QString tonePath;
};

// At 8000 frames a second the range from 0.25 s to 0.5 s is file frames 2000 to 3999, which fill
// the first 2000 samples of the block. The remaining 6000 must be exact silence. A start announces
// will before did, while reaching the end of the range announces did before will; the expected
// list pins both orders.
TEST_F(AudioPlayerTest, playsTheRangeOnceThenStopsWithTheDelegateHearingDidBeforeWill)
{
    auto player = makePlayer(false, 0.25, 0.5);
    EXPECT_DOUBLE_EQ(player->duration(), 1.0);
    player->play();
    const auto mixed = mixer->render(8000);
    for (size_t i = 0; i < 2000; ++i)
        ASSERT_NEAR(mixed[i], enginefixtures::toneSample(2000 + int64_t(i)), 1e-6) << i;
    EXPECT_EQ(peak(mixed, 2000, 8000), 0.0f) << "nothing after the out point";
    testsupport::drainMainQueue();
    const std::vector<std::string> expected = {"will playing", "did playing", "did stopped", "will stopped"};
    EXPECT_EQ(recorder->events, expected);
    EXPECT_NEAR(player->currentTime(), 0.5, 1e-9);
}

// 8000 frames hold four passes of 2000, but three loops are counted: the fourth pass ends exactly
// with the block and nothing has wrapped after it yet.
TEST_F(AudioPlayerTest, loopsWithoutAGapAndCountsEveryLoop)
{
    auto player = makePlayer(true, 0.25, 0.5);
    player->play();
    const auto mixed = mixer->render(8000);
    for (size_t i = 0; i < mixed.size(); ++i)
        ASSERT_NEAR(mixed[i], enginefixtures::toneSample(2000 + int64_t(i % 2000)), 1e-6) << i;
    testsupport::drainMainQueue();
    EXPECT_EQ(recorder->loops, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(player->completedLoopsCount(), 3);
    EXPECT_DOUBLE_EQ(player->completedLoopsTime(), 0.75);
    // Three completed loops of 0.25 s make 0.75 s; the position, counted from the start of the
    // file and now at the out point, adds 0.5 s.
    EXPECT_NEAR(player->cumulativeTime(), 1.25, 1e-9);
    EXPECT_EQ(player->state(), State::playing);
}

// With in and out point equal, a pass has no frames, so wrapping round could never fill the block.
// The player stops instead, and no loop is reported.
TEST_F(AudioPlayerTest, loopOverAnEmptyRangeStopsInsteadOfSpinning)
{
    auto player = makePlayer(true, 0.5, 0.5);
    player->play();
    const auto mixed = mixer->render(800);
    EXPECT_EQ(peak(mixed, 0, mixed.size()), 0.0f);
    testsupport::drainMainQueue();
    EXPECT_EQ(player->state(), State::stopped);
    EXPECT_TRUE(recorder->loops.empty());
}

TEST_F(AudioPlayerTest, volumeFollowsTheGammaCurveInTheMix)
{
    auto player = makePlayer(true, std::nullopt, std::nullopt);
    player->setVolume(0.5);
    EXPECT_EQ(player->volume(), 0.5);
    EXPECT_NEAR(player->outputGain(), std::pow(0.5, 1.6), 1e-6);
    player->play();
    mixer->render(800); // the first block glides from the old gain
    // The second block has the settled gain from its first sample: 0.5 to the power 1.6 is 0.3299,
    // so halving the volume leaves about a third of the amplitude.
    const auto steady = mixer->render(800);
    EXPECT_NEAR(peak(steady, 0, steady.size()) / toneAmplitude, 0.3299, 0.002);

    player->setVolumeGamma(2.0);
    // Changing the curve leaves the gain alone and changes the volume that is read back: 0.3299
    // under a gamma of 2 is its square root, about 0.574.
    EXPECT_NEAR(player->volume(), std::pow(std::pow(0.5, 1.6), 0.5), 1e-6) << "a new curve reads the gain anew";
    // Without a lower limit, -3 would square to a gain of 9 under this curve, and under a gamma of
    // 1.6 the power would not be a number at all.
    player->setVolume(-3.0);
    EXPECT_EQ(player->outputGain(), 0.0f) << "no negative or undefined gain reaches the mix";
}

TEST_F(AudioPlayerTest, aFadeDrivenFrameByFrameRisesSmoothly)
{
    auto player = makePlayer(true, std::nullopt, std::nullopt);
    player->setVolume(0.0);
    player->play();
    // Fifty frames a second over one second, as the engine sets the volume once per frame.
    std::vector<float> mixed;
    // Each new volume has to be spread over its block of 160 samples. The 440 Hz tone itself moves
    // by at most about 0.084 between samples at this rate, so the limit of 0.09 below leaves
    // hardly any room for a jump at a block's edge.
    for (int frame = 0; frame < 50; ++frame) {
        player->setVolume(double(frame + 1) / 50.0);
        const auto block = mixer->render(160);
        mixed.insert(mixed.end(), block.begin(), block.end());
    }
    double previous = -1.0;
    // Ten windows of 800 samples, five volume steps each. The first ends at volume 0.1, a gain of
    // about 0.025, which is why its level must stay under 0.01.
    for (size_t window = 0; window < 10; ++window) {
        const double level = rms(mixed, window * 800, (window + 1) * 800);
        EXPECT_GT(level, previous) << window;
        previous = level;
    }
    EXPECT_LT(rms(mixed, 0, 800), 0.01);
    EXPECT_NEAR(rms(mixed, 7840, 8000) / (toneAmplitude / std::sqrt(2.0)), 0.98, 0.05);
    // No step between neighbouring samples larger than the tone itself makes.
    for (size_t i = 1; i < mixed.size(); ++i)
        ASSERT_LT(std::fabs(mixed[i] - mixed[i - 1]), 0.09f) << i;
}

TEST_F(AudioPlayerTest, markersFireOnEveryPassUnlessSuppressed)
{
    std::vector<SVAudioMarker::Values> markers = {
        {0.3, true, std::nullopt}, {0.35, false, std::nullopt}, {0.4, true, QString("b")}};
    auto player = makePlayer(true, 0.25, 0.5, markers);
    player->setSuppressMarkersBeforeTime(0.35);
    player->play();
    mixer->render(2000); // one pass: 0.3 is suppressed, 0.4 fires and ends the suppression
    testsupport::drainMainQueue();
    EXPECT_EQ(recorder->markers, 1);
    EXPECT_EQ(player->suppressMarkersBeforeTime(), 0.0);
    // The second pass has no suppression left, so 0.3 and 0.4 both fire and the count goes from 1
    // to 3. The marker at 0.35 is stored as inactive and fires on neither pass.
    mixer->render(2000);
    testsupport::drainMainQueue();
    EXPECT_EQ(recorder->markers, 3);

    player->setAudioMarkers({});
    player->updateAudioMarkerObservers();
    mixer->render(2000);
    testsupport::drainMainQueue();
    EXPECT_EQ(recorder->markers, 3) << "no active marker, no observer";
}

TEST_F(AudioPlayerTest, ticksComeEveryIntervalOfPlayback)
{
    auto player = std::make_unique<SVAudioPlayer>(mixer);
    player->setDelegate(recorder);
    // Set before the file is loaded. 4000 frames are half a second, which makes five ticks of 0.1
    // s, and each tick also publishes one change to the subscriber.
    player->setUpdateUserInterfaceInterval(0.1);
    int published = 0;
    auto subscription = player->objectWillChange().sink([&] { ++published; });
    player->load(QUrl::fromLocalFile(tonePath), true);
    ASSERT_TRUE(testsupport::spinUntil([&] { return player->state() == State::readyToPlay; }));
    player->play();
    // Starts the count after play(), so that changes of state are not counted along with the
    // ticks.
    published = 0;
    mixer->render(4000);
    testsupport::drainMainQueue();
    EXPECT_EQ(recorder->ticks, 5);
    EXPECT_EQ(published, 5);
}

TEST_F(AudioPlayerTest, transportFollowsTheStateTable)
{
    auto player = makePlayer(false, 0.25, std::nullopt);
    player->pause();
    EXPECT_EQ(player->state(), State::readyToPlay) << "pause does nothing before playing";
    player->play();
    player->pause();
    EXPECT_EQ(player->state(), State::paused);
    player->pause();
    EXPECT_EQ(player->state(), State::playing) << "pause toggles";
    player->play();
    EXPECT_EQ(player->state(), State::playing) << "play while playing is refused, not fatal";

    // Moves the position away from the in point, so that the play after the stop has somewhere to
    // seek back from.
    mixer->render(800);
    player->stop();
    EXPECT_EQ(player->state(), State::stopped);
    player->pause();
    EXPECT_EQ(player->state(), State::stopped);
    recorder->events.clear();
    // From stopped, play seeks back to the in point and ends up playing.
    player->play();
    EXPECT_EQ(player->state(), State::playing);
    // The seek reports only did, for seeking and for ready, while the start that follows reports
    // both will and did. Code that waits for a will before a seek would wait in vain.
    const std::vector<std::string> expected = {"did seeking", "did readyToPlay", "will playing", "did playing"};
    EXPECT_EQ(recorder->events, expected);
    const auto mixed = mixer->render(100);
    // The in point of 0.25 s is file frame 2000, so sample 50 of the block is frame 2050.
    EXPECT_NEAR(mixed[50], enginefixtures::toneSample(2050), 1e-6);
}

// The one-step pause and resume act only from the state they name, whatever the player was brought to.
TEST_F(AudioPlayerTest, conditionalPauseAndResumeActOnlyFromTheirState)
{
    enum class Op { pauseIfPlaying, resumeIfPaused };
    // One row brings a fresh, ready player to a state, applies one call and names the expected
    // result. "acts" is the call's return value, and also decides whether events may appear.
    struct Case {
        const char *label;
        std::function<void(SVAudioPlayer &)> bringTo;
        Op op;
        bool acts;
        State after;
    };
    const auto playing = [](SVAudioPlayer &player) { player.play(); };
    const auto paused = [](SVAudioPlayer &player) {
        player.play();
        player.pause();
    };
    const auto stopped = [](SVAudioPlayer &player) {
        player.play();
        player.stop();
    };
    const auto ready = [](SVAudioPlayer &) {};
    const Case cases[] = {
        {"playing is paused", playing, Op::pauseIfPlaying, true, State::paused},
        {"paused stays paused", paused, Op::pauseIfPlaying, false, State::paused},
        {"stopped stays stopped", stopped, Op::pauseIfPlaying, false, State::stopped},
        {"ready stays ready", ready, Op::pauseIfPlaying, false, State::readyToPlay},
        {"paused resumes", paused, Op::resumeIfPaused, true, State::playing},
        {"playing goes on", playing, Op::resumeIfPaused, false, State::playing},
        {"stopped is not restarted", stopped, Op::resumeIfPaused, false, State::stopped},
        {"ready is not started", ready, Op::resumeIfPaused, false, State::readyToPlay},
    };
    for (const Case &c : cases) {
        // A new player for each row. The one before is destroyed at the end of its pass; left
        // playing, it would sound in this row's block and spoil the check for silence.
        auto player = makePlayer(false, std::nullopt, std::nullopt);
        c.bringTo(*player);
        // The calls that brought the player to its state have logged events of their own, which
        // must not count for the call under test.
        recorder->events.clear();
        const bool acted = c.op == Op::pauseIfPlaying ? player->pauseIfPlaying() : player->resumeIfPaused();
        EXPECT_EQ(acted, c.acts) << c.label;
        EXPECT_EQ(player->state(), c.after) << c.label;
        EXPECT_EQ(recorder->events.size(), c.acts ? 2u : 0u) << c.label << ": will and did, or nothing";
        const bool sounds = peak(mixer->render(400), 0, 400) > 0.0f;
        EXPECT_EQ(sounds, c.after == State::playing) << c.label << ": the mix follows the state";
    }
}

// The settings of a load are written on the loading thread and read on others: every read sees one whole
// load's values, and the player ends with the last load's.
TEST_F(AudioPlayerTest, settingsWrittenByTheLoaderReadWholeElsewhere)
{
    const QString other = QDir(testsupport::temporaryFolder()).filePath("other.wav");
    mediafixtures::writeTone(other, 0.5);
    const QUrl urls[] = {QUrl::fromLocalFile(tonePath), QUrl::fromLocalFile(other)};
    SVAudioPlayer player(mixer);
    std::atomic<bool> done{false};
    // Alternates two complete sets. Even rounds load the long tone without looping, 0.2 to 0.3 s
    // and one marker; odd rounds load the short one looping, 0.1 to 0.4 s and two markers. Every
    // number differs between the sets, so a mixture of them at the end would show.
    std::thread loader([&] {
        for (int i = 0; i < 200; ++i) {
            const bool odd = i % 2 == 1;
            std::vector<SVAudioMarker::Values> markers(size_t(odd ? 2 : 1), SVAudioMarker::Values{0.1, true, {}});
            player.load(urls[odd ? 1 : 0], odd, odd ? 0.1 : 0.2, odd ? 0.4 : 0.3, std::move(markers));
        }
        done = true;
    });
    int torn = 0;
    // Each getter is judged by itself, because the loader may move on between two calls; only a
    // value that neither set contains counts as torn. An empty value is accepted, since the first
    // load may not have begun. The last two getters are called just to read while the loader
    // writes.
    while (!done) {
        const std::optional<QUrl> url = player.url();
        const std::optional<double> in = player.inPoint();
        const std::optional<double> out = player.outPoint();
        if ((url && *url != urls[0] && *url != urls[1]) || (in && *in != 0.1 && *in != 0.2) ||
            (out && *out != 0.3 && *out != 0.4) || player.audioMarkers().size() > 2u)
            ++torn;
        (void)player.loops();
        (void)player.effectiveOutPoint();
    }
    // The last round is 199, an odd one, so the short file's set must remain. A load on a thread
    // other than the main one has opened its file when it returns, so the duration can be read
    // without waiting.
    loader.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(player.url(), urls[1]);
    EXPECT_EQ(player.inPoint(), 0.1);
    EXPECT_EQ(player.outPoint(), 0.4);
    EXPECT_TRUE(player.loops());
    EXPECT_EQ(player.audioMarkers().size(), 2u);
    EXPECT_DOUBLE_EQ(player.duration(), 0.5);
}

TEST_F(AudioPlayerTest, seekingKeepsOrRestoresTheState)
{
    auto player = makePlayer(false, std::nullopt, std::nullopt);
    // A seek to the present position must be no seek at all, or the delegate would hear of state
    // changes that nothing caused.
    player->setCurrentTime(0.0);
    EXPECT_TRUE(recorder->events.empty()) << "the position it is at already";

    struct Case {
        std::function<void(SVAudioPlayer &)> prepare;
        State expected;
    };
    // The rows share one player and build on each other: pause() in the third row pauses only
    // because the second left the player playing, so the order matters. A seek keeps the states
    // ready, playing and paused, but takes a stopped player to ready.
    const Case cases[] = {
        {[](SVAudioPlayer &) {}, State::readyToPlay},
        {[](SVAudioPlayer &p) { p.play(); }, State::playing},
        {[](SVAudioPlayer &p) { p.pause(); }, State::paused},
        {[](SVAudioPlayer &p) { p.stop(); }, State::readyToPlay},
    };
    double position = 0.1;
    for (const Case &c : cases) {
        c.prepare(*player);
        player->setCurrentTime(position);
        EXPECT_EQ(player->state(), c.expected);
        EXPECT_NEAR(player->currentTime(), position, 1e-9);
        position += 0.1;
    }
}

TEST_F(AudioPlayerTest, positionAndPlayRequestedBeforeTheFileIsReady)
{
    auto player = std::make_unique<SVAudioPlayer>(mixer);
    player->setDelegate(recorder);
    player->load(QUrl::fromLocalFile(tonePath), false, 0.1);
    // The states below exist only while the file is still being opened, so nothing between load()
    // and the wait may drain the main queue.
    ASSERT_EQ(player->state(), State::initializing) << "the main thread does not wait for the file";
    player->setCurrentTime(0.5);
    // Before the file is ready, play() records a request and changes the state. The player then
    // starts by itself once the file is open, with no second call.
    player->play();
    EXPECT_EQ(player->state(), State::requestedToPlay);
    player->setCurrentTime(0.7);
    ASSERT_TRUE(testsupport::spinUntil([&] { return player->state() == State::playing; }));
    // The in point given to load() was 0.1 s, but the position set afterwards takes precedence:
    // 0.5 s is file frame 4000, so sample 10 is frame 4010.
    const auto mixed = mixer->render(100);
    EXPECT_NEAR(mixed[10], enginefixtures::toneSample(4010), 1e-6) << "starts at the remembered position";
}

TEST_F(AudioPlayerTest, loadingOffTheMainThreadIsReadyAtOnce)
{
    std::unique_ptr<SVAudioPlayer> player;
    // On a background thread the constructor opens the file before it returns. The state is
    // therefore checked straight after the join, without the wait that a load from the main thread
    // needs.
    std::thread thread([&] {
        player =
            std::make_unique<SVAudioPlayer>(QUrl::fromLocalFile(tonePath), false, std::nullopt, std::nullopt,
                                            std::vector<SVAudioMarker::Values>(), std::weak_ptr<Recorder>(), mixer);
    });
    thread.join();
    EXPECT_EQ(player->state(), State::readyToPlay);
    EXPECT_DOUBLE_EQ(player->duration(), 1.0);
}

TEST_F(AudioPlayerTest, unloadAndReloadBeforeTheFileOpensKeepOnlyTheNewestFile)
{
    const QString shorter = QDir(testsupport::temporaryFolder()).filePath("short.wav");
    mediafixtures::writeTone(shorter, 0.5);
    auto player = std::make_unique<SVAudioPlayer>(mixer);
    player->load(QUrl::fromLocalFile(tonePath));
    // Comes while the first file may still be opening. Whatever that opening yields later belongs
    // to a load that has been given up, and must not touch the player.
    player->unload();
    EXPECT_EQ(player->state(), State::stopped);
    EXPECT_FALSE(player->url());
    player->load(QUrl::fromLocalFile(shorter));
    ASSERT_TRUE(testsupport::spinUntil([&] { return player->state() == State::readyToPlay; }));
    // Gives a late result of the first load the chance to arrive before the checks. If it were
    // accepted, the duration would be 1.0 instead of 0.5 and the address would be the old one.
    testsupport::drainMainQueue();
    EXPECT_DOUBLE_EQ(player->duration(), 0.5);
    EXPECT_EQ(player->url(), QUrl::fromLocalFile(shorter));
}

TEST_F(AudioPlayerTest, aPositionSetWhileUnloadedIsWhereTheNextLoadStarts)
{
    auto player = makePlayer(false, std::nullopt, std::nullopt);
    player->play();
    // Leaves the player 0.1 s into the file, so neither the old position nor the start of the file
    // is the 0.5 s asked for below.
    mixer->render(800);
    player->unload();
    recorder->events.clear();
    // Nothing is in the mix to seek: the position waits for the next file instead of pretending to be ready.
    player->setCurrentTime(0.5);
    EXPECT_EQ(player->state(), State::stopped);
    EXPECT_TRUE(recorder->events.empty());
    player->load(QUrl::fromLocalFile(tonePath));
    ASSERT_TRUE(testsupport::spinUntil([&] { return player->state() == State::readyToPlay; }));
    player->play();
    EXPECT_NEAR(mixer->render(100)[10], enginefixtures::toneSample(4010), 1e-6);
    // Used once: a later load starts at the in point again.
    player->unload();
    player->load(QUrl::fromLocalFile(tonePath));
    ASSERT_TRUE(testsupport::spinUntil([&] { return player->state() == State::readyToPlay; }));
    EXPECT_NEAR(player->currentTime(), 0.0, 1e-9);
}

TEST_F(AudioPlayerTest, filesThatCannotPlay)
{
    const QString folder = testsupport::temporaryFolder();
    // A file that is missing is noticed in the constructor, which throws. A file that exists but
    // holds no sound is not: that constructor succeeds, and the failure reaches the delegate
    // later.
    EXPECT_THROW(
        SVAudioPlayer(QUrl::fromLocalFile(folder + "/missing.wav"), false, std::nullopt, std::nullopt, {}, {}, mixer),
        SVEngineError);
    const QString garbage = folder + "/garbage.wav";
    mediafixtures::writeFile(garbage, "RIFF but nothing of a sound");
    SVAudioPlayer player(QUrl::fromLocalFile(garbage), false, std::nullopt, std::nullopt, {}, recorder, mixer);
    // The request to play is made before the failure is known. It stays standing afterwards, so
    // the state alone does not tell that loading failed; loadError() does.
    player.play();
    EXPECT_TRUE(testsupport::spinUntil([&] { return recorder->failures == 1; }))
        << "the delegate hears of it, so that no one waits for the sound";
    EXPECT_EQ(player.state(), State::requestedToPlay) << "loading failed, nothing else changed";
    EXPECT_TRUE(player.loadError());
    mixer->render(800);

    // Off the main thread the failure is known before load() returns.
    std::unique_ptr<SVAudioPlayer> background;
    std::thread thread([&] {
        background = std::make_unique<SVAudioPlayer>(QUrl::fromLocalFile(garbage), false, std::nullopt, std::nullopt,
                                                     std::vector<SVAudioMarker::Values>(), recorder, mixer);
    });
    thread.join();
    // Can be read straight after the join: the delegate was told on the way through the load, and
    // the join orders that write before this read.
    EXPECT_EQ(recorder->failures, 2);
    EXPECT_TRUE(background->loadError());
    background->load(QUrl::fromLocalFile(tonePath));
    EXPECT_FALSE(background->loadError()) << "a new load starts afresh";
}

TEST_F(AudioPlayerTest, destructionStopsWithoutPublishing)
{
    auto player = makePlayer(false, std::nullopt, std::nullopt);
    int published = 0;
    // Subscribers must hear nothing from the destructor, when the object they would turn to is
    // already going away. The delegate still gets its will and did, in that order.
    auto subscription = player->objectWillChange().sink([&] { ++published; });
    player->play();
    published = 0;
    recorder->events.clear();
    player.reset();
    testsupport::drainMainQueue();
    EXPECT_EQ(published, 0);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"will stopped", "did stopped"}));
    // The mixer outlives the player, so it must have let go of the player's sound by now; this
    // render would otherwise reach into a destroyed object.
    mixer->render(800);
}

TEST_F(AudioPlayerTest, playsThroughADeviceRateMixer)
{
    auto stereo = std::make_shared<SVAudioMixer>(48000, 2);
    SVAudioPlayer player(QUrl::fromLocalFile(tonePath), false, std::nullopt, std::nullopt, {}, {}, stereo);
    ASSERT_TRUE(testsupport::spinUntil([&] { return player.state() == State::readyToPlay; }));
    player.play();
    const auto mixed = stereo->render(48000 + 4800);
    double left = 0.0, right = 0.0;
    // Looks at 38400 frames from the middle of the tone and leaves out a tenth of a second at
    // either end, where starting and ending could colour the level. Left is the even sample of
    // each frame, right the odd one.
    for (size_t frame = 4800; frame < 43200; ++frame) {
        left += double(mixed[frame * 2]) * mixed[frame * 2];
        right += double(mixed[frame * 2 + 1]) * mixed[frame * 2 + 1];
    }
    EXPECT_NEAR(left, right, left * 1e-6) << "mono reaches both channels alike";
    EXPECT_GT(std::sqrt(left / 38400), 0.1);
    // The second of sound fills 48000 frames; the check starts 100 frames later to let the rate
    // conversion run out. The sample time counts frames, not samples: 52800, although the block
    // holds twice as many floats.
    EXPECT_LT(peak(mixed, 48100 * 2, mixed.size()), 1e-3f) << "silence after the end of the file";
    EXPECT_EQ(stereo->sampleTime(), 52800);
}

TEST_F(AudioPlayerTest, loopThroughAResamplingMixerLeavesNoGap)
{
    // At 48 kHz a pass of 0.25 s takes 12000 frames, so the rendered second has four passes. The
    // range holds 110 whole periods of the tone, so its end joins its beginning smoothly, and a
    // step larger than the tone's own can only come from the wrap.
    auto stereo = std::make_shared<SVAudioMixer>(48000, 2);
    SVAudioPlayer player(QUrl::fromLocalFile(tonePath), true, 0.25, 0.5, {}, {}, stereo);
    ASSERT_TRUE(testsupport::spinUntil([&] { return player.state() == State::readyToPlay; }));
    player.play();
    const auto mixed = stereo->render(48000);
    // The steepest step a 440 Hz tone of this level takes between two frames at 48 kHz.
    const float steepest = toneAmplitude * float(2.0 * M_PI * 440.0 / 48000.0);
    for (size_t frame = 1; frame < 48000; ++frame)
        ASSERT_LT(std::fabs(mixed[frame * 2] - mixed[frame * 2 - 2]), steepest * 1.1f) << frame;
    // Frame 12000 is sample 24000 of the stereo block, so this listens from 100 frames before each
    // of the three wraps to 100 frames after it. Limiting the steps alone would let a soft fall
    // into silence pass.
    for (size_t loop = 1; loop < 4; ++loop)
        EXPECT_GT(peak(mixed, loop * 24000 - 200, loop * 24000 + 200), 0.1f) << "sound across loop " << loop;
}

TEST_F(AudioPlayerTest, outPointMovesTheEndAtOnceButNoneLeavesIt)
{
    auto player = makePlayer(false, std::nullopt, 0.5);
    player->play();
    // Removing the out point while playing does not lengthen the pass under way, which still ends
    // at frame 4000. The setting itself changes at once: the effective out point already reads
    // 1.0, the end of the file.
    player->setOutPoint(std::nullopt);
    auto mixed = mixer->render(8000);
    EXPECT_EQ(peak(mixed, 4000, 8000), 0.0f) << "the end stays at 0.5 s";
    EXPECT_EQ(player->effectiveOutPoint(), 1.0);

    testsupport::drainMainQueue();
    // The next play() has to start from stopped, where it seeks back to the beginning; while
    // playing it would be refused. The new out point of 0.25 s then ends the sound at frame 2000.
    ASSERT_EQ(player->state(), State::stopped);
    player->setOutPoint(0.25);
    player->play();
    mixed = mixer->render(8000);
    EXPECT_GT(peak(mixed, 0, 1900), 0.2f);
    EXPECT_EQ(peak(mixed, 2000, 8000), 0.0f);
}

TEST(AudioPlayerMasterVolumeTest, changesOnASquareRootScale)
{
    struct Case {
        double from, delta, to;
    };
    // The change is added to the square root of the volume, and the sum is limited to 0 to 1
    // before it is squared. From 0.25: 0.5 + 0.1 = 0.6, squared 0.36. From 0.01: 0.1 - 0.5 falls
    // below zero and gives 0.
    const Case cases[] = {{0.25, 0.1, 0.36}, {1.0, 0.1, 1.0}, {0.01, -0.5, 0.0}, {0.0, 0.5, 0.25}};
    for (const Case &c : cases) {
        SVAudioPlayer::setMasterVolume(c.from);
        SVAudioPlayer::changeMasterVolume(c.delta);
        EXPECT_NEAR(SVAudioPlayer::masterVolume(), c.to, 1e-12) << c.from << " + " << c.delta;
    }
    // The master volume belongs to no single player but lives in the preferences. Removing it
    // brings the default back and keeps the last case from carrying over into other tests.
    platform::prefs().removeObject("masterVolume");
    EXPECT_EQ(SVAudioPlayer::masterVolume(), 1.0) << "registered default";
}

// Pins 0 and 7 as the ends of the valid numbers; anything outside gives no state instead of a
// wrong one. The order of the states counts as well, with seeking below ready.
TEST(AudioPlayerStateTest, rawValues)
{
    EXPECT_EQ(audioPlayerStateFromRaw(0), State::initializing);
    EXPECT_EQ(audioPlayerStateFromRaw(7), State::stopped);
    EXPECT_FALSE(audioPlayerStateFromRaw(8));
    EXPECT_FALSE(audioPlayerStateFromRaw(-1));
    EXPECT_LT(State::seeking, State::readyToPlay);
}

} // namespace

namespace {

// The shared mixer plays by itself, through a device or the silent output at a device's pace.
TEST(SharedMixerTest, playbackAdvancesWithoutAnyonePulling)
{
    const QString path = QDir(testsupport::temporaryFolder()).filePath("tone.wav");
    mediafixtures::writeTone(path, 1.0);
    // No mixer is given, so the player joins the shared one. It loops so that the tone cannot run
    // out while the test waits, and is set to volume 0 to stay inaudible on a machine with a real
    // device.
    SVAudioPlayer player(QUrl::fromLocalFile(path), true, std::nullopt, std::nullopt, {});
    player.setVolume(0.0);
    player.play();
    EXPECT_TRUE(
        testsupport::spinUntil([&] { return player.state() == State::playing && player.currentTime() > 0.05; }));
    EXPECT_GT(SVAudioMixer::shared()->sampleTime(), 0);
}

} // namespace

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Blocks mixed as a sound device pulls them: heard a queue's length after they are mixed.
class HeardAudioPlayerTest : public AudioPlayerTest {
protected:
    // Mixes a block now and tells the mixer when its first frame will be heard. A moment in the
    // future stands for the device's queue. The buffer has one float per frame, which fits only
    // the fixture's mono mixer.
    std::vector<float> renderHeardAt(int frames, Clock::time_point heardAt)
    {
        std::vector<float> block(static_cast<size_t>(frames));
        mixer->render(block.data(), frames, heardAt);
        return block;
    }
};

// The position shown is the one heard: while the mixed block waits in the device's queue it stays where
// playback began, then it runs with what is heard, and the mixer's clock counts the same.
TEST_F(HeardAudioPlayerTest, thePositionFollowsWhatIsHeardNotWhatIsMixed)
{
    auto player = makePlayer(false, std::nullopt, std::nullopt);
    player->play();
    const Clock::time_point heardAt = Clock::now() + 300ms;
    renderHeardAt(4000, heardAt); // half a second
    EXPECT_NEAR(player->currentTime(), 0.0, 1e-9) << "nothing of it is heard yet";
    EXPECT_EQ(mixer->sampleTime(), 0);
    // Half of the block has been heard by now, 2000 of its 4000 frames. The tolerance of 0.04 s
    // allows for a thread that wakes late.
    std::this_thread::sleep_until(heardAt + 250ms);
    EXPECT_NEAR(player->currentTime(), 0.25, 0.04);
    EXPECT_NEAR(double(mixer->sampleTime()) / 8000, 0.25, 0.04);
    // The block ended 100 ms ago and no other was mixed, so position and clock must stop at its
    // end instead of running on with the wall clock.
    std::this_thread::sleep_until(heardAt + 600ms);
    EXPECT_NEAR(player->currentTime(), 0.5, 1e-9) << "the whole block is heard";
    EXPECT_EQ(mixer->sampleTime(), 4000);
}

// A marker is reported when the listener hears it, not when it is mixed; a stop drops the news of what
// was still in the device's queue, and so does a seek.
TEST_F(HeardAudioPlayerTest, aMarkerIsReportedWhenItIsHeard)
{
    auto player = makePlayer(false, std::nullopt, std::nullopt, {SVAudioMarker::Values{0.1, true, std::nullopt}});
    player->play();
    const Clock::time_point mixedAt = Clock::now();
    const Clock::time_point heardAt = mixedAt + 300ms;
    renderHeardAt(4000, heardAt);
    // The whole block is mixed, marker included, so news sent at mixing time would arrive in this
    // drain.
    testsupport::drainMainQueue();
    EXPECT_EQ(recorder->markers, 0) << "reported before it is heard";
    ASSERT_TRUE(testsupport::spinUntil([&] { return recorder->markers == 1; }, 5s));
    // The marker is due 100 ms after the block's first frame is heard. Being early by up to 15 ms
    // is tolerated; being late is limited only by the wait above.
    EXPECT_GE(Clock::now() - heardAt, 100ms - 15ms) << "the marker lies 0.1 s into the heard block";

    for (const bool bySeek : {false, true}) {
        auto again = makePlayer(false, std::nullopt, std::nullopt, {SVAudioMarker::Values{0.1, true, std::nullopt}});
        recorder->markers = 0;
        again->play();
        renderHeardAt(4000, Clock::now() + 200ms);
        // Either call comes at once, while the block still waits in the queue and its marker is
        // about 0.3 s away. The seek goes to 0.6 s, past the marker at 0.1 s, so playing on from
        // there cannot fire it rightfully.
        if (bySeek)
            again->setCurrentTime(0.6);
        else
            again->stop();
        // Longer than the 300 ms after which the marker would have been heard, so news that was
        // not dropped would have come by now.
        std::this_thread::sleep_for(500ms);
        testsupport::drainMainQueue();
        EXPECT_EQ(recorder->markers, 0) << (bySeek ? "after a seek" : "after a stop");
    }
}

// A player kept in step with a picture moves to where the picture is when it is further off than the
// tolerance, and leaves everything else alone.
TEST_F(HeardAudioPlayerTest, anAlignedPlayerSkipsWhatTheQueueWouldMakeLate)
{
    struct Case {
        const char *what;
        bool loops;
        double startAt;
        double alignTo;     // the file time asked for …
        double heardBefore; // … heard this long before the block's first frame
        int64_t firstFrame; // the file frame the block then starts with
    };
    // The position due at the block's first frame is alignTo plus heardBefore. In the first row
    // that is 0.2 s, frame 1600; in the last, 0.3 - 0.1 gives the same. 0.9 + 0.2 = 1.1 s lies
    // past the range: without looping the player stays, with looping it wraps to 0.1 s, frame 800.
    // An offset of 30 s is taken for a different clock and ignored.
    const Case cases[] = {
        {"a start a queue late skips the queue", false, 0.0, 0.0, 0.2, 1600},
        {"in step it stays", false, 0.5, 0.5, 0.0, 4000},
        {"within the tolerance it stays", false, 0.0, 0.0, 0.01, 0},
        {"a clock far from the steady one says nothing", false, 0.0, 0.0, 30.0, 0},
        {"past the end of the range it stays", false, 0.0, 0.9, 0.2, 0},
        {"a loop wraps into its range", true, 0.0, 0.9, 0.2, 800},
        {"ahead of the picture it goes back", false, 0.5, 0.3, -0.1, 1600},
    };
    for (const Case &c : cases) {
        auto player = makePlayer(c.loops, std::nullopt, 1.0);
        player->setCurrentTime(c.startAt);
        player->play();
        const Clock::time_point heardAt = Clock::now() + 100ms;
        // Names the moment at which the file time is heard, which lies before the block for a
        // positive heardBefore and after its first frame for a negative one.
        player->alignTo(c.alignTo, heardAt - std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(c.heardBefore)));
        const auto block = renderHeardAt(80, heardAt);
        for (int64_t i = 0; i < 80; ++i)
            ASSERT_NEAR(block[size_t(i)], enginefixtures::toneSample(c.firstFrame + i), 1e-6) << c.what;
        player->stop();
    }
}

// A start known ahead is mixed silent up to its moment and begins at its frame, from its first sample,
// whatever alignment comes meanwhile; one whose moment is past sounds at once. (Blocks of 10 ms at 8 kHz.)
TEST_F(HeardAudioPlayerTest, aStartHandedOnAheadBeginsAtItsFrame)
{
    struct Case {
        const char *what;
        std::chrono::milliseconds startAfterBlock; // the start's moment, after the block's first frame is heard
        bool alignedMeanwhile;
        int firstSounding; // the block's first frame that sounds; 80: none
    };
    // At 8 frames a millisecond, a start 5 ms into the block falls on frame 40. One 20 ms on lies
    // beyond the block's 10 ms, hence 80. A moment already past begins at the block's first frame.
    const Case cases[] = {
        {"within the block: from its frame", 5ms, false, 40},
        {"an alignment meanwhile changes nothing", 5ms, true, 40},
        {"after the block: the block is silent", 20ms, false, 80},
        {"past: at once", -5ms, false, 0},
    };
    for (const Case &c : cases) {
        auto player = makePlayer(false, std::nullopt, std::nullopt);
        const Clock::time_point blockHeardAt = Clock::now() + 100ms;
        ASSERT_TRUE(player->playAt(0.0, blockHeardAt + c.startAfterBlock)) << c.what;
        // The state turns to playing as soon as the start is handed over, even when the first
        // sound is still some blocks away.
        EXPECT_EQ(player->state(), State::playing) << c.what;
        // Asks for file time 0.5 s at the block's first frame, far from where the player will
        // begin. If it were followed, the start would lose its place or its first samples.
        if (c.alignedMeanwhile)
            player->alignTo(0.5, blockHeardAt);
        const auto block = renderHeardAt(80, blockHeardAt);
        for (int i = 0; i < 80; ++i) {
            // The file is counted from its first frame wherever the sound begins, also for a start
            // whose moment has passed: nothing is skipped to catch up.
            const double expected = i < c.firstSounding ? 0.0 : enginefixtures::toneSample(i - c.firstSounding);
            ASSERT_NEAR(block[size_t(i)], expected, 1e-6) << c.what << ", frame " << i;
        }
        if (c.firstSounding == 80) {
            // The block that begins at the start's moment sounds from its first frame on.
            const auto next = renderHeardAt(80, blockHeardAt + c.startAfterBlock);
            for (int i = 0; i < 80; ++i)
                ASSERT_NEAR(next[size_t(i)], enginefixtures::toneSample(i), 1e-6)
                    << c.what << ", next block, frame " << i;
        }
        player->stop();
    }
}

// Once it has played a while, a player moves only when alignments in a row find it off by more than about a
// frame: a frame held up, or the stage's delay to the screen wandering a little, is not followed with a skip.
// (The tone repeats every 200 frames, so the offsets are no multiple of that.)
TEST_F(HeardAudioPlayerTest, aPlayerInStepFollowsNoFrameHeldUp)
{
    struct Case {
        const char *what;
        int64_t off; // frames ahead of where the player is, asked for …
        int times;   // … by this many alignments in a row
        bool moves;
    };
    // 212 frames are 26.5 ms, too little to follow however often it is asked for. 732 frames are
    // 91.5 ms, enough to follow, but only once as many alignments in a row as the player requires
    // have said so.
    const Case cases[] = {
        {"a little off, however often", 212, 6, false},
        {"far off once", 732, 1, false},
        {"far off twice", 732, 2, false},
        {"far off three times in a row", 732, platform::AudioFilePlayer::alignmentsToMove, true},
    };
    for (const Case &c : cases) {
        auto player = makePlayer(false, std::nullopt, std::nullopt);
        player->play();
        Clock::time_point heardAt = Clock::now() + 100ms;
        // Agrees with where the player starts, so it moves nothing, and the settling time then
        // passes in step.
        player->alignTo(0.0, heardAt);
        const auto settling = int64_t(platform::AudioFilePlayer::settlingTime * 8000);
        renderHeardAt(int(settling), heardAt);
        // Eight frames last a millisecond. The time heard has to advance exactly as far as the
        // frames rendered, or the next alignment would carry an offset beyond the one in the
        // table.
        heardAt += std::chrono::milliseconds(settling / 8);
        int64_t next = settling;
        std::vector<float> block;
        for (int i = 0; i < c.times; ++i) {
            // "next" is the file frame the coming block starts with if the player does not move,
            // so the request is off by exactly the row's number of frames.
            player->alignTo(double(next + c.off) / 8000, heardAt);
            block = renderHeardAt(80, heardAt);
            heardAt += 10ms;
            next += 80;
        }
        // "next" already points past the last block, so going back 80 gives its first frame. Only
        // that block is compared: in the moving row it is the last alignment that completes the
        // run, and the skip shows there in full.
        const int64_t first = next - 80 + (c.moves ? c.off : 0);
        for (int64_t i = 0; i < 80; ++i)
            ASSERT_NEAR(block[size_t(i)], enginefixtures::toneSample(first + i), 1e-6) << c.what << ", frame " << i;
        player->stop();
    }
}

} // namespace
