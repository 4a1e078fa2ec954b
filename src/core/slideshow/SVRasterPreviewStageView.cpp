/*
 * Paints the delegate's frame on the CPU and keeps the last successful one for image().
 */
#include "SVRasterPreviewStageView.h"

SVRasterPreviewStageView::SVRasterPreviewStageView(const QSize &size) : SVPreviewStageView(size)
{
}

bool SVRasterPreviewStageView::render()
{
    const std::shared_ptr<RenderDelegate> delegate = renderDelegate();
    std::optional<QImage> frame = delegate ? paintFrame(*delegate, size()) : std::nullopt;
    if (!frame)
        return false;
    // Locked only for the swap, so image() does not wait for painting.
    const std::lock_guard lock(m_imageLock);
    m_image = std::move(frame);
    return true;
}

std::optional<QImage> SVRasterPreviewStageView::image() const
{
    const std::lock_guard lock(m_imageLock);
    return m_image;
}
