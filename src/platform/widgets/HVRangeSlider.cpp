/*
 * Values become pixels in knobCentre() and pixels become values in valueAt(), both over the same
 * travel: the width less one knob. Painting and pressing both ask knobCentre(), so a press meets
 * the knob where it is drawn. A press picks m_dragged and m_grabOffset, moves go out through
 * write(), and endDrag() closes the drag on release, hiding or disabling. The two values are not
 * cached here but read from the bindings each time.
 */
#include "HVRangeSlider.h"

#include "HVColorTheme.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

HVRangeSlider::HVRangeSlider(platform::Binding<double> lowerValue, platform::Binding<double> upperValue, double minimum,
                             double maximum, double knobSize, double trackWidth, bool isUniqueValue,
                             std::function<void()> began, std::function<void()> ended, QWidget *parent)
    : QWidget(parent), onBegan(std::move(began)), onEnded(std::move(ended)), m_lower(std::move(lowerValue)),
      m_upper(std::move(upperValue)), m_knobSize(knobSize), m_trackWidth(trackWidth), m_isUniqueValue(isUniqueValue)
{
    setRange(minimum, maximum);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HVRangeSlider::setRange(double minimum, double maximum)
{
    // The finite tests are needed because a comparison with NaN is false and would let it pass.
    // Equal ends are accepted; knobCentre() then puts both knobs at the start of the track.
    if (!std::isfinite(minimum) || !std::isfinite(maximum) || maximum < minimum) {
        minimum = 0;
        maximum = 1;
    }
    m_minimum = minimum;
    m_maximum = maximum;
    update();
}

void HVRangeSlider::setUniqueValue(bool unique)
{
    m_isUniqueValue = unique;
    update();
}

QSize HVRangeSlider::sizeHint() const
{
    // Knob height rounded up plus 2 pixels: 14 for a knob of 12.
    return {160, static_cast<int>(std::ceil(m_knobSize)) + 2};
}

QSize HVRangeSlider::minimumSizeHint() const
{
    // At least wide enough for the two knobs side by side.
    return {static_cast<int>(std::ceil(2 * m_knobSize)), static_cast<int>(std::ceil(m_knobSize)) + 2};
}

const platform::Binding<double> &HVRangeSlider::binding(Knob knob) const
{
    return knob == Knob::lower ? m_lower : m_upper;
}

double HVRangeSlider::shownValue(Knob knob) const
{
    const double value = binding(knob).value();
    // std::clamp returns a NaN unchanged, hence the separate case; infinities go to the nearer
    // end.
    return std::isnan(value) ? m_minimum : std::clamp(value, m_minimum, m_maximum);
}

QPointF HVRangeSlider::knobCentre(Knob knob) const
{
    const double span = m_maximum - m_minimum;
    // With width 112, knob 12 and range 0 to 1, the travel is 100 and the value 0.25 has its
    // centre at 6 + 25 = 31. valueAt(31) leads back to 0.25.
    const double fraction = span > 0 ? (shownValue(knob) - m_minimum) / span : 0.0;
    const double travel = std::max(0.0, width() - m_knobSize);
    return {m_knobSize / 2.0 + fraction * travel, height() / 2.0};
}

double HVRangeSlider::valueAt(double x) const
{
    const double travel = width() - m_knobSize;
    // A widget no wider than one knob has no travel to divide by.
    if (!(travel > 0) || !std::isfinite(x))
        return m_minimum;
    const double fraction = std::clamp((x - m_knobSize / 2.0) / travel, 0.0, 1.0);
    return m_minimum + fraction * (m_maximum - m_minimum);
}

void HVRangeSlider::write(Knob knob, double value)
{
    binding(knob).setValue(std::clamp(value, m_minimum, m_maximum));
    update();
}

void HVRangeSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(hvReducedOpacityWhenDisabled(this, 0.33));
    const HVColorTheme theme = HVColorTheme::of(this);
    const HVColorScheme scheme = HVColorTheme::colorSchemeOf(this);
    const double y = height() / 2.0;
    const QRectF track(m_knobSize / 2.0, y - m_trackWidth / 2.0, std::max(0.0, width() - m_knobSize), m_trackWidth);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.fillColor(scheme, true, 1.0));
    painter.drawRoundedRect(track, m_trackWidth / 2.0, m_trackWidth / 2.0);

    const QPointF lower = knobCentre(Knob::lower);
    const QPointF upper = knobCentre(Knob::upper);
    // A lower knob to the right of the upper one gives a span of no width, not a negative one.
    const QRectF span(lower.x(), track.top(), std::max(0.0, upper.x() - lower.x()), m_trackWidth);
    painter.setBrush(m_isUniqueValue ? theme.hiliteColor(scheme, true, 1.0) : theme.contentColor(scheme, true, 0.4));
    painter.drawRect(span);

    for (const QPointF &centre : {lower, upper}) {
        const QRectF knob(centre.x() - m_knobSize / 2.0, centre.y() - m_knobSize / 2.0, m_knobSize, m_knobSize);
        painter.setBrush(theme.contentColor(scheme, true, 1.0));
        painter.setPen(QPen(theme.strokeColor(scheme, true, 1.0), 0.5));
        // Drawn in by half the 0.5 pen, so the outline stays inside the knob's square.
        painter.drawEllipse(knob.adjusted(0.25, 0.25, -0.25, -0.25));
    }
}

void HVRangeSlider::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // A second left press during a drag must not call onBegan again.
    if (event->button() != Qt::LeftButton || m_dragged)
        return;
    const double x = event->position().x();
    const double toLower = std::fabs(x - knobCentre(Knob::lower).x());
    const double toUpper = std::fabs(x - knobCentre(Knob::upper).x());
    // Knobs on one spot: the side of the press decides, so that they can be pulled apart.
    Knob knob = toLower < toUpper ? Knob::lower : Knob::upper;
    // With both centres at 50, a press at 47 takes the lower knob and one at 50 or beyond the
    // upper. A press exactly halfway between two separate knobs also comes here and takes the
    // upper.
    if (toLower == toUpper)
        knob = x < knobCentre(Knob::lower).x() ? Knob::lower : Knob::upper;
    // Set before onBegan runs, so draggedKnob() already answers inside that callback.
    m_dragged = knob;
    // A press on the knob takes it where it is, keeping the pointer's place on it; a press beside it on the
    // track brings it there.
    const double fromCentre = x - knobCentre(knob).x();
    const bool onKnob = std::fabs(fromCentre) <= m_knobSize / 2.0;
    // With the centre at 31, a press at 34 keeps an offset of 3; moving to 44 then writes the
    // value at 41, and the knob does not jump.
    m_grabOffset = onKnob ? fromCentre : 0.0;
    if (onBegan)
        onBegan();
    if (!onKnob)
        write(knob, valueAt(x));
}

void HVRangeSlider::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (m_dragged && (event->buttons() & Qt::LeftButton))
        write(*m_dragged, valueAt(event->position().x() - m_grabOffset));
}

void HVRangeSlider::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        endDrag();
}

void HVRangeSlider::endDrag()
{
    if (!m_dragged)
        return;
    // Cleared before the callback: if onEnded hides or disables the slider, the nested endDrag()
    // finds no drag and does not call it twice.
    m_dragged.reset();
    if (onEnded)
        onEnded();
    update();
}

void HVRangeSlider::hideEvent(QHideEvent *event)
{
    endDrag();
    QWidget::hideEvent(event);
}

void HVRangeSlider::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        endDrag();
    QWidget::changeEvent(event);
}
