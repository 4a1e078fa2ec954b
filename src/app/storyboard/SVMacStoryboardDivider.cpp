/*
 * Places and paints the divider at a tile's trailing edge, deriving its geometry from the parent
 * tile on each call instead of storing a rectangle.
 */
#include "SVMacStoryboardDivider.h"

#include "platform/widgets/HVColorTheme.h"

#include <QPainter>
#include <QWidget>
#include <cmath>

namespace {

// The storyboard's magnification stays within 0.25 and 1; the bounds hold the widest line it can ask for.
constexpr double smallestMagnification = 0.25;

} // namespace

SVMacStoryboardDivider::SVMacStoryboardDivider(double width, QGraphicsItem *topView, QGraphicsItem *bottomView,
                                               QGraphicsItem *tile)
    : QGraphicsItem(tile), m_lineWidth(width), m_topView(topView), m_bottomView(bottomView)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

QRectF SVMacStoryboardDivider::lineRect(double magnification) const
{
    const QRectF tile = parentItem() ? parentItem()->boundingRect() : QRectF();
    const double m = std::isfinite(magnification) && magnification > 0.0 ? magnification : 1.0;
    const double width = m_lineWidth / m;
    // With a tile ending at 100 and a width of 0.5, magnification 1 gives a line from 100 to
    // 100.5, and 0.25 gives one from 98.5 to 100.5.
    const double trailing = tile.right() + 0.5;
    return QRectF(trailing - width, tile.top(), width, tile.height());
}

QColor SVMacStoryboardDivider::color(bool dark)
{
    const int white = dark ? 255 : 0;
    return QColor(white, white, white, qRound(0.2 * 255));
}

void SVMacStoryboardDivider::tileFrameDidChange()
{
    // The bounds depend on the parent's rectangle, so the scene must be told to drop what it has
    // cached for this item.
    prepareGeometryChange();
}

QRectF SVMacStoryboardDivider::boundingRect() const
{
    return lineRect(smallestMagnification);
}

void SVMacStoryboardDivider::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *widget)
{
    // The horizontal scale of the painter; the absolute value keeps a mirrored view from yielding
    // a negative one.
    const double magnification = std::abs(painter->worldTransform().m11());
    const bool dark = widget && HVColorTheme::colorSchemeOf(widget) == HVColorScheme::dark;
    painter->fillRect(lineRect(magnification), color(dark));
}
