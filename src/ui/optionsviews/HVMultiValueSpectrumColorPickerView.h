#pragma once

#include "SVOptionsContext.h"
#include "platform/foundation/Binding.h"

#include <QPointF>
#include <QSizeF>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SVColor;

// What the grayscale strip and the spectrum field share: both edit the set of colours behind the binding,
// mark every colour that belongs on them with a round indicator (grey colours on the strip, all others on
// the field) and give every edited colour the one opaque colour under the pointer. A press, the moves that
// follow and the release are one gesture and one undo step named after the hosting section: the step
// opens, onBegan runs, each pointer position writes, onEnded runs, the step closes. The pickers keep no
// colour of their own; the binding's owner asks for a repaint when the values change.
class HVMultiValueColorAreaPickerView : public QWidget {
public:
    using Values = std::vector<std::shared_ptr<SVColor>>;

    static constexpr double defaultSize = 11;

    // True when red, green and blue are equal as stored (no rounding to thousandths).
    static bool isGrayscaleColor(const SVColor &color);

    double indicatorSize() const { return m_size; }
    // Writes the colour that the location maps to, as one new colour for everything being edited.
    void setColor(QPointF location, QSizeF geometry);
    // The indicators this picker draws, in the binding's order: each colour's centre.
    std::vector<std::pair<std::shared_ptr<SVColor>, QPointF>> indicators() const;

protected:
    HVMultiValueColorAreaPickerView(platform::Binding<Values> values, double size, std::function<void()> onBegan,
                                    std::function<void()> onEnded, QWidget *parent);

    // The opaque colour under the location of an area of the size: red, green and blue.
    virtual std::array<double, 3> colorAt(QPointF location, QSizeF geometry) const = 0;
    // Whether the colour is marked on this picker, and where its indicator's centre lies.
    virtual bool shows(const SVColor &color) const = 0;
    virtual QPointF indicatorCentre(const SVColor &color, QSizeF geometry) const = 0;
    virtual void paintBackground(QPainter &painter) = 0;

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    platform::Binding<Values> m_values;
    double m_size;
    std::function<void()> m_onBegan;
    std::function<void()> m_onEnded;
    // Raised by each position of the running gesture; 0 while none runs.
    int m_dragIteration = 0;
    SVOptionsEditGesture m_undoHelper;
};

// The narrow vertical strip of greys beside the spectrum field: white at the top, black at the bottom.
class HVMultiValueGrayscaleColorPickerView : public HVMultiValueColorAreaPickerView {
public:
    explicit HVMultiValueGrayscaleColorPickerView(platform::Binding<Values> values, double size = defaultSize,
                                                  std::function<void()> onBegan = {},
                                                  std::function<void()> onEnded = {}, QWidget *parent = nullptr);

    // The lightness 1 − y/h (y held to the strip) as a grey; a strip of no height counts as 1 high.
    static std::array<double, 3> grayAt(QPointF location, QSizeF geometry);
    // The indicator's move from its place with its bottom edge on the strip's bottom edge, centred: by
    // size/2 − l·h downwards, l being the colour's lightness.
    static QPointF indicatorOffset(const SVColor &color, QSizeF geometry, double size);

    // The strip is 8 points wide; the picker is as wide as an indicator, so that indicators stand out
    // beyond the strip on both sides.
    static constexpr double stripWidth = 8;
    QSize sizeHint() const override;

protected:
    std::array<double, 3> colorAt(QPointF location, QSizeF geometry) const override;
    bool shows(const SVColor &color) const override { return isGrayscaleColor(color); }
    QPointF indicatorCentre(const SVColor &color, QSizeF geometry) const override;
    void paintBackground(QPainter &painter) override;
};

// The field of every hue from left to right, white at the top, the pure hues along the middle and black at
// the bottom.
class HVMultiValueSpectrumColorPickerView : public HVMultiValueColorAreaPickerView {
public:
    explicit HVMultiValueSpectrumColorPickerView(platform::Binding<Values> values, double size = defaultSize,
                                                 std::function<void()> onBegan = {}, std::function<void()> onEnded = {},
                                                 QWidget *parent = nullptr);

    // Hue x/w, lightness 1 − y/h, saturation 1 on the middle line falling to 0 at the top and bottom edges
    // (the location held to the field; a side of no length counts as 1).
    static std::array<double, 3> spectrumColorAt(QPointF location, QSizeF geometry);
    // The indicator's move from its place with its bottom-left corner on the field's: by hue·w − size/2 to
    // the right and size/2 − v·h downwards, where v is the lightness in the lower half and comes from the
    // saturation in the upper half, so that a colour the field made sits where it was picked.
    static QPointF indicatorOffset(const SVColor &color, QSizeF geometry, double size);

    QSize sizeHint() const override { return {160, 80}; }

protected:
    std::array<double, 3> colorAt(QPointF location, QSizeF geometry) const override;
    bool shows(const SVColor &color) const override { return !isGrayscaleColor(color); }
    QPointF indicatorCentre(const SVColor &color, QSizeF geometry) const override;
    void paintBackground(QPainter &painter) override;
};
