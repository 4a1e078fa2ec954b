/*
 * A QSlider counts whole positions from 0 to resolution; position() and valueAt() convert to and
 * from the bound value under the chosen Response. A user's move goes through valueChanged and
 * valueAt() into the binding, while refresh() reads the binding and moves the knob. m_refreshing
 * is set while the code moves the knob itself, so that a rounded position is not written over the
 * exact value.
 */
#include "HVSlider.h"

#include <QAbstractScrollArea>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

HVSlider::HVSlider(platform::Binding<double> binding, double minimum, double maximum, Response response,
                   std::function<void()> onDragStart, std::function<void()> onDragEnd, QWidget *parent)
    : QSlider(Qt::Horizontal, parent), m_binding(std::move(binding)), m_minimum(minimum), m_maximum(maximum),
      m_response(response)
{
    // Fixed for good: a new value range changes only the conversion.
    setRange(0, resolution);
    setTracking(true);
    // A turn of the wheel over the slider must not give it the focus, or the next turn would move it.
    setFocusPolicy(Qt::StrongFocus);
    QObject::connect(this, &QSlider::valueChanged, this, [this](int position) {
        if (!m_refreshing)
            m_binding.setValue(valueAt(position));
    });
    if (onDragStart)
        QObject::connect(this, &QSlider::sliderPressed, this, std::move(onDragStart));
    if (onDragEnd)
        QObject::connect(this, &QSlider::sliderReleased, this, std::move(onDragEnd));
    refresh();
}

void HVSlider::wheelEvent(QWheelEvent *event)
{
    // An ignored wheel event travels on to the parent widget and so reaches the scrolling view.
    if (!hasFocus() && scrollsWithin()) {
        event->ignore();
        return;
    }
    QSlider::wheelEvent(event);
}

bool HVSlider::scrollsWithin() const
{
    for (const QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea *>(ancestor))
            return true;
    }
    return false;
}

void HVSlider::setBinding(platform::Binding<double> binding, double minimum, double maximum)
{
    m_binding = std::move(binding);
    m_minimum = minimum;
    m_maximum = maximum;
    refresh();
}

void HVSlider::setResponse(Response response)
{
    m_response = response;
    refresh();
}

int HVSlider::position(double value) const
{
    const double span = m_maximum - m_minimum;
    // The negated test also catches a NaN span, besides an empty or reversed one.
    if (!std::isfinite(value) || !(span > 0))
        return 0;
    double fraction = std::clamp((value - m_minimum) / span, 0.0, 1.0);
    // The root undoes the squaring in valueAt(): a quarter of the span sits at position 5000, and
    // 0.5 squared gives the quarter back.
    if (m_response == Response::squared)
        fraction = std::sqrt(fraction);
    // For 0.25 to 4, the value 1 gives log 4 / log 16 = 0.5, position 5000. Raising the value to
    // the minimum first keeps the logarithm from a zero or negative argument.
    if (m_response == Response::reversedExponential && m_minimum > 0)
        fraction =
            std::clamp(std::log(std::max(value, m_minimum) / m_minimum) / std::log(m_maximum / m_minimum), 0.0, 1.0);
    return static_cast<int>(std::lround(fraction * resolution));
}

double HVSlider::valueAt(int position) const
{
    // The ends are returned exactly, free of rounding from the arithmetic below.
    if (position <= 0)
        return m_minimum;
    if (position >= resolution)
        return m_maximum;
    double fraction = static_cast<double>(position) / resolution;
    if (m_response == Response::squared)
        fraction *= fraction;
    if (m_response == Response::reversedExponential && m_minimum > 0)
        return m_minimum * std::pow(m_maximum / m_minimum, fraction);
    return m_minimum + (m_maximum - m_minimum) * fraction;
}

double HVSlider::doubleValue() const
{
    return valueAt(value());
}

void HVSlider::refresh()
{
    m_refreshing = true;
    setValue(position(m_binding.value()));
    m_refreshing = false;
}

void HVSlider::setDoubleValue(double value)
{
    const double held = std::isfinite(value) ? std::clamp(value, m_minimum, m_maximum) : m_minimum;
    m_refreshing = true;
    setValue(position(held));
    m_refreshing = false;
    // Written directly because the flag silenced the signal: the binding gets the held value
    // itself, not that of the nearest position, even if the knob did not move.
    m_binding.setValue(held);
}

void HVSlider::unbind()
{
    // Read from the knob before the binding goes; the new binding keeps this copy, so a later
    // refresh() finds the same place.
    const double shown = doubleValue();
    m_binding = platform::Binding<double>([shown] { return shown; }, [](const double &) {});
}

void HVSlider::setTint(const QColor &tint)
{
    m_tint = tint;
    // The style fills the track up to the knob with the highlight colour.
    QPalette tinted = palette();
    // All three groups, so the tint also holds in an inactive window and on a disabled slider.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        tinted.setColor(group, QPalette::Highlight, tint);
    setPalette(tinted);
    update();
}
