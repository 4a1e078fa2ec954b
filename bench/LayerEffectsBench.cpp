// The cost of each layer look: one frame of a 1080p picture layer drawn with one effect into a 1080p stage
// texture on the headless GL context (Mesa's software rasteriser without a GPU), waited for, against the same
// layer drawn plain, each frame as a frame pass makes it (the effects made ahead first, then the draw). Printed
// as the ratio of each effect's frame to the plain one.
#include "gpustage/SVMetalContext.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/RenderCommandEncoder.h"
#include "renderers/SVMetalImageLayerRenderer.h"
#include "support/GpuStageView.h"

#include "RatioReporter.h"

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <epoxy/gl.h>
#include <functional>

namespace {

// The stage view, the intermediate textures, the renderer's settings and the generated picture all
// take this size, so a layer's picture has as many pixels as its stage.
const QSize frameSize(1920, 1080);
using Effects = SVLayerEffectValues;

// What all looks share: one GL context, one stage and one picture on disk. The temporary folder is
// a member because it is deleted with its object, so layer.png lasts as long as the stage that
// names it.
struct Stage {
    std::shared_ptr<platform::gpu::EglContext> device;
    std::shared_ptr<SVMetalContext> metal;
    std::shared_ptr<GpuStageView> view;
    QTemporaryDir folder;
    QString picture;

