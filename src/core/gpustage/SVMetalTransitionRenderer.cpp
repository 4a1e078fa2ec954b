/*
 * Picks the renderer for a slide transition from its stored type and supplies the base that the
 * kinds share: vertex buffers in stage coordinates, shader records, and draws of the outgoing and
 * incoming stage textures. make() builds the object, load() makes its buffers, and
 * renderTransition() then refreshes the film effect values, fills the records and draws into the
 * context's current encoder. Loading may happen where no GPU context is current; the short draw
 * overloads therefore call ensureLoaded(), which makes up for it at the first draw. The draws need
 * a pass already open on the context and unbind their textures afterwards, since later draws share
 * that encoder. Failures end in nothing drawn, never in an exception from a missing buffer.
 */
#include "SVMetalTransitionRenderer.h"

#include "platform/foundation/LogCategories.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/GpuError.h"
#include "transitions/SVMetalTransitionRendererAperture.h"
#include "transitions/SVMetalTransitionRendererBarnDoor.h"
#include "transitions/SVMetalTransitionRendererBlinds.h"
#include "transitions/SVMetalTransitionRendererBlur.h"
#include "transitions/SVMetalTransitionRendererBrokenTube.h"
#include "transitions/SVMetalTransitionRendererCube.h"
#include "transitions/SVMetalTransitionRendererCut.h"
#include "transitions/SVMetalTransitionRendererDissolve.h"
#include "transitions/SVMetalTransitionRendererFade.h"
#include "transitions/SVMetalTransitionRendererFlash.h"
#include "transitions/SVMetalTransitionRendererFlip.h"
#include "transitions/SVMetalTransitionRendererPageCurl.h"
#include "transitions/SVMetalTransitionRendererPixelate.h"
#include "transitions/SVMetalTransitionRendererPush.h"
#include "transitions/SVMetalTransitionRendererShuffle.h"
#include "transitions/SVMetalTransitionRendererSlide.h"
#include "transitions/SVMetalTransitionRendererThumbThrough.h"
#include "transitions/SVMetalTransitionRendererTopple.h"
#include "transitions/SVMetalTransitionRendererTwirl.h"
#include "transitions/SVMetalTransitionRendererWipeAngular.h"
#include "transitions/SVMetalTransitionRendererWipeCircular.h"
#include "transitions/SVMetalTransitionRendererWipeLinear.h"
#include "transitions/SVMetalTransitionRendererZoom.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <set>

// Only stores what it is given; the buffers are first made by loadResources(), so an object can
// exist well before there is anything to draw on.
SVMetalTransitionRenderer::SVMetalTransitionRenderer(SVTransitionType kind,
                                                     const SVStageTransitionValues &transitionValues,
                                                     const SVStageSettingsValues &settingsValues)
    : m_kind(kind), m_transitionValues(transitionValues), m_settingsValues(settingsValues)
{
}

// ---- The kinds ----

namespace {

// Renderer has to derive from SVMetalTransitionRenderer and take the values and the settings, in
// that order, in its constructor; otherwise the case in make() that names it doesn't compile.
template <class Renderer>
std::shared_ptr<SVMetalTransitionRenderer> makeKind(const SVStageTransitionValues &transitionValues,
                                                    const SVStageSettingsValues &settingsValues)
{
    return std::make_shared<Renderer>(transitionValues, settingsValues);
}

// A stored type that names no renderer draws as a dissolve; said once per value, not at every slide.
void reportFallback(int rawValue)
{
    // The set is shared by all callers for the life of the process, hence the lock: two threads
    // making transitions at once would otherwise change it together.
    static std::mutex mutex;
    static std::set<int> reported;
    const std::lock_guard lock(mutex);
    // insert() tells in its second member whether the value was new, so the test and the
    // remembering are one step under the lock.
    if (!reported.insert(rawValue).second)
        return;
    platform::logRender().warning(QStringLiteral("SVMetalTransitionRenderer.make(with:settingsValues:) - "
                                                 "transition type %1 has no renderer of its own, drawn as a dissolve")
                                      .arg(rawValue));
}

} // namespace

