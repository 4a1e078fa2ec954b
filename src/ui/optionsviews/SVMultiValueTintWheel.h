#pragma once

#include "SVOptionsContext.h"

#include "platform/foundation/Binding.h"

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class SVTint;

// A round hue wheel that sets the tint of the colour correction of everything being edited: one marker
// per tint of the binding, and a press, the moves that follow and the release give every edited object the
// tint under the pointer as one undo step named after the section (onBegan after the step opens, onEnded
// before it closes). A click without movement counts. Tints and places are related through a hexagonal
// chroma plane and a radial response curve: a marker's distance from the centre grows with the tint's
// chroma to the power 1/response, so weak tints spread over much of the wheel. The wheel writes the
// components it computes as they are, also below 0 or above 1; it draws tints it did not make (out of range,
// not finite) clamped to the wheel and leaves them as they are until they are edited.
class SVMultiValueTintWheel : public QWidget {
public:
    using Values = std::vector<std::shared_ptr<SVTint>>;

    static constexpr double defaultResponse = 2.9;
    static constexpr double outlineWidth = 0.5;
    static constexpr double markerSize = 10;
    // The white at the centre before the fade to the hues begins.
    static constexpr double whiteRadius = 4;
    // The wheel lines up with the label of a labelled row by this baseline.
    static constexpr int firstBaseline = 12;

    explicit SVMultiValueTintWheel(platform::Binding<Values> values, double response = defaultResponse,
                                   std::function<void()> onBegan = {}, std::function<void()> onEnded = {},
                                   QWidget *parent = nullptr);

    double response() const { return m_response; }

    // The marker's offset of a tint (red, green, blue) from the centre of a wheel of the size, y downwards.
    // A component that is no number counts as 0; a marker beyond the rim is drawn on it.
    static QSizeF offset(double r, double g, double b, QSizeF viewSize, double response = defaultResponse);
    static QSizeF offset(const SVTint &tint, QSizeF viewSize, double response = defaultResponse);
    // The tint under a point of a wheel of the size (origin at the top left, y downwards): a new tint of
    // no document, its largest component 1, alpha 1. A point beyond the rim (a corner of the frame, a drag
    // that leaves the wheel) gives the tint of the rim in its direction.
    static std::shared_ptr<SVTint> tint(QPointF point, QSizeF viewSize, double response = defaultResponse);

    // The angular stops, clockwise on screen from 3 o'clock: red, magenta, blue, cyan, green, yellow, red.
    static const std::vector<QColor> &hueGradient();
    // The white fade from the centre outwards: opacities 1, 0.9, 0.75, 0.55, 0.33, 0.
    static const std::vector<QColor> &satGradient();

    // The markers the wheel draws: each tint with its marker's centre.
    std::vector<std::pair<std::shared_ptr<SVTint>, QPointF>> markers() const;
    bool isDragging() const { return m_dragIteration > 0; }

    QSize sizeHint() const override { return {120, 120}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setTint(QPointF point);

    platform::Binding<Values> m_values;
    double m_response;
    std::function<void()> m_onBegan;
    std::function<void()> m_onEnded;
    // Raised by each position of the running drag; 0 while none runs.
    int m_dragIteration = 0;
    SVOptionsEditGesture m_undoHelper;
};
