/*
 * Feeds known frames, tones and broken files to the waveform code and checks what comes out. The
 * first tests drive the reduction and the moving average directly, with no file. The buffer tests
 * load a file from a temporary folder at a chosen rate, and a listener records the delegate calls
 * so that they can be compared with the completion. The cache is one object shared by the whole
 * process, so each buffer test begins by purging it.
 */
#include "EngineFixtures.h"
#include "engine/SVAudioWaveformBuffer.h"
#include "engine/SVAudioWaveformBufferCache.h"
#include "engine/SVAudioWaveformReduction.h"
#include "engine/SVCircularBuffer.h"
#include "platform/media/MediaFixtures.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Slice ends are multiples of the ratio rounded to the nearest frame, not a fixed length added up.
// At 48000 / 44 = 1090.91 the first slice ends at 1091 and the sixth at 6545, since 6 x 1090.91 is
// 6545.45; six slices of 1091 would need 6546 frames. Frames after the last full slice give no
// sample: 441220 frames at 441 leave 220 over. A ratio below one acts as one.
TEST(WaveformReductionTest, cumulativeBoundariesAndDroppedRest)
{
    struct Case {
        double ratio;
        size_t frames;
        size_t samples;
    };
    const Case cases[] = {
        {441.0, 441220, 1000},
        {48000.0 / 44.0, 1090, 0},
        {48000.0 / 44.0, 1091, 1},
        {48000.0 / 44.0, 2181, 1},
        {48000.0 / 44.0, 2182, 2},
        {48000.0 / 44.0, 5455, 5},
        {48000.0 / 44.0, 6544, 5},
        {48000.0 / 44.0, 6545, 6},
        {1.0, 7, 7},
        {0.25, 7, 7},
    };
    for (const Case &c : cases) {
        SVAudioWaveformReduction reduction(c.ratio);
        const std::vector<int8_t> silence(c.frames, 0);
        reduction.push(silence.data(), silence.size());
        EXPECT_EQ(reduction.minimums().size(), c.samples) << c.ratio << " x " << c.frames;
        EXPECT_EQ(reduction.maximums().size(), c.samples);
        EXPECT_EQ(reduction.maxAmplitude(), 0);
    }
}

TEST(WaveformReductionTest, extremesPerSliceWithMinus128AsMinus127)
{
    // The slices are 5 -3 7, then -128 0 12, then 0 0 0; the final 100 fills no slice. With -128
    // taken as -127, its magnitude still fits in int8_t. The first push stops one frame into the
    // second slice, so the running extremes have to survive between calls.
    SVAudioWaveformReduction reduction(3.0);
    const int8_t frames[] = {5, -3, 7, -128, 0, 12, 0, 0, 0, 100};
    reduction.push(frames, 4);
    reduction.push(frames + 4, 6); // slices do not care how the frames arrive
    EXPECT_EQ(reduction.minimums(), (std::vector<int8_t>{-3, -127, 0}));
    EXPECT_EQ(reduction.maximums(), (std::vector<int8_t>{7, 12, 0}));
    EXPECT_EQ(reduction.maxAmplitude(), 127);
}

TEST(CircularBufferTest, roundedMovingAverage)
{
    // A size of zero is raised to one, which keeps the divisor of the average above zero.
    SVCircularBuffer empty(0);
    EXPECT_EQ(empty.count, 1);
    SVCircularBuffer four(4);
    four.push(8);
    // The sum is divided by the size, not by the number of values pushed so far: 8 / 4 = 2.
    EXPECT_EQ(four.average(), 2);
    SVCircularBuffer two(2);
    two.push(1);
    two.push(2);
    EXPECT_EQ(two.average(), 2);
    two.push(5); // overwrites the 1
    // The sum is now 2 + 5. The third push went to slot 0, so the next one goes to slot 1. Halves
    // round up: 3.5 gives 4, as 1.5 gave 2 above.
    EXPECT_EQ(two.sum, 7);
    EXPECT_EQ(two.index, 1);
    EXPECT_EQ(two.average(), 4);
}

