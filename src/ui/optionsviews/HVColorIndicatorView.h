#pragma once

#include <QColor>
#include <QPointF>
#include <QWidget>
#include <array>

class QPainter;
class SVColor;

// The round marker of a colour on a picker: a disc of the colour (its opacity included) inside a white
// ring 1.75 points wide and, over that, a black ring 0.75 points wide, both drawn inside the disc's edge.
class HVColorIndicatorView : public QWidget {
public:
    static constexpr double defaultSize = 10;

    explicit HVColorIndicatorView(double size = defaultSize, QColor color = Qt::transparent, QWidget *parent = nullptr);

    double indicatorSize() const { return m_size; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    // Draws an indicator of the diameter centred on the point.
    static void paint(QPainter &painter, QPointF centre, double size, const QColor &color);
    // The colour as a picker shows it: each channel held to 0 … 1, a channel that is no number drawn as 0.
    // The stored colour is left as it is.
    static QColor displayColor(const SVColor &color);
    // The same four channels as numbers: red, green, blue, alpha.
    static std::array<double, 4> displayChannels(const SVColor &color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_size;
    QColor m_color;
};
