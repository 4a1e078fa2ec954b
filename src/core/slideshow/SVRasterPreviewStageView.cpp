#include "SVRasterPreviewStageView.h"

#include <QPainter>

SVRasterPreviewStageView::SVRasterPreviewStageView(const QSize &size) : SVPreviewStageView(size)
{
}

bool SVRasterPreviewStageView::render()
{
    const std::shared_ptr<RenderDelegate> delegate = renderDelegate();
    if (!delegate || size().isEmpty())
        return false;
    QImage frame(size(), QImage::Format_RGB32);
    frame.fill(Qt::black);
    {
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        delegate->drawFrame(painter, frame.size());
    }
    const std::lock_guard lock(m_imageLock);
    m_image = std::move(frame);
    return true;
}

std::optional<QImage> SVRasterPreviewStageView::image() const
{
    const std::lock_guard lock(m_imageLock);
    return m_image;
}
