// The facts and a layer thumbnail of a 24-megapixel photo through a new image layer (the decoder scales while it
// decodes), against Qt's own scaled decode of the same file; decoding the whole photo and then scaling it down
// is shown beside them. The figures printed last are the ratios to Qt's scaled decode.
#include "BenchPhoto.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVImageObject.h"

#include "RatioReporter.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

using benchphoto::photoPath;

// Gives a new layer on every call, so where the call stands decides what is timed: inside a
// benchmark's loop its construction counts, before the loop it does not.
std::shared_ptr<SVImageObject> layerOfPhoto()
{
    const auto layer = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    layer->setWorkingFileRef(
        SVModelObject::make<SVMediaFileRef>(SVMediaFileRef::Values{QUrl::fromLocalFile(photoPath()), {}, {}}));
    return layer;
}

void qtScaledDecode(benchmark::State &state)
{
    // Fetched ahead of the loop, so that whatever the first call costs stays out of the figure.
    const QString &path = photoPath();
    for (auto _ : state) {
        QImageReader reader(path);
        // The size has to be set before read(), which then delivers the image already scaled. The
        // ratio is kept within the 256 x 256 box: 6000 x 4000 gives 256 x 170.
        reader.setScaledSize(reader.size().scaled(256, 256, Qt::KeepAspectRatio));
        const QImage thumbnail = reader.read();
        benchmark::DoNotOptimize(thumbnail.constBits());
    }
}
BENCHMARK(qtScaledDecode)->Unit(benchmark::kMillisecond);

void fullDecodeThenScale(benchmark::State &state)
{
    const QString &path = photoPath();
    for (auto _ : state) {
        // The whole photo is held in memory at full size before the smooth scaling starts, and
        // both steps are timed.
        const QImage thumbnail = QImage(path).scaled(256, 256, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(thumbnail.constBits());
    }
}
BENCHMARK(fullDecodeThenScale)->Unit(benchmark::kMillisecond);

void layerFactsAndThumbnail(benchmark::State &state)
{
    for (auto _ : state) {
        // A new layer for each pass, so nothing an earlier layer holds can shorten this one's
        // work.
        const auto layer = layerOfPhoto();
        benchmark::DoNotOptimize(layer->size());
        const std::optional<QImage> thumbnail = layer->createThumbnail();
        if (!thumbnail) {
            // SkipWithError() only marks the run as failed; the loop has to be left by hand.
            state.SkipWithError("no thumbnail");
            break;
        }
        benchmark::DoNotOptimize(thumbnail->constBits());
    }
}
BENCHMARK(layerFactsAndThumbnail)->Unit(benchmark::kMillisecond);

void layerThumbnail(benchmark::State &state)
{
    // One layer serves all passes, so anything it keeps after the first call benefits the later
    // ones.
    const auto layer = layerOfPhoto();
    for (auto _ : state) {
        const std::optional<QImage> thumbnail = layer->createThumbnail();
        if (!thumbnail) {
            state.SkipWithError("no thumbnail");
            break;
        }
        benchmark::DoNotOptimize(thumbnail->constBits());
    }
}
BENCHMARK(layerThumbnail)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Looked up by the name BENCHMARK registered, which is the function's own; renaming a function
    // means changing its string here.
    const double baseline = reporter.time("qtScaledDecode");
    // Guards the divisions below. With 20 ms for Qt, a layer's 30 ms prints as 1.5, so above 1 is
    // slower than Qt.
    if (baseline > 0) {
        RatioReporter::printRatio("layer facts + thumbnail / Qt scaled decode",
                                  reporter.time("layerFactsAndThumbnail") / baseline, RatioReporter::noAim);
        RatioReporter::printRatio("layer thumbnail / Qt scaled decode", reporter.time("layerThumbnail") / baseline,
                                  RatioReporter::noAim);
        RatioReporter::printRatio("full decode + scale / Qt scaled decode",
                                  reporter.time("fullDecodeThenScale") / baseline, RatioReporter::noAim);
    }
    benchmark::Shutdown();
    return 0;
}