// The result is never null: a type without a renderer of its own gets the dissolve. The object
// comes back unloaded, so the caller still has to call load() on it.
std::shared_ptr<SVMetalTransitionRenderer> SVMetalTransitionRenderer::make(const SVStageTransitionValues &values,
                                                                           const SVStageSettingsValues &settings)
{
    using T = SVTransitionType;
    // There is no default label, so a compiler that checks enum switches can point out a new type
    // without a case. A stored number outside the enum matches no case and reaches the fallback
    // below the switch.
    switch (static_cast<T::Value>(values.type)) {
    case T::cut:
        return makeKind<SVMetalTransitionRendererCut>(values, settings);
    case T::fade:
        return makeKind<SVMetalTransitionRendererFade>(values, settings);
    case T::dissolve:
        return makeKind<SVMetalTransitionRendererDissolve>(values, settings);
    case T::linearWipe:
        return makeKind<SVMetalTransitionRendererWipeLinear>(values, settings);
    case T::slide:
        return makeKind<SVMetalTransitionRendererSlide>(values, settings);
    case T::push:
        return makeKind<SVMetalTransitionRendererPush>(values, settings);
    case T::flip:
        return makeKind<SVMetalTransitionRendererFlip>(values, settings);
    case T::cube:
        return makeKind<SVMetalTransitionRendererCube>(values, settings);
    case T::circularWipe:
        return makeKind<SVMetalTransitionRendererWipeCircular>(values, settings);
    case T::angularWipe:
        return makeKind<SVMetalTransitionRendererWipeAngular>(values, settings);
    case T::twirl:
        return makeKind<SVMetalTransitionRendererTwirl>(values, settings);
    case T::zoom:
        return makeKind<SVMetalTransitionRendererZoom>(values, settings);
    case T::aperture:
        return makeKind<SVMetalTransitionRendererAperture>(values, settings);
    case T::shuffle:
        return makeKind<SVMetalTransitionRendererShuffle>(values, settings);
    case T::topple:
        return makeKind<SVMetalTransitionRendererTopple>(values, settings);
    case T::thumbThrough:
        return makeKind<SVMetalTransitionRendererThumbThrough>(values, settings);
    case T::flash:
        return makeKind<SVMetalTransitionRendererFlash>(values, settings);
    case T::pixelate:
        return makeKind<SVMetalTransitionRendererPixelate>(values, settings);
    case T::blinds:
        return makeKind<SVMetalTransitionRendererBlinds>(values, settings);
    case T::brokenTube:
        return makeKind<SVMetalTransitionRendererBrokenTube>(values, settings);
    case T::barnDoor:
        return makeKind<SVMetalTransitionRendererBarnDoor>(values, settings);
    case T::blur:
        return makeKind<SVMetalTransitionRendererBlur>(values, settings);
    case T::pageCurl:
        return makeKind<SVMetalTransitionRendererPageCurl>(values, settings);
    // These three values name no single drawable kind. If one gets this far it is reported and
    // drawn as a dissolve, just like an unknown number.
    case T::count:
    case T::random:
    case T::multiple:
        break;
    }
    reportFallback(values.type.rawValue());
    return makeKind<SVMetalTransitionRendererDissolve>(values, settings);
}

// ---- Loading ----

void SVMetalTransitionRenderer::load(platform::DispatchGroup *group)
{
    // The scope object lives until the function returns, so the resources are built and the loaded
    // flag is set before it is destroyed.
    const GroupScope scope(group);
    loadResources();
    // Set even if no buffer could be made. ensureLoaded() relies on this: loaded without a vertex
    // buffer means that the buffers are still owed.
    setLoaded(true);
}

void SVMetalTransitionRenderer::unload(platform::DispatchGroup *group)
{
    const GroupScope scope(group);
    unloadResources();
    setLoaded(false);
}

void SVMetalTransitionRenderer::loadResources()
{
    // A stage height of 0 gives the ratio 1 instead of a division by zero; 1920 by 1080 gives
    // about 1.78. The film effect divides by this ratio, so it has to be set before
    // effectsUniforms() is used with film on.
    m_stageAspectRatio =
        m_settingsValues.height != 0 ? float(m_settingsValues.width) / float(m_settingsValues.height) : 1.0f;
    buildVertexBuffer();
}

void SVMetalTransitionRenderer::unloadResources()
{
    m_vertexBuffer.reset();
    m_extendedVertexBuffer.reset();
    m_shadowVertexBuffer.reset();
    // The context reference and the variants go together, because the cached pipelines are valid
    // only for the context they were built with.
    m_variantContext.reset();
    m_variants.clear();
}

// Catches up on a load() that ran without a current GPU context. It doesn't load an object that
// was never loaded or has been unloaded, and it returns whether the stage quad exists. Once that
// buffer is there, a call costs only the tests, so it can be made at every draw.
bool SVMetalTransitionRenderer::ensureLoaded()
{
    if (isLoaded() && !m_vertexBuffer && platform::gpu::hasCurrentContext())
        loadResources();
    return m_vertexBuffer != nullptr;
}

