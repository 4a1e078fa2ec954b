/*
 * Paints a padlock from a cached list of flags and writes one common flag back on a click.
 * refresh() fills the cache, so a button that was never refreshed paints nothing. A click reads
 * the binding again instead of the cache, writes within an edit step and then refreshes.
 */
#include "SVMacLockButton.h"

#include "HVMultiValueInspectors.h"
#include "SVOptionsEditStep.h"

#include "platform/widgets/HVAppearance.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

SVMacLockButton::SVMacLockButton(platform::Binding<std::vector<bool>> isLocked, QWidget *parent)
    : QWidget(parent), m_isLocked(std::move(isLocked))
{
    setFixedSize(frameSize);
    setCursor(Qt::PointingHandCursor);
}

SVMacLockButton::State SVMacLockButton::state() const
{
    if (m_flags.empty())
        return State::none;
    // The number of flags alone means mixed, so the binding has to give each distinct flag once:
    // {true, true} would show as mixed.
    if (m_flags.size() > 1)
        return State::mixed;
    return m_flags.front() ? State::on : State::off;
}

void SVMacLockButton::refresh()
{
    m_flags = m_isLocked.value();
    update();
}

QColor SVMacLockButton::tintColor() const
{
    return platform::isDarkMode(*this) ? QColor(255, 255, 255) : QColor::fromRgbF(0.1f, 0.1f, 0.1f, 1.0f);
}

void SVMacLockButton::paintEvent(QPaintEvent *)
{
    const State shown = state();
    if (shown == State::none)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    const QColor tint = tintColor();
    // The body of the lock: a rounded box in the lower half, centred.
    const QRectF body(width() / 2.0 - 4.5, 6.5, 9, 7);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawRoundedRect(body, 1.5, 1.5);
    // The shackle: closed over the body when locked, lifted to the right when open, half lifted when mixed.
    const double lift = shown == State::on ? 0 : shown == State::off ? 3 : 1.5;
    QPainterPath shackle;
    // The shackle is 6 wide and starts 1.5 inside the 9 wide body, so it is centred when locked;
    // open moves it right by 3, mixed by 1.5.
    const double left = body.left() + 1.5 + (shown == State::on ? 0 : lift);
    shackle.moveTo(left, body.top());
    shackle.lineTo(left, 3.5);
    shackle.arcTo(QRectF(left, 0.5, 6, 6), 180, -180);
    // Unless locked, the right leg ends at 4.5, leaving a gap of 2 above the body's top at 6.5.
    shackle.lineTo(left + 6, shown == State::on ? body.top() : 4.5);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(tint, 1.5));
    painter.drawPath(shackle);
}

void SVMacLockButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    const std::vector<bool> values = m_isLocked.value();
    if (values.empty())
        return;
    const bool locked = nextToggleValue(values);
    performEditStep(this, {}, [&] { m_isLocked.setValue({locked}); }, {});
    refresh();
}
