/*
 * Gives renderers their link to the view and its context, the setup of render pipelines, the stage
 * geometry and the film effect's random values. The context is looked up through the view at each
 * call, so it can be null at any time and the methods here have fallbacks for that. The matrix
 * code is static and works from its arguments, with thin members that fetch them from the context.
 * The film effect values are one set for the whole process, advanced by stage time under a lock.
 */
#include "SVMetalRenderer.h"

#include "SVMetalContext.h"
#include "SVMetalViewMixin.h"
#include "SVVertex.h"
#include "engine/SVStageViewProtocol.h"
#include "platform/foundation/CoalescedWork.h"
#include "platform/foundation/DispatchGroup.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/gpu/ShaderLibrary.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <cstddef>

// The view is held weakly, so the renderer does not keep it alive; the returned pointer does, for
// as long as the caller holds it.
std::shared_ptr<SVStageViewProtocol> SVMetalRenderer::view() const
{
    std::lock_guard lock(m_viewMutex);
    return m_view.lock();
}

void SVMetalRenderer::setView(const std::shared_ptr<SVStageViewProtocol> &view)
{
    std::lock_guard lock(m_viewMutex);
    m_view = view;
}

SVMetalRenderer::~SVMetalRenderer()
{
    // Reads the member rather than calling instanceIdentifier(), which would make an identifier
    // just to cancel nothing. The copy lets the lock go before the cancelling starts.
    std::optional<QString> identifier;
    {
        std::lock_guard lock(m_identifierMutex);
        identifier = m_instanceIdentifier;
    }
    // Work can only have been keyed with the identifier once someone asked for it.
    if (identifier)
        platform::cancelCoalescedWork(platform::DispatchQueue::main(), *identifier);
}

// Made on first request and then kept; the lock ensures that two threads asking at once get the
// same string.
QString SVMetalRenderer::instanceIdentifier() const
{
    std::lock_guard lock(m_identifierMutex);
    if (!m_instanceIdentifier)
        m_instanceIdentifier = HVInstanceInfoMixin::instanceIdentifier();
    return *m_instanceIdentifier;
}

// Null when the view is gone and also when it is not an SVMetalViewMixin, so callers must test the
// result.
std::shared_ptr<SVMetalContext> SVMetalRenderer::context() const
{
    const auto mixin = std::dynamic_pointer_cast<SVMetalViewMixin>(view());
    return mixin ? mixin->context() : nullptr;
}

platform::gpu::RenderCommandEncoderPtr SVMetalRenderer::renderCommandEncoder() const
{
    const auto metal = context();
    return metal ? metal->renderCommandEncoder() : nullptr;
}

// Nothing is loaded here, so the group is neither entered nor left.
void SVMetalRenderer::load(platform::DispatchGroup *)
{
}

void SVMetalRenderer::unload(platform::DispatchGroup *)
{
}

void SVMetalRenderer::resize(const QSizeF &)
{
}

namespace {

// Where the records of the shader library are bound (see the records' header): the block of each
// record tied to the encoder's binding of its index.
struct RecordBinding {
    const char *block;
    // Selects which of the encoder's two mappings turns the index into a binding point.
    bool fragment;
    unsigned index;
};
// LayerUniforms and OutgoingEffectsUniforms share fragment index 0, so both blocks read whichever
// record is bound there. Names and indices must agree with the shaders and with the code that sets
// the records.
constexpr RecordBinding recordBindings[] = {
    {"VertexUniforms", false, 1},    {"LayerUniforms", true, 0},           {"EffectsUniforms", true, 1},
    {"TransitionUniforms", true, 2}, {"OutgoingEffectsUniforms", true, 0},
};

// The texture units of the samplers the shader library declares.
struct SamplerBinding {
    const char *sampler;
    int unit;
};
constexpr SamplerBinding samplerBindings[] = {
    {"outgoingTexture", 0},
    {"incomingTexture", 1},
    {"filmEffectTexture", 2},
};

} // namespace

