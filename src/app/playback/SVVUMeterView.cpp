/*
 * Draws an input level as a centred row of dots. The size arguments fix how many dots fit, and
 * each repaint works out every dot's colour anew from the stored level and the current palette.
 * The arithmetic sits in static functions that need no widget.
 */
#include "SVVUMeterView.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

SVVUMeterView::SVVUMeterView(double decibels, double width, double height, double gap, QWidget *parent)
    : QWidget(parent), m_decibels(decibels), m_width(width), m_height(height), m_gap(gap)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SVVUMeterView::setDecibels(double decibels)
{
    // An unchanged level causes no repaint. NaN never equals itself, so setting it repeatedly
    // repaints each time.
    if (decibels == m_decibels)
        return;
    m_decibels = decibels;
    update();
}

int SVVUMeterView::dotCount(double width, double height, double gap)
{
    const double pitch = height + gap;
    // Written as a negation so that a NaN pitch is turned away too. With the default sizes, 162 /
    // (5 + 2) gives 23 whole dots.
    if (!(pitch > 0.0) || !std::isfinite(width) || width <= 0.0)
        return 0;
    return int(std::floor(width / pitch));
}

SVVUMeterView::Dot SVVUMeterView::dot(int index, double decibels, double width, double height, double gap,
                                      const QColor &primary)
{
    // A level that is no number lights nothing.
    const double level = std::isnan(decibels) ? 0.0 : std::clamp(std::exp(decibels * 0.05), 0.0, 1.0);
    const double position = (index - 1) * gap + index * height + 0.5 * height;
    const double fraction = width > 0.0 ? position / width : 0.0;
    // At -20 dB the level is exp(-1), about 0.37, so the threshold is about 59.6 of 162. Dots of
    // height 5 and gap 2 have positions 0.5, 7.5, 14.5 and so on, which lights the first nine.
    const double threshold = width * level;
    Dot dot;
    dot.lit = threshold >= position;
    if (dot.lit) {
        // Red rises from 0 to 1 between 45 % and 70 % of the width, then green falls from 1 to 0
        // between 70 % and 95 %. At 57.5 % red is 0.5 and green still 1.
        const double red = std::clamp((fraction - 0.45) * 4.0, 0.0, 1.0);
        const double green = 1.0 - std::clamp((fraction - 0.7) * 4.0, 0.0, 1.0);
        dot.color = QColor::fromRgbF(float(red), float(green), 0.0f, 1.0f);
    } else {
        dot.color = primary;
        dot.color.setAlphaF(0.2f);
    }
    return dot;
}

SVVUMeterView::Dot SVVUMeterView::dot(int index) const
{
    return dot(index, m_decibels, m_width, m_height, m_gap, palette().color(QPalette::WindowText));
}

QSize SVVUMeterView::sizeHint() const
{
    return {int(std::ceil(std::max(0.0, m_width))), int(std::ceil(std::max(0.0, m_height)))};
}

void SVVUMeterView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int count = dotCount();
    // Centred as a row of `count` dots `gap` apart.
    const double rowWidth = count * m_height + std::max(0, count - 1) * m_gap;
    // The row is usually narrower than the widget: 23 default dots take 159 of 162, leaving 1.5 on
    // either side.
    const double left = (width() - rowWidth) / 2.0;
    const double top = (height() - m_height) / 2.0;
    for (int index = 0; index < count; ++index) {
        painter.setBrush(dot(index).color);
        painter.drawEllipse(QRectF(left + index * (m_height + m_gap), top, m_height, m_height));
    }
}
