/*
 * Paints a round icon button and runs the animation behind its optional glow. The glow animates
 * only while it is both wanted and visible: setPulsates, showEvent and hideEvent all go through
 * updateAnimation, which creates or drops the animation. Each tick merely asks for a repaint, and
 * paintEvent then reads the phase from the animation and scales the glow's opacity with it.
 */
#include "SVMacToolbarRoundButton.h"

#include "SVMacToolbarIcon.h"

#include "platform/widgets/HVColorTheme.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace {

// One swing of the glow, brightening or fading; a full pulse takes twice as long.
constexpr int pulseSwingMilliseconds = 700;
constexpr double disabledOpacity = 0.33;

} // namespace

// No animation starts here even when pulsates is true, since the widget is not visible yet; the
// first showEvent starts it.
SVMacToolbarRoundButton::SVMacToolbarRoundButton(const QString &icon, double size, std::optional<QColor> pulseColor,
                                                 bool pulsates, std::function<void()> action, QWidget *parent)
    : SVMacToolbarPressableButton(std::move(action), parent), m_icon(icon), m_size(size),
      m_pulseColor(std::move(pulseColor)), m_pulsates(pulsates)
{
    const int side = int(std::ceil(size));
    setFixedSize(side, side);
    setAttribute(Qt::WA_Hover, false);
}

SVMacToolbarRoundButton::~SVMacToolbarRoundButton() = default;

void SVMacToolbarRoundButton::setIcon(const QString &icon)
{
    if (icon == m_icon)
        return;
    m_icon = icon;
    update();
}

// Leaves a running animation alone: the next paint picks up the new colour at the current phase.
void SVMacToolbarRoundButton::setPulseColor(std::optional<QColor> color)
{
    m_pulseColor = std::move(color);
    update();
}

void SVMacToolbarRoundButton::setPulsates(bool pulsates)
{
    if (pulsates == m_pulsates)
        return;
    m_pulsates = pulsates;
    updateAnimation();
    update();
}

// For a size of 32 the radius is 16: the point (16, 0) lies on the rim and counts, while the
// corner (0, 0) is about 22.6 from the centre and does not.
bool SVMacToolbarRoundButton::isInsideButton(const QPointF &point) const
{
    const double r = m_size * 0.5;
    return r >= std::hypot(point.x() - r, point.y() - r);
}

bool SVMacToolbarRoundButton::isDark() const
{
    return HVColorTheme::colorSchemeOf(this) == HVColorScheme::dark;
}

QColor SVMacToolbarRoundButton::fillColor() const
{
    return hvGrey(isDark() ? 1.0 : 0.0, isPressed() ? 0.1 : 0.065);
}

QColor SVMacToolbarRoundButton::strokeColor() const
{
    if (!isDark())
        return hvGrey(0.25);
    return hvGrey(isPressed() ? 0.9 : 0.65);
}

QColor SVMacToolbarRoundButton::iconColor() const
{
    const HVColorScheme scheme = HVColorTheme::colorSchemeOf(this);
    return HVColorTheme::of(this).contentColor(scheme, true, isPressed() ? 1.0 : 0.7);
}

// This is the peak of the glow, which paintEvent weakens by the phase. Without a colour of its own
// the peak opacity is 0.5 × 0.7 = 0.35.
QColor SVMacToolbarRoundButton::currentPulseColor() const
{
    if (!m_isAnimating)
        return QColor(0, 0, 0, 0);
    const QColor base = m_pulseColor ? *m_pulseColor : hvGrey(isDark() ? 1.0 : 0.0, 0.5);
    return hvWithOpacity(base, base.alphaF() * 0.7);
}

QSize SVMacToolbarRoundButton::sizeHint() const
{
    const int side = int(std::ceil(m_size));
    return {side, side};
}

// The second half mirrors the first: t = 0.25 and t = 1.75 both ease to 0.125, and t = 1 gives the
// full 1. The value is 0 at both ends, so the loop restarts without a jump.
double SVMacToolbarRoundButton::pulsePhase() const
{
    if (!m_pulse)
        return 1.0;
    // The animation runs 0 … 2 per loop: up to 1 it brightens, then it fades back.
    const double t = m_pulse->currentValue().toDouble();
    static const QEasingCurve ease(QEasingCurve::InOutQuad);
    return ease.valueForProgress(t <= 1.0 ? t : 2.0 - t);
}

void SVMacToolbarRoundButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(hvReducedOpacityWhenDisabled(this, disabledOpacity));
    const QRectF square(0, 0, m_size, m_size);
    // The inset is half the 0.75 pen width, which keeps the whole outline inside the square.
    const QRectF circle = square.adjusted(0.375, 0.375, -0.375, -0.375);

    painter.setPen(Qt::NoPen);
    painter.setBrush(fillColor());
    painter.drawEllipse(square);

    // The glow goes over the disc but under the outline and icon, so those keep their colours
    // while it pulses.
    if (m_pulsates && m_isAnimating) {
        const QColor bright = currentPulseColor();
        painter.setBrush(hvWithOpacity(bright, bright.alphaF() * pulsePhase()));
        painter.drawEllipse(square);
    }

    QPen outline(strokeColor(), 0.75);
    outline.setCapStyle(Qt::FlatCap);
    outline.setJoinStyle(Qt::MiterJoin);
    outline.setMiterLimit(10);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);

    // The icon at the size of a 10 pt symbol, inset 4 pt on both sides.
    const double side = std::clamp(m_size - 8.0, 0.0, 12.0);
    // A button of size 32 gets a 12 pt icon, one of 16 gets 8, and at 8 or less nothing is left
    // for the icon.
    const QRectF box(square.center().x() - side / 2, square.center().y() - side / 2, side, side);
    SVMacToolbarIcon::paint(painter, m_icon, box, iconColor());
}

void SVMacToolbarRoundButton::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateAnimation();
}

void SVMacToolbarRoundButton::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateAnimation();
}

// Safe to call repeatedly: if the wanted state already holds it returns, so a second animation is
// never started and a running one keeps its phase. isVisible also takes hidden ancestors into
// account.
void SVMacToolbarRoundButton::updateAnimation()
{
    const bool onScreen = m_pulsates && isVisible();
    if (onScreen == m_isAnimating)
        return;
    m_isAnimating = onScreen;
    if (!onScreen) {
        // Deletion waits for the event loop, but the pointer is cleared at once, so painting stops
        // using the animation immediately.
        if (m_pulse)
            m_pulse->deleteLater();
        m_pulse = nullptr;
        update();
        return;
    }
    m_pulse = new QVariantAnimation(this);
    // The ends are doubles, so the values in between are too. The 0 … 2 range over two swings
    // gives each swing one unit.
    m_pulse->setStartValue(0.0);
    m_pulse->setEndValue(2.0);
    m_pulse->setDuration(2 * pulseSwingMilliseconds);
    m_pulse->setLoopCount(-1);
    QObject::connect(m_pulse, &QVariantAnimation::valueChanged, this, [this] { update(); });
    m_pulse->start();
}
