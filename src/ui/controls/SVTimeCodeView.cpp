/*
 * Turns a time in seconds into text and paints it beside a tick, offset along the axis. The label,
 * the size hint and the painting all go through the one shared formatter, so changing its settings
 * changes every mark. The text is worked out in whole units of the last digit shown, and hours,
 * minutes, seconds and fraction are then split off by integer division.
 */
#include "SVTimeCodeView.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

SVTimeCodeView::SVTimeCodeView(double time, double timescale, QWidget *parent)
    : QWidget(parent), m_time(time), m_timescale(timescale)
{
    // Marks overlap along the axis, so they let the mouse through to what lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

namespace {

QString groupedInThrees(const QString &digits)
{
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three: 1234567 gets
        // one before the 2 and one before the 5, giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += u',';
        grouped += digits[i];
    }
    return grouped;
}

} // namespace

std::optional<QString> SVTimeCodeView::Formatter::string(double seconds) const
{
    // Beyond this the units of the last digit no longer fit 64 bits.
    if (!std::isfinite(seconds) || std::abs(seconds) > 1e9)
        return std::nullopt;
    // Out-of-range settings are clamped, so the scale runs from 1 to 1000000 and is never zero as
    // a divisor.
    const int digits = std::clamp(maximumFractionDigits, 0, 6);
    const double scale = std::pow(10.0, digits);
    // Rounded once, in units of the last digit shown, so that 59.9996 s shows as 0:01:00.000, not 0:00:60.000.
    const auto units = static_cast<qint64>(std::llround(std::abs(seconds) * scale));
    const auto perSecond = static_cast<qint64>(scale);
    // With three digits, 3661.5 s is 3661500 units: total 3661, so 1 hour, 1 minute, 1 second and
    // 500 units left, shown as 1:01:01.500.
    const qint64 total = units / perSecond;
    QString hours = QString::number(total / 3600);
    if (hasThousandSeparators)
        hours = groupedInThrees(hours);
    // The sign depends on the rounded units, so -0.0004 s at three digits shows as 0:00:00.000
    // without a minus.
    QString text = QStringLiteral("%1%2:%3:%4")
                       .arg(seconds < 0 && units > 0 ? QStringLiteral("-") : QString(), hours)
                       .arg(total / 60 % 60, 2, 10, QLatin1Char('0'))
                       .arg(total % 60, 2, 10, QLatin1Char('0'));
    if (digits > 0) {
        QString fraction = QStringLiteral("%1").arg(units % perSecond, digits, 10, QLatin1Char('0'));
        const int keep = std::clamp(minimumFractionDigits, 0, digits);
        // With a minimum of 0, "500" shrinks to "5" and "000" to nothing, which also drops the
        // point; with the minimum equal to the maximum nothing is cut.
        while (fraction.size() > keep && fraction.endsWith(u'0'))
            fraction.chop(1);
        if (!fraction.isEmpty())
            text += u'.' + fraction;
    }
    return text;
}

SVTimeCodeView::Formatter &SVTimeCodeView::formatter()
{
    // A function-local static: made once, safely, whichever thread asks first.
    static Formatter shared = [] {
        Formatter formatter;
        formatter.setAllowsFloats(false);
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
    // The tick's one pixel, the gap and the text, laid out as paintEvent() draws them.
    const int content = 1 + spacing + metrics.horizontalAdvance(label());
    const double shift = offset();
    // The shift is part of the width, so that the mark is not cut off at the right. A negative
    // shift adds nothing, and one that is not finite must not reach the cast to int, which would
    // be undefined.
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
    // From here x = 0 is the mark's moment, so the tick and label need no offset of their own.
    painter.translate(shift, 0);
    const QColor primary = palette().color(QPalette::WindowText);
    const QFont font = labelFont();
    const QFontMetrics metrics(font);
    // Both sit on the bottom edge: the tick and the label's baseline area.
    const int bottom = height();
    painter.fillRect(QRectF(0, bottom - tickHeight, 1, tickHeight), primary);
    painter.setFont(font);
    painter.setPen(primary);
    // The y given to drawText() is the baseline; raising it by the descent keeps letters' tails
    // inside the widget.
    painter.drawText(QPointF(1 + spacing, bottom - metrics.descent()), label());
}
