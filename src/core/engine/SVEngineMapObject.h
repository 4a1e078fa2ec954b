#pragma once

#include "SVEngineImageObject.h"
#include "layers/SVMapObject.h"

#include <memory>
#include <optional>

// The engine object of a map layer: the map picture, the route drawn over it as far as the route's own
// speed curve has got, and the head picture travelling along the route, turned and mirrored with it.
class SVEngineMapObject : public SVEngineImageObject {
public:
    SVEngineMapObject(const std::shared_ptr<SVMapObject> &map, const std::shared_ptr<SVSlideObject> &slide,
                      const std::shared_ptr<SVDocument> &document, const std::shared_ptr<SVEngineProtocol> &engine);

    const SVMapObject::MapValues &mapValues() const { return m_mapValues; }
    // The route's renderer (asRoute() answers its own part) and the head's.
    std::shared_ptr<SVLayerRendererProtocol> routeRenderer() const { return m_routeRenderer.lock(); }
    std::shared_ptr<SVLayerRendererProtocol> headRenderer() const { return m_headRenderer.lock(); }
    bool isHeadImageMirrored() const { return m_isHeadImageMirrored; }
    const SVTransform::Values &currentHeadTransform() const { return m_currentHeadTransform; }
    // The head has a picture of its own.
    bool shouldDrawHeadImage() const { return m_mapValues.head.fileRef != nullptr; }

    // Where the head picture goes when the route has got to `routeFraction`: its stage transform (at the
    // route's point, zoomed to the head's size, turned with the route and the layer) and whether it is
    // drawn mirrored; none where the route gives no point.
    struct HeadPlacement {
        SVTransform::Values transform;
        bool mirrored = false;
    };
    static std::optional<HeadPlacement> headPlacement(const SVMapObject::MapValues &values,
                                                      const SVLayerRendererProtocol &route,
                                                      const SVLayerRendererProtocol &head, double routeFraction,
                                                      const SVTransform::Values &layer);

    // Picture, route and (when the head has a picture file) head, in this drawing order.
    void createLayerRenderer(const std::shared_ptr<SVStageViewProtocol> &stageView) override;
    void load() override;
    void unload() override;
    // The image object's frame, then the route's progress and the head's place.
    void provideProcessingTime(const SVTime &systemTime, const SVTime &slideshowTime) override;
    // The head renderer draws at the head's transform, mirrored as the route runs; the others at the layer's.
    SVTransform::Values currentLayerTransformFor(const SVLayerRendererProtocol &renderer) override;

protected:
    QString displayPrefix() const override { return QStringLiteral("Map."); }

private:
    SVMapObject::MapValues m_mapValues;
    SVEnvelope::Curve m_routeSpeedValues;
    std::optional<QUrl> m_headURL;
    std::weak_ptr<SVLayerRendererProtocol> m_routeRenderer;
    std::weak_ptr<SVLayerRendererProtocol> m_headRenderer;
    bool m_isHeadImageMirrored = false;
    SVTransform::Values m_currentHeadTransform;
};
