#include "SVMacCustomGuidesPreview.h"

#include "model/SVCustomGuide.h"
#include "slideshow/SVSettings.h"

#include <QPainter>
#include <QRegion>
#include <algorithm>

namespace {
// The rows a translucent fill of the preview takes at once (the raster engine fills up to 96 rows inline).
constexpr int translucentStripRows = 64;
} // namespace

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
    // In strips of a few rows: the raster engine hands a translucent fill of more rows to its thread pool,
    // whose wake-ups cost more than filling a preview this small on the spot. The outline is the stage's outermost
    // pixels, each filled once.
    const QRect stageArea = stage.toAlignedRect();
    const auto fillInStrips = [&painter](const QRect &area, const QColor &colour) {
        for (int top = area.top(); top <= area.bottom(); top += translucentStripRows)
            painter.fillRect(
                QRect(area.left(), top, area.width(), std::min(translucentStripRows, area.bottom() + 1 - top)), colour);
    };
    fillInStrips(stageArea, secondary);
    secondary.setAlphaF(0.33f);
    for (const QRect &side : QRegion(stageArea).subtracted(QRegion(stageArea.adjusted(1, 1, -1, -1))))
        fillInStrips(side, secondary);

    // A line a guide, each on the column or row of pixels it falls on; lines on neighbouring pixels are
    // filled as one band, so that a grid of a thousand columns is a few fills however many guides it has.
    // Lines off the stage are drawn too, as far as the view reaches.
    const QPointF centre = stage.center();
    const double factor = scale(size());
    const auto bandsOf = [factor](const auto &guides, double origin, double direction, int extent) {
        std::vector<int> lines;
        lines.reserve(guides.size());
        for (const auto &guide : guides) {
            const double at = origin + direction * guide->value() * factor;
            if (at >= 0 && at < extent)
                lines.push_back(int(at));
        }
        // A grid's guides come in order (rows upward on the stage come downward on the screen): only other
        // guides need the sort.
        if (std::is_sorted(lines.rbegin(), lines.rend()))
            std::reverse(lines.begin(), lines.end());
        else if (!std::is_sorted(lines.begin(), lines.end()))
            std::sort(lines.begin(), lines.end());
        // Each band as its first pixel and its count of pixels.
        std::vector<std::pair<int, int>> bands;
        for (const int line : lines) {
            if (!bands.empty() && line <= bands.back().first + bands.back().second) {
                bands.back().second = line - bands.back().first + 1;
                continue;
            }
            bands.emplace_back(line, 1);
        }
        return bands;
    };
    const QColor primary = palette().color(QPalette::WindowText);
    const QRect stagePixels = stage.toAlignedRect();
    for (const auto &[x, count] : bandsOf(settings->customHorizontalGuides(), centre.x(), 1.0, QWidget::width()))
        painter.fillRect(QRect(x, stagePixels.top(), count, stagePixels.height()), primary);
    // Upward on the stage is upward on the screen.
    for (const auto &[y, count] : bandsOf(settings->customVerticalGuides(), centre.y(), -1.0, QWidget::height()))
        painter.fillRect(QRect(stagePixels.left(), y, stagePixels.width(), count), primary);
}
