/*
 * Paints a translucent grey rectangle with a thin outline. Entering a scene or a change of
 * appearance picks its greys; setFrame places and sizes it.
 */
#include "SVMacStoryboardSelectionView.h"

#include "platform/widgets/HVColorTheme.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>

SVMacStoryboardSelectionView::SVMacStoryboardSelectionView(QGraphicsItem *parent) : QGraphicsObject(parent)
{
    // With no accepted buttons, Qt passes mouse presses on to the items beneath.
    setAcceptedMouseButtons(Qt::NoButton);
}

void SVMacStoryboardSelectionView::setFillColor(const QColor &color)
{
    m_fillColor = color;
    update();
}

void SVMacStoryboardSelectionView::setStrokeColor(const QColor &color)
{
    m_strokeColor = color;
    update();
}

void SVMacStoryboardSelectionView::viewDidChangeEffectiveAppearance(bool dark)
{
    m_dark = dark;
    updateColors();
}

// Replaces any colours given through the setters before.
void SVMacStoryboardSelectionView::updateColors()
{
    const float grey = m_dark ? 0.6f : 0.4f;
    setFillColor(QColor::fromRgbF(grey, grey, grey, 0.2f));
    setStrokeColor(QColor::fromRgbF(grey, grey, grey, 0.6f));
}

QVariant SVMacStoryboardSelectionView::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // On removal the new scene is null, so the colours stay; a scene without views keeps the last
    // m_dark.
    if (change == ItemSceneHasChanged) {
        if (auto *owner = value.value<QGraphicsScene *>()) {
            const QList<QGraphicsView *> views = owner->views();
            if (!views.isEmpty())
                m_dark = HVColorTheme::colorSchemeOf(views.front()) == HVColorScheme::dark;
            updateColors();
        }
    }
    return QGraphicsObject::itemChange(change, value);
}

void SVMacStoryboardSelectionView::setFrame(const QRectF &frame)
{
    // Qt needs prepareGeometryChange() before the size changes, to drop the old bounds from its
    // index; for a mere move setPos() is enough.
    if (frame.size() != m_size) {
        prepareGeometryChange();
        m_size = frame.size();
    }
    setPos(frame.topLeft());
}

void SVMacStoryboardSelectionView::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF bounds = boundingRect();
    if (bounds.isEmpty())
        return;
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->fillRect(bounds, m_fillColor);
    painter->setPen(QPen(m_strokeColor, 1.0));
    painter->setBrush(Qt::NoBrush);
    // The pen straddles its path: bounds 100 wide are stroked from 0.5 to 99.5, covering exactly 0
    // to 100.
    painter->drawRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
    painter->restore();
}