namespace {

// Two triangles over the rectangle from (x0, y0) to (x1, y1) with texture coordinates (s0, t0) to (s1, t1).
std::vector<SVVertex> quad(float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1, bool debug)
{
    // While debugging, m lowers two colour channels of each vertex, which makes the first triangle
    // reddish and the second greenish, so that the quad's split shows. Otherwise m is 1 and all
    // vertices are white.
    const float m = debug ? 0.1f : 1.0f;
    // Both triangles run counter-clockwise with y pointing up when x0 < x1 and y0 < y1. The draws
    // cull back faces, so a changed vertex order would make a triangle vanish.
    return {
        SVVertex(x0, y0, s0, t0, 1.0f, m, m, 1.0f), SVVertex(x1, y0, s1, t0, 1.0f, m, m, 1.0f),
        SVVertex(x0, y1, s0, t1, 1.0f, m, m, 1.0f), SVVertex(x0, y1, s0, t1, m, 1.0f, m, 1.0f),
        SVVertex(x1, y0, s1, t0, m, 1.0f, m, 1.0f), SVVertex(x1, y1, s1, t1, m, 1.0f, m, 1.0f),
    };
}

} // namespace

// The origin is the centre of the stage: 1920 by 1080 spans -960 to 960 and -540 to 540, with
// texture coordinates 0 to 1.
std::vector<SVVertex> SVMetalTransitionRenderer::stageQuadVertices(float width, float height, bool debug)
{
    return quad(-width / 2, -height / 2, width / 2, height / 2, 0, 0, 1, 1, debug);
}

// Twice the stage in each direction, with the picture still at its normal place and size: at x =
// -width / 2 the texture coordinate is 0, at the outer edge x = -width it is -0.5. The surplus
// gives a shader room to draw outside the picture.
std::vector<SVVertex> SVMetalTransitionRenderer::extendedQuadVertices(float width, float height, bool debug)
{
    return quad(-width, -height, width, height, -0.5f, -0.5f, 1.5f, 1.5f, debug);
}

// Null stands for every way of getting no buffer: no vertices, no current context, or a GpuError
// while creating it. Callers have to test the result before drawing.
SVMetalTransitionRenderer::BufferPtr SVMetalTransitionRenderer::makeVertexBuffer(const std::vector<SVVertex> &vertices)
{
    if (vertices.empty() || !platform::gpu::hasCurrentContext())
        return nullptr;
    try {
        return std::make_shared<platform::gpu::Buffer>(platform::gpu::Buffer::Kind::vertex,
                                                       vertices.size() * sizeof(SVVertex), vertices.data());
    } catch (const platform::gpu::GpuError &) {
        return nullptr;
    }
}

// The quad for a shadow, cut to the size the shadow needs so that fewer pixels are shaded than
// with the full extended quad. It is kept until another size is asked for. The returned reference
// is to the member itself, so a later call can change what it refers to.
const SVMetalTransitionRenderer::BufferPtr &
SVMetalTransitionRenderer::shadowVertexBuffer(const SVFloat2 &shadowOuterSize)
{
    const auto metal = context();
    const float w = float(m_settingsValues.width);
    const float h = float(m_settingsValues.height);
    // The extended buffer serves as the sign that loading has worked. The size test keeps the
    // divisions by w and h below away from zero and the clamp limits in order.
    if (!metal || !m_extendedVertexBuffer || w <= 0 || h <= 0) {
        m_shadowVertexBuffer.reset();
        return m_shadowVertexBuffer;
    }
    // These are half extents: at least the stage itself, at most the extended quad. On a 1920 by
    // 1080 stage a shadow size of 1200 by 400 becomes 1200 by 540.
    const SVFloat2 size{std::clamp(shadowOuterSize.x, w / 2, w), std::clamp(shadowOuterSize.y, h / 2, h)};
    if (!m_shadowVertexBuffer || !(size == m_shadowQuadSize)) {
        m_shadowQuadSize = size;
        // The texture coordinates follow from 0.5 + x / w, so the picture keeps its place whatever
        // the quad's size. With the half extents 1200 by 540 on a 1920 by 1080 stage, s runs from
        // -0.125 to 1.125 and t from 0 to 1. If creation fails the member stays null, and the next
        // call tries again.
        m_shadowVertexBuffer =
            makeVertexBuffer(quad(-size.x, -size.y, size.x, size.y, 0.5f - size.x / w, 0.5f - size.y / h,
                                  0.5f + size.x / w, 0.5f + size.y / h, metal->debugRendering()));
    }
    return m_shadowVertexBuffer;
}

