/*
 * Shows a playback's time as a timecode above a progress bar and lets the user drag to another
 * time. Both the progress subscription and dragTo write m_time; while m_isDragging is set,
 * reported times are dropped so that they don't pull the bar away from the mouse. The jump is sent
 * once, when the button is released. Subscriptions are made when the view is shown and dropped
 * when it is hidden.
 */
#include "SVMacToolbarProgressView.h"

#include "theme/SVColorTheme.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/widgets/HVColorTheme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace {

// How long m_flashing stays set after a handled audio marker.
constexpr std::chrono::milliseconds markerFlash(200);

QFont timecodeFont()
{
    QFont font(QStringLiteral("Helvetica Neue"));
    font.setStyleName(QStringLiteral("Light"));
    font.setWeight(QFont::Light);
    font.setPixelSize(24);
    return font;
}

} // namespace

SVMacToolbarProgressView::SVMacToolbarProgressView(SVMacToolbarProgressSource source, double width, double height,
                                                   double cornerRadius, double barHeight,
                                                   HVTimeCodeFormatter &formatter, QWidget *parent)
    : QWidget(parent), m_source(std::move(source)), m_width(width), m_height(height), m_cornerRadius(cornerRadius),
      m_barHeight(barHeight), m_formatter(formatter)
{
    // Rounded up so that a fractional size is not cut off; painting and the mouse mapping keep
    // using the exact width.
    setFixedSize(int(std::ceil(width)), int(std::ceil(height)));
}

SVMacToolbarProgressView::~SVMacToolbarProgressView() = default;

QColor SVMacToolbarProgressView::accentColor() const
{
    // The active group is named explicitly, so the colour does not change when the window becomes
    // inactive.
    return palette().color(QPalette::Active, QPalette::Highlight);
}

QString SVMacToolbarProgressView::timecodeString() const
{
    // The formatter comes in by reference and may be used elsewhere, so the setting is made before
    // each use.
    m_formatter.setAllowsFloats(false);
    return m_formatter.string(m_time).value_or(QStringLiteral("0:00:00"));
}

double SVMacToolbarProgressView::time(const QPointF &point) const
{
    // Written as a negated comparison so that a NaN width also ends here.
    if (!(m_width > 0))
        return 0;
    // With a width of 200 and a duration of 60, x = 50 gives 15 seconds. A drag beyond either edge
    // stays at 0 or 60.
    const double fraction = std::clamp(point.x() / m_width, 0.0, 1.0);
    return fraction * m_duration;
}

double SVMacToolbarProgressView::elapsedBarWidth() const
{
    // A show without duration has nothing to measure its progress against: the bar stays empty.
    if (!(m_duration > 0) || !std::isfinite(m_time))
        return 0;
    // There is no upper limit: 66 seconds of a 60-second show on a width of 200 gives 220.
    // paintEvent clips the excess and then skips the remaining part of the bar.
    return std::max(0.0, m_time / m_duration * m_width);
}

QColor SVMacToolbarProgressView::fillColor() const
{
    return QColor(Qt::black);
}

QColor SVMacToolbarProgressView::strokeColor() const
{
    return HVColorTheme::of(this).strokeColor(HVColorTheme::colorSchemeOf(this), true, 0.35);
}

QColor SVMacToolbarProgressView::barColor() const
{
    return HVColorTheme::of(this).fillColor(HVColorTheme::colorSchemeOf(this), true, 2.0);
}

void SVMacToolbarProgressView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, m_width, m_height);
    QPainterPath rounded;
    rounded.addRoundedRect(box, m_cornerRadius, m_cornerRadius);
    painter.fillPath(rounded, fillColor());
    painter.setPen(QPen(strokeColor(), 1));
    painter.drawPath(rounded);

    painter.save();
    // The clip makes the bar follow the rounded bottom corners; the restore below removes it
    // before the text is drawn.
    painter.setClipPath(rounded);
    const double barTop = m_height - m_barHeight;
    const double elapsed = elapsedBarWidth();
    painter.fillRect(QRectF(0, barTop, elapsed, m_barHeight), textColor());
    if (elapsed < m_width)
        painter.fillRect(QRectF(elapsed, barTop, m_width - elapsed, m_barHeight), barColor());
    painter.restore();

    painter.setFont(timecodeFont());
    painter.setPen(textColor());
    painter.drawText(box.adjusted(0, 0, 0, -1), Qt::AlignCenter | Qt::TextSingleLine, timecodeString());
}

void SVMacToolbarProgressView::dragTo(const QPointF &point)
{
    m_isDragging = true;
    m_time = time(point);
    update();
}

void SVMacToolbarProgressView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    dragTo(event->position());
}

void SVMacToolbarProgressView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        dragTo(event->position());
}

void SVMacToolbarProgressView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_isDragging)
        return;
    // The jump comes before the flag is cleared, so a time reported during the call cannot replace
    // the chosen one.
    if (m_source.jumpToSlide)
        m_source.jumpToSlide(m_time);
    m_isDragging = false;
    update();
}

void SVMacToolbarProgressView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_source.duration)
        m_duration = m_source.duration();
    // Dropping the old tokens first keeps a repeated show from subscribing twice.
    m_subscriptions.clear();
    QPointer<SVMacToolbarProgressView> self = this;
    if (m_source.subscribeToProgress) {
        m_subscriptions.push_back(m_source.subscribeToProgress([self](double seconds) {
            if (!self || self->m_isDragging)
                return;
            self->m_time = seconds;
            self->update();
        }));
    }
    if (m_source.subscribeToAudioMarkers) {
        m_subscriptions.push_back(m_source.subscribeToAudioMarkers([self] {
            if (!self)
                return;
            self->m_flashing = true;
            self->update();
            // This block is not tied to the subscription: if the view is hidden meanwhile, it
            // still clears the flag, and the next show does not start with a stale flash.
            platform::DispatchQueue::main().asyncAfter(markerFlash, [self] {
                if (!self)
                    return;
                self->m_flashing = false;
                self->update();
            });
        }));
    }
    update();
}

void SVMacToolbarProgressView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_subscriptions.clear();
}
