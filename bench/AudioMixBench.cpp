// Mixing eight looping tracks at 48 kHz through the players and the mixer, against decoding the same
// eight files alone with FFmpeg: the ratio is what playing costs beyond decoding.
#include "BenchWavFile.h"

#include "audio/SVAudioMixer.h"
#include "audio/SVAudioPlayer.h"
#include "platform/media/AudioFileDecoder.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int sampleRate = 48000;
constexpr int channels = 2;
constexpr int trackCount = 8;
// A run is 48000 / 480 = 100 whole blocks. A size that does not divide 48000 would overshoot the
// second and make the counters below wrong.
constexpr int blockFrames = 480;    // 10 ms, a device-sized block
constexpr int framesPerRun = 48000; // one second of sound per iteration

// Eight 2-second stereo tones of different pitch, written once.
const std::vector<QString> &trackPaths()
{
    // Declared before the paths, so the folder exists when the files are written and is removed
    // only at program exit. Repeated calls of the benchmark functions reuse the same files.
    static QTemporaryDir folder;
    static const std::vector<QString> paths = [] {
        std::vector<QString> made;
        for (int track = 0; track < trackCount; ++track) {
            const QString path = QDir(folder.path()).filePath(QStringLiteral("track%1.wav").arg(track));
            const double pitch = 220.0 + 55.0 * track;
            // Each file holds 96000 frames. The pitches are whole numbers of hertz, so two seconds
            // hold whole cycles (275 Hz gives 550) and the tone joins up where it loops. At
            // amplitude 3000 eight tracks add up to at most 24000, inside the 16-bit range.
            bench::writeWav(path, sampleRate, channels, 2 * sampleRate, [pitch](int frame, int) {
                return int16_t(3000.0 * std::sin(2.0 * M_PI * pitch * frame / sampleRate));
            });
            made.push_back(path);
        }
        return made;
    }();
    return paths;
}

void BM_DecodeEightTracksBaseline(benchmark::State &state)
{
    std::vector<std::unique_ptr<platform::AudioFileDecoder>> decoders;
    for (const QString &path : trackPaths())
        decoders.push_back(std::make_unique<platform::AudioFileDecoder>(
            path, platform::AudioFileDecoder::Format{sampleRate, channels,
                                                     platform::AudioFileDecoder::SampleFormat::float32}));
    std::vector<float> block(blockFrames * channels);
    for (auto _ : state) {
        for (int done = 0; done < framesPerRun; done += blockFrames) {
            for (auto &decoder : decoders) {
                // A file is 200 full blocks, so the read after the last one comes up short and
                // rewinds for the next round. The short block is not refilled. Every decoder
                // overwrites the same buffer, since nothing is mixed here.
                if (decoder->read(block.data(), blockFrames) < blockFrames)
                    decoder->seek(0);
            }
            benchmark::DoNotOptimize(block.data());
        }
    }
    // Seconds of sound divided by the measured time: 50 would mean that one second of all eight
    // tracks takes 20 ms.
    state.counters["audioSecondsPerSecond"] =
        benchmark::Counter(double(state.iterations()) * framesPerRun / sampleRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeEightTracksBaseline)->Unit(benchmark::kMillisecond);

void BM_MixEightPlayers(benchmark::State &state)
{
    auto mixer = std::make_shared<SVAudioMixer>(sampleRate, channels);
    std::vector<std::unique_ptr<SVAudioPlayer>> players;
    // Off the main thread a player loads at once, with no event loop needed.
    std::thread loader([&] {
        for (const QString &path : trackPaths()) {
            players.push_back(std::make_unique<SVAudioPlayer>(QUrl::fromLocalFile(path), true, std::nullopt,
                                                              std::nullopt, std::vector<SVAudioMarker::Values>(),
                                                              std::weak_ptr<SVAudioPlayerDelegate>(), mixer));
            players.back()->setVolume(0.5);
            players.back()->play();
        }
    });
    // Joining before the first render means the vector is complete and no longer touched by the
    // other thread. Loading stays outside the timed loop.
    loader.join();
    std::vector<float> block(blockFrames * channels);
    for (auto _ : state) {
        for (int done = 0; done < framesPerRun; done += blockFrames) {
            // One call yields the finished block for all the players, where the baseline needs
            // eight reads.
            mixer->render(block.data(), blockFrames);
            benchmark::DoNotOptimize(block.data());
        }
    }
    state.counters["audioSecondsPerSecond"] =
        benchmark::Counter(double(state.iterations()) * framesPerRun / sampleRate, benchmark::Counter::kIsRate);
    // The players are destroyed on a thread of their own too, after the timed loop and while the
    // mixer is still held here.
    std::thread unloader([&] { players.clear(); });
    unloader.join();
}
BENCHMARK(BM_MixEightPlayers)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