// Without a context the buffers are left as they are. The debug tint is written into the vertices,
// so it is the state of debugRendering() at this moment that counts for them.
void SVMetalTransitionRenderer::buildVertexBuffer()
{
    const auto metal = context();
    if (!metal)
        return;
    const float w = float(m_settingsValues.width);
    const float h = float(m_settingsValues.height);
    const bool debug = metal->debugRendering();
    m_vertexBuffer = makeVertexBuffer(stageQuadVertices(w, h, debug));
    m_extendedVertexBuffer = makeVertexBuffer(extendedQuadVertices(w, h, debug));
}

// ---- One frame ----

void SVMetalTransitionRenderer::prepareTransition(double, double, double, const std::optional<SVTime> &)
{
}

void SVMetalTransitionRenderer::renderTransition(double transitionFraction, double outgoingSlideLifetimeFraction,
                                                 double incomingSlideLifetimeFraction,
                                                 const std::optional<SVTime> &systemTime)
{
    // Has to come before the records are filled: effectsUniforms() reads the shared film values
    // that this call updates, and the frame would otherwise show the previous ones.
    updateEffectsFilters(systemTime);
    // The transition runs on its own fraction, while the slide effects follow each slide's
    // lifetime, so an effect's amount can go on changing smoothly before, during and after the
    // transition.
    drawDoubleTextures(vertexUniforms(), transitionUniforms(transitionFraction),
                       effectsUniforms(Kind::outgoing, outgoingSlideLifetimeFraction),
                       effectsUniforms(Kind::incoming, incomingSlideLifetimeFraction));
}

// Nothing to redo: the buffers hold stage coordinates taken from the settings, and
// vertexUniforms() computes the matrix anew at each call.
void SVMetalTransitionRenderer::resize(const QSizeF &)
{
}

// Without a time the shared film values stay as they are, so repeated draws get the same grain,
// scratches and flicker.
void SVMetalTransitionRenderer::updateEffectsFilters(const std::optional<SVTime> &systemTime)
{
    if (systemTime)
        updateSharedFilmEffectValues(*systemTime);
}

// A draw that fails does so at every frame, so each distinct line is logged once per object. The
// operation and the problem are both part of the line; a second kind of failure is still reported.
void SVMetalTransitionRenderer::reportOnce(const char *operation, const QString &problem)
{
    const QString line =
        instanceIdentifier() + QLatin1Char('.') + QLatin1String(operation) + QStringLiteral(" - ") + problem;
    if (std::find(m_reported.begin(), m_reported.end(), line) != m_reported.end())
        return;
    m_reported.push_back(line);
    platform::logRender().error(line);
}

void SVMetalTransitionRenderer::releaseTextures(Encoder &encoder)
{
    // The encoder keeps its textures for later draws, and the basic fragment of the foreground layer and
    // the stage mask reads white only where unit 0 is empty.
    for (unsigned unit = 0; unit < 3; ++unit) {
        encoder.setFragmentTexture(nullptr, unit);
        encoder.setFragmentSamplerState(nullptr, unit);
    }
}

SVMetalTransitionRenderer::RenderPipelinePtr
SVMetalTransitionRenderer::contextPipeline(SVMetalContext::Pipeline which) const
{
    const auto metal = context();
    return metal ? metal->pipeline(which) : nullptr;
}

// Builds a pipeline with the given defines on first use and keeps it, so shaders aren't built at
// every frame. The cache is filled from a const method. Whatever buildPipeline() returns is
// stored, so a null result is handed out again too, until the context changes or the resources are
// unloaded.
SVMetalTransitionRenderer::RenderPipelinePtr
SVMetalTransitionRenderer::variantPipeline(const QString &fragmentFunction, const QStringList &defines) const
{
    const auto metal = context();
    if (!metal)
        return nullptr;
    // The context is held weakly, so this cache doesn't keep it alive. If the old one is gone,
    // lock() gives null, which differs from the present context, and the old pipelines are
    // dropped.
    if (m_variantContext.lock() != metal) {
        m_variantContext = metal;
        m_variants.clear();
    }
    // The defines are joined in the order given, so the same defines in another order make a
    // second entry.
    const QString key = fragmentFunction + QLatin1Char('|') + defines.join(QLatin1Char(','));
    if (const auto found = m_variants.find(key); found != m_variants.end())
        return found->second;
    return m_variants[key] = metal->buildPipeline(QStringLiteral("vertexGeneric"), fragmentFunction,
                                                  platform::gpu::BlendState::premultipliedOver(), defines);
}

