#pragma once

#include "SVEngineRenderProtocol.h"
#include "SVLayerRendererSetup.h"
#include "SVTime.h"
#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"
#include "platform/foundation/HVInstanceInfoMixin.h"
#include "slideshow/SVPreviewStageView.h"

#include <QImage>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class SVDocument;
class SVLayerRendererProtocol;
class SVStageRendererProtocol;
class SVTransitionRendererProtocol;
class SVSettings;
class SVSlideObject;

// Renders one slide, frozen at a fraction of its duration, into a still: previews and thumbnails of slides.
// It has no time line, no audio and no loading queue: it builds a stage renderer, a slide renderer and the
// layer renderers of the slide once, when it is made, and draws them when its offscreen stage view asks for
// a frame. Until the GPU stage draws, the frame is composed on the CPU from the renderers' pictures (slide
// effects are not applied there).
class SVPreviewEngine : public SVEngineRenderProtocol,
                        public SVPreviewStageView::RenderDelegate,
                        public HVInstanceInfoMixin,
                        public std::enable_shared_from_this<SVPreviewEngine> {
public:
    using Completion = std::function<void(std::optional<QImage>)>;
    using LayerRenderer = std::pair<std::shared_ptr<SVVisualObject>, std::shared_ptr<SVLayerRendererProtocol>>;

    static constexpr int defaultMaxEdge = 512;

    // Renders the slide at the fraction into the view (or a new one sized for the slide's document) on the
    // core library's shared serial queue and hands the view's image to `completion` there. Without a
    // document or a view the completion gets none at once, on the caller's thread.
    static void renderImage(const std::shared_ptr<SVSlideObject> &slide, double fraction,
                            const std::shared_ptr<SVPreviewStageView> &stageView, Completion completion,
                            int maxEdge = defaultMaxEdge);
    // The same render on the calling thread; none without a document.
    static std::optional<QImage> renderImageHere(const std::shared_ptr<SVSlideObject> &slide, double fraction,
                                                 const std::shared_ptr<SVPreviewStageView> &stageView);
    // Makes this engine what slide previews render through (SVSlideObject::setImageRenderer). Once, at start-up.
    static void install();
    // A view of the slideshow's proportions whose longest edge is `maxEdge`; none without a document or
    // settings, and off the main thread.
    static std::shared_ptr<SVPreviewStageView> stageView(const SVSlideObject &slide, int maxEdge = defaultMaxEdge);
    static std::shared_ptr<SVPreviewStageView> stageView(const SVSettings &settings, int maxEdge = defaultMaxEdge);

    // Builds the renderers at once; the document and the slide are held weakly.
    SVPreviewEngine(const std::shared_ptr<SVDocument> &document, const std::shared_ptr<SVSlideObject> &slide,
                    const std::shared_ptr<SVPreviewStageView> &stageView, double fraction = 0.5);
    ~SVPreviewEngine() override;

    std::shared_ptr<SVDocument> document() const { return m_document.lock(); }
    std::shared_ptr<SVSlideObject> slideObject() const { return m_slideObject.lock(); }
    double fraction() const { return m_fraction; }
    void setFraction(double fraction) { m_fraction = fraction; }
    const std::shared_ptr<SVPreviewStageView> &stageView() const { return m_stageView; }
    const std::shared_ptr<SVStageRendererProtocol> &stageRenderer() const { return m_stageRenderer; }
    const std::shared_ptr<SVTransitionRendererProtocol> &slideRenderer() const { return m_slideRenderer; }
    const std::shared_ptr<SVLayerRendererProtocol> &backgroundLayerRenderer() const
    {
        return m_backgroundLayerRenderer;
    }
    const std::vector<LayerRenderer> &layerRenderers() const { return m_layerRenderers; }
    const std::shared_ptr<SVLayerRendererProtocol> &foregroundLayerRenderer() const
    {
        return m_foregroundLayerRenderer;
    }
    // Where a map's route head stands at the fraction, found while the renderers were built.
    const SVTransform::Values &currentHeadTransform() const { return m_currentHeadTransform; }

    // ---- SVEngineRenderProtocol ----
    double renderScale() const override { return m_renderScale; }
    void setRenderScale(double scale) { m_renderScale = scale; }
    SVTime currentSystemTime() const override { return m_currentSystemTime; }
    void setCurrentSystemTime(const SVTime &time) override { m_currentSystemTime = time; }
    // Draws the frame through the renderers (nothing once the document or the slide is gone).
    void render() override;
    void resize(const QSizeF &size) override { (void)size; }

    // ---- SVPreviewStageView::RenderDelegate ----
    // render(), then the frame composed on the CPU into the view's painter.
    void drawFrame(QPainter &painter, const QSize &size) override;

private:
    void createRenderers();
    // The set-up of a renderer of the layer, with the preview's view and scale.
    SVLayerRendererSetup rendererSetup(const SVVisualObject &layer, const std::optional<QUrl> &url, double contentScale,
                                       double lifetimeFraction) const;
    // The layer's transform at the fraction: moving when the slide animates, the start keyframe otherwise.
    SVTransform::Values layerTransform(const SVTransformsProtocol &transforms) const;
    void placeHead(const SVVisualObject &map, const SVLayerRendererProtocol &route, SVLayerRendererProtocol &head,
                   double routeFraction);

    std::weak_ptr<SVDocument> m_document;
    std::weak_ptr<SVSlideObject> m_slideObject;
    double m_fraction = 0.5;
    double m_renderScale = 1.0;
    std::shared_ptr<SVPreviewStageView> m_stageView;
    std::shared_ptr<SVStageRendererProtocol> m_stageRenderer;
    std::shared_ptr<SVTransitionRendererProtocol> m_slideRenderer;
    std::shared_ptr<SVLayerRendererProtocol> m_backgroundLayerRenderer;
    std::vector<LayerRenderer> m_layerRenderers;
    std::shared_ptr<SVLayerRendererProtocol> m_foregroundLayerRenderer;
    // Each map's own head: a slide with two maps draws two heads, each where its route puts it.
    std::vector<std::pair<const SVLayerRendererProtocol *, SVTransform::Values>> m_headTransforms;
    SVTransform::Values m_currentHeadTransform;
    SVTime m_currentSystemTime;
};
