#include "SVMetalTransitionRendererBlur.h"

#include "SVSoftwareTentBlur.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/GpuError.h"
#include "platform/gpu/RenderCommandEncoder.h"

#include <QPointF>

#include <algorithm>
#include <cmath>
#include <optional>
#include <system_error>
#include <thread>

namespace {

// Blocks of the CPU's reduced copy past each edge, as on the GPU's.
constexpr int kReducedMargin = 2;

} // namespace

SVMetalTransitionRendererBlur::SVMetalTransitionRendererBlur(const SVStageTransitionValues &transitionValues,
                                                             const SVStageSettingsValues &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::blur, transitionValues, settingsValues),
      m_size(transitionValues.amount)
{
}

SVMetalTransitionRendererBlur::~SVMetalTransitionRendererBlur() = default;

void SVMetalTransitionRendererBlur::loadResources()
{
    SVMetalTransitionRenderer::loadResources();
    const auto metal = context();
    const auto outgoing = metal ? metal->outgoingStageTexture() : nullptr;
    if (!outgoing)
        return;
    // The secondary textures belong to the context and serve every later blur on it.
    const QSizeF size(outgoing->width(), outgoing->height());
    if (!metal->outgoingSecondaryStageTexture())
        metal->setOutgoingSecondaryStageTexture(metal->createTexture(size));
    if (!metal->incomingSecondaryStageTexture())
        metal->setIncomingSecondaryStageTexture(metal->createTexture(size));
}

int SVMetalTransitionRendererBlur::kernelWidth(double size)
{
    const int n = std::isfinite(size) ? int(std::clamp(size, -1.0e9, 1.0e9)) : 0;
    const int clipped = std::clamp(n, 1, 500);
    return clipped % 2 == 0 ? clipped + 1 : clipped;
}

void SVMetalTransitionRendererBlur::unloadResources()
{
    SVMetalTransitionRenderer::unloadResources();
    m_outgoing = {};
    m_incoming = {};
    m_outgoingPasses.reset();
    m_incomingPasses.reset();
    m_outgoingSoftware = {};
    m_incomingSoftware = {};
    m_outgoingWork = {};
    m_incomingWork = {};
}

bool SVMetalTransitionRendererBlur::onSoftwareRasteriser() const
{
    const auto metal = context();
    return metal && metal->device() && metal->device()->isSoftwareRasteriser();
}

bool SVMetalTransitionRendererBlur::blursOnTheCpu() const
{
    // A software rasteriser pays for the shaders' kernel passes, even on a wide kernel's reduced copy, more than
    // for reading the slide back, the CPU's reduction and kernel and the upload of the result (TransitionFrameBench
    // measures both).
    return m_blursOnTheCpu ? *m_blursOnTheCpu : onSoftwareRasteriser();
}

namespace {

// The threads of one side's kernel: the frame waits for the kernel while the rasteriser's threads are idle.
// The kernel's bands keep their work in each core's cache, and a 1080p slide's blur still gains from four
// threads to eight (from about 2 to 1.3-1.5 ms on an idle machine); two sides blurred at once share the cores.
int kernelThreads(int sides)
{
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    return std::clamp(cores / std::max(1, sides), 1, 8);
}

} // namespace

void SVMetalTransitionRendererBlur::runOnTheCpu(CpuBlur &job, int threads)
{
    // The slide as read back decides the result: a side whose last blur read the same texels at the same
    // radius serves it again (a comparison costs a fraction of the reduction below).
    const SoftwareSide &side = *job.side;
    job.blurs = !(job.radius == side.radius && side.blurred.texture && job.slide == side.slide);
    if (!job.blurs)
        return;
    // A wide kernel runs on a copy reduced as the GPU's reduced blur does, which the frame pass scales up as
    // it reads it: a 4th to a 256th of the texels to blur and upload.
    const int factor = platform::gpu::Passes::tentReduction(job.radius);
    const int width = job.slide.width();
    const int height = job.slide.height();
    job.map = {1, 1, 0, 0};
    job.input = job.slide;
    const SVSoftwareTentBlur::Reduction reduction =
        SVSoftwareTentBlur::reduction(width, height, factor, factor > 1 ? kReducedMargin : 0);
    if (factor > 1) {
        job.input = QImage(reduction.width, reduction.height, job.slide.format());
        SVSoftwareTentBlur::reduce(job.slide.constBits(), width, height, reduction, job.input.bits(), threads);
        job.map = {reduction.map[0], reduction.map[1], reduction.map[2], reduction.map[3]};
    }
    // The texels in the order the texture keeps them (as read back), into a texture of that order.
    job.work->texels.resize(std::size_t(job.input.sizeInBytes()));
    job.work->kernel.blur(job.input.constBits(), job.work->texels.data(), job.input.width(), job.input.height(),
                          SVSoftwareTentBlur::reducedKernel(job.radius, factor), threads);
    job.size = job.input.size();
    // A kernel at the transition's whole amount holds for half of it (one side's, while the other side's
    // moves), so that a still slide's blur then serves many frames. Where the frames read the stage's texels
    // one to one, a copy reduced by 2 is scaled back to the slide's size as the frame pass would read it, and
    // those frames read it texel for texel, which costs a software rasteriser less than the bilinear read of
    // the reduced copy in every frame (TransitionFrameBench). A copy reduced further costs more to scale back
    // and upload for a slide that moves than its read saves, and it stays in the caches.
    if (factor == 2 && job.scalesBack) {
        job.work->scaled.resize(std::size_t(job.slide.sizeInBytes()));
        SVSoftwareTentBlur::scaleUp(job.work->texels.data(), reduction, job.work->scaled.data(), width, height,
                                    threads);
        std::swap(job.work->texels, job.work->scaled);
        job.size = job.slide.size();
        job.map = {1, 1, 0, 0};
    }
}

