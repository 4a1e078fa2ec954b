/*
 * Draws a colour as a small ringed disc and turns a stored colour into one that can be drawn. The
 * conversions are static and separate from painting: paint takes a finished QColor, so a caller
 * starting from an SVColor goes through displayColor first.
 */
#include "HVColorIndicatorView.h"

#include "model/SVColor.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

double unit(double value)
{
    // NaN is tested first because clamp would hand it back unchanged; infinities need no test, as
    // they clamp to 0 or 1.
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

// A ring of the width drawn inside the edge of the circle of the diameter.
void drawRing(QPainter &painter, QPointF centre, double diameter, double width, const QColor &color)
{
    // Half the pen falls on each side of the path. For diameter 10 and width 1.75 the radius is
    // 4.125, and the ring covers 3.25 to 5.
    const double radius = (diameter - width) / 2.0;
    if (radius <= 0)
        return;
    painter.setPen(QPen(color, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius, radius);
}

} // namespace

HVColorIndicatorView::HVColorIndicatorView(double size, QColor color, QWidget *parent)
    : QWidget(parent), m_size(size), m_color(color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
}

void HVColorIndicatorView::setColor(const QColor &color)
{
    m_color = color;
    update();
}

std::array<double, 4> HVColorIndicatorView::displayChannels(const SVColor &color)
{
    const SVColor::Values v = color.values();
    return {unit(v.r), unit(v.g), unit(v.b), unit(v.a)};
}

QColor HVColorIndicatorView::displayColor(const SVColor &color)
{
    const auto [r, g, b, a] = displayChannels(color);
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

void HVColorIndicatorView::paint(QPainter &painter, QPointF centre, double size, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(centre, size / 2.0, size / 2.0);
    // White goes first: at size 10 the black ring then covers 4.25 to 5, leaving white visible
    // from 3.25 to 4.25.
    drawRing(painter, centre, size, 1.75, Qt::white);
    drawRing(painter, centre, size, 0.75, Qt::black);
    painter.restore();
}

QSize HVColorIndicatorView::sizeHint() const
{
    const int side = static_cast<int>(std::ceil(m_size));
    return {side, side};
}

void HVColorIndicatorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()).center(), m_size, m_color);
}
