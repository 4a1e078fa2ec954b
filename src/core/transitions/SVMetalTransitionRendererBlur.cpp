#include "SVMetalTransitionRendererBlur.h"

#include "SVSoftwareTentBlur.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/GpuError.h"

#include <algorithm>
#include <cmath>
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

bool SVMetalTransitionRendererBlur::blursOnTheCpu(int radius) const
{
    if (m_blursOnTheCpu)
        return *m_blursOnTheCpu;
    // A software rasteriser pays for a kernel at full size or on a copy reduced by 2 or 4 in each direction
    // more than for the readback, the CPU's kernel and the upload; from a reduction by 8 on, the shaders run
    // on a 64th of the texels or fewer and cost less than that (TransitionFrameBench measures both).
    return onSoftwareRasteriser() && platform::gpu::Passes::tentReduction(radius) <= 4;
}

namespace {

// The threads of one side's kernel: the frame waits for the kernel while the rasteriser's threads are idle,
// and four cut that wait to about half of two's at no measurable CPU time more (TransitionFrameBench). Two
// sides blurred at once share the cores.
int kernelThreads(int sides)
{
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    return std::clamp(cores / std::max(1, sides), 1, 4);
}

} // namespace

bool SVMetalTransitionRendererBlur::keptBlurServes(const SoftwareSide &side, const QImage &slide, int radius)
{
    // The slide as read back decides the result: a side whose last blur read the same texels at the same
    // radius serves it again (a comparison costs a fraction of the reduction below).
    return radius == side.radius && side.blurred.texture && slide == side.slide;
}

void SVMetalTransitionRendererBlur::runOnTheCpu(CpuBlur &job, int threads)
{
    // A wide kernel runs on a copy reduced as the GPU's reduced blur does, which the frame pass scales up as
    // it reads it: a 4th or a 16th of the texels to blur and upload.
    const int factor = platform::gpu::Passes::tentReduction(job.radius);
    job.map = {1, 1, 0, 0};
    job.input = job.slide;
    if (factor > 1) {
        const SVSoftwareTentBlur::Reduction reduction =
            SVSoftwareTentBlur::reduction(job.slide.width(), job.slide.height(), factor, kReducedMargin);
        job.input = QImage(reduction.width, reduction.height, job.slide.format());
        SVSoftwareTentBlur::reduce(job.slide.constBits(), job.slide.width(), job.slide.height(), reduction,
                                   job.input.bits(), threads);
        job.map = {reduction.map[0], reduction.map[1], reduction.map[2], reduction.map[3]};
    }
    // The texels in the order the texture keeps them (as read back), into a texture of that order.
    job.work->texels.resize(std::size_t(job.input.sizeInBytes()));
    job.work->kernel.blur(job.input.constBits(), job.work->texels.data(), job.input.width(), job.input.height(),
                          SVSoftwareTentBlur::reducedKernel(job.radius, factor), threads);
}

SVMetalTransitionRendererBlur::Blurred SVMetalTransitionRendererBlur::upload(CpuBlur &job)
{
    SoftwareSide &side = *job.side;
    if (!side.texture || side.texture->width() != job.input.width() || side.texture->height() != job.input.height())
        side.texture =
            platform::gpu::Texture::create(platform::gpu::PixelFormat::rgba8, job.input.width(), job.input.height());
    side.texture->upload(job.work->texels.data());
    side = {std::move(job.slide), job.radius, {side.texture, job.map}, side.texture};
    return side.blurred;
}

SVMetalTransitionRendererBlur::Blurred SVMetalTransitionRendererBlur::blurOnTheCpu(SoftwareSide &side, CpuWork &work,
                                                                                   QImage slide, int radius)
{
    if (keptBlurServes(side, slide, radius))
        return side.blurred;
    CpuBlur job{&side, &work, std::move(slide), radius, {}, {1, 1, 0, 0}};
    runOnTheCpu(job, kernelThreads(1));
    return upload(job);
}

void SVMetalTransitionRendererBlur::blurStageTexture(const TexturePtr &source, const TexturePtr &target, double size)
{
    const auto metal = context();
    if (!metal || !metal->commandBuffer() || !metal->library() || !source || !target)
        return;
    try {
        if (!m_outgoingPasses)
            m_outgoingPasses = std::make_unique<platform::gpu::Passes>(*metal->library());
        // The outgoing side's kept result may lie in these passes' textures, which this blur overwrites.
        m_outgoingSoftware = {};
        // The whole width: a wide kernel runs on a reduced copy at the same result.
        m_outgoingPasses->tentBlur(*source, *target, (kernelWidth(size) - 1) / 2);
    } catch (const platform::gpu::GpuError &error) {
        reportOnce("blurStageTexture", error.message());
    }
}

