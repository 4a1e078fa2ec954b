// A stylize effect renders once per change of its source: a frame that keeps the result against one that
// renders the comic or watercolor look of a 1024 x 768 tile, both against one Gaussian blur of the tile
// (the raw pass the looks are made of). The person mask is kept the same way: a layer that loads its mask
// again against the first segmentation, both against Qt's decode of the picture. The ratios are printed
// last. Runs on the headless context (Mesa's software rasteriser without a GPU).
#include "gpustage/SVMetalContext.h"
#include "renderers/SVMetalMaskTexture.h"
#include "renderers/SVMetalPreAppliedEffects.h"

#include "platform/gpu/CommandBuffer.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/GpuError.h"
#include "platform/gpu/Passes.h"

#include "RatioReporter.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <epoxy/gl.h>

namespace {

// Set in main() before the benchmarks run and reset there while the context is still current. The
// benchmarks dereference it without a check, so none may run before that.
std::shared_ptr<SVMetalContext> metal;

platform::gpu::TexturePtr tile()
{
    QImage image(1024, 768, QImage::Format_RGBA8888_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1024, 768);
    gradient.setColorAt(0, QColor(30, 80, 200));
    gradient.setColorAt(1, QColor(240, 200, 90));
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(QColor(200, 40, 40));
    // Three rows at y = 100, 280 and 460, with x growing by 75 each time. Neighbours in sequence
    // overlap in x but sit in different rows, so the circles stay apart and keep all their edges.
    // The last one (i = 11) spans x 885 to 975 and y 460 to 550, inside the tile.
    for (int i = 0; i < 12; ++i)
        painter.drawEllipse(QRectF(60 + i * 75, 100 + (i % 3) * 180, 90, 90));
    return platform::gpu::Texture::fromImage(image, platform::gpu::PixelFormat::bgra8);
}

void gaussianBlur(benchmark::State &state)
{
    // Source, target and passes are made once, ahead of the loop, so the baseline holds the blur
    // alone and no texture creation.
    const auto source = tile();
    const auto target = platform::gpu::Texture::create(platform::gpu::PixelFormat::bgra8, 1024, 768);
    platform::gpu::Passes passes(*metal->library());
    for (auto _ : state) {
        passes.gaussianBlur(*source, *target, 4);
        // OpenGL may queue commands and return at once. glFinish() blocks until they are done, so
        // the time covers the rendering and not just its submission. look() ends its iterations
        // the same way, which keeps the two comparable.
        glFinish();
    }
}
BENCHMARK(gaussianBlur)->Unit(benchmark::kMillisecond);

// Times preApplyEffects() for one stylize effect. With `kept` the result of the previous call
// stays in place; without it the result is thrown away before each call.
void look(benchmark::State &state, SVEffectType type, bool kept)
{
    SVLayerEffectValues values;
    // A reference into `values`, so the settings below land in the object that is handed to
    // makeGroup() and preApplyEffects(). Any type other than comic selects watercolor.
    SVLayerEffectValues::Stylize &stylize = type == SVEffectType::comic ? values.comic : values.watercolor;
    stylize.enabled = true;
    stylize[&SVStylizeEffectValues::algorithm] = 1;
    const auto source = tile();
    const std::vector<SVMetalPreAppliedEffects::TextureGroup> groups = {
        SVMetalPreAppliedEffects::makeGroup(source, values)};
    SVMetalPreAppliedEffects effects;
    // One call ahead of the timing, so that the kept case finds a result from its first iteration
    // on and first-time setup stays out of both cases.
    effects.preApplyEffects(*metal, values, 0.5, groups, {});
    for (auto _ : state) {
        // Runs inside the timed loop, so the cost of the invalidation is part of the rendered
        // figure.
        if (!kept)
            effects.invalidatePreAppliedEffects();
        effects.preApplyEffects(*metal, values, 0.5, groups, {});
        glFinish();
    }
}
// BENCHMARK registers a function under its own name, and main() looks the times up by exactly
// these names. A wrapper renamed here but not there would read as 0.
void comicRendered(benchmark::State &state)
{
    look(state, SVEffectType::comic, false);
}
void comicKept(benchmark::State &state)
{
    look(state, SVEffectType::comic, true);
}
void watercolorRendered(benchmark::State &state)
{
    look(state, SVEffectType::watercolor, false);
}
BENCHMARK(comicRendered)->Unit(benchmark::kMillisecond);
BENCHMARK(comicKept)->Unit(benchmark::kMillisecond);
BENCHMARK(watercolorRendered)->Unit(benchmark::kMillisecond);

// A drawn figure on a backdrop, 800 x 600, written once.
const QUrl &personPicture()
{
    // Static, so the folder and the picture in it last until the program exits; QTemporaryDir
    // removes them when it is destroyed. It has to be declared before `url`, whose initialiser
    // writes into it.
    static QTemporaryDir folder;
    static const QUrl url = [] {
        QImage picture(800, 600, QImage::Format_RGB32);
        picture.fill(QColor(70, 150, 100));
        QPainter painter(&picture);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(200, 60, 50));
        painter.drawRoundedRect(QRectF(250, 330, 300, 300), 60, 60);
        painter.setBrush(QColor(232, 190, 160));
        painter.drawEllipse(QPointF(400, 200), 72, 92);
        painter.drawRect(QRectF(372, 280, 56, 60));
        painter.setBrush(QColor(50, 30, 20));
        // Qt counts these angles in sixteenths of a degree: from 0 over 180 * 16 is a half turn,
        // the upper half of the ellipse, which lies over the top of the head.
        painter.drawChord(QRectF(324, 104, 152, 100), 0, 180 * 16);
        painter.setBrush(QColor(40, 30, 30));
        painter.drawEllipse(QPointF(372, 190), 12, 8);
        painter.drawEllipse(QPointF(428, 190), 12, 8);
        painter.drawRect(QRectF(356, 170, 32, 6));
        painter.drawRect(QRectF(412, 170, 32, 6));
        painter.setBrush(QColor(200, 150, 125));
        painter.drawRect(QRectF(392, 200, 16, 28));
        painter.setBrush(QColor(140, 50, 50));
        painter.drawEllipse(QPointF(400, 248), 24, 8);
        // The painter lets go of the picture before it is saved, so nothing is still being drawn
        // into it.
        painter.end();
        const QString path = folder.filePath(QStringLiteral("person.png"));
        picture.save(path);
        return QUrl::fromLocalFile(path);
    }();
    return url;
}

