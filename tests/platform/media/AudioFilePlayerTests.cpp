#include "../../../bench/BenchWavFile.h"
#include "platform/media/AudioFileDecoder.h"
#include "platform/media/AudioFilePlayer.h"
#include "support/TestSupport.h"

#include <QDir>
#include <atomic>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int rate = 8000;

// A mono file whose every frame tells its number: sample n is n + 1.
std::unique_ptr<platform::AudioFileDecoder> countingFile(int frames)
{
    const QString path = QDir(testsupport::temporaryFolder()).filePath("counting-player.wav");
    bench::writeWav(path, rate, 1, frames, [](int frame, int) { return int16_t(frame + 1); });
    const platform::AudioFileDecoder::Format format{rate, 1, platform::AudioFileDecoder::SampleFormat::float32};
    return std::make_unique<platform::AudioFileDecoder>(path, format);
}

// A device's pulls on a thread of their own, 10 ms blocks at their pace, each heard as it is mixed; what they
// mixed, as the frames of the file (-1: silence).
class MixingThread {
public:
    explicit MixingThread(platform::AudioFilePlayer &player)
        : m_thread([this, &player] {
              std::vector<float> block(80);
              for (auto next = Clock::now(); m_running; next += 10ms) {
                  std::fill(block.begin(), block.end(), 0.0f);
                  player.mix(block.data(), int(block.size()), 1, rate, Clock::now());
                  {
                      std::lock_guard lock(m_lock);
                      for (const float sample : block)
                          m_frames.push_back(std::lround(sample * 32768.0f) - 1);
                  }
                  std::this_thread::sleep_until(next);
              }
          })
    {
    }
    ~MixingThread() { stop(); }
    void stop()
    {
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
    }
    std::vector<int64_t> frames()
    {
        std::lock_guard lock(m_lock);
        return m_frames;
    }

private:
    std::atomic<bool> m_running{true};
    std::mutex m_lock;
    std::vector<int64_t> m_frames;
    std::thread m_thread;
};

// While a device mixes the player from its thread, seeks from the caller's land sample-exact: the sound runs
// on frame by frame and goes on from exactly each new place, silent only while that is decoded; the position
// heard follows.
TEST(AudioFilePlayerTest, SeeksWhileADeviceMixesGoOnFromExactlyTheNewPlace)
{
    platform::AudioFilePlayer player(countingFile(3 * rate));
    MixingThread device(player);
    player.play();
    const std::vector<int64_t> targets{8000, 2000, 12345};
    for (const int64_t target : targets) {
        std::this_thread::sleep_for(100ms);
        player.seek(double(target) / rate);
        EXPECT_NEAR(player.currentTime(), double(target) / rate, 1e-9) << "reported at once";
        player.setGain(1.0f);
    }
    std::this_thread::sleep_for(100ms);
    device.stop();
    EXPECT_GT(player.currentTime(), double(targets.back()) / rate);

    std::vector<int64_t> starts;
    std::optional<int64_t> previous;
    for (const int64_t frame : device.frames()) {
        if (frame < 0)
            continue;
        if (!previous || frame != *previous + 1)
            starts.push_back(frame);
        previous = frame;
    }
    EXPECT_EQ(starts, (std::vector<int64_t>{0, 8000, 2000, 12345}));
}

} // namespace