platform::gpu::RenderPipelinePtr
SVMetalRenderer::buildRenderPipeline(const platform::gpu::Context &, platform::gpu::PixelFormat,
                                     platform::gpu::ShaderLibrary &library, const QString &vertexFunctionName,
                                     const QString &fragmentFunctionName, BlendOperation rgbBlendOperation,
                                     BlendFactor sourceRGBBlendFactor, BlendFactor destinationRGBBlendFactor,
                                     BlendOperation alphaBlendOperation, BlendFactor sourceAlphaBlendFactor,
                                     BlendFactor destinationAlphaBlendFactor, const std::optional<QStringList> &values)
{
    using platform::gpu::RenderCommandEncoder;
    auto pipeline = std::make_shared<platform::gpu::RenderPipeline>();
    // Absent values are treated as an empty list.
    pipeline->program = library.program(vertexFunctionName, fragmentFunctionName, values.value_or(QStringList()));
    pipeline->label =
        QStringLiteral("Render pipeline ") + vertexFunctionName + QStringLiteral(" + ") + fragmentFunctionName;
    pipeline->blend = {true,
                       rgbBlendOperation,
                       sourceRGBBlendFactor,
                       destinationRGBBlendFactor,
                       alphaBlendOperation,
                       sourceAlphaBlendFactor,
                       destinationAlphaBlendFactor};
    // Offsets and stride come from SVVertex itself, but the component counts 2, 2 and 4 are
    // written out and must follow any change to its fields.
    pipeline->vertexDescriptor.attributes = {
        {SVVertex::positionAttribute, 2, offsetof(SVVertex, position), 0},
        {SVVertex::texCoordsAttribute, 2, offsetof(SVVertex, texCoords), 0},
        {SVVertex::colorAttribute, 4, offsetof(SVVertex, color), 0},
    };
    pipeline->vertexDescriptor.strides = {sizeof(SVVertex)};
    // The whole table is applied to every program, without asking which blocks its two functions
    // use; the samplers below are handled the same way.
    for (const RecordBinding &record : recordBindings) {
        pipeline->program->bindUniformBlock(record.block, record.fragment
                                                              ? RenderCommandEncoder::fragmentBytesBinding(record.index)
                                                              : RenderCommandEncoder::vertexBytesBinding(record.index));
    }
    for (const SamplerBinding &sampler : samplerBindings)
        pipeline->program->bindSampler(sampler.sampler, sampler.unit);
    return pipeline;
}

// Pairs enter() with leave() for the length of a block, so early returns and exceptions leave the
// group too. A null group makes both do nothing; any other must outlive the scope.
SVMetalRenderer::GroupScope::GroupScope(platform::DispatchGroup *group) : m_group(group)
{
    if (m_group)
        m_group->enter();
}

SVMetalRenderer::GroupScope::~GroupScope()
{
    if (m_group)
        m_group->leave();
}

// ---- Geometry ----

float SVMetalRenderer::stageScaleFactor(const SVStageSettingsValues &settings, const QSizeF &encodedSize,
                                        double pixelAspectRatio, float padding, SVRenderMode renderMode)
{
    // The aspect ratio turns encoded pixels into square ones before the padding is taken off both
    // sides. For a 1920 x 1080 stage in 960 x 720 square pixels without padding, sx is 0.5 and sy
    // 0.667.
    const float sx = (float(encodedSize.width() * pixelAspectRatio) - 2.0f * padding) / float(settings.width);
    const float sy = (float(encodedSize.height()) - 2.0f * padding) / float(settings.height);
    // Crop takes the larger factor, 0.667 in that example, so the stage covers the view; otherwise
    // the smaller, 0.5, shows all of it.
    if (renderMode == SVRenderMode::crop)
        return sy >= sx ? sy : sx;
    return sx > sy ? sy : sx;
}

SVFloat4x4 SVMetalRenderer::stageToViewMatrix(const SVStageSettingsValues &settings, const QSizeF &encodedSize,
                                              double pixelAspectRatio, float padding, SVRenderMode renderMode,
                                              bool flipVertical)
{
    const float s = stageScaleFactor(settings, encodedSize, pixelAspectRatio, padding, renderMode);
    SVFloat4x4 matrix = SVFloat4x4::identity();
    // Maps a stage centred on the origin to -1 to 1. With s = 0.5 and a width of 960, x is scaled
    // by 1/960, so the stage's edge at 960 lands on 1; with a height of 720, y is scaled by 1/720
    // and the edge at 540 lands on 0.75, leaving bars.
    matrix.columns[0].x = 2.0f * s / (float(pixelAspectRatio) * float(encodedSize.width()));
    matrix.columns[1].y = 2.0f * s / float(encodedSize.height());
    if (flipVertical)
        matrix.columns[1].y = -matrix.columns[1].y;
    matrix.columns[2].z = s;
    return matrix;
}

