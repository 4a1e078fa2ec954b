// Building the waveform of a 20-second stereo file (the background reading of a waveform buffer: decode
// to one 8-bit channel and fold into min/max slices at 100 per second), against plain decoding of the
// same file to float. Both report seconds of audio per second.
#include "BenchWavFile.h"

#include "engine/SVAudioWaveformReduction.h"
#include "platform/media/AudioFileDecoder.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

// Both benchmarks read one synthetic WAV file, which filePath() writes on its first call, in
// blocks of up to 65536 frames until the decoder gives no more. Each iteration makes a new decoder
// and so starts again at the beginning of the file. reportAudioRate() turns the iteration count
// into a common unit, which lets the two results be compared directly.
constexpr int sampleRate = 44100;
constexpr int channels = 2;
constexpr double seconds = 20.0;

const QString &filePath()
{
    // Declared before the path, because the path's initialiser writes into this folder; both last
    // until the program ends.
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString made = QDir(folder.path()).filePath(QStringLiteral("long.wav"));
        bench::writeWav(made, sampleRate, channels, int(seconds * sampleRate), [](int frame, int channel) {
            const double envelope = 0.5 + 0.5 * std::sin(2.0 * M_PI * 0.5 * frame / sampleRate);
            // The envelope stays within 0 and 1, so the peak is 20000 and both the value and its
            // negation fit 16 bits.
            const auto value = int16_t(20000.0 * envelope * std::sin(2.0 * M_PI * 330.0 * frame / sampleRate));
            return channel == 0 ? value : int16_t(-value);
        });
        return made;
    }();
    return path;
}

void reportAudioRate(benchmark::State &state)
{
    // kIsRate divides by the measured time: 10 iterations in 0.5 s give 200 / 0.5 = 400.
    state.counters["audioSecondsPerSecond"] =
        benchmark::Counter(double(state.iterations()) * seconds, benchmark::Counter::kIsRate);
}

void BM_PlainDecodeBaseline(benchmark::State &state)
{
    std::vector<float> block(65536 * channels);
    for (auto _ : state) {
        platform::AudioFileDecoder decoder(filePath(),
                                           {0, channels, platform::AudioFileDecoder::SampleFormat::float32});
        while (decoder.read(block.data(), 65536) > 0)
            benchmark::DoNotOptimize(block.data());
    }
    reportAudioRate(state);
}
BENCHMARK(BM_PlainDecodeBaseline)->Unit(benchmark::kMillisecond);

void BM_WaveformReading(benchmark::State &state)
{
    std::vector<int8_t> block(65536);
    for (auto _ : state) {
        platform::AudioFileDecoder decoder(filePath(), {0, 1, platform::AudioFileDecoder::SampleFormat::signed8},
                                           platform::AudioFileDecoder::DamagedPackets::fail);
        // Source frames per slice: 44100 / 100 = 441.
        SVAudioWaveformReduction reduction(decoder.sourceSampleRate() / 100.0);
        // The last block is usually short, so only the frames actually read are pushed.
        for (int read = decoder.read(block.data(), 65536); read > 0; read = decoder.read(block.data(), 65536))
            reduction.push(block.data(), size_t(read));
        benchmark::DoNotOptimize(reduction.maxAmplitude());
    }
    reportAudioRate(state);
}
BENCHMARK(BM_WaveformReading)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