SVMetalTransitionRenderer::RenderPipelinePtr SVMetalTransitionRenderer::renderPipeline() const
{
    return contextPipeline(SVMetalContext::Pipeline::transitionDissolve);
}

void SVMetalTransitionRenderer::drawDoubleTextures(const SVMetalUniformsVertex &vertexUniforms,
                                                   const SVMetalUniformsTransition &transitionUniforms,
                                                   const SVMetalUniformsEffects &outgoingEffectsUniforms,
                                                   const SVMetalUniformsEffects &incomingEffectsUniforms)
{
    // The result isn't needed here: if there is still no buffer, the full overload below finds it
    // null and returns.
    ensureLoaded();
    drawDoubleTextures(renderPipeline(), m_vertexBuffer, 0, 6, vertexUniforms, transitionUniforms,
                       outgoingEffectsUniforms, incomingEffectsUniforms);
}

void SVMetalTransitionRenderer::drawDoubleTextures(const RenderPipelinePtr &pipeline, const BufferPtr &buffer,
                                                   int vertexStart, int vertexCount,
                                                   const SVMetalUniformsVertex &vertexUniforms,
                                                   const SVMetalUniformsTransition &transitionUniforms,
                                                   const SVMetalUniformsEffects &outgoingEffectsUniforms,
                                                   const SVMetalUniformsEffects &incomingEffectsUniforms)
{
    // Takes the textures of the running transition from the context; a kind that has to draw
    // others calls the overload with explicit textures.
    const auto metal = context();
    drawDoubleTextures(pipeline, buffer, vertexStart, vertexCount, metal ? metal->outgoingStageTexture() : nullptr,
                       metal ? metal->incomingStageTexture() : nullptr, vertexUniforms, transitionUniforms,
                       outgoingEffectsUniforms, incomingEffectsUniforms);
}

void SVMetalTransitionRenderer::drawDoubleTextures(const RenderPipelinePtr &pipeline, const BufferPtr &buffer,
                                                   int vertexStart, int vertexCount, const TexturePtr &outgoing,
                                                   const TexturePtr &incoming,
                                                   const SVMetalUniformsVertex &vertexUniforms,
                                                   const SVMetalUniformsTransition &transitionUniforms,
                                                   const SVMetalUniformsEffects &outgoingEffectsUniforms,
                                                   const SVMetalUniformsEffects &incomingEffectsUniforms)
{
    const auto metal = context();
    // A missing context or pipeline is logged, once. A missing encoder, buffer or texture ends the
    // draw silently.
    if (!metal) {
        reportOnce("drawDoubleTextures", QStringLiteral("no GPU context, nothing drawn"));
        return;
    }
    const auto encoder = metal->renderCommandEncoder();
    const auto film = metal->filmEffectTexture();
    if (!pipeline) {
        reportOnce("drawDoubleTextures", QStringLiteral("no render pipeline, nothing drawn"));
        return;
    }
    if (!encoder || !buffer || !outgoing || !incoming || !film)
        return;
    // The full pipeline is needed as soon as either slide has an effect on, since one draw samples
    // both. Only if neither has any is the context asked for the counterpart without slide
    // effects.
    encoder->setRenderPipelineState(hasSlideEffects(outgoingEffectsUniforms) || hasSlideEffects(incomingEffectsUniforms)
                                        ? pipeline
                                        : metal->withoutSlideEffects(pipeline));
    // The stage is drawn unflipped, as the layer passes drew it, so front faces keep GL's winding.
    encoder->setCullMode(Encoder::CullMode::back);
    encoder->setVertexBuffer(buffer, 0, 0);
    encoder->setVertexBytes(&vertexUniforms, sizeof(vertexUniforms), 1);
    // Fragment slots 0 and 1 hold the effects in the same order as texture units 0 and 1 hold the
    // stages: outgoing, then incoming. Swapping one pair alone would give each slide the other's
    // effects.
    encoder->setFragmentBytes(&outgoingEffectsUniforms, sizeof(outgoingEffectsUniforms), 0);
    encoder->setFragmentBytes(&incomingEffectsUniforms, sizeof(incomingEffectsUniforms), 1);
    encoder->setFragmentBytes(&transitionUniforms, sizeof(transitionUniforms), 2);
    const auto sampler = metal->textureSampler();
    encoder->setFragmentTexture(outgoing, 0);
    encoder->setFragmentTexture(incoming, 1);
    encoder->setFragmentTexture(film, 2);
    for (unsigned unit = 0; unit < 3; ++unit)
        encoder->setFragmentSamplerState(sampler, unit);
    encoder->drawPrimitives(Encoder::PrimitiveType::triangle, vertexStart, vertexCount);
    releaseTextures(*encoder);
}

