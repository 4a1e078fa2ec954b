#pragma once

#include <QColor>
#include <QRectF>
#include <vector>

class QPainter;

// A share of a span tinted from its start or its end: fraction × width of the rect, over its full height,
// in a translucent yellow unless told otherwise. A fraction above 1 reaches beyond the rect; one that is no
// number or negative tints nothing.
struct SVTimePortionView {
    enum class Alignment { leading, trailing };
    static QColor defaultColor();
    static QRectF portion(const QRectF &rect, double fraction, Alignment alignment);
    static void paint(QPainter &painter, const QRectF &rect, double fraction, Alignment alignment,
                      const QColor &color = defaultColor());
};

// A bar one point wide, as high as the rect, on every whole second strictly inside the duration.
struct SVTimescaleView {
    // The primary text colour at 15 % opacity.
    static QColor defaultColor(const QColor &primary);
    // The bars' centres from the rect's left edge.
    static std::vector<double> marks(double duration, double width);
    static void paint(QPainter &painter, const QRectF &rect, double duration, const QColor &color);
};
