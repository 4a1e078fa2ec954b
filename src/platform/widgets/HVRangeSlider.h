#pragma once

#include "platform/foundation/Binding.h"

#include <QWidget>
#include <functional>
#include <optional>

// A horizontal track with two round knobs over a lower and an upper value that live elsewhere, within a
// closed range. A press on a knob (or on the track, which takes the nearer knob there) starts a drag; every
// position written goes through that knob's binding, held to the range; onBegan comes before the first write
// and onEnded after the release. The knobs are drawn where the bindings read at each paint, held to the
// range (a value that is no number at the range's start), so the owner only asks for a repaint when the
// values change. With isUniqueValue off (the values stand for several objects) the span between the knobs
// is drawn in a neutral colour instead of the highlight.
class HVRangeSlider : public QWidget {
public:
    enum class Knob { lower, upper };

    static constexpr double defaultKnobSize = 12;
    static constexpr double defaultTrackWidth = 3;

    HVRangeSlider(platform::Binding<double> lowerValue, platform::Binding<double> upperValue, double minimum,
                  double maximum, double knobSize = defaultKnobSize, double trackWidth = defaultTrackWidth,
                  bool isUniqueValue = true, std::function<void()> onBegan = {}, std::function<void()> onEnded = {},
                  QWidget *parent = nullptr);

    double minimumValue() const { return m_minimum; }
    double maximumValue() const { return m_maximum; }
    // A range whose ends are no numbers or the wrong way round becomes 0 … 1.
    void setRange(double minimum, double maximum);
    bool isUniqueValue() const { return m_isUniqueValue; }
    void setUniqueValue(bool unique);
    std::function<void()> onBegan;
    std::function<void()> onEnded;

    // The value as drawn: held to the range.
    double shownValue(Knob knob) const;
    // The centre of a knob, and the value under a horizontal position.
    QPointF knobCentre(Knob knob) const;
    double valueAt(double x) const;
    std::optional<Knob> draggedKnob() const { return m_dragged; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // A slider hidden or disabled mid-drag ends the drag, so that every onBegan has its onEnded.
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void write(Knob knob, double value);
    void endDrag();
    const platform::Binding<double> &binding(Knob knob) const;

    platform::Binding<double> m_lower;
    platform::Binding<double> m_upper;
    double m_minimum = 0;
    double m_maximum = 1;
    double m_knobSize;
    double m_trackWidth;
    bool m_isUniqueValue;
    std::optional<Knob> m_dragged;
    double m_grabOffset = 0;
};
