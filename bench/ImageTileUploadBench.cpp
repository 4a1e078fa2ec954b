// Loading a 24-megapixel JPEG onto the GPU as the image layers do (decode, upload, high-quality mipmaps), against
// Qt's decode of the same file alone; the upload without mipmaps is shown beside them. The figures printed last
// are the ratios to Qt's decode. Runs on the headless context (Mesa's software rasteriser without a GPU).
#include "BenchPhoto.h"
#include "gpustage/SVTextureTileLoader.h"

#include "platform/gpu/Device.h"
#include "platform/gpu/GpuError.h"

#include "RatioReporter.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <epoxy/gl.h>

namespace {

using benchphoto::photoPath;

void qtDecode(benchmark::State &state)
{
    const QString &path = photoPath();
    for (auto _ : state) {
        const QImage image(path);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(qtDecode)->Unit(benchmark::kMillisecond);

void load(benchmark::State &state, SVTextureTileCache::Options options)
{
    const QString &path = photoPath();
    try {
        for (auto _ : state) {
            const QImage image = SVTextureTileLoader::decode(path, 1);
            const auto tiles = SVTextureTileLoader::upload(image, path, 16384, options);
            // The GPU work is asynchronous: wait for it, as a renderer does before its first frame.
            glFinish();
            benchmark::DoNotOptimize(tiles.data());
        }
    } catch (const platform::gpu::GpuError &error) {
        state.SkipWithError(error.what());
    }
}

void decodeAndUpload(benchmark::State &state)
{
    load(state, {false, false});
}
BENCHMARK(decodeAndUpload)->Unit(benchmark::kMillisecond);

void decodeUploadAndMipmaps(benchmark::State &state)
{
    load(state, {true, false});
}
BENCHMARK(decodeUploadAndMipmaps)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::unique_ptr<platform::gpu::EglContext> context;
    try {
        context = platform::gpu::Device::shared().makeContext();
        context->makeCurrent();
    } catch (const platform::gpu::GpuError &error) {
        std::fprintf(stderr, "no GPU context: %s\n", error.what());
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double baseline = reporter.time("qtDecode");
    if (baseline > 0) {
        RatioReporter::printRatio("decode + upload + mipmaps / Qt decode",
                                  reporter.time("decodeUploadAndMipmaps") / baseline, RatioReporter::noAim);
        RatioReporter::printRatio("decode + upload / Qt decode", reporter.time("decodeAndUpload") / baseline,
                                  RatioReporter::noAim);
    }
    context->doneCurrent();
    benchmark::Shutdown();
    return 0;
}
