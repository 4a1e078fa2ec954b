/*
 * Paints the two backgrounds a colour can be picked from: a grey ramp and a hue field shaded with
 * white and black. Each widget's paintEvent only hands its own rectangle to the static paint, so
 * the same drawing can be used on any painter without a widget instance. Both paints fill first
 * and stroke the shared border last, so the border stays on top.
 */
#include "HVColorGradientViews.h"

#include "platform/widgets/HVColorTheme.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

void frame(QPainter &painter, const QRectF &area, const QWidget *themed)
{
    const HVColorTheme theme = HVColorTheme::of(themed);
    const QColor stroke = theme.strokeColor(HVColorTheme::colorSchemeOf(themed), true, 1.0);
    painter.save();
    painter.setPen(QPen(stroke, 1.0));
    painter.setBrush(Qt::NoBrush);
    // A one-point pen is centred on its path, so the half-point inset keeps the stroke inside the
    // area: for a width of 100 the left edge is drawn at 0.5 and covers 0 to 1.
    painter.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
}

} // namespace

HVGrayscaleGradientView::HVGrayscaleGradientView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HVGrayscaleGradientView::paint(QPainter &painter, const QRectF &area, const QWidget *themed)
{
    const bool horizontal = area.width() > area.height();
    // The vertical ramp starts at the bottom because y grows downwards; a square area takes this
    // branch too.
    QLinearGradient ramp = horizontal ? QLinearGradient(area.topLeft(), area.topRight())
                                      : QLinearGradient(area.bottomLeft(), area.topLeft());
    ramp.setColorAt(0.0, Qt::black);
    ramp.setColorAt(1.0, Qt::white);
    painter.fillRect(area, ramp);
    frame(painter, area, themed);
}

void HVGrayscaleGradientView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect(), this);
}

HVColorSpectrumGradientView::HVColorSpectrumGradientView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HVColorSpectrumGradientView::paint(QPainter &painter, const QRectF &area, const QWidget *themed)
{
    QLinearGradient hues(area.topLeft(), area.topRight());
    const QColor stops[] = {Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue, Qt::magenta, Qt::red};
    const int last = static_cast<int>(std::size(stops)) - 1;
    // With last = 6, yellow sits at 1/6 and blue at 4/6; red at both ends closes the hue circle.
    for (int i = 0; i <= last; ++i)
        hues.setColorAt(double(i) / last, stops[i]);
    painter.fillRect(area, hues);

    const QPointF middleLeft(area.left(), area.center().y());
    // A gradient keeps its end colour beyond its last stop, so this fill is fully transparent
    // below the middle, and the black one is transparent above it.
    QLinearGradient white(area.topLeft(), middleLeft);
    white.setColorAt(0.0, QColor(255, 255, 255, 255));
    white.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.fillRect(area, white);

    QLinearGradient black(middleLeft, area.bottomLeft());
    black.setColorAt(0.0, QColor(0, 0, 0, 0));
    black.setColorAt(1.0, QColor(0, 0, 0, 255));
    painter.fillRect(area, black);
    frame(painter, area, themed);
}

void HVColorSpectrumGradientView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect(), this);
}
