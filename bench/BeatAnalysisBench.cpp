// The beat analysis of a three-minute stereo MP3 (decoding to 44.1 kHz mono, the mel spectra, the onset
// envelope and the beat tracking), against decoding the same file alone to 44.1 kHz mono 16-bit. The figure
// is the ratio of the two; the aim is at most 1.3. It is given twice: from the two benchmarks run one after
// the other, and from the two in turn within each iteration, which a busy machine sways less.
#include "RatioReporter.h"

#include "analysis/AnalysisController.h"
#include "platform/media/AudioFileDecoder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <stdexcept>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace {

constexpr int sampleRate = 44100;
constexpr double seconds = 180.0;
constexpr double bpm = 128.0;

void check(int result, const char *what)
{
    if (result < 0)
        throw std::runtime_error(std::string("writing the MP3 failed: ") + what);
}

// A kick on every beat, a hat between, a held chord and some noise: something with beats to find.
float songSample(int64_t frame, int channel, std::mt19937 &random)
{
    const double t = double(frame) / sampleRate;
    const double beat = 60.0 / bpm;
    const double sinceBeat = std::fmod(t, beat);
    const double sinceHalf = std::fmod(t + beat / 2.0, beat);
    const double kick = std::sin(2.0 * std::numbers::pi * 60.0 * sinceBeat) * std::exp(-sinceBeat * 30.0);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    const double hat = noise(random) * std::exp(-sinceHalf * 200.0);
    const double chord = std::sin(2.0 * std::numbers::pi * (220.0 + channel * 2.0) * t) +
                         std::sin(2.0 * std::numbers::pi * 277.2 * t) + std::sin(2.0 * std::numbers::pi * 329.6 * t);
    return float(0.5 * kick + 0.2 * hat + 0.05 * chord + 0.01 * noise(random));
}

void writeSong(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    AVFormatContext *format = nullptr;
    check(avformat_alloc_output_context2(&format, nullptr, "mp3", name.constData()), "output");
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_MP3);
    if (!codec)
        throw std::runtime_error("no MP3 encoder");
    AVCodecContext *encoder = avcodec_alloc_context3(codec);
    encoder->sample_rate = sampleRate;
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder->bit_rate = 192000;
    av_channel_layout_default(&encoder->ch_layout, 2);
    encoder->time_base = AVRational{1, sampleRate};
    check(avcodec_open2(encoder, codec, nullptr), "encoder");
    AVStream *stream = avformat_new_stream(format, nullptr);
    check(avcodec_parameters_from_context(stream->codecpar, encoder), "parameters");
    stream->time_base = encoder->time_base;
    check(avio_open(&format->pb, name.constData(), AVIO_FLAG_WRITE), "file");
    check(avformat_write_header(format, nullptr), "header");

    AVFrame *frame = av_frame_alloc();
    AVPacket *packet = av_packet_alloc();
    const auto drain = [&] {
        while (avcodec_receive_packet(encoder, packet) == 0) {
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            check(av_interleaved_write_frame(format, packet), "packet");
        }
    };
    std::mt19937 random(11);
    const auto total = int64_t(seconds * sampleRate);
    for (int64_t at = 0; at < total; at += encoder->frame_size) {
        frame->nb_samples = int(std::min<int64_t>(encoder->frame_size, total - at));
        frame->format = encoder->sample_fmt;
        check(av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout), "layout");
        frame->sample_rate = sampleRate;
        check(av_frame_get_buffer(frame, 0), "frame");
        for (int channel = 0; channel < 2; ++channel) {
            auto *samples = reinterpret_cast<float *>(frame->data[channel]);
            for (int i = 0; i < frame->nb_samples; ++i)
                samples[i] = songSample(at + i, channel, random);
        }
        frame->pts = at;
        check(avcodec_send_frame(encoder, frame), "send");
        av_frame_unref(frame);
        drain();
    }
    check(avcodec_send_frame(encoder, nullptr), "flush");
    drain();
    check(av_write_trailer(format), "trailer");
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&encoder);
    avio_closep(&format->pb);
    avformat_free_context(format);
}

const QString &songPath()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString made = QDir(folder.path()).filePath(QStringLiteral("song.mp3"));
        writeSong(made);
        return made;
    }();
    return path;
}

// The baseline's work: the song decoded alone to 44.1 kHz mono 16-bit, block after block.
void decodeMono(std::vector<int16_t> &block)
{
    platform::AudioFileDecoder decoder(songPath(), {sampleRate, 1, platform::AudioFileDecoder::SampleFormat::signed16});
    while (decoder.read(block.data(), int(block.size())) > 0)
        benchmark::DoNotOptimize(block.data());
}

void BM_DecodeMonoBaseline(benchmark::State &state)
{
    std::vector<int16_t> block(8192);
    for (auto _ : state)
        decodeMono(block);
}
BENCHMARK(BM_DecodeMonoBaseline)->Unit(benchmark::kMillisecond);

void BM_BeatAnalysis(benchmark::State &state)
{
    size_t beats = 0;
    for (auto _ : state) {
        AnalysisController controller;
        beats = controller.analyzeAssetForURL(songPath()).size();
        benchmark::DoNotOptimize(beats);
    }
    state.counters["beats"] = double(beats);
}
BENCHMARK(BM_BeatAnalysis)->Unit(benchmark::kMillisecond);

// Seconds per decoding in the last run of BM_DecodeThenAnalysis.
double pairedDecoding = 0.0;

// The two in turn, each iteration a decoding alone and then an analysis: on a busy machine the load changes
// between two benchmarks run one after the other, and then their ratio tells more of the load than of the
// analysis. The time reported is the analysis's; "decoding" is the decoding's, in the same unit.
void BM_DecodeThenAnalysis(benchmark::State &state)
{
    std::vector<int16_t> block(8192);
    double decoding = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        decodeMono(block);
        const auto decoded = std::chrono::steady_clock::now();
        AnalysisController controller;
        benchmark::DoNotOptimize(controller.analyzeAssetForURL(songPath()).size());
        const auto analysed = std::chrono::steady_clock::now();
        decoding += std::chrono::duration<double>(decoded - start).count();
        state.SetIterationTime(std::chrono::duration<double>(analysed - decoded).count());
    }
    state.counters["decoding"] = benchmark::Counter(decoding * 1e3, benchmark::Counter::kAvgIterations);
    if (state.iterations() > 0)
        pairedDecoding = decoding / double(state.iterations());
}
BENCHMARK(BM_DecodeThenAnalysis)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    songPath();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double baseline = reporter.time("BM_DecodeMonoBaseline");
    const auto aim = RatioReporter::Aim::atMost(1.3);
    if (baseline > 0)
        RatioReporter::printRatio("beat analysis / decoding alone to 44.1 kHz mono",
                                  reporter.time("BM_BeatAnalysis") / baseline, aim);
    if (pairedDecoding > 0)
        RatioReporter::printRatio("the same, the two in turn", reporter.time("BM_DecodeThenAnalysis") / pairedDecoding,
                                  aim);
    benchmark::Shutdown();
    return 0;
}
