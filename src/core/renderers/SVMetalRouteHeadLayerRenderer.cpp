#include "SVMetalRouteHeadLayerRenderer.h"

#include "model/SVColor.h"

#include <QPainter>

std::optional<QImage> SVMetalRouteHeadLayerRenderer::loadImage(const QUrl &url)
{
    std::optional<QImage> image = SVMetalImageLayerRenderer::loadImage(url);
    const SVMapObject::HeadLayerValues &head = m_mapValues.head;
    if (!image || !head.tinted)
        return image;
    // The tint colours every pixel and keeps the picture's alpha.
    const SVColor::Values tint = head.tintColor ? head.tintColor->values() : SVColor::Values{1.0, 1.0, 1.0, 1.0};
    QImage tinted = image->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&tinted);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(tinted.rect(), QColor::fromRgbF(float(tint.r), float(tint.g), float(tint.b), 1.0f));
    painter.end();
    return tinted;
}
