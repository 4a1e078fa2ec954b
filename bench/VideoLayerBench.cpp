// A 1080p H.264 video layer played at 30 frames a second on the headless GL context: each frame decoded,
// taken at the player's clock, uploaded as the decoder's planes, converted on the GPU and drawn into the
// stage and waited for, against FFmpeg's decode of the same frames alone.
#include "platform/gpu/RenderCommandEncoder.h"
#include "platform/media/MediaFixtures.h"
#include "platform/media/VideoFrameReader.h"
#include "renderers/SVMetalVideoLayerRenderer.h"
#include "support/GpuStageView.h"

#include "BenchGpuContext.h"
#include "RatioReporter.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int frameCount = 60;
constexpr int framesPerSecond = 30;
const QSize frameSize(1920, 1080);

QString movie()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString made = QDir(folder.path()).filePath(QStringLiteral("layer.mp4"));
        mediafixtures::writeH264Movie(made, frameCount, frameSize.width(), frameSize.height(), framesPerSecond);
        return made;
    }();
    return path;
}

void BM_FFmpegDecode(benchmark::State &state)
{
    for (auto _ : state) {
        const auto reader = platform::media::VideoFrameReader::open(movie(), 1920);
        int frames = 0;
        while (const auto frame = reader->readFrame()) {
            benchmark::DoNotOptimize(frame->picture.plane(0));
            ++frames;
        }
        if (frames != frameCount)
            state.SkipWithError("the movie did not decode whole");
    }
}

void BM_VideoLayerDecodeAndDraw(benchmark::State &state)
{
    const auto view = std::make_shared<GpuStageView>(benchGpuContext(), frameSize);
    const std::shared_ptr<SVMetalContext> metal = view->context();
    metal->updateIntermediateTextures(QSizeF(frameSize));
    SVSettings::Values settings;
    settings.width = frameSize.width();
    settings.height = frameSize.height();
    double clock = 0.0;
    for (auto _ : state) {
        const auto renderer = std::make_shared<SVMetalVideoLayerRenderer>(settings);
        SVLayerRendererSetup setup;
        setup.view = view;
        setup.url = QUrl::fromLocalFile(movie());
        renderer->setClock([&clock] { return clock; });
        renderer->setUp(setup);
        renderer->load();
        renderer->play();
        // Ticks fall between frames, so that each brings exactly one.
        clock += 0.5 / framesPerSecond;
        // The first frame comes with the load; each tick of the clock then brings the next.
        for (int frame = 0; frame < frameCount; ++frame) {
            if (frame > 0) {
                clock += 1.0 / framesPerSecond;
                // The decoder runs ahead on its own thread; a frame not there yet is waited for.
                while (!renderer->getNextFrame()) {
                }
            }
            view->beginFrame();
            renderer->preApplyEffects(0.0, std::nullopt);
            metal->setRenderCommandEncoder(std::make_shared<platform::gpu::RenderCommandEncoder>(
                metal->renderPassDescriptor(metal->incomingStageTexture(), {0, 0, 0, 1})));
            SVLayerDrawContext drawn;
            drawn.opacity = 1.0;
            renderer->draw(drawn);
            metal->renderCommandEncoder()->endEncoding();
            metal->commandBuffer()->commit();
            view->endFrame();
        }
        renderer->unload();
    }
}

BENCHMARK(BM_FFmpegDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VideoLayerDecodeAndDraw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    movie();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const double decode = reporter.time("BM_FFmpegDecode"); decode > 0)
        std::printf("video layer decode and draw / FFmpeg decode: %.2f\n",
                    reporter.time("BM_VideoLayerDecodeAndDraw") / decode);
    benchmark::Shutdown();
    return 0;
}