void SVMetalTransitionRenderer::drawSingleTexture(const TexturePtr &texture,
                                                  const SVMetalUniformsVertex &vertexUniforms,
                                                  const SVMetalUniformsTransition &transitionUniforms,
                                                  const SVMetalUniformsEffects &effectsUniforms, bool drawShadow)
{
    // Has to run before the shadow quad is asked for, because shadowVertexBuffer() returns null as
    // long as the extended buffer is missing.
    ensureLoaded();
    const BufferPtr &buffer = drawShadow ? shadowVertexBuffer(transitionUniforms.shadowOuterSize) : m_vertexBuffer;
    if (!buffer)
        return;
    drawSingleTexture(buffer, 0, 6, texture, vertexUniforms, transitionUniforms, effectsUniforms, drawShadow);
}

void SVMetalTransitionRenderer::drawSingleTexture(const BufferPtr &vertexBuffer, int vertexStart, int vertexCount,
                                                  const TexturePtr &texture,
                                                  const SVMetalUniformsVertex &vertexUniforms,
                                                  const SVMetalUniformsTransition &transitionUniforms,
                                                  const SVMetalUniformsEffects &effectsUniforms, bool drawShadow)
{
    const auto metal = context();
    if (!metal) {
        reportOnce("drawSingleTexture", QStringLiteral("no GPU context, nothing drawn"));
        return;
    }
    const auto encoder = metal->renderCommandEncoder();
    const auto basic = metal->pipeline(SVMetalContext::Pipeline::transitionBasic);
    const auto shadow = metal->pipeline(SVMetalContext::Pipeline::transitionShadow);
    const auto film = metal->filmEffectTexture();
    // Both pipelines are required, whichever of the two this draw uses.
    if (!basic || !shadow) {
        reportOnce("drawSingleTexture", QStringLiteral("no render pipeline, nothing drawn"));
        return;
    }
    if (!encoder || !film || !vertexBuffer)
        return;
    const RenderPipelinePtr &chosen = drawShadow ? shadow : basic;
    encoder->setRenderPipelineState(hasSlideEffects(effectsUniforms) ? chosen : metal->withoutSlideEffects(chosen));
    encoder->setCullMode(Encoder::CullMode::back);
    encoder->setVertexBuffer(vertexBuffer, 0, 0);
    encoder->setVertexBytes(&vertexUniforms, sizeof(vertexUniforms), 1);
    // Slot and unit 1 stay unused with a single picture. The transition record and the film
    // texture keep number 2, as in the draw with two textures.
    encoder->setFragmentBytes(&effectsUniforms, sizeof(effectsUniforms), 0);
    encoder->setFragmentBytes(&transitionUniforms, sizeof(transitionUniforms), 2);
    const auto sampler = metal->textureSampler();
    encoder->setFragmentTexture(texture, 0);
    encoder->setFragmentTexture(film, 2);
    encoder->setFragmentSamplerState(sampler, 0);
    encoder->setFragmentSamplerState(sampler, 2);
    encoder->drawPrimitives(Encoder::PrimitiveType::triangle, vertexStart, vertexCount);
    releaseTextures(*encoder);
}

// ---- Records ----

SVMetalUniformsVertex SVMetalTransitionRenderer::vertexUniforms() const
{
    SVMetalUniformsVertex record(true);
    record.viewProjectionMatrix =
        multiply(projectionMatrix(), stageToViewMatrix(m_settingsValues, maskPadding(), false));
    return record;
}

// The fraction is ignored here, so the base record is the same at every point of the transition.
// dissolveUniforms() is the helper that turns a fraction into alphas.
SVMetalUniformsTransition SVMetalTransitionRenderer::transitionUniforms(double) const
{
    return SVMetalUniformsTransition(true);
}

// The two alphas add up to 1: a fraction of 0.25 gives 0.75 outgoing and 0.25 incoming. Fractions
// outside 0 to 1 are clamped, so 1.2 shows the incoming slide alone.
SVMetalUniformsTransition SVMetalTransitionRenderer::dissolveUniforms(double fraction)
{
    SVMetalUniformsTransition record(true);
    record.outgoingAlpha = float(std::clamp(1.0 - fraction, 0.0, 1.0));
    record.incomingAlpha = float(std::clamp(fraction, 0.0, 1.0));
    return record;
}

