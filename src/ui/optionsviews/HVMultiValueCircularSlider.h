#pragma once

#include "SVOptionsContext.h"

#include "platform/foundation/Binding.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

// A round dial over the distinct values of one angle in degrees (clockwise from up) across everything being
// edited. A press and the drag that follows turn it to the angle of the pointer around the centre, held to
// the range, and are one undo step named after the section, between onBegan and onEnded. One value shows as
// the hand; several (the mixed state) and none show no hand, as does a value that is no finite number.
class HVMultiValueCircularSlider : public QWidget {
public:
    using Values = std::vector<double>;
    static constexpr double disabledOpacity = 0.33;

    HVMultiValueCircularSlider(platform::Binding<Values> values, double minimum, double maximum, double radius,
                               std::function<void()> onBegan = {}, std::function<void()> onEnded = {},
                               QWidget *parent = nullptr);

    double radius() const { return m_radius; }
    // The angle a point of the dial stands for, in degrees clockwise from up (0 … 360); none at the centre.
    std::optional<double> angleAt(const QPointF &point) const;
    // The angle the hand shows; none for the mixed state, no value, or no finite number.
    std::optional<double> shownAngle() const;
    bool isMixed() const { return m_values.value().size() > 1; }
    void refresh() { update(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void writeAt(const QPointF &point);

    platform::Binding<Values> m_values;
    double m_minimum;
    double m_maximum;
    double m_radius;
    std::function<void()> m_onBegan;
    std::function<void()> m_onEnded;
    SVOptionsEditGesture m_drag;
};