void SVMetalTransitionRendererBlur::finishOnTheCpu(CpuBlur &job)
{
    SoftwareSide &side = *job.side;
    if (job.blurs) {
        if (!side.texture || side.texture->width() != job.size.width() || side.texture->height() != job.size.height())
            side.texture =
                platform::gpu::Texture::create(platform::gpu::PixelFormat::rgba8, job.size.width(), job.size.height());
        side.texture->upload(job.work->texels.data());
        side = {std::move(job.slide), job.radius, {side.texture, job.map}, side.texture};
    }
    *job.result = side.blurred;
}

SVMetalTransitionRendererBlur::Blurred SVMetalTransitionRendererBlur::blurOnTheGpu(platform::gpu::Passes &passes,
                                                                                   const TexturePtr &source,
                                                                                   const TexturePtr &secondary,
                                                                                   int radius)
{
    // A wide kernel's result stays on its reduced copy, which the frame pass scales up as it reads it.
    const platform::gpu::Passes::ReducedBlur reduced = passes.reducedTentBlur(*source, radius);
    if (!reduced.texture) {
        // The secondary textures serve every blur on the context.
        passes.tentBlur(*source, *secondary, radius);
        return {secondary};
    }
    return {reduced.texture, {reduced.map[0], reduced.map[1], reduced.map[2], reduced.map[3]}};
}

void SVMetalTransitionRendererBlur::blurStageTexture(const TexturePtr &source, const TexturePtr &target, double size)
{
    const auto metal = context();
    if (!metal || !metal->commandBuffer() || !metal->library() || !source || !target)
        return;
    try {
        if (!m_outgoingPasses)
            m_outgoingPasses = std::make_unique<platform::gpu::Passes>(*metal->library());
        // The whole width: a wide kernel runs on a reduced copy at the same result.
        m_outgoingPasses->tentBlur(*source, *target, (kernelWidth(size) - 1) / 2);
    } catch (const platform::gpu::GpuError &error) {
        reportOnce("blurStageTexture", error.message());
    }
}

