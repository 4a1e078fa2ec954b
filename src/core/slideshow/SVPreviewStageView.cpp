/*
 * Keeps one maker of preview views for the whole program and falls back to the CPU view when no
 * maker is installed or the maker returns null, so make() gives a view either way.
 */
#include "SVPreviewStageView.h"

#include "SVRasterPreviewStageView.h"

#include <QPainter>

namespace {

SVPreviewStageView::Maker &installedMaker()
{
    static SVPreviewStageView::Maker maker;
    return maker;
}

} // namespace

void SVPreviewStageView::setMaker(Maker maker)
{
    installedMaker() = std::move(maker);
}

std::shared_ptr<SVPreviewStageView> SVPreviewStageView::make(const QSize &size)
{
    if (const Maker &maker = installedMaker()) {
        if (std::shared_ptr<SVPreviewStageView> view = maker(size))
            return view;
    }
    return std::make_shared<SVRasterPreviewStageView>(size);
}

std::optional<QImage> SVPreviewStageView::paintFrame(RenderDelegate &delegate, const QSize &size)
{
    if (size.isEmpty())
        return std::nullopt;
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(Qt::black);
    {
        // The painter must have ended before the image is returned, so it gets a scope of its own.
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        delegate.drawFrame(painter, frame.size());
    }
    return frame;
}
