#include "audio/SVAudioMixer.h"
#include "platform/media/NullAudioOutput.h"
#include "platform/media/QtAudioOutput.h"
#include "support/TestSupport.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <atomic>
#include <chrono>
#include <thread>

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

// A sound device that cannot be opened (a machine without sound, a server that is gone) must not stop the
// show's sample clock: the silent output pulls the mix at the device's pace instead. Where the system has a
// device, the default one is opened and plays the (silent) mix itself; either way the clock runs.
TEST(QtAudioOutputTest, aDeviceThatCannotBeOpenedHandsOverToTheSilentOutput)
{
    const bool noDevice = QMediaDevices::audioOutputs().isEmpty();
    auto mixer = std::make_shared<SVAudioMixer>(8000, 2);
    auto output = platform::QtAudioOutput::forDevice(QAudioDevice(), mixer->sampleRate(), mixer->channelCount());
    ASSERT_TRUE(output);
    platform::QtAudioOutput *device = output.get();
    mixer->setOutput(std::move(output));
    EXPECT_TRUE(testsupport::spinUntil([&] { return mixer->sampleTime() >= 800; })) << "the sample clock runs";
    if (noDevice) {
        EXPECT_TRUE(device->isSilentFallback());
    }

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
