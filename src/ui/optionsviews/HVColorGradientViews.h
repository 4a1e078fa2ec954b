#pragma once

#include <QRectF>
#include <QWidget>

class QPainter;

// The grey ramp behind the grayscale strip: black to white, left to right when the area is wider than
// high, otherwise bottom to top; framed by a one-point border inside its bounds in the theme's stroke colour.
class HVGrayscaleGradientView : public QWidget {
public:
    explicit HVGrayscaleGradientView(QWidget *parent = nullptr);
    // Paints the gradient into the rectangle; the border colour comes from the theme above `themed`.
    static void paint(QPainter &painter, const QRectF &area, const QWidget *themed);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The field behind the spectrum picker: the hues left to right (red, yellow, green, cyan, blue, magenta,
// red), fading to white towards the top edge and to black towards the bottom edge, the pure hues along
// the middle; framed as the grey ramp is.
class HVColorSpectrumGradientView : public QWidget {
public:
    explicit HVColorSpectrumGradientView(QWidget *parent = nullptr);
    static void paint(QPainter &painter, const QRectF &area, const QWidget *themed);

protected:
    void paintEvent(QPaintEvent *event) override;
};
