#pragma once

#include "SVMacAuthoringImageLayerRenderer.h"

#include "analysis/SVTrackPoints.h"
#include "layers/SVMapObject.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/Subject.h"

#include <QColor>
#include <memory>
#include <optional>
#include <vector>

// The head picture of a map layer's route on one editing stage: it stands where the route is at the
// stage's keyframe (lifetimeFraction 0 on the start stage, 1 on the finish stage), sized, turned or
// mirrored along the route. It has no gestures and never enters the shared texture tile cache.
class SVMacAuthoringHeadImageLayerRenderer : public SVMacAuthoringImageLayerRenderer {
public:
    explicit SVMacAuthoringHeadImageLayerRenderer(const SVStageSettingsValues &settingsValues);
    ~SVMacAuthoringHeadImageLayerRenderer() override;

    // The route renderer's processed points, shared with it.
    const std::shared_ptr<SVTrackPoints> &points() const { return m_points; }
    void setPoints(std::shared_ptr<SVTrackPoints> points) { m_points = std::move(points); }
    const SVMapObject::MapValues &mapValues() const { return m_mapValues; }
    // The head's stage placement; none until the route gave a location.
    const std::optional<SVTransform::Values> &headTransform() const { return m_transform; }
    bool isHeadLoaded() const { return m_isHeadLoaded; }
    const platform::Publisher<bool> &isHeadLoadedPublisher() const { return m_isHeadLoadedSubject; }
    // Subscriptions the stage controller keeps alive with the renderer.
    std::vector<platform::Cancellable> &isLoadedObservers() { return m_isLoadedObservers; }

    // Observes the head and route settings and the first two keyframes of a map; other objects only set
    // the visual object.
    void updateKVO(const std::shared_ptr<SVVisualObject> &object) override;
    using SVAuthoringLayerRendererMixin::updateKVO;
    // Loads the head picture again, once for every request made in one turn of the main queue.
    void reload() override;
    bool allowTextureCaching() const override { return false; }
    std::shared_ptr<SVTransform> layerTransform(const SVVisualObject &object, double index) const override;
    void draw(const SVLayerDrawContext &frame) override;

    // The head's file, none without a file reference or when it has no location.
    static std::optional<QUrl> headUrl(const SVMapObject::MapValues &values);

protected:
    void didLoad(bool succeeded) override;
    // A PDF head is drawn at the size the head takes (SVMetalRouteHeadLayerRenderer::pdfSide()), tinted as
    // playback tints it.
    std::optional<QImage> loadImage(const QUrl &url) override;
    std::optional<QSize> storedImageSize(const QString &path) override;

private:
    double pdfSide() const;
    void reloadNow();
    void updateHeadValues();
    void observe(const std::shared_ptr<platform::Object> &object, const QString &keyPath, bool reloads);

    std::shared_ptr<SVTrackPoints> m_points;
    SVMapObject::MapValues m_mapValues;
    std::optional<SVTransform::Values> m_transform;
    bool m_wasMirrored = false;
    bool m_isHeadLoaded = false;
    platform::Subject<bool> m_isHeadLoadedSubject;
    std::vector<platform::Cancellable> m_isLoadedObservers;
    // Queued work finds it gone once the renderer is.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
