#pragma once

#include "platform/foundation/Binding.h"

#include <QWidget>
#include <functional>
#include <optional>

// A horizontal strip that turns a value without bounds, like a jog wheel: a drag moves the bound value by
// the distance dragged times the speed, from the value it had at the press. The strip calls onBegan at the
// press, writes the value and calls onChanged (value before, value written) at every move, and calls
// onEnded at the release. Its ridges follow the bound value, so a change made elsewhere turns the strip too.
class SVJogWheelStrip : public QWidget {
public:
    // Value per pixel dragged.
    static constexpr double defaultSpeed = 0.01;
    static constexpr int defaultHeight = 12;

    explicit SVJogWheelStrip(QWidget *parent = nullptr);

    // Without a binding the strip reads 0 and writes nowhere.
    void setBinding(platform::Binding<double> binding);
    double value() const;
    double speed() const { return m_speed; }
    void setSpeed(double speed) { m_speed = speed; }
    bool isDragging() const { return m_dragStart.has_value(); }

    std::function<void()> onBegan;
    std::function<void(double, double)> onChanged;
    std::function<void()> onEnded;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // A strip hidden or disabled mid-drag ends the drag, so that every onBegan has its onEnded.
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Ends a drag that is under way; the release and a lost grab both end it.
    void endDrag();

    std::optional<platform::Binding<double>> m_binding;
    double m_speed = defaultSpeed;
    // The press position and the bound value at the press, while a drag is under way.
    struct DragStart {
        double x;
        double value;
    };
    std::optional<DragStart> m_dragStart;
};