SVMetalTransitionRendererBlur::Blurred SVMetalTransitionRendererBlur::blurSide(platform::gpu::Passes &passes,
                                                                               SoftwareSide &side, CpuWork &work,
                                                                               const TexturePtr &source,
                                                                               const TexturePtr &secondary, double size,
                                                                               std::optional<CpuBlur> *pending)
{
    const int radius = (kernelWidth(size) - 1) / 2;
    // A 1 x 1 kernel copies: the frame reads the slide itself.
    if (radius == 0)
        return {source};
    try {
        // The CPU reads 8-bit texels; stage textures of another format stay on the GPU, blurred every frame.
        const auto format = source->format();
        const bool eightBit =
            format == platform::gpu::PixelFormat::bgra8 || format == platform::gpu::PixelFormat::rgba8;
        if (eightBit && blursOnTheCpu(radius)) {
            QImage slide = source->readImage();
            if (!pending || keptBlurServes(side, slide, radius))
                return blurOnTheCpu(side, work, std::move(slide), radius);
            *pending = CpuBlur{&side, &work, std::move(slide), radius, {}, {1, 1, 0, 0}};
            return {};
        }
        // Where a readback costs little against a blur, the last one is kept.
        const bool keeps = eightBit && onSoftwareRasteriser();
        // The slide is read back when the last blur may serve again.
        QImage slide;
        if (keeps && radius == side.radius && side.blurred.texture) {
            slide = source->readImage();
            if (slide == side.slide)
                return side.blurred;
        }
        // A wide kernel's result stays on its reduced copy, which the frame pass scales up as it reads it.
        const platform::gpu::Passes::ReducedBlur reduced = passes.reducedTentBlur(*source, radius);
        if (!reduced.texture) {
            // The secondary textures serve every blur on the context: what they hold cannot be kept.
            passes.tentBlur(*source, *secondary, radius);
            return {secondary};
        }
        const Blurred blurred{reduced.texture, {reduced.map[0], reduced.map[1], reduced.map[2], reduced.map[3]}};
        if (keeps)
            side = {std::move(slide), radius, blurred, side.texture};
        return blurred;
    } catch (const platform::gpu::GpuError &error) {
        reportOnce("blurStageTexture", error.message());
        return {};
    }
}

void SVMetalTransitionRendererBlur::prepareTransition(double transitionFraction, double, double,
                                                      const std::optional<SVTime> &)
{
    m_outgoing = {};
    m_incoming = {};
    const auto metal = context();
    if (!hasStageTextures() || !metal->outgoingSecondaryStageTexture() || !metal->incomingSecondaryStageTexture()) {
        // A context that came after load() gets its secondary textures here.
        if (metal && hasStageTextures())
            loadResources();
        if (!metal || !metal->outgoingSecondaryStageTexture() || !metal->incomingSecondaryStageTexture())
            return;
    }
    if (!metal->commandBuffer() || !metal->library())
        return;
    if (!m_outgoingPasses)
        m_outgoingPasses = std::make_unique<platform::gpu::Passes>(*metal->library());
    if (!m_incomingPasses)
        m_incomingPasses = std::make_unique<platform::gpu::Passes>(*metal->library());
    const double u = std::clamp(2.0 * transitionFraction, 0.0, 1.0);
    // Until a third of the way the incoming slide is drawn at opacity 0, which adds nothing to the frame:
    // neither its blur nor its draw is made.
    if (incomingOpacity(transitionFraction) == 0.0f) {
        m_outgoing = blurSide(*m_outgoingPasses, m_outgoingSoftware, m_outgoingWork, metal->outgoingStageTexture(),
                              metal->outgoingSecondaryStageTexture(), m_size * std::pow(u, 2.7));
        return;
    }
    // Where both sides blur on the CPU, both slides are read back first and both kernels run at once, the
    // outgoing one on a thread of its own: the frame waits for one kernel's time instead of two.
    std::optional<CpuBlur> outgoingPending;
    std::optional<CpuBlur> incomingPending;
    m_outgoing = blurSide(*m_outgoingPasses, m_outgoingSoftware, m_outgoingWork, metal->outgoingStageTexture(),
                          metal->outgoingSecondaryStageTexture(), m_size * std::pow(u, 2.7), &outgoingPending);
    const double v = std::clamp(2.0 - 2.0 * transitionFraction, 0.0, 1.0);
    m_incoming = blurSide(*m_incomingPasses, m_incomingSoftware, m_incomingWork, metal->incomingStageTexture(),
                          metal->incomingSecondaryStageTexture(), m_size * std::pow(v, 2.7), &incomingPending);
    if (outgoingPending && incomingPending) {
        const int threads = kernelThreads(2);
        std::thread outgoingKernel([&] { runOnTheCpu(*outgoingPending, threads); });
        runOnTheCpu(*incomingPending, threads);
        outgoingKernel.join();
    } else if (outgoingPending || incomingPending) {
        runOnTheCpu(outgoingPending ? *outgoingPending : *incomingPending, kernelThreads(1));
    }
    try {
        if (outgoingPending)
            m_outgoing = upload(*outgoingPending);
        if (incomingPending)
            m_incoming = upload(*incomingPending);
    } catch (const platform::gpu::GpuError &error) {
        reportOnce("blurStageTexture", error.message());
    }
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
    // A slide read where the frame is needs no map: the rasteriser then reads it as the dissolve does.
    const SVFloat4 identity{1, 1, 0, 0};
    if (outgoing && m_outgoing.map == identity)
        drawn.append(QStringLiteral("OUTGOING_AS_IS"));
    if (incoming && m_incoming.map == identity)
        drawn.append(QStringLiteral("INCOMING_AS_IS"));
    // A texture unit of a side left out holds the other side's texture: it is bound, never read.
    const TexturePtr &outgoingTexture = outgoing ? m_outgoing.texture : m_incoming.texture;
    const TexturePtr &incomingTexture = incoming ? m_incoming.texture : m_outgoing.texture;
    drawDoubleTextures(variantPipeline(QStringLiteral("fragmentTransitionBlur"), drawn), vertexBuffer(), 0, 6,
                       outgoingTexture, incomingTexture, vertexUniforms(), transition,
                       effectsUniforms(Kind::outgoing, outgoingSlideLifetimeFraction),
                       effectsUniforms(Kind::incoming, incomingSlideLifetimeFraction));
}
