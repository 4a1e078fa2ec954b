/*
 * Extends the image object with two more renderers, one for the route and one for the head picture
 * that travels along it. All three are appended to the inherited list, which loads, unloads and
 * draws them, while this class keeps weak references to the two it has to steer. On each frame the
 * route's speed curve turns the layer's progress into a route fraction; the route renderer
 * receives it, and the head's transform and mirroring are derived from it. That result is stored
 * and handed out when the head renderer asks for its transform.
 */
#include "SVEngineMapObject.h"

#include "SVEngineLogs.h"
#include "SVEngineProtocol.h"
#include "SVRouteHeadLayerRendererProtocol.h"
#include "SVRouteLayerRendererProtocol.h"
#include "analysis/SVMapRouteGeometry.h"
#include "document/SVMediaFileRef.h"

#include <limits>

SVEngineMapObject::SVEngineMapObject(const std::shared_ptr<SVMapObject> &map,
                                     const std::shared_ptr<SVSlideObject> &slide,
                                     const std::shared_ptr<SVDocument> &document,
                                     const std::shared_ptr<SVEngineProtocol> &engine)
    : SVEngineImageObject(map, slide, document, engine), m_mapValues(map->mapValues())
{
    // Without an animation speed the curve keeps no points, and progress() is then given no curve
    // at all.
    if (m_mapValues.route.animationSpeed)
        m_routeSpeedValues = m_mapValues.route.animationSpeed->curve();
    if (m_mapValues.head.fileRef)
        m_headURL = m_mapValues.head.fileRef->url();
}

void SVEngineMapObject::createLayerRenderer(const std::shared_ptr<SVStageViewProtocol> &stageView)
{
    SVEngineLogs::logVisual().verbose([this] { return debugName() + QStringLiteral(".createLayerRenderer(for:)"); });
    const auto engine = this->engine();
    auto picture = makePictureRenderer(SVRendererFactory::LayerKind::image, stageView);
    // Each early return keeps what has been appended so far: nothing without a picture, the
    // picture alone without a route renderer, picture and route without a head.
    if (!engine || !picture)
        return;
    appendLayerRenderer(picture);

    auto route = makeLayerRenderer(SVRendererFactory::LayerKind::route, engine->stageSettingsValues());
    SVRouteLayerRendererProtocol *routePart = route ? route->asRoute() : nullptr;
    if (!routePart)
        return;
    SVLayerRendererSetup routeSetup = rendererSetup(stageView);
    routeSetup.url = picture->url();
    routeSetup.transformValues = layerTransformValues();
    routeSetup.effectValues = effectValues();
    // The route is drawn over the picture as a layer of its own. It keeps the layer's other
    // effects, but blend mode and background removal are set back to their defaults for it.
    routeSetup.effectValues.blendMode = {};
    routeSetup.effectValues.backgroundRemoval = {};
    // The route's own values go in before setUp(), which builds the renderer from what it has been
    // given.
    routePart->setMapValues(m_mapValues);
    routePart->setDuration(duration().seconds());
    route->setUp(routeSetup);
    // A weak reference: the list filled by the next call keeps the renderer alive.
    m_routeRenderer = route;
    appendLayerRenderer(route);

    if (!m_headURL)
        return;
    auto head = makeLayerRenderer(SVRendererFactory::LayerKind::routeHead, engine->stageSettingsValues());
    SVRouteHeadLayerRendererProtocol *headPart = head ? head->asRouteHead() : nullptr;
    if (!headPart)
        return;
    SVLayerRendererSetup headSetup = rendererSetup(stageView);
    headSetup.url = m_headURL;
    headSetup.placeholderValues = placeholderValues();
    headSetup.transformValues = layerTransformValues();
    // Of the layer's effects the head receives the mask alone.
    headSetup.effectValues.mask = effectMaskValues();
    headPart->setMapValues(m_mapValues);
    head->setUp(headSetup);
    m_headRenderer = head;
    appendLayerRenderer(head);
}