// The two didLoad overloads differ in their last argument, a rate or an error, and each fills its
// own list. A test can check that the expected call came and that the other did not.
class Listener : public SVAudioWaveformBufferDelegate {
public:
    void willLoadAudioWaveformBuffer(SVAudioWaveformBuffer &) override { ++willLoad; }
    void didLoadAudioWaveformBuffer(SVAudioWaveformBuffer &, double rate) override { loadedRates.push_back(rate); }
    void didLoadAudioWaveformBuffer(SVAudioWaveformBuffer &, const SVEngineError &error) override
    {
        errors.push_back(error.code());
    }
    int willLoad = 0;
    std::vector<double> loadedRates;
    std::vector<SVEngineError::Code> errors;
};

class WaveformBufferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SVAudioWaveformBufferCache::shared().purge();
        folder = testsupport::temporaryFolder();
    }
    QString file(const char *name) const { return QDir(folder).filePath(name); }

    // Loads and waits for the completion; answers its error.
    std::optional<SVEngineError> loadAndWait(SVAudioWaveformBuffer &buffer, double rate)
    {
        // An empty result means success, so tests expect false for a good load. The completion may
        // run inside load(), as on a cache hit, or later; waiting on the flag covers both.
        bool done = false;
        std::optional<SVEngineError> result;
        buffer.load(rate, [&](const std::optional<SVEngineError> &error) {
            done = true;
            result = error;
        });
        EXPECT_TRUE(testsupport::spinUntil([&] { return done; }));
        return result;
    }

    QString folder;
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(WaveformBufferTest, bucketsOfTheTone)
{
    const QString path = file("tone.wav");
    mediafixtures::writeTone(path, 1.0);
    auto buffer = std::make_shared<SVAudioWaveformBuffer>(QUrl::fromLocalFile(path), listener);
    int published = 0;
    auto subscription = buffer->objectWillChange().sink([&] { ++published; });
    EXPECT_FALSE(loadAndWait(*buffer, 100.0));
    EXPECT_EQ(buffer->sampleCount(), 100);
    EXPECT_EQ(buffer->sampleRate(), 100.0);
    ASSERT_EQ(buffer->sampleMinimumBuffer().size(), 100u);
    ASSERT_EQ(buffer->sampleMaximumBuffer().size(), 100u);
    // Amplitude 8000 of 32768 is 31.25 in eight bits; every 10 ms slice holds several whole periods.
    for (size_t i = 0; i < 100; ++i) {
        EXPECT_GE(buffer->sampleMaximumBuffer()[i], 30) << i;
        EXPECT_LE(buffer->sampleMaximumBuffer()[i], 31) << i;
        EXPECT_GE(buffer->sampleMinimumBuffer()[i], -32) << i;
        EXPECT_LE(buffer->sampleMinimumBuffer()[i], -31) << i;
    }
    // The maxima stop at 31, so the 32 comes from the negative side, where -31.25 is rounded down
    // to -32.
    EXPECT_EQ(buffer->maxAmplitude(), 32);
    EXPECT_GE(published, 4);
    EXPECT_EQ(listener->willLoad, 1);
    EXPECT_EQ(listener->loadedRates, std::vector<double>{100.0});
}

TEST_F(WaveformBufferTest, theNewestLoadWins)
{
    const QString path = file("tone.wav");
    mediafixtures::writeTone(path, 2.0);
    auto buffer = std::make_shared<SVAudioWaveformBuffer>(QUrl::fromLocalFile(path), listener);
    bool firstCompleted = false;
    // The next load starts without waiting for this one and must silence it. Two seconds at 50
    // give 100 samples, where the rate of 10 would have given 20.
    buffer->load(10.0, [&](const std::optional<SVEngineError> &) { firstCompleted = true; });
    EXPECT_FALSE(loadAndWait(*buffer, 50.0));
    // Gives a late completion of the first load the chance to show itself before the flag is read.
    testsupport::drainMainQueue();
    EXPECT_FALSE(firstCompleted);
    EXPECT_EQ(listener->loadedRates, std::vector<double>{50.0});
    EXPECT_EQ(buffer->sampleCount(), 100);
}

