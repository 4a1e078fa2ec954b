/*
 * Draws a one-pixel tick with a time label to its right, both moved sideways by offset(). The size
 * hint and the painting use the same label, font and offset, so a change to one has to be made in
 * the other.
 */
#include "SVTimeCodeView.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

SVTimeCodeView::SVTimeCodeView(double time, double timescale, QWidget *parent)
    : QWidget(parent), m_time(time), m_timescale(timescale)
{
    // Clicks and drags go through to the widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

HVTimeCodeFormatter &SVTimeCodeView::formatter()
{
    // A function-local static: made once, safely, whichever thread asks first.
    static HVTimeCodeFormatter shared = [] {
        HVTimeCodeFormatter formatter;
        formatter.allowsFloats = false;
        formatter.minimumFractionDigits = 3;
        formatter.maximumFractionDigits = 3;
        formatter.hasThousandSeparators = false;
        formatter.lenient = true;
        return formatter;
    }();
    return shared;
}

QString SVTimeCodeView::label() const
{
    // A time the formatter cannot express gives an empty label.
    return formatter().string(m_time).value_or(QString());
}

QFont SVTimeCodeView::labelFont() const
{
    QFont font = this->font();
    font.setPixelSize(11);
    font.setWeight(QFont::Normal);
    return font;
}

QSize SVTimeCodeView::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    const int content = 1 + spacing + metrics.horizontalAdvance(label());
    const double shift = offset();
    // Only a shift to the right needs room: 2.3 adds 3 pixels, -5 adds none. A shift that is not
    // finite is tested first because it has no valid conversion to int.
    return {static_cast<int>(std::ceil(std::isfinite(shift) ? std::max(0.0, shift) : 0.0)) + content,
            std::max(tickHeight, metrics.height())};
}

void SVTimeCodeView::paintEvent(QPaintEvent *)
{
    const double shift = offset();
    if (!std::isfinite(shift))
        return;
    QPainter painter(this);
    painter.setOpacity(opacity);
    painter.translate(shift, 0);
    const QColor primary = palette().color(QPalette::WindowText);
    const QFont font = labelFont();
    const QFontMetrics metrics(font);
    // Both sit on the bottom edge: the tick and the label's baseline area.
    const int bottom = height();
    painter.fillRect(QRectF(0, bottom - tickHeight, 1, tickHeight), primary);
    painter.setFont(font);
    painter.setPen(primary);
    // The y given to drawText is the baseline. In a widget 20 high with a descent of 3 it is 17,
    // so the descenders end at the bottom edge.
    painter.drawText(QPointF(1 + spacing, bottom - metrics.descent()), label());
}