SVFloat4x4 SVMetalRenderer::stageToViewMatrix(const SVStageSettingsValues &settings, const SVMetalContext *context,
                                              float padding, bool flipVertical)
{
    // Without a context there is no view size to scale to, so coordinates pass unchanged.
    if (!context)
        return SVFloat4x4::identity();
    return stageToViewMatrix(settings, context->viewSize(), context->pixelAspectRatio(), padding, context->renderMode(),
                             flipVertical);
}

SVFloat4x4 SVMetalRenderer::stageToViewMatrix(const SVStageSettingsValues &settings, float padding,
                                              bool flipVertical) const
{
    // The temporary shared pointer lives until the full expression ends, so the bare pointer stays
    // valid during the call.
    return stageToViewMatrix(settings, context().get(), padding, flipVertical);
}

SVFloat4x4 SVMetalRenderer::projectionMatrix() const
{
    const auto metal = context();
    const auto texture = metal ? metal->outgoingStageTexture() : nullptr;
    // Without a texture the size is a default QSizeF, which counts as empty and selects the
    // fallback size in the static overload.
    return projectionMatrix(texture ? QSizeF(texture->width(), texture->height()) : QSizeF());
}

float SVMetalRenderer::scaleFactor() const
{
    const auto metal = context();
    return metal ? metal->contentScaleFactor() : 2.0f;
}

// Left and bottom are ignored: the frustum is taken as symmetric, so they must be -right and -top.
// Depth runs from 0 at z = -near to 1 at z = -far, and the -1 in the third column puts -z into w
// for the perspective division.
SVFloat4x4 SVMetalRenderer::frustum(double, double right, double, double top, double near, double far)
{
    SVFloat4x4 matrix;
    matrix.columns[0] = {float(near / right), 0.0f, 0.0f, 0.0f};
    matrix.columns[1] = {0.0f, float(near / top), 0.0f, 0.0f};
    matrix.columns[2] = {0.0f, 0.0f, float(-far / (far - near)), -1.0f};
    matrix.columns[3] = {0.0f, 0.0f, float(-far * near / (far - near)), 0.0f};
    return matrix;
}

SVFloat4x4 SVMetalRenderer::projectionMatrix(const QSizeF &stageTextureSize)
{
    // An empty size would make the distance 0 and the divisions in frustum() meaningless.
    const QSizeF size = stageTextureSize.isEmpty() ? QSizeF(3840, 2160) : stageTextureSize;
    const double d = std::sqrt(size.width() * size.width() + size.height() * size.height()) * 0.66;
    const double far = 100.0 * d;
    const SVFloat4x4 perspective = frustum(-1.0, 1.0, -1.0, 1.0, d, far);
    // Applied right to left: move back by d, project, then raise the depth by 0.5. A point at z =
    // 0 gets w = d and an x scale of d, so it keeps its x and y and has depth 0.5. A point at z =
    // 0.2 d gets w = 0.8 d and appears 1.25 times as large.
    return multiply(translation(0.0f, 0.0f, 0.5f), multiply(perspective, translation(0.0f, 0.0f, float(-d))));
}

// Matrices are stored by column, and the product applies right first, then left.
SVFloat4x4 SVMetalRenderer::multiply(const SVFloat4x4 &left, const SVFloat4x4 &right)
{
    const auto element = [](const SVFloat4 &column, int row) {
        switch (row) {
        case 0:
            return column.x;
        case 1:
            return column.y;
        case 2:
            return column.z;
        default:
            return column.w;
        }
    };
    SVFloat4x4 product;
    for (int c = 0; c < 4; ++c) {
        float out[4] = {0, 0, 0, 0};
        for (int r = 0; r < 4; ++r) {
            for (int k = 0; k < 4; ++k)
                out[r] += element(left.columns[k], r) * element(right.columns[c], k);
        }
        product.columns[c] = {out[0], out[1], out[2], out[3]};
    }
    return product;
}

SVFloat4x4 SVMetalRenderer::translation(float x, float y, float z)
{
    SVFloat4x4 matrix = SVFloat4x4::identity();
    matrix.columns[3] = {x, y, z, 1.0f};
    return matrix;
}

