// The marker assistant's waveform strip: painting a 1000 × 200 viewport in the middle of a 10-minute song
// loaded at 200 samples per second (the strip is 120,000 points wide), against stroking the same columns as
// one path prepared beforehand. The markers over the strip are painted by views of their own.
#include "BenchWavFile.h"
#include "RatioReporter.h"

#include "engine/SVAudioWaveformBuffer.h"
#include "storyboard/SVMacAudioWaveformView.h"

#include "platform/foundation/DispatchQueue.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr double scale = 200.0;
const QRect viewport(60000, 0, 1000, 200);

std::shared_ptr<SVAudioWaveformBuffer> &song()
{
    static std::shared_ptr<SVAudioWaveformBuffer> buffer;
    return buffer;
}

bool loadSong(const QString &folder)
{
    const QString path = folder + QStringLiteral("/song.wav");
    constexpr int rate = 8000;
    bench::writeWav(path, rate, 1, rate * 600, [](int frame, int) {
        return int16_t(12000.0 * std::sin(frame * 0.05) * (0.5 + 0.5 * std::sin(frame * 0.0003)));
    });
    song() = std::make_shared<SVAudioWaveformBuffer>(QUrl::fromLocalFile(path));
    song()->load(scale);
    QElapsedTimer clock;
    clock.start();
    while (song()->sampleCount() < 100000 && clock.elapsed() < 120000) {
        platform::DispatchQueue::main().runPending();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return song()->sampleCount() >= 100000;
}

void BM_PaintStripViewport(benchmark::State &state)
{
    SVMacAudioWaveformView view(song());
    view.resize(int(song()->sampleCount()), viewport.height());
    QImage image(viewport.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        view.render(&image, QPoint(), QRegion(viewport), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PaintStripViewport)->Unit(benchmark::kMicrosecond);

void BM_PreparedPathBaseline(benchmark::State &state)
{
    SVMacAudioWaveformView view(song());
    view.resize(int(song()->sampleCount()), viewport.height());
    const QPainterPath path = view.waveformPath(viewport).translated(-viewport.left(), 0);
    QImage image(viewport.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.strokePath(path, QPen(view.waveformColor(), 0.9));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PreparedPathBaseline)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid() || !loadSong(folder.path())) {
        std::fprintf(stderr, "the song's waveform did not load\n");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double baseline = reporter.time("BM_PreparedPathBaseline");
    if (baseline > 0)
        std::printf("waveform viewport / prepared path: %.2f\n", reporter.time("BM_PaintStripViewport") / baseline);
    benchmark::Shutdown();
    return 0;
}
