// The cost of one transition frame at 1080p on the headless GL context, for every transition type, against
// the dissolve in the same run: prepare (the blur's passes), one frame pass with the renderer's drawing,
// the command buffer committed and waited for.
#include "gpustage/SVMetalContext.h"
#include "gpustage/SVMetalTransitionRenderer.h"
#include "platform/gpu/CommandBuffer.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVTransitionObject.h"
#include "support/GpuStageView.h"

#include "BenchGpuContext.h"
#include "RatioReporter.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace {

const QSize frameSize(1920, 1080);

std::string benchmarkName(SVTransitionType type)
{
    return "BM_TransitionFrame1080p_" + type.name().toStdString();
}

// A fraction where every type shows both slides or its motion (the twirl's slide is not a point yet).
constexpr double fraction = 0.37;

// The amount of every type but the blur, whose documents keep 50 to 1000 (500 unless chosen): it runs at
// 500 and, as its narrowest kernels, at 50.
constexpr double amount = 20;
constexpr double blurAmount = 500;
constexpr double narrowBlurAmount = 50;
const std::string narrowBlurName = "BM_TransitionFrame1080p_blur_amount50";

void transitionFrame(benchmark::State &state, SVTransitionType type, double typeAmount)
{
    const auto view = std::make_shared<GpuStageView>(benchGpuContext(), frameSize);
    const auto metal = view->context();
    QImage slide(frameSize, QImage::Format_RGBA8888_Premultiplied);
    slide.fill(Qt::darkCyan);
    metal->setOutgoingStageTexture(platform::gpu::Texture::fromImage(slide));
    slide.fill(Qt::darkMagenta);
    metal->setIncomingStageTexture(platform::gpu::Texture::fromImage(slide));

    SVSettings::Values settings;
    settings.width = frameSize.width();
    settings.height = frameSize.height();
    SVTransitionObject::Values values;
    values.type = type;
    values.amount = typeAmount;
    values.softness = 10;
    values.option = 1;
    values.direction = 1;
    const auto renderer = SVMetalTransitionRenderer::make(values, settings);
    renderer->setView(view);
    renderer->load();
    int64_t frame = 0;
    for (auto _ : state) {
        const std::optional<SVTime> time = SVTime(frame++, 60);
        metal->setCommandBuffer(std::make_shared<platform::gpu::CommandBuffer>(QStringLiteral("Render frame")));
        renderer->prepareTransition(fraction, fraction, fraction, time);
        const auto encoder = metal->commandBuffer()->makeRenderCommandEncoder(
            metal->renderPassDescriptor(view->destination(), {0, 0, 0, 1}));
        metal->setRenderCommandEncoder(encoder);
        renderer->renderTransition(fraction, fraction, fraction, time);
        encoder->endEncoding();
        metal->setRenderCommandEncoder(nullptr);
        metal->commandBuffer()->waitUntilCompleted();
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The dissolve first: every other figure is a ratio to it.
    benchmark::RegisterBenchmark(benchmarkName(SVTransitionType::dissolve).c_str(), transitionFrame,
                                 SVTransitionType(SVTransitionType::dissolve), amount)
        ->Unit(benchmark::kMillisecond);
    for (const SVTransitionType type : SVTransitionType::allTypes()) {
        if (type != SVTransitionType::dissolve)
            benchmark::RegisterBenchmark(benchmarkName(type).c_str(), transitionFrame, type,
                                         type == SVTransitionType::blur ? blurAmount : amount)
                ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark(narrowBlurName.c_str(), transitionFrame, SVTransitionType(SVTransitionType::blur),
                                 narrowBlurAmount)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double dissolve = reporter.time(benchmarkName(SVTransitionType::dissolve));
    if (dissolve > 0) {
        std::printf("transition frame / dissolve frame (1080p):\n");
        for (const SVTransitionType type : SVTransitionType::allTypes()) {
            const double time = reporter.time(benchmarkName(type));
            if (time > 0)
                std::printf("  %-14s %.3f\n", type.name().toUtf8().constData(), time / dissolve);
        }
        if (const double time = reporter.time(narrowBlurName); time > 0)
            std::printf("  %-14s %.3f\n", "blur at 50", time / dissolve);
    }
    benchmark::Shutdown();
    return 0;
}