void SVEngineMapObject::load()
{
    SVEngineLogs::logVisual().debug([this] { return debugName() + QStringLiteral(".load()"); });
    // The maximum stands for every renderer, since loadRenderers() clamps it to the number in the
    // list. The picture comes first there, so its failure also keeps the route and head from
    // loading.
    loadRenderers(std::numeric_limits<std::size_t>::max());
}

void SVEngineMapObject::unload()
{
    SVEngineLogs::logVisual().debug([this] { return debugName() + QStringLiteral(".unload()"); });
    unloadRenderers(std::numeric_limits<std::size_t>::max());
}

void SVEngineMapObject::provideProcessingTime(const SVTime &systemTime, const SVTime &slideshowTime)
{
    // Has to come first: the layer's fraction and transform read below are the ones this call
    // works out for the frame.
    SVEngineImageObject::provideProcessingTime(systemTime, slideshowTime);
    // The route's own speed curve decides how fast it is drawn, apart from the layer's keyframe speed.
    const double routeFraction =
        progress(m_routeSpeedValues.points.empty() ? nullptr : &m_routeSpeedValues, currentFraction(), continueType());
    // The weak references are locked for the length of the frame. Without a route there is nothing
    // for the head to follow, so both steps are skipped.
    const auto route = m_routeRenderer.lock();
    if (!route || !route->asRoute())
        return;
    route->asRoute()->setRouteFraction(routeFraction);
    const auto head = m_headRenderer.lock();
    if (!head)
        return;
    const auto placement = headPlacement(m_mapValues, *route, *head, routeFraction, currentLayerTransform());
    if (!placement)
        return; // the head stays where it was
    m_currentHeadTransform = placement->transform;
    m_isHeadImageMirrored = placement->mirrored;
}

// Static and free of stored state, so a head can be placed for any route fraction and layer
// transform, not just for the current frame.
std::optional<SVEngineMapObject::HeadPlacement> SVEngineMapObject::headPlacement(const SVMapObject::MapValues &values,
                                                                                 const SVLayerRendererProtocol &route,
                                                                                 const SVLayerRendererProtocol &head,
                                                                                 double routeFraction,
                                                                                 const SVTransform::Values &layer)
{
    const SVRouteLayerRendererProtocol *routePart = route.asRoute();
    if (!routePart)
        return std::nullopt;
    const std::optional<SVTrackPoints::Placement> placement =
        routePart->points()->locationAndBearing(routeFraction, values.route.inPoint, values.route.outPoint);
    if (!placement)
        return std::nullopt;
    const QPointF position = SVMapRouteGeometry::stagePoint(placement->location, route.logicalSize(), layer);
    // The head's zoom is multiplied by the layer's, and further down its angle is added to the
    // layer's rotation. A head zoom of 0.2 on a layer at 1.5 gives 0.3, and a route angle of 30 on
    // a layer turned by 10 gives 40.
    const double zoom = SVMapRouteGeometry::zoom(head.logicalSize(), values.head.size * values.head.scale) * layer.zoom;
    const auto [angle, mirrored] = SVMapRouteGeometry::orientation(values, placement->bearing, placement->flipped);
    return HeadPlacement{SVTransform::Values{position.x(), position.y(), zoom, angle + layer.rotation}, mirrored};
}

SVTransform::Values SVEngineMapObject::currentLayerTransformFor(const SVLayerRendererProtocol &renderer)
{
    const auto head = m_headRenderer.lock();
    // The head is recognised by address. Mirroring is not part of the transform, so it is set on
    // the renderer here, together with the transform from the same frame.
    if (head && &renderer == head.get()) {
        head->setMirrored(m_isHeadImageMirrored);
        return m_currentHeadTransform;
    }
    return SVEngineImageObject::currentLayerTransformFor(renderer);
}
