#include "SVMacCustomGuidesPreview.h"

#include "model/SVCustomGuide.h"
#include "slideshow/SVSettings.h"

#include <QPainter>
#include <algorithm>

SVMacCustomGuidesPreview::SVMacCustomGuidesPreview(std::shared_ptr<SVSettings> settings, QWidget *parent)
    : QWidget(parent), m_settings(settings)
{
    setFixedHeight(previewHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (settings)
        m_observer = settings->objectWillChange().sink([this] { update(); });
}

double SVMacCustomGuidesPreview::scale(QSizeF available) const
{
    const auto settings = m_settings.lock();
    if (!settings || settings->width() <= 0 || settings->height() <= 0 || available.isEmpty())
        return 0.0;
    return std::min(available.width() / double(settings->width()), available.height() / double(settings->height()));
}

double SVMacCustomGuidesPreview::width(QSizeF available) const
{
    const auto settings = m_settings.lock();
    return settings ? double(settings->width()) * scale(available) : 0.0;
}

double SVMacCustomGuidesPreview::height(QSizeF available) const
{
    const auto settings = m_settings.lock();
    return settings ? double(settings->height()) * scale(available) : 0.0;
}

double SVMacCustomGuidesPreview::value(double distance, QSizeF available) const
{
    return distance * scale(available);
}

QRectF SVMacCustomGuidesPreview::stageRect() const
{
    const QSizeF available = size();
    const double w = width(available);
    const double h = height(available);
    return QRectF(available.width() - w, (available.height() - h) / 2, w, h);
}

void SVMacCustomGuidesPreview::paintEvent(QPaintEvent *)
{
    const auto settings = m_settings.lock();
    if (!settings)
        return;
    QPainter painter(this);
    const QRectF stage = stageRect();
    QColor secondary = palette().color(QPalette::WindowText);
    secondary.setAlphaF(0.1f);
    painter.fillRect(stage, secondary);
    secondary.setAlphaF(0.33f);
    painter.setPen(QPen(secondary, 1));
    painter.drawRect(stage.adjusted(0.5, 0.5, -0.5, -0.5));

    const QColor primary = palette().color(QPalette::WindowText);
    const QPointF centre = stage.center();
    const QSizeF available = size();
    for (const auto &guide : settings->customHorizontalGuides()) {
        const double x = centre.x() + value(guide->value(), available);
        painter.fillRect(QRectF(x - 0.5, stage.top(), 1, stage.height()), primary);
    }
    for (const auto &guide : settings->customVerticalGuides()) {
        // Upward on the stage is upward on the screen.
        const double y = centre.y() - value(guide->value(), available);
        painter.fillRect(QRectF(stage.left(), y - 0.5, stage.width(), 1), primary);
    }
}
