// The cost of one transition frame at 1080p on the headless GL context, for every transition type, against
// the dissolve in the same run: prepare (the blur's passes), one frame pass with the renderer's drawing,
// the command buffer committed and waited for. The blur runs at the amounts a document keeps (50 to 1000).
// Each figure is printed twice: in wall time, and in the CPU time of the whole process (the software
// rasteriser's threads included), which a loaded machine disturbs far less. The repetitions run by wall time
// and at least a second each, so that a frame's few milliseconds are averaged over enough of them.
// SLIDOVIA_BENCH_MOVING_SLIDES=1 uploads new pictures into both stage textures before each frame, as the stage
// draws slides in motion (a pan-zoom, a video) anew in every frame: nothing a type keeps for a still slide serves.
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
#include <sstream>
#include <string>

namespace {

const QSize frameSize(1920, 1080);

std::string benchmarkName(SVTransitionType type)
{
    return "BM_TransitionFrame1080p_" + type.name().toStdString();
}

// Frames as playback draws them: from a fraction where every type shows both slides or its motion (the
// twirl's slide is not a point yet) on, each repetition the next frame of a one-second transition at 30 frames
// a second, four frames in turn. The slides stay still, so what a type keeps from frame to frame while only
// the fraction moves (the blur's kernel that stays at the transition's amount) is kept here too.
constexpr double firstFraction = 0.37;
constexpr int framesInTurn = 4;

// The amount of every type but the blur, whose documents keep 50 to 1000 (500 unless chosen): it runs at
// 500 under its own name and at the other amounts under names of their own.
constexpr double amount = 20;
constexpr double blurAmount = 500;
constexpr double otherBlurAmounts[] = {50, 100, 200, 1000};

std::string blurName(double blur)
{
    return "BM_TransitionFrame1080p_blur_amount" + std::to_string(int(blur));
}

// Wall time decides the repetitions' length; the process's CPU time is measured beside it. CTest's quick run
// (SLIDOVIA_BENCH_SLIDES set) keeps its own tiny time budget.
void measured(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
    if (!qEnvironmentVariableIsSet("SLIDOVIA_BENCH_SLIDES"))
        benchmark->MinTime(1.0);
}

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
    const bool moving = qEnvironmentVariableIntValue("SLIDOVIA_BENCH_MOVING_SLIDES") != 0;
    QImage pictures[2] = {slide.copy(), slide.copy()};
    pictures[1].fill(Qt::darkYellow);
    int64_t frame = 0;
    for (auto _ : state) {
        if (moving) {
            metal->outgoingStageTexture()->upload(pictures[frame % 2]);
            metal->incomingStageTexture()->upload(pictures[(frame + 1) % 2]);
        }
        const double fraction = firstFraction + double(frame % framesInTurn) / 30.0;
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

// The console table with the wall times kept, and beside it a silent table that keeps the CPU times.
class BothClocks : public RatioReporter {
public:
    BothClocks()
    {
        m_cpu.SetOutputStream(&m_silent);
        m_cpu.SetErrorStream(&m_silent);
    }
    bool ReportContext(const Context &context) override
    {
        m_cpu.ReportContext(context);
        return RatioReporter::ReportContext(context);
    }
    void ReportRuns(const std::vector<Run> &runs) override
    {
        m_cpu.ReportRuns(runs);
        RatioReporter::ReportRuns(runs);
    }
    const RatioReporter &cpu() const { return m_cpu; }

private:
    std::ostringstream m_silent;
    RatioReporter m_cpu{RatioReporter::Clock::cpu};
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The dissolve first: every other figure is a ratio to it.
    measured(benchmark::RegisterBenchmark(benchmarkName(SVTransitionType::dissolve).c_str(), transitionFrame,
                                          SVTransitionType(SVTransitionType::dissolve), amount));
    for (const SVTransitionType type : SVTransitionType::allTypes()) {
        if (type != SVTransitionType::dissolve)
            measured(benchmark::RegisterBenchmark(benchmarkName(type).c_str(), transitionFrame, type,
                                                  type == SVTransitionType::blur ? blurAmount : amount));
    }
    for (const double blur : otherBlurAmounts)
        measured(benchmark::RegisterBenchmark(blurName(blur).c_str(), transitionFrame,
                                              SVTransitionType(SVTransitionType::blur), blur));
    benchmark::Initialize(&argc, argv);
    BothClocks reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const RatioReporter &wall = reporter;
    const RatioReporter &cpu = reporter.cpu();
    const double dissolveWall = wall.time(benchmarkName(SVTransitionType::dissolve));
    const double dissolveCpu = cpu.time(benchmarkName(SVTransitionType::dissolve));
    if (dissolveWall > 0 && dissolveCpu > 0) {
        std::printf("transition frame / dissolve frame (1080p; %s):   wall   process CPU\n",
                    RatioReporter::aimText(RatioReporter::noAim).c_str());
        const auto print = [&](const std::string &label, const std::string &name) {
            if (const double time = wall.time(name); time > 0)
                std::printf("  %-24s %8.3f %8.3f\n", label.c_str(), time / dissolveWall, cpu.time(name) / dissolveCpu);
        };
        for (const SVTransitionType type : SVTransitionType::allTypes())
            print(type == SVTransitionType::blur ? "blur at 500" : type.name().toStdString(), benchmarkName(type));
        for (const double blur : otherBlurAmounts)
            print("blur at " + std::to_string(int(blur)), blurName(blur));
    }
    benchmark::Shutdown();
    return 0;
}