TEST_F(WaveformBufferTest, cacheFillsAtOnceForTheSameRateOnly)
{
    const QString path = file("tone.wav");
    mediafixtures::writeTone(path, 1.0);
    const QUrl url = QUrl::fromLocalFile(path);
    auto read = std::make_shared<SVAudioWaveformBuffer>(url);
    ASSERT_FALSE(loadAndWait(*read, 100.0));
    auto &cache = SVAudioWaveformBufferCache::shared();
    cache.store(read);
    ASSERT_TRUE(cache.load(url, 100.7)) << "rates compare truncated";

    auto cached = std::make_shared<SVAudioWaveformBuffer>(url, listener);
    bool done = false;
    cached->load(100.0, [&](const std::optional<SVEngineError> &error) { done = !error; });
    EXPECT_TRUE(done) << "served on the caller's thread";
    EXPECT_EQ(cached->sampleMaximumBuffer(), read->sampleMaximumBuffer());
    EXPECT_EQ(cached->sampleCount(), 100);
    EXPECT_EQ(cached->maxAmplitude(), 0) << "the cache holds no maximum amplitude";

    auto other = std::make_shared<SVAudioWaveformBuffer>(url);
    ASSERT_FALSE(loadAndWait(*other, 50.0));
    // Storing an entry at 50 drops the one at 100, although both belong to the same file.
    cache.store(other);
    EXPECT_FALSE(cache.load(url, 100.0)) << "entries of one rate at a time";
    EXPECT_TRUE(cache.load(url, 50.0));

    // The delay is zero before the store whose entry should expire, and is set again afterwards
    // because the cache outlives this test.
    cache.setPurgeDelay(0.0);
    cache.store(other);
    EXPECT_TRUE(testsupport::spinUntil([&] { return !cache.load(url, 50.0); }));
    cache.setPurgeDelay(10.0);
}

TEST_F(WaveformBufferTest, filesThatGiveNoWaveformEndWithAnError)
{
    mediafixtures::writeMovie(file("silent.mp4"), 3, 16, 16);
    mediafixtures::writeFile(file("garbage.wav"), "RIFF not really");
    // This file can be opened and fails only while it is read, so its code differs from that of
    // the garbage and missing files.
    enginefixtures::writeWavWithDamagedEnd(file("damaged.wav"), 8000);
    struct Case {
        const char *name;
        SVEngineError::Code code;
    };
    const Case cases[] = {
        {"silent.mp4", SVEngineError::Code::noAudioTrack},
        {"garbage.wav", SVEngineError::Code::cannotOpenAudioFile},
        {"missing.wav", SVEngineError::Code::cannotOpenAudioFile},
        {"damaged.wav", SVEngineError::Code::cannotReadAudioFile},
    };
    for (const Case &c : cases) {
        auto buffer = std::make_shared<SVAudioWaveformBuffer>(QUrl::fromLocalFile(file(c.name)), listener);
        listener->errors.clear();
        const auto error = loadAndWait(*buffer, 100.0);
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->code(), c.code) << c.name;
        EXPECT_EQ(listener->errors, std::vector<SVEngineError::Code>{c.code}) << c.name;
        EXPECT_EQ(buffer->sampleCount(), 0) << c.name << ": nothing half-read is delivered";
    }
    EXPECT_TRUE(listener->loadedRates.empty());
}

TEST_F(WaveformBufferTest, rateMustBePositiveAndFinite)
{
    auto buffer = std::make_shared<SVAudioWaveformBuffer>(QUrl::fromLocalFile(file("any.wav")));
    // The exception comes out of load() itself, whereas a missing file is reported through the
    // completion. NaN is in the list because it fails every ordering comparison, so a check for
    // rate <= 0 alone would let it through.
    for (const double rate : {0.0, -5.0, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_THROW(buffer->load(rate), SVEngineError) << rate;
}

} // namespace
