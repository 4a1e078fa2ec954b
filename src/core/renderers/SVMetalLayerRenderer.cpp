#include "SVMetalLayerRenderer.h"

#include "platform/foundation/DispatchGroup.h"
#include "platform/media/ImageFactsReader.h"

#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>

SVMetalLayerRenderer::SVMetalLayerRenderer(const SVSettings::Values &settingsValues) : m_settingsValues(settingsValues)
{
}

void SVMetalLayerRenderer::createSpecializedRenderingPipelines()
{
    m_pipelineEffectValues = m_effectValues;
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
        std::lock_guard lock(m_lock);
        m_loadFailed = !succeeded;
        setLoaded(true);
    }
    didLoad(succeeded);
}

void SVMetalLayerRenderer::unload(platform::DispatchGroup *group)
{
    const GroupScope scope(group);
    std::lock_guard loading(m_loadingLock);
    unloadMedia();
    std::lock_guard lock(m_lock);
    m_picture.reset();
    setLoaded(false);
    m_loadFailed = false;
}

bool SVMetalLayerRenderer::loadMedia()
{
    return true;
}

void SVMetalLayerRenderer::unloadMedia()
{
}

bool SVMetalLayerRenderer::loadPictureFile()
{
    if (!m_url || !m_url->isLocalFile())
        return false;
    QImageReader reader(m_url->toLocalFile());
    reader.setAutoTransform(true);
    QSize stored = reader.size();
    if (!stored.isValid())
        return false;
    const QSize shown = shownSize(reader, stored);
    // A photo is never needed larger than the stage it is shown on.
    const int limit =
        static_cast<int>(std::clamp<qint64>(std::max(m_settingsValues.width, m_settingsValues.height), 256, 8192));
    std::optional<QImage> image = platform::media::ImageFactsReader::thumbnail(m_url->toLocalFile(), limit);
    if (!image)
        return false;
    setPicture(std::move(image), QSizeF(shown));
    return true;
}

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

QSizeF SVMetalLayerRenderer::logicalSize() const
{
    const QSizeF size = pixelSize();
    const double scale = m_mediaContentScale > 0.0 ? m_mediaContentScale : 1.0;
    return QSizeF(size.width() / scale, size.height() / scale);
}

// ---- frames ----

void SVMetalLayerRenderer::preApplyEffects(double, const std::optional<SVTime> &)
{
}

void SVMetalLayerRenderer::draw(const SVLayerVisualValues *currentVisualValues, double currentLayerLifetimeFraction,
                                double currentLayerOpacity, const SVTransform::Values &currentLayerTransform,
                                const SVTransform::Values &currentMaskTransform,
                                const std::optional<SVTime> &currentSystemTime, SVLayerSelectionStyle selectionStyle)
{
    std::lock_guard lock(m_lock);
    m_lastDraw = DrawRecord{currentVisualValues ? std::optional(*currentVisualValues) : std::nullopt,
                            currentLayerLifetimeFraction,
                            currentLayerOpacity,
                            currentLayerTransform,
                            currentMaskTransform,
                            currentSystemTime,
                            selectionStyle};
}

void SVMetalLayerRenderer::resize(const QSizeF &)
{
}

std::optional<SVMetalLayerRenderer::DrawRecord> SVMetalLayerRenderer::lastDraw() const
{
    std::lock_guard lock(m_lock);
    return m_lastDraw;
}

void SVMetalLayerRenderer::paint(QPainter &painter) const
{
    const std::optional<DrawRecord> record = lastDraw();
    const std::optional<QImage> image = picture();
    if (record && image)
        paintImage(painter, *image, *record);
}

void SVMetalLayerRenderer::paintImage(QPainter &painter, const QImage &image, const DrawRecord &record) const
{
    const double opacity = std::clamp(record.opacity, 0.0, 1.0);
    const SVTransform::Values &t = record.layerTransform;
    if (!(opacity > 0.0) || !std::isfinite(t.x) || !std::isfinite(t.y) || !std::isfinite(t.zoom) ||
        !std::isfinite(t.rotation))
        return;
    // The engine divided the zoom by the render and content scales, so the media's pixel size at the
    // render scale is the layer's size on the stage.
    const QSizeF size = pixelSize() * m_renderScale;
    const bool mirrored = record.visualValues ? record.visualValues->mirrored : m_visualValues.mirrored;
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.translate(t.x, t.y);
    painter.rotate(t.rotation);
    painter.scale(mirrored ? -t.zoom : t.zoom, -t.zoom); // pictures run y down
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(-size.width() / 2.0, -size.height() / 2.0, size.width(), size.height()), image);
    painter.restore();
}
