/*
 * Holds one annotation's picture, centre offset and alpha, and paints them around the point the
 * map passes in. Both setEditMode() and prepareForDisplay() store the result of the virtual
 * alpha(mode) in m_alpha, and paint() multiplies that into the painter's opacity.
 */
#include "SVMapAnnotationView.h"

#include <QPainter>

SVMapAnnotationView::SVMapAnnotationView(std::shared_ptr<SVMapPointAnnotation> annotation, QString reuseIdentifier)
    : m_annotation(std::move(annotation)), m_reuseIdentifier(std::move(reuseIdentifier))
{
}

void SVMapAnnotationView::setEditMode(EditMode mode)
{
    m_editMode = mode;
    m_alpha = alpha(mode);
}

void SVMapAnnotationView::prepareForDisplay()
{
    render();
    m_alpha = alpha(m_editMode);
}

void SVMapAnnotationView::render()
{
}

std::function<void()> SVMapAnnotationView::laterRender()
{
    // The view alone owns m_lifetime, so the weak reference expires with it and a late call
    // returns before touching `this`.
    return [this, alive = std::weak_ptr<void>(m_lifetime)] {
        if (alive.expired())
            return;
        render();
        if (needsDisplay)
            needsDisplay();
    };
}

double SVMapAnnotationView::alpha(EditMode) const
{
    return 1.0;
}

QRectF SVMapAnnotationView::frame(const QPointF &anchor) const
{
    const QSizeF size = m_image.deviceIndependentSize();
    const QPointF middle = anchor + m_centerOffset;
    // An image of 20 by 10 points at anchor (100, 50) with offset (0, -5) gives (90, 40, 20, 10).
    return {middle.x() - size.width() / 2, middle.y() - size.height() / 2, size.width(), size.height()};
}

void SVMapAnnotationView::paint(QPainter &painter, const QPointF &anchor) const
{
    if (m_image.isNull() || m_alpha <= 0.0)
        return;
    painter.save();
    painter.setOpacity(painter.opacity() * m_alpha);
    painter.drawImage(frame(anchor), m_image);
    painter.restore();
}
