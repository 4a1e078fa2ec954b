#include "audio/SVAudioMixer.h"
#include "platform/media/NullAudioOutput.h"
#include "platform/media/PulseAudioOutput.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(NullAudioOutputTest, pullsBlocksUntilStopped)
{
    platform::NullAudioOutput output(8000, 2, std::chrono::milliseconds(5));
    std::atomic<int> blocks{0};
    std::atomic<int> frames{0};
    output.start([&](float *interleaved, int count, platform::AudioOutput::Clock::time_point) {
        interleaved[0] = 1.0f; // the block is ours to fill
        frames = count;
        ++blocks;
    });
    EXPECT_TRUE(testsupport::spinUntil([&] { return blocks >= 3; }));
    output.stop();
    const int afterStop = blocks;
    EXPECT_EQ(frames, 40);
    output.stop(); // a second stop is harmless
    EXPECT_EQ(blocks, afterStop) << "nothing is pulled once stop() has returned";
}

// A silent output that starts later, or whose thread is held up (a loaded machine), places each block where
// the device's pace puts it, right after the one before: the frames the sources gave it, the heardAt they
// were told and where it says it has pulled to keep to one timeline, which a stream that takes over goes on.
TEST(NullAudioOutputTest, aBlockPulledLateIsHeardAtItsPlaceOnThePace)
{
    using Clock = platform::AudioOutput::Clock;
    constexpr auto block = std::chrono::milliseconds(5);
    platform::NullAudioOutput output(8000, 2, block);
    std::mutex lock;
    std::vector<Clock::time_point> heard;
    const Clock::time_point from = Clock::now() + std::chrono::milliseconds(300);
    output.start(
        [&](float *, int, Clock::time_point heardAt) {
            size_t count = 0;
            {
                std::lock_guard guard(lock);
                heard.push_back(heardAt);
                count = heard.size();
            }
            if (count == 3)
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
        },
        from);
    EXPECT_EQ(output.pulledUntil(), from) << "a block not pulled yet starts where the output starts";
    EXPECT_TRUE(testsupport::spinUntil([&] {
        std::lock_guard guard(lock);
        return heard.size() >= 15;
    }));
    output.stop();
    std::lock_guard guard(lock);
    for (size_t i = 0; i < heard.size(); ++i)
        EXPECT_EQ(heard[i], from + block * int(i)) << "block " << i;
    EXPECT_EQ(output.pulledUntil(), heard.back() + block);
}

// Points the sound server's clients at a socket that does not exist, for as long as it lives.
struct NoSoundServer {
    const QByteArray previous = qgetenv("PULSE_SERVER");
    const bool hadPrevious = qEnvironmentVariableIsSet("PULSE_SERVER");
    NoSoundServer()
    {
        qputenv("PULSE_SERVER", "unix:" + testsupport::temporaryFolder().toUtf8() + "/no-such-server/native");
    }
    ~NoSoundServer()
    {
        if (hadPrevious)
            qputenv("PULSE_SERVER", previous);
        else
            qunsetenv("PULSE_SERVER");
    }
};

// An output made while no sound server answers (none runs yet, a desktop's sound service is restarting) must
// not stop the show's sample clock: the silent output pulls the mix at the stream's pace instead, neither
// faster nor slower than the listener's time, and it is none of the system's sound devices.
TEST(PulseAudioOutputTest, anOutputThatReachesNoServerPlaysSilentlyAtItsPace)
{
    const NoSoundServer noServer;
    EXPECT_FALSE(platform::AudioOutput::hasSoundDevice());
    auto mixer = std::make_shared<SVAudioMixer>(8000, 2);
    auto output = platform::PulseAudioOutput::forDefaultDevice(mixer->sampleRate(), mixer->channelCount());
    ASSERT_TRUE(output);
    platform::PulseAudioOutput *device = output.get();
    mixer->setOutput(std::move(output));
    ASSERT_TRUE(testsupport::spinUntil([&] { return mixer->sampleTime() > 0; })) << "the sample clock runs";
    EXPECT_TRUE(device->isSilentFallback());
    const auto from = std::chrono::steady_clock::now();
    const int64_t atFrom = mixer->sampleTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    const double heard = double(mixer->sampleTime() - atFrom) / mixer->sampleRate();
    const double passed = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    // The clock counts blocks of 10 ms as they are heard: one block either way, and a loaded machine's wake-up.
    EXPECT_LE(heard, passed + 0.02) << "the silent output pulls faster than the listener's time";
    EXPECT_GE(heard, passed - 0.1) << "the silent output falls behind the listener's time";
    EXPECT_TRUE(device->isSilentFallback()) << "a server that does not exist was taken for found";
    EXPECT_EQ(device->reconnectionCount(), 0);

    // Stopping ends the silent output too: nothing pulls once stop() has returned. The sample time is what
    // has been heard, and the last block pulled before the stop is heard over its own length (10 ms) after it
    // was pulled: the time is read once that has passed, and then holds.
    device->stop();
    EXPECT_FALSE(device->isSilentFallback());
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const int64_t afterStop = mixer->sampleTime();
    testsupport::drainMainQueue();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(mixer->sampleTime(), afterStop);
}

} // namespace
