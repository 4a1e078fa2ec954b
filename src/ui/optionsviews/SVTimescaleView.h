#pragma once

#include <QColor>
#include <QRectF>
#include <vector>

class QPainter;

// A share of a span tinted from its start, its end or around its middle: fraction × width of the rect, over
// its full height, in a translucent yellow unless told otherwise. A fraction above 1 reaches beyond the rect
// (on both sides when centred); one that is no number or negative tints nothing.
struct SVTimePortionView {
    enum class Alignment { leading, center, trailing };
    static constexpr double defaultFraction = 0.1;
    static QColor defaultColor();
    // The share of a duration that a span at one of its ends takes: span ÷ duration, 0 for a duration that is
    // not above 0.
    static double fraction(double span, double duration);
    static QRectF portion(const QRectF &rect, double fraction = defaultFraction,
                          Alignment alignment = Alignment::leading);
    static void paint(QPainter &painter, const QRectF &rect, double fraction = defaultFraction,
                      Alignment alignment = Alignment::leading, const QColor &color = defaultColor());
};

// A bar one point wide, as high as the rect, centred on every whole second strictly inside the duration:
// none for a duration of 1 second or less, none at the end of a whole-number duration.
struct SVTimescaleView {
    static constexpr double defaultDuration = 1.0;
    // The primary text colour at 15 % opacity.
    static QColor defaultColor(const QColor &primary);
    // Where a time in seconds lies from the leading edge of a view `width` wide: time ÷ duration × width, 0
    // for a duration that is not above 0.
    static double x(double time, double duration, double width);
    // The bars' centres from the rect's left edge.
    static std::vector<double> marks(double duration, double width);
    static void paint(QPainter &painter, const QRectF &rect, double duration, const QColor &color);
};