void SVMetalTransitionRendererBlur::prepareTransition(double transitionFraction, double, double,
                                                      const std::optional<SVTime> &)
{
    m_outgoing = {};
    m_incoming = {};
    const auto metal = context();
    // Without both stage textures nothing is drawn, even where an earlier blur left the context its secondary
    // ones.
    if (!hasStageTextures())
        return;
    // A context that came after load() gets its secondary textures here.
    if (!metal->outgoingSecondaryStageTexture() || !metal->incomingSecondaryStageTexture()) {
        loadResources();
        if (!metal->outgoingSecondaryStageTexture() || !metal->incomingSecondaryStageTexture())
            return;
    }
    if (!metal->commandBuffer() || !metal->library())
        return;
    if (!m_outgoingPasses)
        m_outgoingPasses = std::make_unique<platform::gpu::Passes>(*metal->library());
    if (!m_incomingPasses)
        m_incomingPasses = std::make_unique<platform::gpu::Passes>(*metal->library());
    struct Side {
        platform::gpu::Passes &passes;
        SoftwareSide &software;
        CpuWork &work;
        Blurred &result;
        TexturePtr source;
        TexturePtr secondary;
        double size;
    };
    const double u = std::clamp(2.0 * transitionFraction, 0.0, 1.0);
    const double v = std::clamp(2.0 - 2.0 * transitionFraction, 0.0, 1.0);
    Side sides[] = {{*m_outgoingPasses, m_outgoingSoftware, m_outgoingWork, m_outgoing, metal->outgoingStageTexture(),
                     metal->outgoingSecondaryStageTexture(), m_size * std::pow(u, 2.7)},
                    {*m_incomingPasses, m_incomingSoftware, m_incomingWork, m_incoming, metal->incomingStageTexture(),
                     metal->incomingSecondaryStageTexture(), m_size * std::pow(v, 2.7)}};
    // Until a third of the way the incoming slide is drawn at opacity 0, which adds nothing to the frame:
    // neither its blur nor its draw is made.
    const int sideCount = incomingOpacity(transitionFraction) == 0.0f ? 1 : 2;
    const int wholeRadius = (kernelWidth(m_size) - 1) / 2;
    // Whether this frame's pass, on a texture of the view's size, will read a slide at the stage's size texel
    // by texel.
    const auto stage = metal->outgoingStageTexture();
    const bool framesAtTexels =
        meetsTexelsOneToOne(vertexUniforms(), QSize(stage->width(), stage->height()), metal->viewSize().toSize());
    try {
        std::vector<CpuBlur> jobs;
        for (int i = 0; i < sideCount; ++i) {
            const Side &side = sides[i];
            const int radius = (kernelWidth(side.size) - 1) / 2;
            // A 1 x 1 kernel copies: the frame reads the slide itself.
            if (radius == 0) {
                side.result = {side.source};
                continue;
            }
            // The CPU reads 8-bit texels; stage textures of another format stay on the GPU.
            const auto format = side.source->format();
            const bool eightBit =
                format == platform::gpu::PixelFormat::bgra8 || format == platform::gpu::PixelFormat::rgba8;
            if (eightBit && blursOnTheCpu()) {
                CpuBlur job;
                job.side = &side.software;
                job.work = &side.work;
                job.result = &side.result;
                job.source = side.source;
                job.radius = radius;
                job.scalesBack = radius == wholeRadius && framesAtTexels;
                jobs.push_back(std::move(job));
            } else {
                side.result = blurOnTheGpu(side.passes, side.source, side.secondary, radius);
            }
        }
        // Each side's comparison and kernel start as soon as its slide is read back, beside the GL thread's
        // readback of the other side: the frame waits for about one readback and one kernel instead of the sum.
        // A side whose kernel changed is blurred for certain: its slide is read first.
        std::stable_partition(jobs.begin(), jobs.end(),
                              [](const CpuBlur &job) { return job.radius != job.side->radius; });
        const int threads = kernelThreads(int(jobs.size()));
        // The kernels started are joined however this frame ends (a readback that fails among them): each
        // thread joins as it is destroyed.
        std::vector<std::jthread> kernels;
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            CpuBlur &job = jobs[i];
            job.slide = job.source->readImage();
            if (i + 1 < jobs.size()) {
                try {
                    kernels.emplace_back([&job, threads] { runOnTheCpu(job, threads); });
                    continue;
                } catch (const std::system_error &) {
                }
            }
            runOnTheCpu(job, threads);
        }
        kernels.clear();
        for (CpuBlur &job : jobs)
            finishOnTheCpu(job);
    } catch (const platform::gpu::GpuError &error) {
        reportOnce("blurStageTexture", error.message());
    }
}

bool SVMetalTransitionRendererBlur::meetsTexelsOneToOne(const SVMetalUniformsVertex &vertex, QSize slide,
                                                        QSize target) const
{
    if (target.isEmpty() || target != slide)
        return false;
    // The quad's corners in device coordinates; each must lie on a corner of the pass's texture, within a
    // thousandth of a pixel, the quad either way round in x and in y.
    const SVFloat4x4 m = multiply(vertex.viewProjectionMatrix, vertex.layerToStageMatrix);
    const auto device = [&](double x, double y) -> std::optional<QPointF> {
        const double w = m.columns[0].w * x + m.columns[1].w * y + m.columns[3].w;
        if (!(w > 0))
            return std::nullopt;
        return QPointF((m.columns[0].x * x + m.columns[1].x * y + m.columns[3].x) / w,
                       (m.columns[0].y * x + m.columns[1].y * y + m.columns[3].y) / w);
    };
    const double halfWidth = settingsValues().width / 2.0;
    const double halfHeight = settingsValues().height / 2.0;
    const auto first = device(-halfWidth, -halfHeight);
    if (!first)
        return false;
    const double sx = first->x() < 0 ? -1 : 1;
    const double sy = first->y() < 0 ? -1 : 1;
    const auto meets = [&](double x, double y, double cornerX, double cornerY) {
        const auto at = device(x, y);
        return at && std::abs(at->x() - cornerX) * target.width() / 2 <= 1e-3 &&
               std::abs(at->y() - cornerY) * target.height() / 2 <= 1e-3;
    };
    return meets(-halfWidth, -halfHeight, sx, sy) && meets(halfWidth, -halfHeight, -sx, sy) &&
           meets(-halfWidth, halfHeight, sx, -sy) && meets(halfWidth, halfHeight, -sx, -sy);
}

