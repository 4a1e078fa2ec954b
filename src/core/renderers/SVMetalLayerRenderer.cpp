/*
 * Draws one stage layer: setUp() turns the layer's values into function constants, a blend state
 * and programs, load() reads the media and the mask, and in each frame preApplyEffects() prepares
 * the texture based effects before draw() fills the vertex, layer and effects records and issues
 * the passes. Programs and vertex buffers are made late, once a GPU context is current. m_lock
 * guards the state shared between loading and drawing, and methods that hold it call others that
 * take it again, so it has to be recursive. Where locks nest, the order is m_loadingLock,
 * m_maskLock, m_lock.
 */
#include "SVMetalLayerRenderer.h"

#include "SVMetalLayerEffects.h"

#include "gpustage/SVMetalContext.h"
#include "gpustage/SVMetalShadow.h"
#include "model/SVColor.h"
#include "platform/foundation/DispatchGroup.h"
#include "platform/foundation/LogCategories.h"
#include "platform/gpu/Buffer.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/GpuError.h"
#include "platform/media/ImageFactsReader.h"

#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

using platform::gpu::BlendState;
using platform::gpu::RenderCommandEncoder;
using platform::gpu::RenderPipelinePtr;
using platform::gpu::TexturePtr;

namespace {

// The angle constant of the records: the Float just below pi.
constexpr float piF = 3.1415925f;

// Matrices are written column by column. At 90 degrees the first column is about (0, 1), so the
// layer point (1, 0) lands on (0, 1).
SVFloat4x4 rotationZ(double degrees)
{
    const float radians = float(degrees / 180.0 * M_PI);
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

SVFloat4x4 scaling(float x, float y)
{
    return {{{x, 0, 0, 0}, {0, y, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

// In a chain of products the rightmost factor acts on the point first.
SVFloat4x4 operator*(const SVFloat4x4 &a, const SVFloat4x4 &b)
{
    return SVMetalRenderer::multiply(a, b);
}

// The effect's amount at t, the fraction of the layer's lifetime that has passed.
template <class Effect> float envelopeY(const Effect &effect, double t)
{
    return float(effect.amount.y(t));
}

} // namespace

SVMetalLayerRenderer::SVMetalLayerRenderer(const SVStageSettingsValues &settingsValues)
    : m_settingsValues(settingsValues)
{
}

// ---- values ----

void SVMetalLayerRenderer::setPhysicalSize(const QSizeF &size)
{
    // This is the same field setPicture() fills, so whichever ran last decides what pixelSize()
    // and logicalSize() return.
    std::lock_guard lock(m_lock);
    m_pixelSize = size;
}

// A layer of 1920 by 1080 gives about 1.78. The height has to be non-zero, since the quotient goes
// into the effects record as it is.
float SVMetalLayerRenderer::layerAspectRatio() const
{
    const QSizeF size = physicalSize();
    return float(size.width() / size.height());
}

// The smallest zoom among the setup's transforms, or 1 when there are none: zooms of 1.0, 0.4 and
// 2.0 give 0.4.
double SVMetalLayerRenderer::minZoom() const
{
    if (m_setup.transformValues.empty())
        return 1.0;
    double smallest = m_setup.transformValues.front().zoom;
    for (const SVTransform::Values &transform : m_setup.transformValues)
        smallest = std::min(smallest, transform.zoom);
    return smallest;
}

// The scale at which the whole stage fits the view inside its padding, in device pixels per stage
// unit. A view of 1000 by 600 at content scale 2 with a mask padding of 20 and a stage of 1920 by
// 1080 gives 960 * 2 / 1920 = 1.0 across and 560 * 2 / 1080 = 1.04 down, so the result is 1.0.
// Without a context it is 1.
double SVMetalLayerRenderer::calcStageViewScale() const
{
    const auto metal = context();
    if (!metal)
        return 1.0;
    const double width = double(m_settingsValues.width);
    const double height = double(m_settingsValues.height);
    const QSizeF view = metal->viewSize();
    const double scale = metal->contentScaleFactor();
    // Doubled because the padding lies on both sides of the view.
    const double padding = double(maskPadding() * 2.0f);
    const double sx = (view.width() - padding) * scale / width;
    const double sy = (view.height() - padding) * scale / height;
    return sx > sy ? sy : sx;
}

// ---- effects and pipelines ----

bool SVMetalLayerRenderer::wantsEffect(SVEffectType type) const
{
    // The function pointer is called without a null check, so the descriptor of a kind asked for
    // here has to set it.
    return SVMetalLayerEffect::of(type).wants(m_setup.effectValues);
}

int SVMetalLayerRenderer::neededIntermediateTextureCount() const
{
    return SVMetalPreAppliedEffects::neededIntermediateTextureCount(preAppliedEffectValues());
}

// Starts from default values and copies just the five kinds that are worked out ahead of the layer
// pass. Each copy's enabled flag is replaced by the answer of wantsEffect(), so a kind that is
// enabled but not wanted by its descriptor claims no intermediate texture.
SVLayerEffectValues SVMetalLayerRenderer::preAppliedEffectValues() const
{
    SVLayerEffectValues values;
    values.blur = m_setup.effectValues.blur;
    values.blur.enabled = wantsEffect(SVEffectType::blur);
    values.comic = m_setup.effectValues.comic;
    values.comic.enabled = wantsEffect(SVEffectType::comic);
    values.watercolor = m_setup.effectValues.watercolor;
    values.watercolor.enabled = wantsEffect(SVEffectType::watercolor);
    values.etching = m_setup.effectValues.etching;
    values.etching.enabled = wantsEffect(SVEffectType::etching);
    values.woodcut = m_setup.effectValues.woodcut;
    values.woodcut.enabled = wantsEffect(SVEffectType::woodcut);
    return values;
}

void SVMetalLayerRenderer::loadImageMaskTexture()
{
    // The context may be null here. The mask is still handed to m_maskTexture, and
    // preApplyEffects() passes its texture on later.
    const std::shared_ptr<SVMetalContext> metal = context();
    std::lock_guard mask(m_maskLock);
    m_maskTexture.loadImageMaskTexture(m_setup.effectValues.mask, m_setup.effectValues.backgroundRemoval, m_setup.url,
                                       metal.get());
    if (metal)
        setImageMaskTexture(m_maskTexture.texture());
}

bool SVMetalLayerRenderer::loadPersonMaskTexture(const QImage &frame)
{
    std::lock_guard mask(m_maskLock);
    // The url is tested first, because the second operand dereferences it.
    const bool found = m_setup.url && m_maskTexture.loadPersonMaskTexture(
                                          frame, *m_setup.url, m_setup.effectValues.backgroundRemoval.quality);
    // When nothing is found the mask is cleared, so that a person cut out of an earlier frame does
    // not mask this one. drawLayer() then binds its blank mask.
    setImageMaskTexture(found ? m_maskTexture.texture() : nullptr);
    return found;
}

// Takes the kinds out of m_appliedEffects as well, so that appliedEffects() does not report
// results that have just been thrown away. They return to the set when preApplyEffects() has
// produced them again.
void SVMetalLayerRenderer::invalidatePreAppliedEffects()
{
    std::lock_guard lock(m_lock);
    m_preAppliedEffects.invalidatePreAppliedEffects();
    for (SVEffectType type : SVMetalPreAppliedEffects::preAppliedEffectTypes())
        m_appliedEffects.erase(type);
}

void SVMetalLayerRenderer::invalidateEffect(SVEffectType type)
{
    std::lock_guard lock(m_lock);
    m_preAppliedEffects.invalidateEffect(type);
    m_appliedEffects.erase(type);
}

// Reads the enabled flags directly and does not go through wantsEffect().
bool SVMetalLayerRenderer::needsGuidedFilter() const
{
    return m_setup.effectValues.comic.enabled || m_setup.effectValues.watercolor.enabled;
}

// Lists what the layer's programs are specialized with: the switches in table order, then the
// placeholder switch, then the value constants. The list is kept in m_pipelines.constants, from
// which layerVariant() and layerProgramWith() derive theirs by adding or removing names.
QStringList SVMetalLayerRenderer::functionConstants() const
{
    const SVLayerEffectValues &e = m_setup.effectValues;
    const SVMetalLayerEffect::Layer layer{e, castsKeyedShadow()};
    QStringList constants;
    for (const SVMetalLayerEffect &kind : SVMetalLayerEffect::all()) {
        if (kind.constant && kind.wants(e))
            constants.append(QString::fromLatin1(kind.constant));
        // Not an alternative to the single switch: a kind may set its own constant and append more
        // here.
        if (kind.constants)
            kind.constants(layer, constants);
    }
    // The placeholder look is the layer's own, no effect's.
    if (m_setup.placeholderValues.shouldApplyPlaceholderStyle())
        constants.append(QStringLiteral("fc_shouldApplyPlaceholderStyle"));
    // A second walk over the table, because one walk would put a kind's values before the switches
    // of the kinds after it.
    for (const SVMetalLayerEffect &kind : SVMetalLayerEffect::all()) {
        if (kind.valueConstants)
            kind.valueConstants(e, constants);
    }
    return constants;
}

// The blend modes change just the colour part of the state; the alpha part stays that of the
// ordinary over blend.
BlendState SVMetalLayerRenderer::layerBlendState() const
{
    BlendState blend = BlendState::premultipliedOver();
    if (!m_setup.effectValues.blendMode.enabled)
        return blend;
    switch (m_setup.effectValues.blendMode.mode) {
    case SVBlendMode::normal:
        break;
    case SVBlendMode::add:
        // Keeps the target whole and adds the layer to it: 0.3 over 0.5 gives 0.8.
        blend.destinationRGB = BlendState::Factor::one;
        break;
    case SVBlendMode::subtract:
        // Reverse subtraction takes the source from the target: a layer value of 0.3 on 0.8 leaves
        // 0.5. A plain subtraction would give the negative of that.
        blend.rgbOperation = BlendState::Operation::reverseSubtract;
        blend.destinationRGB = BlendState::Factor::one;
        break;
    case SVBlendMode::lighten:
        // Max and min compare the two colours as they are; the GPU ignores the blend factors for
        // these operations.
        blend.rgbOperation = BlendState::Operation::max;
        blend.destinationRGB = BlendState::Factor::one;
        break;
    case SVBlendMode::darken:
        blend.rgbOperation = BlendState::Operation::min;
        blend.destinationRGB = BlendState::Factor::one;
        break;
    }
    return blend;
}

void SVMetalLayerRenderer::setUp(const SVLayerRendererSetup &setup)
{
    // Stored first, because the calls below reach functionConstants(), layerBlendState() and
    // castsKeyedShadow(), which read m_setup.
    m_setup = setup;
    setView(setup.view.lock());
    setMaskPadding(setup.maskPadding);
    createSpecializedRenderingPipelines();
    updateIntermediateTextures();
}

// Discards the programs of the former values and works out the new constants and blend state at
// once. The programs themselves are built here just when a GPU context is current; otherwise the
// next drawLayer() builds them.
void SVMetalLayerRenderer::createSpecializedRenderingPipelines()
{
    std::lock_guard lock(m_lock);
    m_pipelineEffectValues = m_setup.effectValues;
    // Resetting the whole struct also drops the variants, the added programs and the last error,
    // so no program made from the old constants can be picked up again.
    m_pipelines = Pipelines{};
    m_pipelines.constants = functionConstants();
    m_pipelines.blend = layerBlendState();
    if (platform::gpu::hasCurrentContext())
        buildPipelinesIfNeeded();
}

// Needs m_lock held, as both callers do. Returning early for want of a context or a library leaves
// built false, so a later call tries again.
void SVMetalLayerRenderer::buildPipelinesIfNeeded()
{
    if (m_pipelines.built || !m_pipelineEffectValues)
        return;
    const auto metal = context();
    if (!metal || !metal->pipelineLibrary() || !platform::gpu::hasCurrentContext())
        return;
    // Set before the attempts: a program that fails to build stays null and is not tried again in
    // every frame, until createSpecializedRenderingPipelines() starts afresh.
    m_pipelines.built = true;
    m_pipelines.error.reset();
    m_pipelines.layer = buildLayerPipeline(*metal, "fragmentLayer", m_pipelines.blend, m_pipelines.constants);
    // The shadow programs always blend as premultiplied over, whatever blend mode the layer itself
    // uses.
    m_pipelines.shadow =
        buildLayerPipeline(*metal, "fragmentShadow", BlendState::premultipliedOver(), m_pipelines.constants);
    m_pipelines.shadowTexture =
        buildLayerPipeline(*metal, "fragmentShadowTexture", BlendState::premultipliedOver(), m_pipelines.constants);
    if (castsKeyedShadow())
        m_pipelines.keyedShadow =
            buildLayerPipeline(*metal, "fragmentKeyedShadow", BlendState::premultipliedOver(), m_pipelines.constants);
}

// The shadow becomes a pass of its own when a chroma key cuts the picture, since its outline then
// follows the kept pixels and not the layer's edges.
bool SVMetalLayerRenderer::castsKeyedShadow() const
{
    const SVLayerEffectValues &e = m_setup.effectValues;
    return e.chromaKey.enabled && e.shadow.enabled && shouldUseShadowShader();
}

// Picks the layer program for one of four cases and builds the three special ones at their first
// use. Covering and baked together give the bakedCovering slot, whose constants gain
// fc_coversTarget and lose the two look switches. Null means that the form cannot be had, and the
// caller has to fall back to another program. Called with m_lock held.
RenderPipelinePtr SVMetalLayerRenderer::layerVariant(bool covering, bool bakedLook)
{
    if (!covering && !bakedLook)
        return m_pipelines.layer;
    Pipelines::Variant &variant =
        bakedLook ? (covering ? m_pipelines.bakedCovering : m_pipelines.baked) : m_pipelines.covering;
    if (!variant.built && m_pipelines.built && m_pipelines.layer) {
        const auto metal = context();
        // Leaves the slot unmarked, so the build is tried again once a context is there.
        if (!metal || !metal->pipelineLibrary() || !platform::gpu::hasCurrentContext())
            return nullptr;
        // Marked before the build, so a failure is remembered as a null pipeline and costs one
        // attempt only.
        variant.built = true;
        QStringList constants = m_pipelines.constants;
        if (covering)
            constants.append(QStringLiteral("fc_coversTarget"));
        if (bakedLook) {
            // The textures already hold the grayscale or sepia look; with these switches on it
            // would be applied a second time.
            constants.removeAll(QStringLiteral("fc_shouldApplyGrayscaleEffect"));
            constants.removeAll(QStringLiteral("fc_shouldApplySepiaEffect"));
        }
        // The covering form yields opaque fragments and so is built without blending.
        variant.pipeline = buildLayerPipeline(*metal, "fragmentLayer", m_pipelines.blend, constants, !covering);
    }
    return variant.pipeline;
}

// Finds or builds the layer program with extra constants. Lists are compared name by name in
// order, so the same names in another order count as a different program. A build that failed is
// stored too and returns null from then on.
RenderPipelinePtr SVMetalLayerRenderer::layerProgramWith(const QStringList &defines)
{
    std::lock_guard lock(m_lock);
    for (const Pipelines::Added &added : m_pipelines.added) {
        if (added.defines == defines)
            return added.pipeline;
    }
    const auto metal = context();
    if (!m_pipelines.built || !m_pipelines.layer || !metal || !metal->pipelineLibrary() ||
        !platform::gpu::hasCurrentContext())
        return nullptr;
    // A movie whose pictures change their form keeps only the forms it has used last.
    constexpr std::size_t kept = 4;
    // Entries stand in the order they were built and a hit does not move one, so a fifth list
    // pushes out the first. This comes before emplace_back(), whose reference would not survive an
    // erase. A caller that still holds the dropped program keeps it alive through its shared
    // pointer.
    if (m_pipelines.added.size() >= kept)
        m_pipelines.added.erase(m_pipelines.added.begin());
    Pipelines::Added &added = m_pipelines.added.emplace_back();
    added.built = true;
    added.defines = defines;
    added.pipeline = buildLayerPipeline(*metal, "fragmentLayer", m_pipelines.blend, m_pipelines.constants + defines,
                                        !defines.contains(QStringLiteral("fc_coversTarget")));
    return added.pipeline;
}

platform::gpu::Passes *SVMetalLayerRenderer::imagePasses(SVMetalContext &context)
{
    std::lock_guard lock(m_lock);
    return m_preAppliedEffects.passes(context);
}

RenderPipelinePtr SVMetalLayerRenderer::buildLayerPipeline(SVMetalContext &metal, const char *fragment,
                                                           const BlendState &blend, const QStringList &constants,
                                                           bool blends)
{
    // A GpuError is turned into a null result here, so one program that does not build leaves the
    // others usable. drawLayer() checks for null before it uses them.
    try {
        RenderPipelinePtr pipeline = SVMetalRenderer::buildRenderPipeline(
            *metal.device(), metal.pixelFormat(), *metal.pipelineLibrary(), QStringLiteral("vertexGeneric"),
            QString::fromLatin1(fragment), blend.rgbOperation, blend.sourceRGB, blend.destinationRGB,
            blend.alphaOperation, blend.sourceAlpha, blend.destinationAlpha, constants);
        if (!blends) {
            // Opaque fragments over what lies beneath are themselves: written without reading the target.
            auto written = std::make_shared<platform::gpu::RenderPipeline>(*pipeline);
            written->blend.enabled = false;
            pipeline = std::move(written);
        }
        // The texture indices of the layer pass.
        pipeline->program->bindSampler("layerTexture", 0);
        // These indices have to agree with the ones drawLayer() and drawKeptKeyedShadow() bind at:
        // 2 for the film grain and 3 for the mask.
        pipeline->program->bindSampler("filmTexture", 2);
        pipeline->program->bindSampler("maskTexture", 3);
        pipeline->program->bindSampler("blueChromaPlane", blueChromaTextureIndex);
        pipeline->program->bindSampler("redChromaPlane", redChromaTextureIndex);
        pipeline->program->bindUniformBlock("ShadowUniforms", RenderCommandEncoder::fragmentBytesBinding(1));
        return pipeline;
    } catch (const platform::gpu::GpuError &error) {
        const QString message = QString::fromLatin1(fragment) + QStringLiteral(": ") + error.message();
        platform::logRender().error(instanceIdentifier() + QStringLiteral(".createSpecializedRenderingPipelines() ") +
                                    message);
        // Just the first message is kept, since later ones would hide where the trouble began.
        // buildPipelinesIfNeeded() clears it before a new round.
        if (!m_pipelines.error)
            m_pipelines.error = message;
        return nullptr;
    }
}

RenderPipelinePtr SVMetalLayerRenderer::layerPipeline() const
{
    std::lock_guard lock(m_lock);
    return m_pipelines.layer;
}

// Builds nothing, so it returns null until layerVariant() has made the covering form.
RenderPipelinePtr SVMetalLayerRenderer::coveringLayerPipeline() const
{
    std::lock_guard lock(m_lock);
    return m_pipelines.covering.pipeline;
}

// Permits drawLayer() to use the covering program; while false, the whole target is drawn with the
// full one.
void SVMetalLayerRenderer::setDrawsCoveredTargetsPlainly(bool plainly)
{
    std::lock_guard lock(m_lock);
    m_drawsCoveredTargetsPlainly = plainly;
}

RenderPipelinePtr SVMetalLayerRenderer::shadowPipeline() const
{
    std::lock_guard lock(m_lock);
    return m_pipelines.shadow;
}

RenderPipelinePtr SVMetalLayerRenderer::shadowTexturePipeline() const
{
    std::lock_guard lock(m_lock);
    return m_pipelines.shadowTexture;
}

std::optional<QString> SVMetalLayerRenderer::pipelineError() const
{
    std::lock_guard lock(m_lock);
    return m_pipelines.error;
}

// The set gathers kinds over many frames. A kind that is no longer wanted stays in it until it is
// invalidated, the set is replaced or the GPU resources are dropped.
std::set<SVEffectType> SVMetalLayerRenderer::appliedEffects() const
{
    std::lock_guard lock(m_lock);
    return m_appliedEffects;
}

void SVMetalLayerRenderer::setAppliedEffects(std::set<SVEffectType> effects)
{
    std::lock_guard lock(m_lock);
    m_appliedEffects = std::move(effects);
}

TexturePtr SVMetalLayerRenderer::imageMaskTexture() const
{
    std::lock_guard lock(m_lock);
    return m_imageMaskTexture;
}

void SVMetalLayerRenderer::setImageMaskTexture(TexturePtr texture)
{
    std::lock_guard lock(m_lock);
    m_imageMaskTexture = std::move(texture);
}

void SVMetalLayerRenderer::setPoiVertices(std::vector<SVVertex> vertices)
{
    std::lock_guard lock(m_lock);
    // The null buffer makes bufferOnDemand() upload the new vertices at the next draw; the other
    // vertex setters work the same way.
    m_poiVertices = VertexStore{std::move(vertices), nullptr};
}

// ---- records ----

SVMetalUniformsVertex SVMetalLayerRenderer::vertexUniforms(const SVTransform::Values &layer,
                                                           const SVTransform::Values &mask) const
{
    SVMetalUniformsVertex record(true);
    const float z = float(layer.zoom);
    // Mirroring flips x alone, and before the rotation, so the layer is mirrored about its own
    // upright axis.
    const float zx = m_setup.visualValues.mirrored ? -z : z;
    // Scales, then turns, then moves. With zoom 2, a turn of 90 degrees and x = 100, the point
    // (10, 0) goes to (20, 0), then (0, 20), then (100, 20).
    record.layerToStageMatrix =
        SVMetalRenderer::translation(float(layer.x), float(layer.y), 0) * rotationZ(layer.rotation) * scaling(zx, z);
    const float mz = float(mask.zoom);
    // Goes from the layer to the stage and from there back through the inverse of the mask's
    // placement, so each step is undone in reverse order. A mask placed like an unmirrored layer
    // gives the identity. The mask's zoom has to be non-zero.
    record.layerToMaskMatrix = scaling(1.0f / mz, 1.0f / mz) * rotationZ(-mask.rotation) *
                               SVMetalRenderer::translation(float(-mask.x), float(-mask.y), 0) *
                               record.layerToStageMatrix;
    SVFloat4x4 view = SVFloat4x4::identity();
    const auto metal = context();
    // Without a context or an incoming stage texture there is no size to fit the stage to, and the
    // view part stays the identity.
    if (metal) {
        if (const TexturePtr incoming = metal->incomingStageTexture())
            view =
                SVMetalRenderer::stageToViewMatrix(m_settingsValues, QSizeF(incoming->width(), incoming->height()), 1.0,
                                                   scaleFactor() * maskPadding(), SVRenderMode::letterbox, false);
    }
    record.viewProjectionMatrix = projectionMatrix() * view;
    record.rotationMatrix = SVFloat4x4::identity();
    return record;
}

SVMetalUniformsLayer SVMetalLayerRenderer::layerUniforms(double t, double opacity, const SVTransform::Values &layer,
                                                         const SVTransform::Values &mask) const
{
    const SVLayerEffectValues &e = m_setup.effectValues;
    SVMetalUniformsLayer record(true);
    const float rs = float(m_setup.renderScale);
    const QSizeF size = physicalSize();
    const bool maskOn = e.mask.enabled;
    const float mz = float(maskOn ? mask.zoom : layer.zoom);
    const double mr = maskOn ? mask.rotation : layer.rotation;

    // The soft band along the layer's edges, about two screen pixels wide at the layer's zoom.
    const float iw = std::trunc(float(size.width()));
    const float ih = std::trunc(float(size.height()));
    // Edges are measured from the layer's centre, hence half sizes, taken after the size has been
    // cut to whole units: a width of 101.7 gives 50.5 at render scale 1.
    const float hw = iw * 0.5f * rs;
    const float hh = ih * 0.5f * rs;
    // At render scale 1, a layer 100 wide with zoom 0.5 gets an edge of 2 and a band from 48 to
    // 52. Those four layer units cover two on the stage.
    const float edge = float(2.0 / layer.zoom) * 0.5f * rs;
    record.layerEdgeMin = {hw - edge, hh - edge};
    record.layerEdgeMax = {hw + edge, hh + edge};

    // Without a mask effect a rectangle of the layer's size stands in, at opacity 0.
    SVLayerEffectValues::Mask m = e.mask;
    if (!maskOn) {
        m.maskType = SVMaskType::rect;
        m.width = qint64(iw);
        m.height = qint64(ih);
        m.feather = 2.0 / layer.zoom;
        m.opacity = 0.0;
        m.enabled = true;
    }
    // The layer's half size already includes the render scale. A mask effect replaces it with the
    // mask's own size, in which the scale is not included.
    float mw = hw;
    float mh = hh;
    float f = edge;
    if (maskOn) {
        mw = float(m.width) * 0.5f;
        mh = float(m.height) * 0.5f;
        f = float(m.feather) * 0.5f;
    }
    const float q = rs / mz;
    // The band is never narrower than q, so a feather of 0 still gets a smoothed edge: with mask
    // zoom 0.5 and render scale 1, q is 2 and a half width of 100 fades from 98 to 102.
    const float band = std::max(f, q);
    // Without a mask effect this gives opacity 0 and inverse opacity 1, the pair
    // opaqueDeviceRect() asks for before it calls any part of the layer opaque.
    const double a = maskOn ? m.amount.y(t) : 0.0;
    const float maskOpacity = float(m.opacity * a);
    const bool removal = e.backgroundRemoval.enabled;
    // Background removal takes the rectangular edges whatever mask type is set. The type none,
    // without removal, enters neither branch and leaves the record's initial mask values.
    if (m.maskType == SVMaskType::rect || m.maskType == SVMaskType::image || removal) {
        record.maskSize = {2 * mw, 2 * mh};
        record.maskEdgeMin = {mw - band, mh - band};
        record.maskEdgeMax = {mw + band, mh + band};
        record.maskOpacity = maskOpacity;
        record.maskInverseOpacity = 1 - maskOpacity;
    } else if (m.maskType == SVMaskType::oval) {
        // An oval uses half the band to each side: a band of 10 at zoom 1 gives 5, so a half width
        // of 50 fades from 45 to 55. The edges are held at 0 for an oval smaller than its band.
        const float g = std::max(1.0f / mz, band) * 0.5f;
        record.maskSize = {2 * mw, 2 * mh};
        record.maskEdgeMin = {std::max(0.0f, mw - g), std::max(0.0f, mh - g)};
        record.maskEdgeMax = {std::max(0.0f, mw + g), std::max(0.0f, mh + g)};
        record.maskOpacity = maskOpacity;
        record.maskInverseOpacity = 1 - maskOpacity;
    }

    // Divided by the zoom, so that the stroke keeps its width on the stage: a width of 6 at zoom
    // 0.5 is 12 units here and 6 again once drawn.
    const float sw = float(e.stroke[&SVStrokeEffectValues::width]) / mz;
    // An image mask is left out, because the edges below describe a rectangle or an oval and not
    // the outline in the mask's picture.
    if (shouldUseStrokeShader() && e.stroke.enabled && sw > 0 && !(maskOn && e.mask.maskType == SVMaskType::image)) {
        // The steep power keeps the stroke faint until the envelope is nearly full: an amount of
        // 0.5 gives about 0.07. Alpha is scaled along with the colour.
        const float k = std::pow(envelopeY(e.stroke, t), 3.8f);
        const SVFloat4 c = shaderColor(e.stroke[&SVStrokeEffectValues::color]);
        record.strokeColor = {c.x * k, c.y * k, c.z * k, c.w * k};
        float inset = 0;
        float outset = 0;
        // With sw = 12, an inside stroke moves the inner edge in by 12, a centred one moves both
        // edges by 6, and an outside one moves the outer edge out by 12.
        switch (e.stroke.placement) {
        case SVStrokePlacement::inside:
            inset = sw;
            break;
        case SVStrokePlacement::centered:
            inset = outset = sw * 0.5f;
            break;
        case SVStrokePlacement::outside:
            outset = sw;
            break;
        }
        float iw2 = mw - inset;
        float ih2 = mh - inset;
        if (m.maskType == SVMaskType::oval) {
            // Shortens the longer semi-axis slightly, so that the stroke looks even round an oval.
            const float w0 = iw2;
            const float h0 = ih2;
            // Half axes of 200 and 100 give a factor of 0.5 to the power 0.015, about 0.99, so 200
            // becomes roughly 198 while 100 stays, its own factor being capped at 1. Both ratios
            // use the sizes from before the change.
            iw2 *= std::min(1.0f, std::pow(h0 / w0, 0.015f));
            ih2 *= std::min(1.0f, std::pow(w0 / h0, 0.015f));
        }
        // A stroke wider than half the shape would put the inner edge past the centre; at 0 the
        // stroke simply fills the shape.
        iw2 = std::max(0.0f, iw2);
        ih2 = std::max(0.0f, ih2);
        record.strokeInnerEdgeMin = {iw2 - q, ih2 - q};
        record.strokeInnerEdgeMax = {iw2 + q, ih2 + q};
        const float ow = mw + outset;
        const float oh = mh + outset;
        record.strokeOuterEdgeMin = {ow - q, oh - q};
        record.strokeOuterEdgeMax = {ow + q, oh + q};
        record.strokeEnabled = true;
    }

    if (shouldUseShadowShader() && e.shadow.enabled) {
        const float amount = envelopeY(e.shadow, t);
        const float blur = float(e.shadow[&SVShadowEffectValues::blurRadius]) * amount / mz * rs;
        const float theta = float(mr) / 180.0f * piF;
        // The offset is negated and then turned back by the shape's rotation, which gives the way
        // from a shadow point to its caster in the shape's own axes. An offset of (10, 0) under a
        // rotation of 90 degrees becomes (0, 10), which is (-10, 0) on the stage.
        const float ox = float(e.shadow[&SVShadowEffectValues::offset].x) * -amount;
        const float oy = float(e.shadow[&SVShadowEffectValues::offset].y) * -amount;
        const SVFloat2 d{std::cos(theta) * ox + std::sin(theta) * oy, -std::sin(theta) * ox + std::cos(theta) * oy};
        // The shadow fades with its distance from the caster. On a stage 1080 high, an offset of
        // 135 is a quarter of half the height; its root is 0.5, so half the strength remains. From
        // 540 on nothing is left.
        const float c = std::clamp(std::hypot(d.x, d.y) / (float(m_settingsValues.height) * 0.5f), 0.0f, 1.0f);
        const float k = 1 - std::sqrt(c);
        const SVFloat4 sc = shaderColor(e.shadow[&SVShadowEffectValues::color]);
        // The colour is multiplied by its alpha here, because the shadow programs blend
        // premultiplied colours.
        record.shadowColor = {sc.x * sc.w * k, sc.y * sc.w * k, sc.z * sc.w * k, sc.w * k};
        // With a stroke the shadow starts from the stroke's outer edge, so the stroke block above
        // has to run first.
        const SVFloat2 grownMin = e.stroke.enabled ? record.strokeOuterEdgeMin : record.maskEdgeMin;
        const SVFloat2 grownMax = e.stroke.enabled ? record.strokeOuterEdgeMax : record.maskEdgeMax;
        // The blur widens the soft band both ways: edges of 48 and 52 with a blur of 10 become 38
        // and 62.
        record.shadowEdgeMin = {grownMin.x - blur, grownMin.y - blur};
        record.shadowEdgeMax = {grownMax.x + blur, grownMax.y + blur};
        record.shadowOffset = {d.x / mz, d.y / mz};
        record.shadowEnabled = true;
    }

    // The size carries the render scale only when the background is removed.
    const float sizeScale = removal ? rs : 1.0f;
    record.layerSize = {float(size.width()) * sizeScale, float(size.height()) * sizeScale};
    record.opacity = float(opacity);
    return record;
}

SVMetalUniformsEffects SVMetalLayerRenderer::effectsUniforms(double t, const SVTransform::Values &layer)
{
    const SVLayerEffectValues &e = m_setup.effectValues;
    SVMetalUniformsEffects record(true);
    std::set<SVEffectType> filled;
    // Frame holds references, so the film values need a named local that lives until the last
    // fill() has returned.
    const FilmEffectValues film = sharedFilmEffectValues();
    const SVMetalLayerEffect::Frame frame{e, t, layer, physicalSize(), layerAspectRatio(), film};
    for (const SVMetalLayerEffect &kind : SVMetalLayerEffect::all()) {
        if (kind.fill && wantsEffect(kind.type)) {
            kind.fill(frame, record);
            filled.insert(kind.type);
        }
        // Runs after the kind's own fill(), so a field that both write ends with this value.
        if (kind.fillAlways)
            kind.fillAlways(e, record);
    }
    // Taken after the filling, to add this frame's kinds in one step. During draw() the calling
    // thread already holds it.
    std::lock_guard lock(m_lock);
    m_appliedEffects.insert(filled.begin(), filled.end());
    return record;
}

// ---- geometry ----

std::vector<SVVertex> SVMetalLayerRenderer::verticesForTile(float x0, float x1, float y0, float y1, float s0, float s1,
                                                            float t0, float t1)
{
    // Two triangles that share the diagonal from (x1, y0) to (x0, y1), six vertices in all. The
    // fixed vertex counts in the draw calls rely on this number.
    return {SVVertex(x0, y0, s0, t0), SVVertex(x1, y0, s1, t0), SVVertex(x0, y1, s0, t1),
            SVVertex(x0, y1, s0, t1), SVVertex(x1, y0, s1, t0), SVVertex(x1, y1, s1, t1)};
}

// Builds one quad round the larger of the layer and its mask, on which both the selection and the
// placeholder frame are drawn. Without a context the store is left empty, and drawLayer() then
// skips both frames.
void SVMetalLayerRenderer::buildSelectionVertexBuffer()
{
    QSizeF size = physicalSize();
    if (m_setup.effectValues.mask.enabled)
        size = QSizeF(std::max(size.width(), double(m_setup.effectValues.mask.width)),
                      std::max(size.height(), double(m_setup.effectValues.mask.height)));
    // A margin of 200 view pixels turned into layer units: at a stage view scale of 0.5 it is 400.
    // The scale is the one last stored by drawLayer(), so it has to be non-zero by now.
    const float margin = float(200.0 / m_stageViewScale);
    const float w = float(size.width());
    const float h = float(size.height());
    std::vector<SVVertex> vertices =
        context() ? verticesForTile(-0.5f * w - margin, 0.5f * w + margin, -0.5f * h - margin, 0.5f * h + margin)
                  : std::vector<SVVertex>();
    std::lock_guard lock(m_lock);
    m_selectionVertices = VertexStore{std::move(vertices), nullptr};
}

// Lays eight tiles round the rectangle from l to r and b to t and leaves its middle open. The
// outer bounds are the inner ones times 100, so l and b must be negative and r and t positive for
// the tiles to reach outwards: l = -50 runs out to -5000. Eight tiles of six vertices make the 48
// that drawLayer() draws.
void SVMetalLayerRenderer::buildShadowVertexBuffer(float l, float r, float b, float t)
{
    if (!context())
        return;
    std::vector<SVVertex> vertices;
    const auto append = [&](float x0, float x1, float y0, float y1) {
        const std::vector<SVVertex> tile = verticesForTile(x0, x1, y0, y1);
        vertices.insert(vertices.end(), tile.begin(), tile.end());
    };
    append(100 * l, l, t, 100 * t);
    append(l, r, t, 100 * t);
    append(r, 100 * r, t, 100 * t);
    append(100 * l, l, b, t);
    append(r, 100 * r, b, t);
    append(100 * l, l, 100 * b, b);
    append(l, r, 100 * b, b);
    append(r, 100 * r, 100 * b, b);
    setShadowVertices(std::move(vertices));
}

TexturePtr SVMetalLayerRenderer::buildShadowTexture(const platform::gpu::Texture &texture) const
{
    if (m_setup.effectValues.mask.enabled)
        return nullptr;
    // The blur radius is scaled like the texture, which is made at the render scale.
    return SVMetalShadow::shared().generate(
        texture, m_setup.renderScale * m_setup.effectValues.shadow[&SVShadowEffectValues::blurRadius]);
}

std::vector<SVVertex> SVMetalLayerRenderer::layerVertices() const
{
    std::lock_guard lock(m_lock);
    return m_layerVertices.vertices;
}

std::vector<SVVertex> SVMetalLayerRenderer::shadowVertices() const
{
    std::lock_guard lock(m_lock);
    return m_shadowVertices.vertices;
}

std::vector<SVVertex> SVMetalLayerRenderer::selectionVertices() const
{
    std::lock_guard lock(m_lock);
    return m_selectionVertices.vertices;
}

void SVMetalLayerRenderer::setLayerVertices(std::vector<SVVertex> vertices)
{
    std::lock_guard lock(m_lock);
    m_layerVertices = VertexStore{std::move(vertices), nullptr};
}

void SVMetalLayerRenderer::setShadowVertices(std::vector<SVVertex> vertices)
{
    std::lock_guard lock(m_lock);
    m_shadowVertices = VertexStore{std::move(vertices), nullptr};
}

// A copy of the vertices, but with the same GPU buffer, if one has been uploaded.
SVMetalLayerRenderer::VertexStore SVMetalLayerRenderer::layerVertexStore() const
{
    std::lock_guard lock(m_lock);
    return m_layerVertices;
}

std::shared_ptr<const platform::gpu::Buffer> SVMetalLayerRenderer::layerVertexBuffer()
{
    std::lock_guard lock(m_lock);
    return m_layerVertices.bufferOnDemand();
}

// Uploads the vertices at the first call that finds a context and returns that buffer afterwards.
// It is null for an empty store or without a context, which callers take as nothing to draw. It
// changes the store, so a store shared between threads needs m_lock held.
std::shared_ptr<const platform::gpu::Buffer> SVMetalLayerRenderer::VertexStore::bufferOnDemand()
{
    if (!buffer && !vertices.empty() && platform::gpu::hasCurrentContext())
        buffer = std::make_shared<platform::gpu::Buffer>(platform::gpu::Buffer::Kind::vertex,
                                                         vertices.size() * sizeof(SVVertex), vertices.data());
    return buffer;
}

void SVMetalLayerRenderer::dropGpuResources()
{
    {
        // Before m_lock: loading a mask takes its own lock first and m_lock after.
        std::lock_guard mask(m_maskLock);
        m_maskTexture.drop();
    }
    std::lock_guard lock(m_lock);
    // Clears the vertices too, not just the buffers, so bufferOnDemand() has nothing to upload
    // until they are set again.
    m_layerVertices = {};
    m_shadowVertices = {};
    m_selectionVertices = {};
    m_imageMaskTexture.reset();
    m_appliedEffects.clear();
    m_preAppliedEffects.reset();
    m_keyedShadow = {};
}

// ---- media ----

void SVMetalLayerRenderer::load(platform::DispatchGroup *group)
{
    const GroupScope scope(group);
    bool succeeded = false;
    {
        // The media work runs outside m_lock, so that the frame calls (resize, draw) go on meanwhile.
        std::lock_guard loading(m_loadingLock);
        succeeded = loadMedia();
        if (succeeded)
            loadImageMaskTexture();
        std::lock_guard lock(m_lock);
        m_loadFailed = !succeeded;
        // Set after a failure as well: loaded means that the attempt is over, and m_loadFailed
        // tells how it ended. Both change under one lock.
        setLoaded(true);
    }
    // Called with both locks released, so that what it does may load, unload or draw without
    // blocking on this call.
    didLoad(succeeded);
}

void SVMetalLayerRenderer::unload(platform::DispatchGroup *group)
{
    const GroupScope scope(group);
    // Waits for a load under way, so the media is not taken down while it is still being read.
    std::lock_guard loading(m_loadingLock);
    unloadMedia();
    dropGpuResources();
    std::lock_guard lock(m_lock);
    m_picture.reset();
    setLoaded(false);
    m_loadFailed = false;
}

// The loading lock is released between the two halves, so another thread's load or unload may come
// between them.
void SVMetalLayerRenderer::reloadMedia(platform::DispatchGroup *group)
{
    unload(group);
    load(group);
}

// Has nothing to read and reports success, so load() goes on to the mask.
bool SVMetalLayerRenderer::loadMedia()
{
    return true;
}

void SVMetalLayerRenderer::unloadMedia()
{
}

// Reads the picture's size first and then a reduced image of it. On any failure the former picture
// stays as it was.
bool SVMetalLayerRenderer::loadPictureFile()
{
    if (!m_setup.url || !m_setup.url->isLocalFile())
        return false;
    QImageReader reader(m_setup.url->toLocalFile());
    reader.setAutoTransform(true);
    QSize stored = reader.size();
    if (!stored.isValid())
        return false;
    // The reader gives the size as stored in the file, before the file's own orientation is
    // applied.
    const QSize shown = shownSize(reader, stored);
    // A photo is never needed larger than the stage it is shown on.
    const int limit =
        static_cast<int>(std::clamp<qint64>(std::max(m_settingsValues.width, m_settingsValues.height), 256, 8192));
    // The limit is the stage's longer side held between 256 and 8192: a stage of 1920 by 1080 asks
    // for 1920, one of 100 by 100 for 256.
    std::optional<QImage> image = platform::media::ImageFactsReader::thumbnail(m_setup.url->toLocalFile(), limit);
    if (!image)
        return false;
    // The full size is kept beside the smaller image, so a photo of 6000 by 4000 is still laid out
    // at that size and the layer does not shrink with the thumbnail.
    setPicture(std::move(image), QSizeF(shown));
    return true;
}

// The tested bit is part of each quarter turn Qt knows, 90 and 270 degrees and their mirrored
// forms: a file of 4000 by 3000 is then shown as 3000 by 4000. A half turn or a plain flip leaves
// the size alone.
QSize SVMetalLayerRenderer::shownSize(const QImageReader &reader, QSize stored)
{
    // Turned pictures are drawn the way they are seen.
    if (stored.isValid() && (reader.transformation() & QImageIOHandler::TransformationRotate90))
        stored.transpose();
    return stored;
}

void SVMetalLayerRenderer::setPicture(std::optional<QImage> picture, const QSizeF &pixelSize)
{
    std::lock_guard lock(m_lock);
    m_picture = std::move(picture);
    m_pixelSize = pixelSize;
}

void SVMetalLayerRenderer::setLoadFailed(bool failed)
{
    std::lock_guard lock(m_lock);
    m_loadFailed = failed;
}

bool SVMetalLayerRenderer::loadFailed() const
{
    std::lock_guard lock(m_lock);
    return m_loadFailed;
}

std::optional<QImage> SVMetalLayerRenderer::picture() const
{
    std::lock_guard lock(m_lock);
    return m_picture;
}

QSizeF SVMetalLayerRenderer::pixelSize() const
{
    std::lock_guard lock(m_lock);
    return m_pixelSize;
}

// Turns pixels into points: 400 by 200 at content scale 2 gives 200 by 100. A scale of 0 or less
// counts as 1.
QSizeF SVMetalLayerRenderer::logicalSize() const
{
    const QSizeF size = pixelSize();
    const double scale = m_setup.mediaContentScale > 0.0 ? m_setup.mediaContentScale : 1.0;
    return QSizeF(size.width() / scale, size.height() / scale);
}

// ---- frames ----

void SVMetalLayerRenderer::preApplyEffects(double currentLayerLifetimeFraction, const std::optional<SVTime> &)
{
    if (!isLoaded())
        return;
    {
        // A mask read where no GL context was current is uploaded now, before the frame's draws; a
        // segmentation still under way is not waited for.
        std::unique_lock mask(m_maskLock, std::try_to_lock);
        // The mask is exchanged just when its texture differs from the one in use. If the lock is
        // taken, this frame keeps the former mask and a later one picks up the new.
        if (mask.owns_lock() && m_maskTexture.hasMask() && m_maskTexture.texture() != imageMaskTexture())
            setImageMaskTexture(m_maskTexture.texture());
    }
    const std::shared_ptr<SVMetalContext> metal = context();
    if (!metal)
        return;
    // Taken after m_maskLock has been given back at the end of the block above, and held while the
    // effects are worked out.
    std::lock_guard lock(m_lock);
    m_preAppliedEffects.preApplyEffects(*metal, preAppliedEffectValues(), currentLayerLifetimeFraction,
                                        getIntermediateTextures(), guidedFilterIntermediateTextures());
    const std::set<SVEffectType> &applied = m_preAppliedEffects.appliedEffects();
    m_appliedEffects.insert(applied.begin(), applied.end());
}

void SVMetalLayerRenderer::draw(const SVLayerDrawContext &frame)
{
    // Held for the whole frame, because drawLayer() reads and changes the pipelines, vertex stores
    // and caches without locking for itself.
    std::lock_guard lock(m_lock);
    // Recorded before the encoder is checked, so paint() has a placement to work from even when
    // nothing can be drawn on the GPU.
    m_lastDraw.emplace(frame);
    const auto encoder = renderCommandEncoder();
    const auto metal = context();
    if (!encoder || !metal)
        return;
    drawLayer(*encoder, *metal, frame.lifetimeFraction, frame.opacity, frame.layerTransform, frame.maskTransform,
              frame.systemTime, frame.selectionStyle);
}

std::optional<QRectF> SVMetalLayerRenderer::opaqueRect(const SVLayerDrawContext &frame) const
{
    std::lock_guard lock(m_lock);
    const std::optional<QRectF> bounds = opaqueBounds(frame.opacity);
    if (!bounds)
        return std::nullopt;
    // As drawLayer() places and fades the layer.
    const SVTransform::Values &effectiveMask =
        m_setup.effectValues.mask.enabled ? frame.maskTransform : frame.layerTransform;
    // Uses the same two record builders as drawLayer(), so the rectangle reported matches what is
    // drawn.
    return opaqueDeviceRect(*bounds,
                            layerUniforms(frame.lifetimeFraction, frame.opacity, frame.layerTransform, effectiveMask),
                            vertexUniforms(frame.layerTransform, effectiveMask));
}

std::optional<QRectF> SVMetalLayerRenderer::opaqueBounds(double opacity) const
{
    const std::optional<QRectF> bounds = opaquePictureBounds();
    const SVLayerEffectValues &e = m_setup.effectValues;
    // Refuses whenever an effect may thin out, move or mix the picture's pixels. The opacity test
    // is written negated so that a NaN is refused too. Blur is asked about on its own, and so
    // refuses even where it adds nothing to the texture count. The mask is left to
    // opaqueDeviceRect().
    if (!bounds || !(opacity >= 1.0) || e.chromaKey.enabled || e.backgroundRemoval.enabled ||
        e.lensDistortion.enabled || (e.blendMode.enabled && e.blendMode.mode != SVBlendMode::normal) ||
        SVMetalPreAppliedEffects::neededIntermediateTextureCount(preAppliedEffectValues()) > 0 ||
        preAppliedEffectValues().blur.enabled)
        return std::nullopt;
    return bounds;
}

bool SVMetalLayerRenderer::takesInMostOfTarget(const RenderCommandEncoder &encoder, const QRectF &rect)
{
    // Below half the target, the draws of the band cost more than the plain part saves.
    const QRect inside = encoder.pixelsInside(rect);
    // Exactly half is enough: 960 by 1080 in a target of 1920 by 1080 gives 2,073,600 on both
    // sides. The products are taken in 64 bits so that large targets do not overflow.
    const TexturePtr &target = encoder.texture();
    return target && !inside.isEmpty() &&
           2 * qint64(inside.width()) * inside.height() >= qint64(target->width()) * target->height();
}

std::optional<QRectF> SVMetalLayerRenderer::opaqueDeviceRect(const QRectF &bounds, const SVMetalUniformsLayer &record,
                                                             const SVMetalUniformsVertex &vertex) const
{
    // The fragment keeps its alpha inside the band's inner edges where the mask (a rectangle at opacity 0
    // without a mask effect) takes nothing away.
    if (!(record.opacity >= 1.0f) || record.maskOpacity != 0.0f || record.maskInverseOpacity != 1.0f)
        return std::nullopt;
    // The band's inner edges are distances from the centre, so (48, 28) stands for the rectangle
    // from (-48, -28) to (48, 28).
    const QRectF inside = bounds.intersected(QRectF(QPointF(-record.layerEdgeMin.x, -record.layerEdgeMin.y),
                                                    QPointF(record.layerEdgeMin.x, record.layerEdgeMin.y)));
    if (inside.isEmpty())
        return std::nullopt;
    const SVFloat4x4 m = SVMetalRenderer::multiply(vertex.viewProjectionMatrix, vertex.layerToStageMatrix);
    // Layer x and y must go to device x and y each on its own (a turn by a multiple of a right angle).
    const SVFloat4 &cx = m.columns[0];
    const SVFloat4 &cy = m.columns[1];
    const SVFloat4 &c3 = m.columns[3];
    const float scale = std::max({std::abs(cx.x), std::abs(cx.y), std::abs(cy.x), std::abs(cy.y)});
    // Relative to the matrix's own scale, because the cosine of a right angle is not exactly zero
    // in floats and a strict test would turn down turned layers.
    const float tolerance = scale * 1e-6f;
    const bool straight = std::abs(cx.y) <= tolerance && std::abs(cy.x) <= tolerance;
    const bool turned = std::abs(cx.x) <= tolerance && std::abs(cy.y) <= tolerance;
    // The negated comparisons also reject NaN. Axes with w = 0 mean that there is no perspective,
    // so one division by c3.w holds for every point.
    if (!(scale > 0) || !(straight || turned) || cx.w != 0.0f || cy.w != 0.0f || !(c3.w > 0.0f))
        return std::nullopt;
    const auto place = [&](const QPointF &corner) {
        const float x = float(corner.x());
        const float y = float(corner.y());
        return QPointF((cx.x * x + cy.x * y + c3.x) / c3.w, (cx.y * x + cy.y * y + c3.y) / c3.w);
    };
    const QPointF a = place(inside.topLeft());
    const QPointF b = place(inside.bottomRight());
    // Mirroring or a turn can swap the corners, so the smaller and larger coordinates are sorted
    // out again.
    const QRectF device(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                        QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
    if (!std::isfinite(device.left()) || !std::isfinite(device.right()) || !std::isfinite(device.top()) ||
        !std::isfinite(device.bottom()) || device.isEmpty())
        return std::nullopt;
    return device;
}

// Draws everything of the layer from back to front: a keyed shadow, the picture, the plain shadow
// round it, the placeholder frame, the point marks and the selection frame. Needs m_lock held. If
// one of the required programs or the sampler is missing, nothing is drawn.
void SVMetalLayerRenderer::drawLayer(RenderCommandEncoder &encoder, SVMetalContext &metal, double lifetimeFraction,
                                     double opacity, const SVTransform::Values &layerTransform,
                                     const SVTransform::Values &maskTransform, const std::optional<SVTime> &systemTime,
                                     SVLayerSelectionStyle selectionStyle)
{
    using Pipeline = SVMetalContext::Pipeline;
    buildPipelinesIfNeeded();
    const RenderPipelinePtr basic = metal.pipeline(Pipeline::basic);
    const RenderPipelinePtr selectionLayer = metal.pipeline(Pipeline::layerSelectionLayer);
    const RenderPipelinePtr selectionMask = metal.pipeline(Pipeline::layerSelectionMask);
    const RenderPipelinePtr dashedMask = metal.pipeline(Pipeline::dashedRoundedRectMask);
    const RenderPipelinePtr dashedLayer = metal.pipeline(Pipeline::dashedRoundedRectLayer);
    const auto sampler = metal.textureSampler();
    if (!basic || !m_pipelines.layer || !m_pipelines.shadow || !selectionLayer || !selectionMask || !dashedMask ||
        !dashedLayer || !sampler)
        return;
    // The frames' records are read at fragment index 0 like the layer record.
    for (const RenderPipelinePtr &frame : {selectionLayer, selectionMask})
        frame->program->bindUniformBlock("SelectionUniforms", RenderCommandEncoder::fragmentBytesBinding(0));
    for (const RenderPipelinePtr &frame : {dashedLayer, dashedMask})
        frame->program->bindUniformBlock("DashedRoundRectUniforms", RenderCommandEncoder::fragmentBytesBinding(0));
    // A missing grain image costs the film look its grain, scratches and blotches, not the whole layer.
    const TexturePtr filmTexture = metal.filmEffectTexture();
    if (!filmTexture && !m_loggedMissingFilmTexture) {
        m_loggedMissingFilmTexture = true;
        platform::logRender().warning(
            instanceIdentifier() + QStringLiteral(".draw() the film effect image is missing; drawing without grain"));
    }

    // Kept in a member because buildSelectionVertexBuffer() and the selection frame below need it
    // too.
    m_stageViewScale = calcStageViewScale();
    const SVLayerEffectValues &e = m_setup.effectValues;
    // Without a mask effect the layer's own placement serves as the mask's, so the two cancel out
    // in layerToMaskMatrix, apart from mirroring.
    const SVTransform::Values &effectiveMask = e.mask.enabled ? maskTransform : layerTransform;
    const SVMetalUniformsVertex vertexRecord = vertexUniforms(layerTransform, effectiveMask);
    const SVMetalUniformsLayer layerRecord = layerUniforms(lifetimeFraction, opacity, layerTransform, effectiveMask);
    if (systemTime)
        updateSharedFilmEffectValues(*systemTime);
    // Has to follow the film update above, since it copies the shared film values into the record.
    SVMetalUniformsEffects effectsRecord = effectsUniforms(lifetimeFraction, layerTransform);
    if (!filmTexture) {
        effectsRecord.filmGrainStrength = 0;
        effectsRecord.filmScratches[0] = 0;
        effectsRecord.filmScratches[2] = 0;
    }

    // A picture whose textures hold its grayscale or sepia look already is drawn without that part of the
    // program; where that form does not build, drawTexture() binds the picture's own textures instead.
    const RenderPipelinePtr baked =
        drawsBakedLook() && m_pipelines.constants.contains(QStringLiteral("fc_shouldApplyGrayscaleEffect"))
            ? layerVariant(false, true)
            : nullptr;
    const bool bakedLook = baked != nullptr;
    RenderPipelinePtr layerPipeline = bakedLook ? baked : m_pipelines.layer;
    // Inside the opaque rectangle the soft edge and the mask keep the whole fragment, so a target lying
    // within it is drawn the same without them (and without a highlight that is not there). One that it
    // takes in for the most part (a layer filling the stage, its soft band along the stage's edges) has that
    // part drawn so, and the band round it with the whole program.
    bool coversTarget = false;
    std::optional<QRectF> coveredPart;
    RenderPipelinePtr coveringPipeline;
    if (m_drawsCoveredTargetsPlainly && layerRecord.layerReserved.w == 0.0f) {
        // The target is either wholly inside the opaque rectangle, where one covering draw does,
        // or mostly inside, where the drawing is split in two. If the covering program does not
        // build, the full program draws it all.
        const std::optional<QRectF> bounds = opaqueBounds(opacity);
        const std::optional<QRectF> opaque =
            bounds ? opaqueDeviceRect(*bounds, layerRecord, vertexRecord) : std::nullopt;
        if (opaque && encoder.takesInEveryPixel(*opaque)) {
            if (RenderPipelinePtr covering = layerVariant(true, bakedLook)) {
                layerPipeline = std::move(covering);
                coversTarget = true;
            }
        } else if (opaque && !encoder.hiddenRect() && takesInMostOfTarget(encoder, *opaque)) {
            // An encoder that already hides a rectangle is left out, because the split below sets
            // the hidden rectangle and then clears it.
            coveringPipeline = layerVariant(true, bakedLook);
            if (coveringPipeline)
                coveredPart = opaque;
        }
    }
    encoder.pushDebugGroup(QStringLiteral("draw layer"));
    encoder.setCullMode(RenderCommandEncoder::CullMode::none);
    // Bound before the shadow pass, so that the keyed shadow and the layer read the same effects
    // record, grain and samplers.
    encoder.setFragmentBytes(&effectsRecord, sizeof(effectsRecord), 1);
    encoder.setFragmentTexture(filmTexture, 2);
    encoder.setFragmentSamplerState(sampler, 0);
    encoder.setFragmentSamplerState(sampler, 2);
    encoder.setFragmentSamplerState(sampler, 3);
    const bool keyedShadow = castsKeyedShadow() && m_pipelines.keyedShadow && layerRecord.shadowEnabled;
    if (keyedShadow) {
        // The layer's quads again beneath it, moved on the stage by the shadow's offset; their fragments
        // read the picture where the caster is.
        const float amount = envelopeY(e.shadow, lifetimeFraction);
        const SVPoint::Values &offset = e.shadow[&SVShadowEffectValues::offset];
        SVMetalUniformsVertex moved = vertexRecord;
        // The shift stands on the left and so acts in stage directions after the layer's turn: a
        // rotated layer still casts its shadow the same way. An offset of (10, -10) at amount 0.5
        // moves it by (5, -5).
        moved.layerToStageMatrix = SVMetalRenderer::translation(float(offset.x) * amount, float(offset.y) * amount, 0) *
                                   vertexRecord.layerToStageMatrix;
        SVMetalUniformsLayer caster = layerRecord;
        // In layer units: a radius of 20 at amount 0.5, render scale 1 and zoom 2 gives 5. The
        // lower bound keeps a zoom of 0 from dividing by zero.
        const float blur = float(e.shadow[&SVShadowEffectValues::blurRadius]) * amount * float(m_setup.renderScale) /
                           std::max(float(layerTransform.zoom), 1e-6f);
        // For this pass the field carries the blur radius and not an edge.
        caster.shadowEdgeMin = {blur, blur};
        if (!drawKeptKeyedShadow(encoder, moved, caster, effectsRecord, filmTexture, sampler, basic)) {
            encoder.setRenderPipelineState(m_pipelines.keyedShadow);
            encoder.setVertexBytes(&moved, sizeof(moved), 1);
            encoder.setFragmentBytes(&caster, sizeof(caster), 0);
            drawTexture(encoder);
        }
    } else {
        // Gives back the kept texture, as large as the target, once the layer casts no such
        // shadow.
        m_keyedShadow = {};
    }
    encoder.setRenderPipelineState(layerPipeline);
    encoder.setVertexBytes(&vertexRecord, sizeof(vertexRecord), 1);
    encoder.setFragmentBytes(&layerRecord, sizeof(layerRecord), 0);
    TexturePtr mask = m_imageMaskTexture;
    // A single white pixel stands in for a missing mask, so the program has a texture to sample at
    // index 3. It is made once and kept.
    if (!mask) {
        if (!m_blankMaskTexture) {
            QImage keep(1, 1, QImage::Format_Grayscale8);
            keep.fill(255);
            m_blankMaskTexture = platform::gpu::Texture::fromImage(keep, platform::gpu::PixelFormat::r8);
        }
        mask = m_blankMaskTexture;
    }
    encoder.setFragmentTexture(mask, 3);
    // Tells drawTexture() which form is bound. It is cleared after the picture, so that the shadow
    // pass of the next frame does not see it.
    m_drawingBakedLook = bakedLook;
    if (coveredPart) {
        // The band with the whole program, the part inside it with the covering one: each pixel once.
        encoder.setHiddenRect(coveredPart);
        drawTexture(encoder);
        encoder.setHiddenRect(std::nullopt);
        // Limits the second draw to the pixels the first one left out; the limit is lifted again
        // below, or the frames and marks would be cut off.
        encoder.setDrawnPixels(encoder.pixelsInside(*coveredPart));
        encoder.setRenderPipelineState(coveringPipeline);
        m_drawingCoveredPart = true;
        drawTexture(encoder);
        encoder.setDrawnPixels(std::nullopt);
    } else {
        m_drawingCoveredPart = coversTarget;
        drawTexture(encoder);
    }
    m_drawingCoveredPart = false;
    m_drawingBakedLook = false;

    // Sets no records of its own, so it reads the vertex and layer records left bound by the
    // picture's draw. A keyed shadow has been drawn already and would otherwise appear twice.
    if (shouldUseShadowShader() && !keyedShadow) {
        if (const auto shadow = m_shadowVertices.bufferOnDemand()) {
            encoder.setRenderPipelineState(m_pipelines.shadow);
            encoder.setVertexBuffer(shadow, 0, 0);
            encoder.drawPrimitives(RenderCommandEncoder::PrimitiveType::triangle, 0, 48);
        }
    }

    const auto selection = m_selectionVertices.bufferOnDemand();
    if (m_setup.placeholderValues.isPlaceholder && selection) {
        const bool maskFrame = e.mask.enabled && e.mask.maskType != SVMaskType::none;
        const QSizeF size = maskFrame ? QSizeF(double(e.mask.width), double(e.mask.height)) : logicalSize();
        const double zoom = maskFrame ? maskTransform.zoom : layerTransform.zoom;
        // The power below 1 lets the dashes shrink more slowly than the layer: at zoom 0.5, f is
        // about 0.62 and 20 becomes 32.5 layer units, about 16 on the stage where plain scaling
        // would leave 10.
        const double f = std::pow(zoom, 0.7);
        SVMetalUniformsDashedRoundRect frame(size, 20.0 / f, 80.0 / f);
        // A placeholder that a file has filled before is drawn fainter.
        if (m_setup.placeholderValues.placeholderReplaceCount > 0)
            frame.color.w *= 0.7f;
        const SVMetalUniformsVertex frameVertex = vertexUniforms(layerTransform, maskTransform);
        encoder.setRenderPipelineState(maskFrame ? dashedMask : dashedLayer);
        encoder.setVertexBuffer(selection, 0, 0);
        encoder.setVertexBytes(&frameVertex, sizeof(frameVertex), 1);
        encoder.setFragmentBytes(&frame, sizeof(frame), 0);
        encoder.drawPrimitives(RenderCommandEncoder::PrimitiveType::triangle, 0, 6);
    }

    if (const auto poi = m_poiVertices.bufferOnDemand()) {
        // The basic pipeline tints its texture by the vertex colour: the marks sample plain white, not the
        // layer's picture still bound.
        if (!m_whiteTexture) {
            QImage white(1, 1, QImage::Format_RGBA8888_Premultiplied);
            white.fill(Qt::white);
            m_whiteTexture = platform::gpu::Texture::fromImage(white);
        }
        encoder.setFragmentTexture(m_whiteTexture, 0);
        encoder.setRenderPipelineState(basic);
        encoder.setVertexBuffer(poi, 0, 0);
        // The number of marks varies, so the vertex count is taken from the buffer's size.
        encoder.drawPrimitives(RenderCommandEncoder::PrimitiveType::triangle, 0, int(poi->size() / sizeof(SVVertex)));
    }

    if (m_isSelected && selectionStyle != SVLayerSelectionStyle::none && selection) {
        const bool byMask = selectionStyle == SVLayerSelectionStyle::mask;
        const SVTransform::Values &placed = byMask ? maskTransform : layerTransform;
        // The same placement is passed twice, so that layer and mask coordinates agree within the
        // frame, whichever of the two it surrounds.
        const SVMetalUniformsVertex frameVertex = vertexUniforms(placed, placed);
        const QSizeF size = byMask ? QSizeF(double(e.mask.width), double(e.mask.height)) : physicalSize();
        SVMetalUniformsSelection frame(&metal, m_stageViewScale, size, placed.zoom);
        frame.frameColor = byMask ? SVFloat4{0.007f, 0.33f, 0.95f, 1.0f} : SVFloat4{1, 1, 1, 1};
        // Comes after the defaults are filled in, so that it can change them.
        customizeSelectionUniforms(frame);
        encoder.setRenderPipelineState(byMask ? selectionMask : selectionLayer);
        encoder.setVertexBytes(&frameVertex, sizeof(frameVertex), 1);
        encoder.setFragmentBytes(&frame, sizeof(frame), 0);
        encoder.setVertexBuffer(selection, 0, 0);
        encoder.drawPrimitives(RenderCommandEncoder::PrimitiveType::triangle, 0, 6);
    }
    encoder.popDebugGroup();
}

bool SVMetalLayerRenderer::drawKeptKeyedShadow(RenderCommandEncoder &encoder, const SVMetalUniformsVertex &moved,
                                               const SVMetalUniformsLayer &caster,
                                               const SVMetalUniformsEffects &effects, const TexturePtr &filmTexture,
                                               const std::shared_ptr<platform::gpu::Sampler> &sampler,
                                               const RenderPipelinePtr &basic)
{
    // Saves redrawing an unchanged shadow: the pass is drawn into a texture as large as the
    // target, and while nothing it reads has changed, that texture is laid over the target with
    // one quad. False means that nothing was put on the target, and the caller then draws the pass
    // directly.
    const TexturePtr &target = encoder.texture();
    // Without a list of inputs there is no telling whether the picture is still the same, so what
    // was kept is dropped.
    std::optional<std::vector<std::shared_ptr<const void>>> drawn = stillDrawnInputs();
    if (!target || !drawn) {
        m_keyedShadow = {};
        return false;
    }
    std::vector<std::shared_ptr<const void>> inputs = std::move(*drawn);
    // Inputs are compared by address. Holding them as shared pointers keeps them alive, so a new
    // object cannot turn up at an old address and pass for the same one.
    inputs.insert(inputs.end(), {m_pipelines.keyedShadow, sampler, filmTexture});
    // The pass reads nothing but these records, the bound objects and the target's size and origin.
    std::vector<std::byte> records(sizeof(moved) + sizeof(caster) + sizeof(effects));
    // The records are compared as raw bytes; at worst a difference in padding costs one needless
    // redraw.
    std::memcpy(records.data(), &moved, sizeof(moved));
    std::memcpy(records.data() + sizeof(moved), &caster, sizeof(caster));
    std::memcpy(records.data() + sizeof(moved) + sizeof(caster), &effects, sizeof(effects));
    const QSize size(target->width(), target->height());
    KeyedShadowCache &kept = m_keyedShadow;
    // Drops the quad as well, because its texture coordinates depend on the origin.
    if (kept.size != size || kept.origin != encoder.origin()) {
        kept = {};
        kept.size = size;
        kept.origin = encoder.origin();
    }
    if (!kept.texture || kept.records != records || kept.inputs != inputs) {
        try {
            if (!kept.texture) {
                // Half floats keep the shadow's premultiplied colour as the blend into the target took it.
                kept.texture =
                    platform::gpu::Texture::create(platform::gpu::PixelFormat::rgba16f, size.width(), size.height());
                kept.texture->setLabel(QStringLiteral("SVMetalLayerRenderer.keyedShadow"));
            }
            platform::gpu::RenderPassDescriptor pass;
            pass.texture = kept.texture;
            pass.origin = kept.origin;
            // A new encoder starts without the bindings of the frame's encoder, so everything
            // drawLayer() had set for this pass is set again.
            RenderCommandEncoder into(pass);
            into.setRenderPipelineState(m_pipelines.keyedShadow);
            into.setCullMode(RenderCommandEncoder::CullMode::none);
            into.setFragmentBytes(&effects, sizeof(effects), 1);
            into.setFragmentTexture(filmTexture, 2);
            for (unsigned index : {0u, 2u, 3u})
                into.setFragmentSamplerState(sampler, index);
            into.setVertexBytes(&moved, sizeof(moved), 1);
            into.setFragmentBytes(&caster, sizeof(caster), 0);
            drawTexture(into);
            into.endEncoding();
        } catch (const platform::gpu::GpuError &) {
            // The texture may be half drawn after a failure, so it is not kept.
            m_keyedShadow = {};
            return false;
        }
        // Stored only after the pass has ended, so a pass that failed is not mistaken for a
        // finished one next time.
        kept.records = std::move(records);
        kept.inputs = std::move(inputs);
    }
    if (kept.quad.vertices.empty()) {
        const bool upperLeft = kept.origin == platform::gpu::RenderPassDescriptor::Origin::upperLeft;
        // The quad spans the whole target in device coordinates from -1 to 1. With an upper left
        // origin the texture's rows run the other way, so t is swapped to keep the shadow upright.
        kept.quad.vertices = verticesForTile(-1, 1, -1, 1, 0, 1, upperLeft ? 1 : 0, upperLeft ? 0 : 1);
    }
    const auto quad = kept.quad.bufferOnDemand();
    if (!quad)
        return false;
    // The quad's corners are device coordinates already, so the default record is used and no
    // placement is applied.
    const SVMetalUniformsVertex whole;
    encoder.setRenderPipelineState(basic);
    encoder.setVertexBytes(&whole, sizeof(whole), 1);
    encoder.setVertexBuffer(quad, 0, 0);
    encoder.setFragmentTexture(kept.texture, 0);
    encoder.drawPrimitives(RenderCommandEncoder::PrimitiveType::triangle, 0, int(kept.quad.vertices.size()));
    return true;
}

void SVMetalLayerRenderer::resize(const QSizeF &)
{
}

SVMetalLayerRenderer::DrawRecord::DrawRecord(const SVLayerDrawContext &frame)
    : context(frame),
      visualValues(frame.visualValues ? std::make_shared<const SVLayerVisualValues>(*frame.visualValues) : nullptr)
{
    // The frame's pointer refers to the caller's values, which may be gone by the time paint()
    // runs. It is pointed at the record's own copy, and copies of the record share that through
    // the shared pointer.
    context.visualValues = visualValues.get();
}

std::optional<SVMetalLayerRenderer::DrawRecord> SVMetalLayerRenderer::lastDraw() const
{
    std::lock_guard lock(m_lock);
    return m_lastDraw;
}

// Draws the layer without the GPU from the last recorded frame and the decoded picture. If either
// is missing, nothing is painted.
void SVMetalLayerRenderer::paint(QPainter &painter) const
{
    const std::optional<DrawRecord> record = lastDraw();
    const std::optional<QImage> image = picture();
    if (record && image)
        paintImage(painter, *image, *record);
}

void SVMetalLayerRenderer::paintImage(QPainter &painter, const QImage &image, const DrawRecord &record) const
{
    const double opacity = std::clamp(record.context.opacity, 0.0, 1.0);
    const SVTransform::Values &t = record.context.layerTransform;
    // The negated test also stops a NaN opacity, and a placement that is not finite would spoil
    // the painter's matrix.
    if (!(opacity > 0.0) || !std::isfinite(t.x) || !std::isfinite(t.y) || !std::isfinite(t.zoom) ||
        !std::isfinite(t.rotation))
        return;
    // The engine divided the zoom by the render and content scales, so the media's pixel size at the
    // render scale is the layer's size on the stage.
    const QSizeF size = pixelSize() * m_setup.renderScale;
    // The frame's own visual values win over those of the setup.
    const bool mirrored =
        record.context.visualValues ? record.context.visualValues->mirrored : m_setup.visualValues.mirrored;
    painter.save();
    // Multiplied in, so an opacity the caller has set on the painter still counts.
    painter.setOpacity(painter.opacity() * opacity);
    // Move, turn and scale come in the same order as in vertexUniforms(), so the painted layer
    // sits where the GPU would place it.
    painter.translate(t.x, t.y);
    painter.rotate(t.rotation);
    painter.scale(mirrored ? -t.zoom : t.zoom, -t.zoom); // pictures run y down
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Centred on the origin, which the translation has put at the layer's position: a size of 400
    // by 200 starts at (-200, -100). The image is stretched to the full size, even if it was
    // decoded smaller.
    painter.drawImage(QRectF(-size.width() / 2.0, -size.height() / 2.0, size.width(), size.height()), image);
    painter.restore();
}