void qtDecode(benchmark::State &state)
{
    for (auto _ : state) {
        // Built from the path in each iteration, so reading the file counts towards the baseline
        // along with the decode.
        const QImage image(personPicture().toLocalFile());
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(qtDecode)->Unit(benchmark::kMillisecond);

// Same scheme as look(): one load before the timing, then either a reload onto the mask already
// held or, after drop(), a load from nothing.
void personMask(benchmark::State &state, bool kept)
{
    SVLayerEffectValues::BackgroundRemoval removal;
    removal.enabled = true;
    SVMetalMaskTexture mask;
    mask.loadImageMaskTexture({}, removal, personPicture(), metal.get());
    // After SkipWithError() the loop below runs no iteration, and RatioReporter ignores runs with
    // an error. The time then reads as 0, and so does the ratio printed from it.
    if (!mask.texture())
        state.SkipWithError("nobody found in the picture");
    for (auto _ : state) {
        if (!kept)
            mask.drop();
        mask.loadImageMaskTexture({}, removal, personPicture(), metal.get());
        benchmark::DoNotOptimize(mask.texture());
    }
}
void personMaskSegmented(benchmark::State &state)
{
    personMask(state, false);
}
void personMaskKept(benchmark::State &state)
{
    personMask(state, true);
}
BENCHMARK(personMaskSegmented)->Unit(benchmark::kMillisecond);
BENCHMARK(personMaskKept)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Declared outside the try block because the context has to outlive the benchmarks and is
    // released by hand at the end.
    std::shared_ptr<platform::gpu::EglContext> context;
    try {
        context = platform::gpu::Device::shared().makeContext();
        context->makeCurrent();
    } catch (const platform::gpu::GpuError &error) {
        std::fprintf(stderr, "no GPU context: %s\n", error.what());
        return 1;
    }
    // Needs the context made current above, and has to come before RunSpecifiedBenchmarks(), as
    // the benchmarks use `metal` straight away.
    metal = SVMetalContext::make(context);
    metal->setCommandBuffer(std::make_shared<platform::gpu::CommandBuffer>());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double blur = reporter.time("gaussianBlur");
    // time() gives 0 for a benchmark that did not run, for example one left out by a filter. The
    // check avoids dividing by it and drops the three lines that need this baseline.
    if (blur > 0) {
        RatioReporter::printRatio("comic rendered / Gaussian blur", reporter.time("comicRendered") / blur,
                                  RatioReporter::noAim);
        // Four decimals, because a kept result can cost a tiny part of a blur: 0.0004 would show
        // as 0.00 with the usual two.
        RatioReporter::printRatio("comic kept / Gaussian blur", reporter.time("comicKept") / blur, RatioReporter::noAim,
                                  {}, 4);
        RatioReporter::printRatio("watercolor rendered / Gaussian blur", reporter.time("watercolorRendered") / blur,
                                  RatioReporter::noAim);
    }
    const double decode = reporter.time("qtDecode");
    if (decode > 0) {
        RatioReporter::printRatio("person mask segmented / Qt decode", reporter.time("personMaskSegmented") / decode,
                                  RatioReporter::noAim);
        RatioReporter::printRatio("person mask kept / Qt decode", reporter.time("personMaskKept") / decode,
                                  RatioReporter::noAim, {}, 4);
    }
    // GPU objects can only be released while their context is current, so `metal` goes before
    // doneCurrent().
    metal.reset();
    context->doneCurrent();
    benchmark::Shutdown();
    return 0;
}
