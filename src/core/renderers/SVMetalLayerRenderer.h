#pragma once

#include "engine/SVLayerEffectValues.h"
#include "engine/SVLayerRendererProtocol.h"
#include "layers/SVImageObject.h"
#include "layers/SVVisualObject.h"
#include "slideshow/SVSettings.h"
#include "stage/SVMetalRenderer.h"

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QUrl>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QImageReader;
class QPainter;

// The base of the layer renderers. Until the GPU stage draws layers, a renderer loads its media into memory
// and keeps what it was fed (its set-up, the last frame's values); paint() draws that frame on the CPU for
// previews and tests.
class SVMetalLayerRenderer : public SVMetalRenderer, public SVLayerRendererProtocol {
public:
    // What one draw call was given.
    struct DrawRecord {
        std::optional<SVLayerVisualValues> visualValues;
        double lifetimeFraction = 0.0;
        double opacity = 0.0;
        SVTransform::Values layerTransform;
        SVTransform::Values maskTransform;
        std::optional<SVTime> systemTime;
        SVLayerSelectionStyle selectionStyle = SVLayerSelectionStyle::none;
    };

    explicit SVMetalLayerRenderer(const SVSettings::Values &settingsValues);
    ~SVMetalLayerRenderer() override = default;
    SVMetalLayerRenderer(const SVMetalLayerRenderer &) = delete;
    SVMetalLayerRenderer &operator=(const SVMetalLayerRenderer &) = delete;

    const SVSettings::Values &settingsValues() const override { return m_settingsValues; }
    void setView(const std::shared_ptr<SVStageViewProtocol> &view) override { SVMetalRenderer::setView(view); }
    void setMaskPadding(float padding) override { SVMetalRenderer::setMaskPadding(padding); }

    // ---- Set-up, before the pipelines are built ----
    const std::optional<QUrl> &url() const override { return m_url; }
    void setUrl(std::optional<QUrl> url) override { m_url = std::move(url); }
    double renderScale() const override { return m_renderScale; }
    void setRenderScale(double scale) override { m_renderScale = scale; }
    double mediaContentScale() const override { return m_mediaContentScale; }
    void setMediaContentScale(double scale) override { m_mediaContentScale = scale; }
    double lifetimeFraction() const { return m_lifetimeFraction; }
    void setLifetimeFraction(double fraction) override { m_lifetimeFraction = fraction; }
    bool isAnimated() const { return m_isAnimated; }
    void setIsAnimated(bool animated) override { m_isAnimated = animated; }
    const SVLayerVisualValues &visualValues() const override { return m_visualValues; }
    void setVisualValues(SVLayerVisualValues values) override { m_visualValues = std::move(values); }
    // The map object turns its head picture round by this flag frame by frame.
    void setMirrored(bool mirrored) override { m_visualValues.mirrored = mirrored; }
    const SVImageObject::DeflickerValues &deflickerValues() const { return m_deflickerValues; }
    void setDeflickerValues(const SVImageObject::DeflickerValues &values) override { m_deflickerValues = values; }
    const SVVisualObject::PlaceholderValues &placeholderValues() const { return m_placeholderValues; }
    void setPlaceholderValues(SVVisualObject::PlaceholderValues values) override
    {
        m_placeholderValues = std::move(values);
    }
    const std::vector<SVTransform::Values> &transformValues() const { return m_transformValues; }
    void setTransformValues(std::vector<SVTransform::Values> values) override { m_transformValues = std::move(values); }
    const SVLayerEffectValues &effectValues() const override { return m_effectValues; }
    void setEffectValues(const SVLayerEffectValues &values) override { m_effectValues = values; }

    // Builds the drawing variant for the effects set so far; called once after they are set.
    void createSpecializedRenderingPipelines() override;
    // The effects the pipelines were built for; none before the first build.
    const std::optional<SVLayerEffectValues> &pipelineEffectValues() const { return m_pipelineEffectValues; }
    void updateIntermediateTextures() override {}

    // ---- Media ----
    void load(platform::DispatchGroup *group = nullptr) override;
    void unload(platform::DispatchGroup *group = nullptr) override;
    // The media could not be read: the renderer draws nothing.
    bool loadFailed() const override;
    // The picture drawn now; none before loading, after a failed load and for kinds without one.
    virtual std::optional<QImage> picture() const;
    // The pixel size of the media as stored (the picture itself may be decoded smaller).
    QSizeF pixelSize() const;
    // The layer's size in stage points: the media's pixel size at its content scale.
    QSizeF logicalSize() const override;

    // ---- Frames ----
    void preApplyEffects(double currentLayerLifetimeFraction, const std::optional<SVTime> &currentSystemTime) override;
    void draw(const SVLayerVisualValues *currentVisualValues, double currentLayerLifetimeFraction,
              double currentLayerOpacity, const SVTransform::Values &currentLayerTransform,
              const SVTransform::Values &currentMaskTransform, const std::optional<SVTime> &currentSystemTime,
              SVLayerSelectionStyle selectionStyle) override;
    void resize(const QSizeF &size) override;
    // The frame that paint() draws.
    std::optional<DrawRecord> lastDraw() const;

    // Paints the last drawn frame into a painter whose origin is the stage centre, y running up, one unit per
    // stage pixel. Nothing before the first draw or without a picture.
    void paint(QPainter &painter) const override;

protected:
    // The kind's own media work, never overlapping another load or unload but outside the renderer's lock:
    // what it stores is guarded by the lock of its own field. Failures are reported by returning false.
    virtual bool loadMedia();
    virtual void unloadMedia();
    // After loading, outside the renderer's lock (so a listener told here may take locks of its own).
    virtual void didLoad(bool succeeded) { (void)succeeded; }
    // Reads the picture file at url(), decoded at most at the stage's size.
    bool loadPictureFile();
    // The size a picture stored at `stored` pixels is seen at, read by an auto-transforming reader.
    static QSize shownSize(const QImageReader &reader, QSize stored);
    void setPicture(std::optional<QImage> picture, const QSizeF &pixelSize);
    // Paints `image` over a rectangle of the media's size centred on the origin, under the frame's values.
    void paintImage(QPainter &painter, const QImage &image, const DrawRecord &record) const;

    mutable std::recursive_mutex m_lock;

private:
    // Keeps load() and unload() from overlapping.
    std::mutex m_loadingLock;
    SVSettings::Values m_settingsValues;
    std::optional<QUrl> m_url;
    double m_renderScale = 1.0;
    double m_mediaContentScale = 1.0;
    double m_lifetimeFraction = 0.0;
    bool m_isAnimated = false;
    SVLayerVisualValues m_visualValues;
    SVImageObject::DeflickerValues m_deflickerValues;
    SVVisualObject::PlaceholderValues m_placeholderValues;
    std::vector<SVTransform::Values> m_transformValues;
    SVLayerEffectValues m_effectValues;
    std::optional<SVLayerEffectValues> m_pipelineEffectValues;

    bool m_loadFailed = false;
    std::optional<QImage> m_picture;
    QSizeF m_pixelSize;
    std::optional<DrawRecord> m_lastDraw;
};
