#pragma once

#include "platform/foundation/Cancellable.h"

#include <QRectF>
#include <QWidget>
#include <memory>

class QPainter;
class SVColor;

// A small square swatch of one colour: the colour at its own opacity over the whole square, and at full
// opacity over the lower-right half below the diagonal, so that a translucent colour shows its transparency
// in the upper-left half and an opaque one is a plain square. No border, no checkerboard. It redraws when its
// colour announces a change.
class HVColorPatchView : public QWidget {
public:
    static constexpr double defaultSwatchSize = 14;

    explicit HVColorPatchView(std::shared_ptr<SVColor> value, double swatchSize = defaultSwatchSize,
                              QWidget *parent = nullptr);

    const std::shared_ptr<SVColor> &value() const { return m_value; }
    double swatchSize() const { return m_swatchSize; }
    // Draws a patch of the colour into the square.
    static void paint(QPainter &painter, const QRectF &square, const SVColor &color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::shared_ptr<SVColor> m_value;
    double m_swatchSize;
    platform::Cancellable m_observer;
};
