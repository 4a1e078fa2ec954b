// A 1080p H.264 video layer played at 30 frames a second on the headless GL context: each frame decoded,
// taken at the player's clock, uploaded as the decoder's planes, converted on the GPU and drawn into the
// stage and waited for. Against two baselines in the same run: FFmpeg's decode of the same frames alone, and
// that decode with the least GPU work a frame can take, its three planes uploaded into plain textures and one
// plain textured-quad pass drawn into a 1080p target and waited for. The ratios are of wall time; the CPU
// column is the whole process's, the software rasteriser's threads and the decoding thread included. The aim: the
// layer takes at most 1.5 times FFmpeg's decode alone. On a busy machine run it with --benchmark_repetitions=5:
// the medians then make the ratios.
#include "gpustage/SVMetalContext.h"
#include "platform/gpu/RenderCommandEncoder.h"
#include "platform/gpu/Texture.h"
#include "platform/media/MediaFixtures.h"
#include "platform/media/VideoFrameReader.h"
#include "renderers/SVMetalVideoLayerRenderer.h"
#include "support/GpuStageView.h"

#include "BenchGpuContext.h"
#include "BenchQuadPass.h"
#include "RatioReporter.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <array>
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

// Each decoded frame's planes into three r8 textures made once, then the luma plane drawn on a full-frame
// quad with the basic pipeline into a 1080p target, waited for.
void BM_FFmpegDecodeUploadAndQuad(benchmark::State &state)
{
    const auto metal = SVMetalContext::make(benchGpuContext());
    const auto target = metal->createTexture(QSizeF(frameSize));
    std::array<platform::gpu::TexturePtr, 3> planes;
    for (int i = 0; i < 3; ++i) {
        const QSize size = platform::media::VideoPicture::planeSize(frameSize, i);
        planes[std::size_t(i)] =
            platform::gpu::Texture::create(platform::gpu::PixelFormat::r8, size.width(), size.height());
    }
    BenchQuadPass pass(metal);
    for (auto _ : state) {
        const auto reader = platform::media::VideoFrameReader::open(movie(), 1920);
        int frames = 0;
        while (const auto frame = reader->readFrame()) {
            const platform::media::VideoPicture &picture = frame->picture;
            if (picture.layout() != platform::media::VideoPicture::Layout::yuv420 || picture.codedSize() != frameSize) {
                state.SkipWithError("the movie did not decode to 1080p planes");
                return;
            }
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            for (int i = 0; i < 3; ++i) {
                const platform::gpu::Texture &plane = *planes[std::size_t(i)];
                glBindTexture(GL_TEXTURE_2D, plane.id());
                glPixelStorei(GL_UNPACK_ROW_LENGTH, picture.stride(i));
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, plane.width(), plane.height(), GL_RED, GL_UNSIGNED_BYTE,
                                picture.plane(i));
            }
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            glBindTexture(GL_TEXTURE_2D, 0);
            pass.draw(planes[0], target);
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

BENCHMARK(BM_FFmpegDecode)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_FFmpegDecodeUploadAndQuad)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_VideoLayerDecodeAndDraw)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    movie();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double layer = reporter.time("BM_VideoLayerDecodeAndDraw");
    if (const double decode = reporter.time("BM_FFmpegDecode"); decode > 0)
        RatioReporter::printRatio("video layer decode and draw / FFmpeg decode", layer / decode,
                                  RatioReporter::Aim::atMost(1.5));
    if (const double plain = reporter.time("BM_FFmpegDecodeUploadAndQuad"); plain > 0)
        RatioReporter::printRatio("video layer decode and draw / decode, plain upload and quad", layer / plain,
                                  RatioReporter::noAim);
    benchmark::Shutdown();
    return 0;
}