// Always fits the stage inside the padded view; unlike stageScaleFactor() it knows neither crop
// nor pixel aspect ratio.
double SVMetalRenderer::scalingFactor(const SVStageSettingsValues &settings, const QSizeF &viewSize, double padding)
{
    return std::min((viewSize.width() - 2.0 * padding) / double(settings.width),
                    (viewSize.height() - 2.0 * padding) / double(settings.height));
}

QSizeF SVMetalRenderer::intermediateTextureSize(const SVStageSettingsValues &settings, const QSizeF &viewSize,
                                                double padding)
{
    const double f = scalingFactor(settings, viewSize, padding);
    // The padding is divided by the factor, so it grows as the stage shrinks. A 1920 x 1080 stage
    // in a 1000 x 580 view with padding 20 has f = 0.5 and gives 960 + 80 = 1040 by 540 + 80 =
    // 620.
    return {double(settings.width) * f + 2.0 * (padding / f), double(settings.height) * f + 2.0 * (padding / f)};
}

// ---- The film effect's random values ----

namespace {

// Renderers on several render threads update and read the one set; the lock keeps each read whole.
std::mutex &filmEffectLock()
{
    static std::mutex lock;
    return lock;
}

// Callers must hold filmEffectLock() for as long as they use the reference.
SVMetalRenderer::FilmEffectValues &filmEffectValues()
{
    static SVMetalRenderer::FilmEffectValues values;
    return values;
}

// With 2^24 steps each multiple of the step from 0 to 1 is exact in a float, so no value is
// rounded.
constexpr quint32 randomSteps = 1u << 24;

// Uniform in -0.5 … 0.5 in the steps of random().
float randomCentered()
{
    return SVMetalRenderer::random() - 0.5f;
}

} // namespace

float SVMetalRenderer::random()
{
    // The bound is exclusive, so adding 1 lets n reach randomSteps and the result reach 1.0
    // itself.
    const quint32 n = QRandomGenerator::system()->bounded(randomSteps + 1);
    return n == randomSteps ? 1.0f : float(double(n) / double(randomSteps));
}

SVMetalRenderer::FilmEffectValues SVMetalRenderer::sharedFilmEffectValues()
{
    std::lock_guard lock(filmEffectLock());
    // The copy is made before the lock is released, so the caller's set cannot change under it.
    return filmEffectValues();
}

void SVMetalRenderer::resetSharedFilmEffectValues()
{
    std::lock_guard lock(filmEffectLock());
    // Only the timing is reset; the random values carry on from where they were.
    filmEffectValues().fps = SVTime(2, 60);
    filmEffectValues().lastUpdate = SVTime(0, 60);
}

void SVMetalRenderer::updateSharedFilmEffectValues(const SVTime &time)
{
    std::lock_guard lock(filmEffectLock());
    FilmEffectValues &values = filmEffectValues();
    // Despite its name, fps is added to lastUpdate as an interval. The first renderer to pass that
    // time moves the whole set on; others drawing the same time then find it current and share it.
    // A time that jumps back changes nothing until it passes the mark again or the timing is
    // reset.
    if (time < values.lastUpdate + values.fps)
        return;
    values.randomGrainOffset.x = random();
    values.randomGrainOffset.y = random();
    // Each update adds 3/512, so the offset grows by 1 in about 171 updates; it is not wrapped
    // here.
    values.randomScratchOffset += 0.005859375f;
    values.randomBlotchValue = random();
    values.randomBlotchOffset.x = random();
    values.randomBlotchOffset.y = random();
    // A fifth of the old jitter is kept and up to 0.5 added either way, so from a start at 0 it
    // stays within 0.5 / (1 - 0.2) = 0.625.
    values.randomJitterOffset.x = values.randomJitterOffset.x * 0.2f + randomCentered();
    values.randomJitterOffset.y = values.randomJitterOffset.y * 0.2f + randomCentered();
    // About one update in a hundred makes the vertical jitter ten times as strong.
    values.randomJitterFactor = {1.0f, random() > 0.99f ? 10.0f : 1.0f};
    // Keeping 0.7 of the old value makes the flicker drift rather than jump; from 0 it stays
    // within 0.15 / 0.3 = 0.5.
    values.randomFlickerOffset = values.randomFlickerOffset * 0.7f + 0.3f * randomCentered();
    values.lastUpdate = time;
}
