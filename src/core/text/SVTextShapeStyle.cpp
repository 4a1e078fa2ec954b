/*
 * Derives the room that stroke, pointer, spikes and padding take around a text.
 * effectiveBackgroundShapeMargin is the base: effectiveTextInset adds padding to it in points,
 * while shapeBoundsRect and textBoundsRect cut it from a frame in pixels.
 */
#include "SVTextShapeStyle.h"

#include <algorithm>
#include <cmath>

namespace {

// Negative values pass through; only NaN and infinities become 0.
double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

double SVTextShapeStyle::additionalMiterMargin() const
{
    const double stroke = effectiveStrokeWidth();
    // A corner radius of 0 (or less) would make the miter term infinite; half a point bounds it.
    const double halfRadius = std::max(cornerRadius * 0.5, 0.5);
    // With a stroke of 20, spikes of 100 and a corner radius of 50 this is max(20, 0.7 * 20 * 100
    // / 25) = 56. The stroke width is the lower bound for blunt spikes.
    return finiteOrZero(std::max(stroke, 0.7 * stroke * spikeLength / halfRadius));
}

double SVTextShapeStyle::arrowLength() const
{
    return finiteOrZero(std::hypot(arrowVector.x(), arrowVector.y()));
}

QSizeF SVTextShapeStyle::effectiveBackgroundShapeMargin() const
{
    if (!backgroundEnabled && !strokeEnabled)
        return QSizeF(0.0, 0.0);
    double margin = 0.0;
    // With the default lengths and the stroke on, a centred box needs 20 * 0.5 = 10, a bubble 20 +
    // 141.4 + 10 = 171.4 and the star 91 + 56 + 10 = 157. The arrow counts at full length on every
    // side, whatever its direction.
    switch (effectiveBackgroundShape()) {
    case SVBackgroundShape::box:
        margin = effectiveStrokeWidth() * placementFactor();
        break;
    case SVBackgroundShape::speechBubble:
    case SVBackgroundShape::thoughtBubble:
        margin = effectiveStrokeWidth() + arrowLength() + minMargin;
        break;
    case SVBackgroundShape::actionBubble:
        margin = effectiveSpikeAmplitude() + additionalMiterMargin() + minMargin;
        break;
    }
    margin = finiteOrZero(margin);
    return QSizeF(margin, margin);
}

QSizeF SVTextShapeStyle::effectiveTextInset() const
{
    const QSizeF margin = effectiveBackgroundShapeMargin();
    if (!backgroundEnabled)
        return margin;
    return QSizeF(margin.width() + finiteOrZero(padding.x()), margin.height() + finiteOrZero(padding.y()));
}

namespace {

// Insets that would turn the rectangle inside out collapse it onto its centre line instead.
QRectF safeInset(const QRectF &rect, double dx, double dy)
{
    // Each axis is handled alone. A width of 30 from x = 0 with dx = 20 collapses to x = 15 and
    // width 0, while the height may still be inset normally.
    QRectF result = rect;
    if (2.0 * dx >= rect.width())
        result.setX(rect.center().x()), result.setWidth(0.0);
    else
        result.adjust(dx, 0.0, -dx, 0.0);
    if (2.0 * dy >= rect.height())
        result.setY(rect.center().y()), result.setHeight(0.0);
    else
        result.adjust(0.0, dy, 0.0, -dy);
    return result;
}

} // namespace

QRectF SVTextShapeStyle::shapeBoundsRect(const QRectF &frame, double scale) const
{
    const QSizeF margin = effectiveBackgroundShapeMargin();
    return safeInset(frame, finiteOrZero(margin.width() * scale), finiteOrZero(margin.height() * scale));
}

QRectF SVTextShapeStyle::textBoundsRect(const QRectF &frame, double scale) const
{
    return safeInset(shapeBoundsRect(frame, scale), finiteOrZero(padding.x() * scale),
                     finiteOrZero(padding.y() * scale));
}
