/*
 * Paints a gear of fixed size in the theme's content colour, with its outline computed as points
 * on two circles around the centre.
 */
#include "SVMacActionPopup.h"

#include "platform/widgets/HVColorTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

SVMacActionPopup::SVMacActionPopup(QWidget *parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
}

QSize SVMacActionPopup::sizeHint() const
{
    return {14, 14};
}

void SVMacActionPopup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(hvReducedOpacityWhenDisabled(this, disabledOpacity));
    const QColor colour = HVColorTheme::of(this).contentColor(HVColorTheme::colorSchemeOf(this), true, 1.0);
    // A filled gear: eight teeth around a ring, with a hole in the middle.
    const QPointF centre = QRectF(rect()).center();
    const double outer = std::min(width(), height()) / 2.0;
    const double inner = outer * 0.72;
    QPainterPath gear;
    constexpr int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        const double radius = i % 2 == 0 ? outer : inner;
        // Each step covers 22.5 degrees and adds two points on one radius, which gives teeth and
        // gaps flat ends. In the 14 by 14 widget, step 0 sets points at 7.2 and 15.3 degrees on
        // radius 7, step 1 at 29.7 and 37.8 degrees on radius 5.04.
        for (const double offset : {-0.18, 0.18}) {
            const double angle = (i + 0.5 + offset) * M_PI / teeth;
            const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
            if (gear.elementCount() == 0)
                gear.moveTo(point);
            else
                gear.lineTo(point);
        }
    }
    gear.closeSubpath();
    gear.addEllipse(centre, outer * 0.3, outer * 0.3);
    // The small circle lies inside the outline, so its points are enclosed twice and stay
    // unpainted.
    gear.setFillRule(Qt::OddEvenFill);
    painter.fillPath(gear, colour);
}
