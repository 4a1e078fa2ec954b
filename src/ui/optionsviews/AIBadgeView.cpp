/*
 * Draws a short localized text as a badge that takes no part in mouse handling. Measuring and
 * painting go through the same font helper, so the size hint fits the text that is drawn, and
 * colour and text are worked out afresh at each paint.
 */
#include "AIBadgeView.h"

#include "theme/SVColorTheme.h"

#include "platform/foundation/Localization.h"
#include "platform/widgets/HVColorTheme.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// Keeps the family of the widget's own font and overrides only its size and weight.
QFont badgeFont(const QFont &base)
{
    QFont font = base;
    font.setPointSizeF(8);
    font.setWeight(QFont::Normal);
    return font;
}

} // namespace

AIBadgeView::AIBadgeView(QWidget *parent) : QWidget(parent)
{
    // Clicks and hovers over the badge go to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QColor AIBadgeView::color() const
{
    return HVColorTheme::colorSchemeOf(this) == HVColorScheme::dark ? QColor(Qt::yellow) : Color::svblue();
}

QString AIBadgeView::text() const
{
    return platform::localized(QStringLiteral("AI"), QStringLiteral("SVMacAnimationAssistantView"), QString());
}

QSize AIBadgeView::sizeHint() const
{
    const QFontMetrics metrics(badgeFont(font()));
    return metrics.size(Qt::TextSingleLine, text());
}

void AIBadgeView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(badgeFont(font()));
    painter.setPen(color());
    painter.setOpacity(isEnabled() ? 1.0 : 0.33);
    // Moved up and to the left without taking a different place in the header.
    painter.translate(-4, -2);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}
