// Frames per second of the stage on the headless GL context: the engine's whole frame of a 1080p slide with
// three picture layers through the stage's own renderers (the layer passes into the stage textures, the
// frame pass with the background, the slide's transition renderer, the mask and the outline, the command
// buffer committed and waited for), against one plain textured-quad pass of the same size drawn and waited
// for in the same way.
#include "document/SVMacDocument.h"
#include "document/SVMediaFileRef.h"
#include "engine/SVEngine.h"
#include "gpustage/SVMetalContext.h"
#include "gpustage/SVMetalRendererFactory.h"
#include "gpustage/SVMetalUniforms.h"
#include "gpustage/SVVertex.h"
#include "layers/SVImageObject.h"
#include "model/SVColor.h"
#include "platform/gpu/CommandBuffer.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"
#include "support/GpuStageView.h"

#include "BenchGpuContext.h"
#include "BenchQuadPass.h"
#include "RatioReporter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

const QSize frameSize(1920, 1080);

std::shared_ptr<SVDocument> threeLayerSlide(const QString &picture)
{
    const auto document = SVMacDocument::create();
    auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
    slide->setTransitionObject(SVModelObject::make<SVTransitionObject>(SVTransitionType::cut, 0.0));
    slide->setDuration(100000.0);
    for (int layer = 0; layer < 3; ++layer) {
        auto image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
        SVMediaObject::MediaValues values = image->mediaValues();
        values.workingFileRef = SVMediaFileRef::make(QUrl::fromLocalFile(picture));
        values.lifetime = 1;
        image->setMediaValues(values);
        slide->insertObjectInVisualObjects(image, layer);
    }
    document->setSlideObjects({slide});
    document->settings()->setWidth(frameSize.width());
    document->settings()->setHeight(frameSize.height());
    document->settings()->setBackgroundColor(std::make_shared<SVColor>(0.1, 0.2, 0.3, 1.0));
    document->attachModelAfterReading();
    return document;
}

void BM_EngineFrame1080p(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString picture = folder.filePath("layer.png");
    QImage image(frameSize, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(picture);

    const auto view = std::make_shared<GpuStageView>(benchGpuContext(), frameSize);
    const auto engine = SVEngine::create(threeLayerSlide(picture));
    engine->setStageView(view);
    view->setRenderDelegate(std::static_pointer_cast<SVEngineRenderProtocol>(engine));
    engine->preload(0);
    // Frames until the show plays, its pictures loaded on the loading queue.
    int64_t frame = 600;
    while (engine->state() != SVEngineState::playing && frame < 600 + 6000) {
        view->frame(SVTime(frame++, 60));
        QCoreApplication::processEvents();
    }
    state.counters["playing"] = engine->state() == SVEngineState::playing;
    for (auto _ : state) {
        view->frame(SVTime(frame++, 60));
        if (frame % 600 == 0) {
            state.PauseTiming();
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
    }
    if (engine->canStop())
        engine->stop();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_EngineFrame1080p)->Unit(benchmark::kMillisecond);

// One pass over a 1080p target with the basic pipeline and a 1080p texture on a full-frame quad.
void BM_TexturedQuadPass1080p(benchmark::State &state)
{
    const auto metal = SVMetalContext::make(benchGpuContext());
    const auto target = metal->createTexture(QSizeF(frameSize));
    QImage image(frameSize, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::darkCyan);
    const auto texture = platform::gpu::Texture::fromImage(image);
    BenchQuadPass pass(metal);
    for (auto _ : state) {
        pass.draw(texture, target);
    }
}
BENCHMARK(BM_TexturedQuadPass1080p)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    SVMetalRendererFactory::install();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double engine = reporter.time("BM_EngineFrame1080p");
    const double quad = reporter.time("BM_TexturedQuadPass1080p");
    if (engine > 0)
        std::printf("engine frames per second (1080p, three layers): %.1f\n", 1.0 / engine);
    if (quad > 0)
        std::printf("textured-quad passes per second (1080p): %.1f\n", 1.0 / quad);
    if (engine > 0 && quad > 0)
        RatioReporter::printRatio("engine frame / textured-quad pass", engine / quad, RatioReporter::noAim, {}, 3);
    benchmark::Shutdown();
    return 0;
}
