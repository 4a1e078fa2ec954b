#include "../../../bench/BenchWavFile.h"
#include "platform/media/AudioFileDecoder.h"
#include "platform/media/AudioReadAhead.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <vector>

// This file's own names, apart from those of the test files compiled with it.
namespace audio_read_ahead_tests {

namespace {

using namespace std::chrono_literals;
using platform::AudioReadAhead;
using Clock = std::chrono::steady_clock;

constexpr int rate = 8000;
constexpr int fileFrames = 3 * rate;

// A mono file whose every frame tells its number: sample n is (n mod 20000) + 1.
QString writeCountingFile()
{
    const QString path = QDir(testsupport::temporaryFolder()).filePath("counting.wav");
    bench::writeWav(path, rate, 1, fileFrames, [](int frame, int) { return int16_t(frame % 20000 + 1); });
    return path;
}

int64_t frameOf(float sample)
{
    return std::lround(sample * 32768.0f) - 1;
}

std::unique_ptr<AudioReadAhead> readAhead(double seconds = 0.5, AudioReadAhead::Chores chores = {})
{
    const platform::AudioFileDecoder::Format format{rate, 1, platform::AudioFileDecoder::SampleFormat::float32};
    return std::make_unique<AudioReadAhead>(std::make_unique<platform::AudioFileDecoder>(writeCountingFile(), format),
                                            seconds, std::move(chores));
}

// What the mix takes: the chunks of one epoch in order, each as its first frame, its frames and its kind,
// after checking that every sample is the frame it stands for.
struct Taken {
    int64_t frame;
    int frames;
    AudioReadAhead::ChunkKind kind;
    bool operator==(const Taken &) const = default;
};

std::vector<Taken> take(AudioReadAhead &ahead, uint64_t epoch, size_t chunks)
{
    std::vector<Taken> taken;
    const auto deadline = Clock::now() + 10s;
    while (taken.size() < chunks && Clock::now() < deadline) {
        const AudioReadAhead::Chunk *chunk = ahead.front();
        if (!chunk) {
            std::this_thread::sleep_for(1ms);
            continue;
        }
        if (chunk->epoch == epoch) {
            taken.push_back({chunk->frame, chunk->frames, chunk->kind});
            for (int i = 0; i < chunk->frames; ++i) {
                EXPECT_EQ(frameOf(chunk->samples[i]), (chunk->frame + i) % 20000)
                    << "frame " << i << " of the chunk at " << chunk->frame;
            }
        }
        ahead.pop();
    }
    return taken;
}

constexpr auto audio = AudioReadAhead::ChunkKind::audio;
constexpr auto end = AudioReadAhead::ChunkKind::end;
constexpr int chunk = AudioReadAhead::chunkFrames;

// From the plan's frame, sample-exact; a new plan is followed at once, from its own frame.
TEST(AudioReadAheadTest, DecodesFromThePlansFrameAndFollowsANewPlanAtOnce)
{
    auto ahead = readAhead();
    ahead->plan({1, 1000, {}});
    EXPECT_EQ(take(*ahead, 1, 2), (std::vector<Taken>{{1000, chunk, audio}, {1000 + chunk, chunk, audio}}));
    ahead->plan({2, 20500, {}});
    EXPECT_EQ(take(*ahead, 2, 2), (std::vector<Taken>{{20500, chunk, audio}, {20500 + chunk, chunk, audio}}));
}

// Each case's chunks after the plan: a range's end cuts a chunk short, a looping range is gone round without a
// word, and the end of the file is told (then the file is gone round from the range's start when it loops).
TEST(AudioReadAheadTest, FollowsTheRangeToItsEndAndRoundWhenItLoops)
{
    struct Case {
        const char *what;
        AudioReadAhead::Plan plan;
        std::vector<Taken> expected;
    };
    const Case cases[] = {
        {"a range's end", {1, 1500, {1000, 2000, false}}, {{1500, 500, audio}}},
        {"round a looping range",
         {1, 1500, {1000, 2000, true}},
         {{1500, 500, audio}, {1000, 1000, audio}, {1000, 1000, audio}}},
        {"the file's end", {1, fileFrames - 100, {}}, {{fileFrames - 100, 100, audio}, {fileFrames, 0, end}}},
        {"round the file from the range's start",
         {1, fileFrames - 100, {500, std::nullopt, true}},
         {{fileFrames - 100, 100, audio}, {fileFrames, 0, end}, {500, chunk, audio}}},
    };
    for (const Case &c : cases) {
        auto ahead = readAhead();
        ahead->plan(c.plan);
        EXPECT_EQ(take(*ahead, 1, c.expected.size()), c.expected) << c.what;
        if (!c.plan.range.loops) {
            std::this_thread::sleep_for(50ms);
            EXPECT_EQ(ahead->front(), nullptr) << c.what << ": nothing after the end";
        }
    }
}

// A plan of the same epoch changes the range from where decoding stands: what is decoded stays.
TEST(AudioReadAheadTest, ANewRangeOfTheSameEpochKeepsWhatIsDecoded)
{
    auto ahead = readAhead();
    ahead->plan({1, 0, {0, 3000, false}});
    EXPECT_EQ(take(*ahead, 1, 1), (std::vector<Taken>{{0, chunk, audio}}));
    ahead->plan({1, 0, {0, 3000, true}});
    EXPECT_EQ(take(*ahead, 1, 3),
              (std::vector<Taken>{{chunk, chunk, audio}, {2 * chunk, 3000 - 2 * chunk, audio}, {0, chunk, audio}}));
}

// A read held up (as a slow disk holds one) holds up only the decoding thread: the mix finds the queue at once,
// empty or not, its chores still run before and after, and the decoding goes on where it stood.
TEST(AudioReadAheadTest, ASlowReadHoldsUpOnlyTheDecodingThread)
{
    std::atomic<int> held{0};
    std::atomic<bool> holding{false};
    platform::AudioFileDecoder::setReadObserver([&](const QString &path) {
        if (QFileInfo(path).fileName() == QStringLiteral("counting.wav") && holding && held++ == 0)
            std::this_thread::sleep_for(300ms);
    });
    std::atomic<int> chores{0};
    auto ahead = readAhead(0.25, [&](const QString &) { ++chores; });
    ahead->plan({1, 0, {}});
    ASSERT_EQ(take(*ahead, 1, 1).size(), 1u);
    holding = true;
    const auto from = Clock::now();
    Clock::duration longest{};
    std::vector<Taken> taken;
    while (Clock::now() - from < 600ms) {
        const auto asked = Clock::now();
        const AudioReadAhead::Chunk *next = ahead->front();
        if (next) {
            taken.push_back({next->frame, next->frames, next->kind});
            ahead->pop();
        }
        longest = std::max(longest, Clock::now() - asked);
        std::this_thread::sleep_for(1ms);
    }
    platform::AudioFileDecoder::setReadObserver({});
    EXPECT_GE(held.load(), 1) << "no read was held up";
    EXPECT_LT(longest, 20ms) << "the mix waited for the read";
    EXPECT_GT(chores.load(), 2);
    ASSERT_FALSE(taken.empty());
    for (size_t i = 0; i < taken.size(); ++i) {
        EXPECT_EQ(taken[i].frame, std::min<int64_t>(chunk * int64_t(i + 1), fileFrames))
            << "chunk " << i << " after the read held up";
    }
}

// Let go on the mixing thread while a read is held up, it returns at once: that thread never waits.
TEST(AudioReadAheadTest, LetGoOnTheMixingThreadItDoesNotWaitForARead)
{
    std::atomic<bool> reading{false};
    platform::AudioFileDecoder::setReadObserver([&](const QString &path) {
        if (QFileInfo(path).fileName() == QStringLiteral("counting.wav") && !reading.exchange(true))
            std::this_thread::sleep_for(300ms);
    });
    auto ahead = readAhead();
    ahead->plan({1, 0, {}});
    ASSERT_TRUE(testsupport::spinUntil([&] { return reading.load(); }, 5s));
    std::optional<Clock::duration> letGo;
    std::thread mixing([&] {
        ahead->front();
        const auto from = Clock::now();
        ahead.reset();
        letGo = Clock::now() - from;
    });
    mixing.join();
    platform::AudioFileDecoder::setReadObserver({});
    ASSERT_TRUE(letGo);
    EXPECT_LT(*letGo, 50ms);
    // The thread, on its own, ends once the read is done.
    std::this_thread::sleep_for(400ms);
}

} // namespace

} // namespace audio_read_ahead_tests
