/*
 * Draws the incoming stage texture to the view through the slide effects and keeps those effects
 * in step with the observed slide. A change of an effect key leads to updateValuesAndRedrawView(),
 * which merges requests on the main queue, copies the effect values and marks the view. Geometry
 * takes a separate path: buildVertexBuffer() derives two quads from the view size and the scaling
 * factor. renderTransition() then combines texture, effect values and uniforms for each frame.
 */
#include "SVAuthoringSlideRenderer.h"

#include "SVAuthoringStageRenderer.h"

#include "effects/SVEffectKindRow.h"
#include "engine/SVSlideEffectValues.h"
#include "gpustage/SVMetalContext.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/DispatchQueue.h"

#include <chrono>

SVAuthoringSlideRenderer::SVAuthoringSlideRenderer(const SVStageTransitionValues &transitionValues,
                                                   const SVStageSettingsValues &settingsValues)
    : SVMetalTransitionRendererCut(transitionValues, settingsValues)
{
}

SVAuthoringSlideRenderer::SVAuthoringSlideRenderer(const SVStageSettingsValues &settingsValues)
    : SVAuthoringSlideRenderer(SVStageTransitionValues(), settingsValues)
{
}

void SVAuthoringSlideRenderer::updateKVO(const std::shared_ptr<SVSlideObject> &slide)
{
    m_observers.clear();
    m_slideObject = slide;
    if (!slide)
        return;
    // The effects of the slide itself.
    for (const SVEffectKindRow &row : SVEffectKindRow::all()) {
        // The table of effects decides what is observed, so an effect offered for slides is picked
        // up here without a change to this method.
        if (row.isOfferedBy(SVEffectHolder::slide))
            addObservers(slide, row.fieldKeys(), row.slotKey);
    }
}

// Observed paths are the prefix, a dot and the key: prefix "a" with keys "b" and "c" gives "a.b",
// "a.c" and, from the last line, "a.amount.points". That last path is added even when the key list
// is empty.
void SVAuthoringSlideRenderer::addObservers(const std::shared_ptr<SVSlideObject> &slide, const QStringList &keys,
                                            const QString &prefix)
{
    // The tokens die with the renderer, so the handlers never outlive it.
    const auto handler = [this](platform::Object &, const platform::KeyValueChange &) { updateValuesAndRedrawView(); };
    for (const QString &key : keys)
        m_observers.emplace_back(slide, prefix + QLatin1Char('.') + key, platform::KVO::Options(), handler);
    m_observers.emplace_back(slide, prefix + QStringLiteral(".amount.points"), platform::KVO::Options(), handler);
}

void SVAuthoringSlideRenderer::updateValuesAndRedrawView()
{
    // The base drops work still pending under the instance identifier when the renderer goes away.
    platform::DispatchQueue::main().coalesce(instanceIdentifier() + QStringLiteral(".updateValuesAndRedrawView"),
                                             std::chrono::milliseconds(0), [this] {
                                                 updateValues();
                                                 redrawView();
                                             });
}

void SVAuthoringSlideRenderer::updateValues()
{
    // The slide is held weakly, so a run that comes after the slide has gone keeps the last effect
    // values.
    if (const auto slide = m_slideObject.lock())
        setIncomingSlideEffectValues(SVSlideEffectValues::of(*slide));
}

void SVAuthoringSlideRenderer::redrawView()
{
    SVAuthoringStageRenderer::redraw(view());
}

std::vector<SVVertex> SVAuthoringSlideRenderer::viewQuadVertices(double hw, double hh)
{
    const auto v = [](double x, double y, float s, float t) { return SVVertex(float(x), float(y), s, t); };
    // The two triangles share the diagonal from (hw, -hh) to (-hw, hh). With hw = 8 and hh = 4.5
    // the corner (-8, -4.5) has texture coordinate (0, 0) and (8, 4.5) has (1, 1).
    return {v(-hw, -hh, 0, 0), v(hw, -hh, 1, 0), v(-hw, hh, 0, 1), v(-hw, hh, 0, 1), v(hw, -hh, 1, 0), v(hw, hh, 1, 1)};
}

std::vector<SVVertex> SVAuthoringSlideRenderer::extendedViewQuadVertices(double hw, double hh)
{
    const double W = 2 * hw;
    const double H = 2 * hh;
    const auto v = [](double x, double y, float s, float t) { return SVVertex(float(x), float(y), s, t); };
    // Doubling the size about the centre moves each edge out by half a view, hence -0.5 and 1.5.
    // One texture unit still spans 2 * hw, so the picture has the same scale as in the plain quad.
    return {v(-W, -H, -0.5f, -0.5f), v(W, -H, 1.5f, -0.5f), v(-W, H, -0.5f, 1.5f),
            v(-W, H, -0.5f, 1.5f),   v(W, -H, 1.5f, -0.5f), v(W, H, 1.5f, 1.5f)};
}

void SVAuthoringSlideRenderer::buildVertexBuffer()
{
    const auto metal = context();
    if (!metal)
        return;
    const QSizeF view = metal->viewSize();
    const double d = scalingFactor(settingsValues(), view, maskPadding());
    // The negated comparison also rejects NaN, which d <= 0 would let through. The earlier vertex
    // buffers then stay in place instead of getting infinite or undefined corners.
    if (!(d > 0) || !std::isfinite(d))
        return;
    // Dividing by d turns view units into stage units, and the 2 gives the half size: a view 1600
    // wide at d = 2 is 800 stage units, so hw is 400.
    const double hw = view.width() / d / 2;
    const double hh = view.height() / d / 2;
    setVertexBuffers(makeVertexBuffer(viewQuadVertices(hw, hh)), makeVertexBuffer(extendedViewQuadVertices(hw, hh)));
}

void SVAuthoringSlideRenderer::renderTransition(double transitionFraction, double, double incomingSlideLifetimeFraction,
                                                const std::optional<SVTime> &systemTime)
{
    const auto metal = context();
    const TexturePtr incoming = metal ? metal->incomingStageTexture() : nullptr;
    // Without a context or an incoming texture the frame draws nothing, and the effect filters are
    // not updated either.
    if (!incoming)
        return;
    updateEffectsFilters(systemTime);
    drawSingleTexture(incoming, vertexUniforms(), transitionUniforms(transitionFraction),
                      effectsUniforms(Kind::incoming, incomingSlideLifetimeFraction), false);
}
