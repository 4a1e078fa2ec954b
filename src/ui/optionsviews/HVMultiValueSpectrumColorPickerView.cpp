/*
 * Turns pointer positions into colours, and colours back into marker positions, for two pickers
 * built on one base widget. A left press opens an undo step and writes the colour under the
 * pointer through the binding, moves with the button held write again, and the release closes the
 * step. Painting reads the binding afresh, draws the subclass's gradient and puts a marker on each
 * colour that the subclass claims. Each subclass supplies the mapping in both directions, and the
 * two must stay inverse to each other, or markers drift away from the pointer.
 */
#include "HVMultiValueSpectrumColorPickerView.h"

#include "HVColorGradientViews.h"
#include "HVColorIndicatorView.h"
#include "SVOptionsContext.h"

#include "model/SVColor.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Hue, saturation and lightness of the colour as drawn (channels held to 0 … 1).
SVColor::HSL displayHSL(const SVColor &color)
{
    // Opacity plays no part in where a colour is marked: a half-transparent red sits where an
    // opaque one does.
    const auto [r, g, b, a] = HVColorIndicatorView::displayChannels(color);
    (void)a;
    return SVColor::rgb2hsl(r, g, b);
}

// The location held to an area of the size, whose sides count as at least 1.
std::pair<double, double> fractions(QPointF location, QSizeF geometry)
{
    // A widget without width or height would otherwise lead to a division by zero below.
    const double w = std::max(geometry.width(), 1.0);
    const double h = std::max(geometry.height(), 1.0);
    // NaN is turned into 0 first because std::clamp would let it through. A drag beyond the widget
    // sticks to the nearest edge: on a width of 200, x = 250 gives 1 and x = -5 gives 0.
    const auto held = [](double v, double limit) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, limit); };
    return {held(location.x(), w) / w, held(location.y(), h) / h};
}

} // namespace

HVMultiValueColorAreaPickerView::HVMultiValueColorAreaPickerView(platform::Binding<Values> values, double size,
                                                                 std::function<void()> onBegan,
                                                                 std::function<void()> onEnded, QWidget *parent)
    : QWidget(parent), m_values(std::move(values)), m_size(size), m_onBegan(std::move(onBegan)),
      m_onEnded(std::move(onEnded))
{
}

// One picker marks colours by this test and the other by its negation, so a colour is marked on
// exactly one of them. Near greys such as 0.5, 0.5, 0.5001 count as coloured.
bool HVMultiValueColorAreaPickerView::isGrayscaleColor(const SVColor &color)
{
    const SVColor::Values v = color.values();
    return v.r == v.g && v.g == v.b;
}

void HVMultiValueColorAreaPickerView::setColor(QPointF location, QSizeF geometry)
{
    const auto [r, g, b] = colorAt(location, geometry);
    // The binding gets a new list with one new object; the colour objects it held before are not
    // modified here.
    m_values.setValue({std::make_shared<SVColor>(r, g, b, 1.0)});
    // Nothing here observes the binding, so the picker asks for its own repaint after a write.
    update();
}

std::vector<std::pair<std::shared_ptr<SVColor>, QPointF>> HVMultiValueColorAreaPickerView::indicators() const
{
    std::vector<std::pair<std::shared_ptr<SVColor>, QPointF>> shown;
    for (const auto &color : m_values.value()) {
        // Null entries and colours that belong to the other picker are left out, so the result can
        // be shorter than the binding's list.
        if (color && shows(*color))
            shown.emplace_back(color, indicatorCentre(*color, size()));
    }
    return shown;
}

void HVMultiValueColorAreaPickerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBackground(painter);
    // Markers come after the background, which would cover them; where two overlap, the later one
    // in the list ends on top.
    for (const auto &[color, centre] : indicators())
        HVColorIndicatorView::paint(painter, centre, m_size, HVColorIndicatorView::displayColor(*color));
}

void HVMultiValueColorAreaPickerView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // A second left press during a running gesture is ignored, as it would begin another step
    // before the first has ended.
    if (event->button() != Qt::LeftButton || m_dragIteration > 0)
        return;
    ++m_dragIteration;
    // The step must be open before the first write, so that this write belongs to it. A click
    // without a move is thus a complete edit.
    m_undoHelper.begin(this, m_onBegan);
    setColor(event->position(), size());
}

void HVMultiValueColorAreaPickerView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    // Moves count only after a press that began here, so plain hovering writes nothing.
    if (m_dragIteration == 0 || !(event->buttons() & Qt::LeftButton))
        return;
    ++m_dragIteration;
    setColor(event->position(), size());
}

void HVMultiValueColorAreaPickerView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Letting go of another button during a drag leaves the gesture running.
    if (event->button() != Qt::LeftButton || m_dragIteration == 0)
        return;
    // The release writes no colour; the last press or move stands. The counter is cleared only
    // after the step has closed, so a press that arrives while m_onEnded runs begins nothing.
    m_undoHelper.end(this, m_onEnded);
    m_dragIteration = 0;
}