    Stage()
    {
        device = platform::gpu::Device::shared().makeContext();
        // glFinish() in drawFrames acts on whichever context is current on the calling thread, and
        // this is where the stage makes its own current.
        device->makeCurrent();
        view = std::make_shared<GpuStageView>(device, frameSize);
        metal = view->context();
        metal->updateIntermediateTextures(QSizeF(frameSize));
        picture = folder.filePath(QStringLiteral("layer.png"));
        QImage image(frameSize, QImage::Format_RGB32);
        // Every channel wraps at 256, so the picture is a repeating gradient rather than one flat
        // colour: pixel (300, 10) gets 300 & 255 = 44, 10 and 310 & 255 = 54.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x & 255, y & 255, (x + y) & 255));
        image.save(picture);
    }
    // Built on the first call, which comes from drawFrames and so after main has made the
    // QGuiApplication. Later looks reuse it.
    static Stage &shared()
    {
        static Stage stage;
        return stage;
    }
};

// Builds and loads a renderer of its own for one look, times only the loop, then unloads it. The
// library may call this several times for one look while it searches for an iteration count, so
// nothing may carry over between calls except the shared stage.
void drawFrames(benchmark::State &state, const std::function<void(Effects &)> &set)
{
    Stage &stage = Stage::shared();
    SVSettings::Values settings;
    settings.width = frameSize.width();
    settings.height = frameSize.height();
    Effects effects;
    set(effects);
    const auto renderer = std::make_shared<SVMetalImageLayerRenderer>(settings);
    SVLayerRendererSetup setup;
    setup.view = stage.view;
    setup.effectValues = effects;
    setup.url = QUrl::fromLocalFile(stage.picture);
    renderer->setUp(setup);
    renderer->load();
    SVLayerDrawContext frame;
    // Lifetime and time stay fixed, so all iterations draw the same moment.
    frame.lifetimeFraction = 0.5;
    frame.opacity = 1.0;
    frame.systemTime = SVTime(0, 60);
    for (auto _ : state) {
        // As a frame pass does: the effects made ahead of the draw first (once, for a still picture).
        renderer->preApplyEffects(frame.lifetimeFraction, frame.systemTime);
        // draw() is handed no encoder, so the pass is set on the shared context beforehand. Each
        // iteration opens a new encoder and ends it after the draw.
        stage.metal->setRenderCommandEncoder(std::make_shared<platform::gpu::RenderCommandEncoder>(
            stage.metal->renderPassDescriptor(stage.metal->incomingStageTexture(), {0, 0, 0, 1})));
        renderer->draw(frame);
        stage.metal->renderCommandEncoder()->endEncoding();
        // GL may return before the work is done. Waiting here puts the rendering itself into the
        // measured time, not just the issuing of commands.
        glFinish();
    }
    renderer->unload();
}

// The name serves twice in main, to register the benchmark and to find its time again: "shadow"
// becomes "BM_Layer_shadow". Changing how it is put together in one place only would lose the
// result.
struct Look {
    const char *name;
    std::function<void(Effects &)> set;
};

// Each setter starts from default effect values and changes just its own look. The "plain" entry
// has to stay, since main divides by its time.
const std::vector<Look> &looks()
{
    static const std::vector<Look> table = {
        {"plain", [](Effects &) {}},
        {"shadow", [](Effects &e) { e.shadow.enabled = true; }},
        {"stroke", [](Effects &e) { e.stroke.enabled = true; }},
        {"rectMask", [](Effects &e) { e.mask = {{true}, SVMaskType::rect, 1600, 900, 20.0, 1.0, std::nullopt}; }},
        {"ovalMask", [](Effects &e) { e.mask = {{true}, SVMaskType::oval, 1600, 900, 20.0, 1.0, std::nullopt}; }},
        {"chromaKey", [](Effects &e) { e.chromaKey.enabled = true; }},
        {"colorCorrection", [](Effects &e) { e.colorCorrection.enabled = true; }},
        {"grayscale", [](Effects &e) { e.grayscale.enabled = true; }},
        {"sepia", [](Effects &e) { e.sepia.enabled = true; }},
        {"vignette", [](Effects &e) { e.vignette.enabled = true; }},
        {"film", [](Effects &e) { e.film.enabled = true; }},
        {"video", [](Effects &e) { e.video.enabled = true; }},
        {"lensDistortion",
         [](Effects &e) {
             // This look needs values as well as the flag; they are written through pointers to
             // members.
             e.lensDistortion.enabled = true, e.lensDistortion[&SVLensDistortionEffectValues::center] = {0.5, 0.5},
             e.lensDistortion[&SVLensDistortionEffectValues::factor] = 0.5,
             e.lensDistortion[&SVLensDistortionEffectValues::radius] = 1.0;
         }},
        {"blendAdd", [](Effects &e) { e.blendMode.enabled = true, e.blendMode.mode = SVBlendMode::add; }},
        {"everything",
         [](Effects &e) {
             // Grayscale, lens distortion and the blend mode keep their defaults here, so this is
             // not the sum of all the rows above.
             e.shadow.enabled = e.stroke.enabled = e.chromaKey.enabled = e.colorCorrection.enabled = true;
             e.sepia.enabled = e.vignette.enabled = e.film.enabled = e.video.enabled = true;
             e.mask = {{true}, SVMaskType::oval, 1600, 900, 20.0, 1.0, std::nullopt};
         }},
    };
    return table;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while the application object is constructed, so this must come
    // first. It replaces any value already in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    for (const Look &look : looks()) {
        // Wall-clock time is used because work done by the GPU or by rasteriser threads would not
        // show in this thread's processor time. The setter is copied into the closure, which
        // outlives this loop.
        benchmark::RegisterBenchmark((std::string("BM_Layer_") + look.name).c_str(),
                                     [set = look.set](benchmark::State &state) { drawFrames(state, set); })
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double plain = reporter.time("BM_Layer_plain");
    // Without a positive plain time there is nothing to divide by and no table is printed. With 8
    // ms for plain, a look of 12 ms prints 1.50.
    if (plain > 0) {
        std::printf("1080p layer frame, effect / plain (%s):\n", RatioReporter::aimText(RatioReporter::noAim).c_str());
        for (const Look &look : looks()) {
            const double time = reporter.time(std::string("BM_Layer_") + look.name);
            if (time > 0)
                std::printf("  %-16s %.2f\n", look.name, time / plain);
        }
    }
    benchmark::Shutdown();
    return 0;
}
