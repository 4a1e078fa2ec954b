/*
 * Draws drop targets in the shared translucent yellow, as scene items or as a plain widget. Both
 * mark constructors end in setUp, which fixes size, colour and stacking; boundingRect and paint
 * then choose between path and rectangle by whether m_path is set.
 */
#include "SVMacStoryboardDropLocationView.h"

#include "SVMacStoryboardLayout.h"
#include "theme/SVColorTheme.h"

#include <QPainter>

QColor storyboardDropHighlightColor(double alpha)
{
    return Color::svyellow(alpha);
}

SVMacStoryboardDropMark::SVMacStoryboardDropMark(const QRectF &frame, double cornerRadius, double zPosition)
    : m_cornerRadius(cornerRadius)
{
    setUp(frame, zPosition);
}

SVMacStoryboardDropMark::SVMacStoryboardDropMark(const QRectF &frame, const QPainterPath &path, double zPosition)
    : m_path(path)
{
    setUp(frame, zPosition);
}

void SVMacStoryboardDropMark::setUp(const QRectF &frame, double zPosition)
{
    // Runs only from the constructors, before the mark can be in a scene, so the size needs no
    // prepareGeometryChange.
    m_size = frame.size();
    m_fillColor = storyboardDropHighlightColor(0.65);
    m_zPosition = zPosition;
    setPos(frame.topLeft());
    // The items stack far above 1000 (layers at 100000, transitions at 1e15): a mark over them goes above
    // the highest, one in a gap stays with the slide tiles.
    setZValue(zPosition > 0.0 ? SVMacStoryboardMetrics::zPositionTransition + zPosition
                              : SVMacStoryboardMetrics::zPositionSlide + zPosition);
    // Presses go to the items beneath, even where the mark is stacked above them.
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

QRectF SVMacStoryboardDropMark::boundingRect() const
{
    // A path may reach beyond the frame, so its own bounds count; without a pen there is no
    // outline width to add.
    return m_path ? m_path->boundingRect() : QRectF(QPointF(0.0, 0.0), m_size);
}

void SVMacStoryboardDropMark::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_fillColor);
    // An empty path still counts as a path: it draws nothing and does not fall back to the
    // rectangle.
    if (m_path)
        painter->drawPath(*m_path);
    else if (m_size.width() > 0.0 && m_size.height() > 0.0)
        painter->drawRoundedRect(QRectF(QPointF(0.0, 0.0), m_size), m_cornerRadius, m_cornerRadius);
    painter->restore();
}

SVMacStoryboardDropLocationView::SVMacStoryboardDropLocationView(QWidget *parent) : QWidget(parent)
{
    // Painted over whatever lies beneath.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void SVMacStoryboardDropLocationView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(backgroundColor());
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
}