HVMultiValueGrayscaleColorPickerView::HVMultiValueGrayscaleColorPickerView(platform::Binding<Values> values,
                                                                           double size, std::function<void()> onBegan,
                                                                           std::function<void()> onEnded,
                                                                           QWidget *parent)
    : HVMultiValueColorAreaPickerView(std::move(values), size, std::move(onBegan), std::move(onEnded), parent)
{
    // The width stays at that of sizeHint(), while the height follows the layout.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

std::array<double, 3> HVMultiValueGrayscaleColorPickerView::grayAt(QPointF location, QSizeF geometry)
{
    // Only the height counts. In an area 80 high, y = 20 gives l = 1 - 20/80 = 0.75.
    const double l = 1.0 - fractions(location, geometry).second;
    const SVColor::RGB rgb = SVColor::hsl2rgb(0.0, 0.0, l);
    return {rgb.r, rgb.g, rgb.b};
}

QPointF HVMultiValueGrayscaleColorPickerView::indicatorOffset(const SVColor &color, QSizeF geometry, double size)
{
    // With size 11, height 80 and l = 0.75 this is 5.5 - 60 = -54.5, a move upwards.
    return {0.0, size / 2.0 - displayHSL(color).l * geometry.height()};
}

std::array<double, 3> HVMultiValueGrayscaleColorPickerView::colorAt(QPointF location, QSizeF geometry) const
{
    return grayAt(location, geometry);
}

QPointF HVMultiValueGrayscaleColorPickerView::indicatorCentre(const SVColor &color, QSizeF geometry) const
{
    // From the bottom-centre placement: the centre lies half the size above the bottom edge.
    const QPointF offset = indicatorOffset(color, geometry, indicatorSize());
    // Half the size cancels out: 80 - 5.5 - 54.5 = 20, the y at which lightness 0.75 was picked.
    return {geometry.width() / 2.0 + offset.x(), geometry.height() - indicatorSize() / 2.0 + offset.y()};
}

void HVMultiValueGrayscaleColorPickerView::paintBackground(QPainter &painter)
{
    // Held to the widget's width so that the left offset cannot go negative; at a width of 11 the
    // strip begins at 1.5.
    const double strip = std::min(stripWidth, double(width()));
    HVGrayscaleGradientView::paint(painter, QRectF((width() - strip) / 2.0, 0, strip, height()), this);
}

QSize HVMultiValueGrayscaleColorPickerView::sizeHint() const
{
    // Rounded up so that an indicator of fractional size is not cut at the sides.
    return {static_cast<int>(std::ceil(std::max(stripWidth, indicatorSize()))), 80};
}

HVMultiValueSpectrumColorPickerView::HVMultiValueSpectrumColorPickerView(platform::Binding<Values> values, double size,
                                                                         std::function<void()> onBegan,
                                                                         std::function<void()> onEnded, QWidget *parent)
    : HVMultiValueColorAreaPickerView(std::move(values), size, std::move(onBegan), std::move(onEnded), parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

std::array<double, 3> HVMultiValueSpectrumColorPickerView::spectrumColorAt(QPointF location, QSizeF geometry)
{
    const auto [hue, down] = fractions(location, geometry);
    const double l = 1.0 - down;
    // Saturation falls evenly on both sides of the middle: l = 0.5 gives 1, l = 0.75 or 0.25 gives
    // 0.5, and l = 0 or 1 gives 0.
    const double s = 1.0 - 2.0 * std::abs(0.5 - l);
    const SVColor::RGB rgb = SVColor::hsl2rgb(hue, s, l);
    return {rgb.r, rgb.g, rgb.b};
}

QPointF HVMultiValueSpectrumColorPickerView::indicatorOffset(const SVColor &color, QSizeF geometry, double size)
{
    const SVColor::HSL hsl = displayHSL(color);
    // The upper half undoes the saturation formula of spectrumColorAt(): a colour made at l = 0.75
    // has s = 0.5, so v = 0.5 + 0.5/2 = 0.75. A colour from elsewhere with l = 0.75 and s = 1
    // lands on the middle line.
    const double v = hsl.l < 0.5 ? hsl.l : 0.5 + (1.0 - hsl.s) / 2.0;
    return {hsl.h * geometry.width() - size / 2.0, size / 2.0 - v * geometry.height()};
}

std::array<double, 3> HVMultiValueSpectrumColorPickerView::colorAt(QPointF location, QSizeF geometry) const
{
    return spectrumColorAt(location, geometry);
}

QPointF HVMultiValueSpectrumColorPickerView::indicatorCentre(const SVColor &color, QSizeF geometry) const
{
    // From the bottom-left placement: the centre lies half the size right of and above the corner.
    const QPointF offset = indicatorOffset(color, geometry, indicatorSize());
    // Half the size cancels here too: hue 0.25 on a width of 160 gives x = 5.5 + 40 - 5.5 = 40.
    return {indicatorSize() / 2.0 + offset.x(), geometry.height() - indicatorSize() / 2.0 + offset.y()};
}

void HVMultiValueSpectrumColorPickerView::paintBackground(QPainter &painter)
{
    HVColorSpectrumGradientView::paint(painter, rect(), this);
}
