#pragma once

#include "HVBindable.h"

#include "platform/foundation/Binding.h"

#include <QColor>
#include <QSlider>
#include <functional>
#include <optional>

// A horizontal slider over a Double that lives elsewhere: it shows the bound value within a closed range
// and writes every position the user drags to (continuously, no steps). The owner calls refresh() when the
// value may have changed by other means; the binding and range can be replaced at any time.
class HVSlider : public QSlider, public HVBindable {
public:
    // How the knob's place maps to the value: evenly, squared (finer steps near the minimum), or in equal
    // ratios for a range of positive numbers (a gamma of 0.25 to 4 has 1 in the middle; a range that is not
    // positive maps evenly).
    enum class Response { linear, squared, reversedExponential };

    HVSlider(platform::Binding<double> binding, double minimum, double maximum, Response response = Response::linear,
             std::function<void()> onDragStart = {}, std::function<void()> onDragEnd = {}, QWidget *parent = nullptr);

    void setBinding(platform::Binding<double> binding, double minimum, double maximum);
    Response response() const { return m_response; }
    void setResponse(Response response);
    double minimumValue() const { return m_minimum; }
    double maximumValue() const { return m_maximum; }
    // The bound value as shown: held to the range.
    double doubleValue() const;
    // Moves the knob to the value the binding reads now, without writing it back.
    void refresh();
    // As if the user had dragged the knob to the value (held to the range): writes it through the binding.
    void setDoubleValue(double value);

    // The colour of the track's filled part in place of the accent colour; none: the accent colour.
    std::optional<QColor> tint() const { return m_tint; }
    void setTint(const QColor &tint);

    // Keeps the knob where it is and writes nowhere any more.
    void unbind() override;

    // Positions along the track; fine enough that the value looks continuous.
    static constexpr int resolution = 10000;

protected:
    // In a view that scrolls, the wheel belongs to that view until the slider has the focus (a click or Tab
    // gives it): scrolling a panel past a slider leaves its value alone. Elsewhere the slider takes it.
    void wheelEvent(QWheelEvent *event) override;

private:
    bool scrollsWithin() const;
    int position(double value) const;
    double valueAt(int position) const;

    platform::Binding<double> m_binding;
    double m_minimum;
    double m_maximum;
    Response m_response;
    bool m_refreshing = false;
    std::optional<QColor> m_tint;
};