float SVMetalTransitionRendererBlur::incomingOpacity(double transitionFraction)
{
    return std::clamp(float(3.0 * transitionFraction - 1.0), 0.0f, 1.0f);
}

SVMetalUniformsTransition SVMetalTransitionRendererBlur::transitionUniforms(double) const
{
    SVMetalUniformsTransition record(true);
    record.outgoingAlpha = 1.0f;
    record.incomingAlpha = 1.0f;
    return record;
}

void SVMetalTransitionRendererBlur::renderTransition(double transitionFraction, double outgoingSlideLifetimeFraction,
                                                     double incomingSlideLifetimeFraction,
                                                     const std::optional<SVTime> &systemTime)
{
    const auto metal = context();
    if (!metal || !metal->outgoingSecondaryStageTexture() || !metal->incomingSecondaryStageTexture() || !ensureLoaded())
        return;
    // Once the transition is over the outgoing slide is gone: its blurred copy would otherwise stay
    // visible wherever the incoming slide leaves the background bare.
    const bool outgoing = transitionFraction < 1.0 && m_outgoing.texture;
    const float alpha = incomingOpacity(transitionFraction);
    const bool incoming = alpha > 0.0f && m_incoming.texture;
    if (!outgoing && !incoming)
        return;
    updateEffectsFilters(systemTime);
    // The incoming slide fades in over the outgoing one: both in one pass, each read where its blur left it.
    SVMetalUniformsTransition transition = transitionUniforms(transitionFraction);
    transition.outgoingAlpha = outgoing ? 1.0f : 0.0f;
    transition.incomingAlpha = alpha;
    transition.parameters = m_outgoing.map;
    transition.referenceDirection = m_incoming.map;
    // A slide that adds nothing to the frame is not read.
    QStringList drawn = !incoming   ? QStringList{QStringLiteral("OUTGOING_ONLY")}
                        : !outgoing ? QStringList{QStringLiteral("INCOMING_ONLY")}
                                    : QStringList{};
    // A slide read where the frame is needs no map: the rasteriser then reads it as the dissolve does. Where
    // the frame's pixels meet its texels one to one, the bilinear read would land on texel centres and return
    // the texels themselves: they are fetched as they are, which spares a software rasteriser the weights.
    const SVFloat4 identity{1, 1, 0, 0};
    const SVMetalUniformsVertex vertex = vertexUniforms();
    const auto encoder = metal->renderCommandEncoder();
    const TexturePtr target = encoder ? encoder->texture() : nullptr;
    const auto asIs = [&](const Blurred &side, const char *name, const char *atTexels) {
        if (side.map != identity)
            return;
        drawn.append(QLatin1String(name));
        if (target && meetsTexelsOneToOne(vertex, QSize(side.texture->width(), side.texture->height()),
                                          QSize(target->width(), target->height())))
            drawn.append(QLatin1String(atTexels));
    };
    if (outgoing)
        asIs(m_outgoing, "OUTGOING_AS_IS", "OUTGOING_AT_TEXELS");
    if (incoming)
        asIs(m_incoming, "INCOMING_AS_IS", "INCOMING_AT_TEXELS");
    // A texture unit of a side left out holds the other side's texture: it is bound, never read.
    const TexturePtr &outgoingTexture = outgoing ? m_outgoing.texture : m_incoming.texture;
    const TexturePtr &incomingTexture = incoming ? m_incoming.texture : m_outgoing.texture;
    drawDoubleTextures(variantPipeline(QStringLiteral("fragmentTransitionBlur"), drawn), vertexBuffer(), 0, 6,
                       outgoingTexture, incomingTexture, vertex, transition,
                       effectsUniforms(Kind::outgoing, outgoingSlideLifetimeFraction),
                       effectsUniforms(Kind::incoming, incomingSlideLifetimeFraction));
}
