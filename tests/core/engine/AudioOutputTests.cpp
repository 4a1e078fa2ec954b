#include "engine/NullAudioOutput.h"
#include "support/TestSupport.h"

#include <atomic>
#include <gtest/gtest.h>

namespace {

TEST(NullAudioOutputTest, pullsBlocksUntilStopped)
{
    platform::NullAudioOutput output(8000, 2, std::chrono::milliseconds(5));
    std::atomic<int> blocks{0};
    std::atomic<int> frames{0};
    output.start([&](float *interleaved, int count) {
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

} // namespace
