/*
 * Draws a one-point rule that spans its widget from edge to edge.
 */
#include "SVMacOptionsDivider.h"

#include "platform/widgets/HVColorTheme.h"

#include <QPainter>

SVMacOptionsDivider::SVMacOptionsDivider(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QRectF SVMacOptionsDivider::ruleRect(const QRectF &offered)
{
    // For an offered 100 by 1 at the origin, the line's top is 0.5 - 0.5 = 0 and the rule runs
    // from x = -20 to 120.
    const QRectF line(offered.left(), offered.center().y() - 0.5, offered.width(), 1.0);
    return line.adjusted(-overhang, 0, overhang, 0);
}

void SVMacOptionsDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(ruleRect(QRectF(rect())), hvWithOpacity(palette().color(QPalette::WindowText), opacity));
}