SVFloat4x4 SVMetalTransitionRenderer::rotation(double degrees)
{
    const double radians = degrees / 180.0 * std::numbers::pi;
    const float c = float(std::cos(radians));
    const float s = float(std::sin(radians));
    SVFloat4x4 matrix = SVFloat4x4::identity();
    // The matrix is stored by columns. At 90 degrees the first column is (0, 1), which takes the x
    // axis to the y axis: positive angles turn counter-clockwise with y pointing up.
    matrix.columns[0] = {c, s, 0, 0};
    matrix.columns[1] = {-s, c, 0, 0};
    return matrix;
}

SVFloat4x4 SVMetalTransitionRenderer::zoom(double factor)
{
    SVFloat4x4 matrix = SVFloat4x4::identity();
    matrix.columns[0].x = float(factor);
    matrix.columns[1].y = float(factor);
    return matrix;
}

// Applied to vertex positions, a flip along one axis reverses the winding, which matters because
// the draws cull back faces. Both flips together are a half turn and keep it.
SVFloat4x4 SVMetalTransitionRenderer::mirror(bool flipHorizontally, bool flipVertically)
{
    SVFloat4x4 matrix = SVFloat4x4::identity();
    matrix.columns[0].x = flipHorizontally ? -1.0f : 1.0f;
    matrix.columns[1].y = flipVertically ? -1.0f : 1.0f;
    return matrix;
}

bool SVMetalTransitionRenderer::hasStageTextures() const
{
    const auto metal = context();
    return metal && metal->outgoingStageTexture() && metal->incomingStageTexture();
}

SVMetalUniformsEffects SVMetalTransitionRenderer::effectsUniforms(Kind kind, double fraction) const
{
    return effectsUniforms(kind == Kind::outgoing ? m_outgoing : m_incoming, fraction);
}

// Turns one slide's effect values into the shader's record. The fraction is the position in the
// slide's lifetime at which each effect's amount curve is read; effects that aren't enabled leave
// their fields as the constructor set them.
SVMetalUniformsEffects SVMetalTransitionRenderer::effectsUniforms(const SVSlideEffectValues &values,
                                                                  double fraction) const
{
    SVMetalUniformsEffects record(true);
    const auto y = [fraction](const auto &effect) { return float(effect.amount.y(fraction)); };

    // Sepia works on top of grayscale, so it switches grayscale on as well. The weights come from
    // the grayscale values even if only sepia is enabled.
    if (values.grayscale.enabled || values.sepia.enabled) {
        const auto &g = values.grayscale;
        record.grayscaleEnabled = true;
        // The constants add up to 1, so with all three settings at 0 the overall brightness of
        // white is kept; the settings shift the share of each channel.
        record.grayscaleWeights = {float(g[&SVGrayscaleEffectValues::red] + 0.299),
                                   float(g[&SVGrayscaleEffectValues::green] + 0.587),
                                   float(g[&SVGrayscaleEffectValues::blue] + 0.114), 0.0f};
        if (!values.sepia.enabled) {
            record.grayscaleAmount = y(g);
        } else {
            // With sepia on, its amount drives both steps and the grayscale amount is not used.
            const float amount = y(values.sepia);
            // Maps a tone from -1 to 1 onto 0 to 1. Tone 0 gives t = 0.5 and the colour (0.79,
            // 0.845, 0.975); a higher tone lowers red and green and raises blue.
            const double t = values.sepia[&SVSepiaEffectValues::tone] * 0.5 + 0.5;
            record.grayscaleAmount = amount;
            record.sepiaColor = {float(1.02 - 0.46 * t), float(0.93 - 0.17 * t), float(0.8 + 0.35 * t), 0.0f};
            record.sepiaEnabled = true;
            record.sepiaAmount = amount;
            record.sepiaStrength = 1.0f;
        }
    }
    if (const auto &v = values.vignette; v.enabled) {
        const double r = v[&SVVignetteEffectValues::radius] * 0.5;
        const double W = double(m_settingsValues.width) * r;
        const double H = double(m_settingsValues.height) * r;
        const double k = v[&SVVignetteEffectValues::feather] * 0.999;
        // For a feather from 0 to 1 the outer radius stays larger than the inner one and the inner
        // one above 0: feather 0 gives the factors 1 and 1.001, feather 1 gives 0.001 and 1.999 +
        // 0.001. With width 1920, radius 1 and feather 0.5 the horizontal radii are 480.48 and
        // 1440.48.
        const double a = 1.0 - k;
        const double b = k + 1.001;
        record.vignetteEnabled = true;
        record.vignetteAmount = y(v);
        record.vignetteFactor = float(v[&SVVignetteEffectValues::factor] * v[&SVVignetteEffectValues::factor]);
        record.vignetteInverseFactor = 1.0f - record.vignetteFactor;
        record.vignetteInnerRadius = {float(W * a), float(H * a)};
        record.vignetteOuterRadius = {float(W * b), float(H * b)};
    }
    if (const auto &f = values.film; f.enabled) {
        const float amount = y(f);
        const float A = m_stageAspectRatio;
        // One copy serves the whole film block, so its fields belong to the same set of random
        // values. Both slides read the shared values, and so get the same grain and scratches
        // within a frame.
        const FilmEffectValues random = sharedFilmEffectValues();
        record.filmEnabled = true;
        record.filmGrainStrength = float(f[&SVFilmEffectValues::grain]) * 4.0f * amount;
        record.filmGrainScale = {0.9216f / A, 0.4608f};
        record.filmGrainOffset = random.randomGrainOffset;
        record.filmScratches[0] = float(f[&SVFilmEffectValues::scratches]) * amount;
        record.filmScratches[1] = random.randomScratchOffset;
        // More blotches lower the threshold: at a setting of 1 the random value has to exceed
        // 0.87, at 0 it has to exceed 1. Below that the blotch strength is 0 for this set of
        // values.
        record.filmScratches[2] =
            1.0f - 0.13f * float(f[&SVFilmEffectValues::blotches]) < random.randomBlotchValue ? amount : 0.0f;
        record.filmScratches[3] = float(f[&SVFilmEffectValues::blotches]) * 0.8f + 1.0f;
        record.filmBlotchOffset = random.randomBlotchOffset;
        record.filmBlotchSize = {0.3f, 0.3f};
        record.filmJitter = {amount * 0.0015f * float(f[&SVFilmEffectValues::jitter]) / A *
                                 random.randomJitterFactor.x * random.randomJitterOffset.x,
                             amount * 0.008f * float(f[&SVFilmEffectValues::jitter]) * random.randomJitterFactor.y *
                                 random.randomJitterOffset.y};
        // 1 is the neutral flicker, reached when the amount or the setting is 0. Setting 0.5,
        // amount 1 and offset 0.1 give 1.1.
        record.filmFlicker = float(f[&SVFilmEffectValues::flicker]) * amount * 2.0f * random.randomFlickerOffset + 1.0f;
    }
    if (const auto &v = values.video; v.enabled) {
        const float amount = y(v);
        // An integer division, so the line scale moves in whole steps: heights from 1080 to 2159
        // give 1, and 2160 gives 2.
        const qint64 n = m_settingsValues.height / 1080;
        const double c = v[&SVVideoEffectValues::lineContrast] * 0.75;
        record.videoEnabled = true;
        record.videoLines[0] = amount;
        record.videoLines[1] = float(double(n) * v[&SVVideoEffectValues::lineWidth] / 3.1415925);
        // Contrast 0 gives 1 and 0 for these two entries; contrast 1 gives c = 0.75 and so 0.775
        // and 0.75.
        record.videoLines[2] = float(1.0 - 0.3 * c);
        record.videoLines[3] = float(c);
        record.videoFlicker = float(v[&SVVideoEffectValues::flicker]) * amount *
                                  SVMetalRenderer::sharedFilmEffectValues().randomFlickerOffset +
                              1.0f;
    }
    return record;
}

// Measured on the incoming stage texture alone. A size of 0 by 0 means there is no context or no
// such texture, so test it before dividing by it.
QSizeF SVMetalTransitionRenderer::textureSize() const
{
    const auto metal = context();
    const auto texture = metal ? metal->incomingStageTexture() : nullptr;
    return texture ? QSizeF(texture->width(), texture->height()) : QSizeF(0, 0);
}

// Snaps to a quarter turn, with the lower bound belonging to the higher step: 44.9 gives 0, 45
// gives 90, 315 gives 0. Angles aren't wrapped first, so inputs below 45, negative ones included,
// and from 315 up give 0.
double SVMetalTransitionRenderer::restrictedAngle(double degrees)
{
    // NaN fails every comparison below and would come out as 0, so it is passed through instead.
    if (std::isnan(degrees))
        return degrees;
    if (degrees >= 45 && degrees < 135)
        return 90;
    if (degrees >= 135 && degrees < 225)
        return 180;
    if (degrees >= 225 && degrees < 315)
        return 270;
    return 0;
}

double SVMetalTransitionRenderer::restrictedAngle() const
{
    return restrictedAngle(m_transitionValues.angle);
}

// The snapped angle in radians for the trigonometric functions: 90 degrees becomes about 1.571.
double SVMetalTransitionRenderer::restrictedRadians() const
{
    return restrictedAngle() / 180.0 * std::numbers::pi;
}
