/*
 * Converts between tints and places on a hue wheel, paints the wheel with its markers and turns
 * mouse drags into tint writes. offset() maps a tint to a displacement through a chroma plane and
 * a power curve, and tint() undoes both steps, so the two have to be changed together. Painting
 * reads the binding through markers(); the mouse handlers write to it through setTint(). The drag
 * counter and the edit gesture run in parallel: a left press starts both, moves write only while
 * the counter is above 0, and the left release ends both.
 */
#include "SVMultiValueTintWheel.h"

#include "HVColorIndicatorView.h"

#include "model/SVTint.h"
#include "platform/widgets/HVColorTheme.h"

#include <QConicalGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace {

// A component as the wheel places it: no number counts as 0, and infinite ones as far out as finite
// arithmetic stays exact enough to put them on the rim.
double placed(double component)
{
    // Infinity itself would turn the later pow(length) / length into infinity over infinity, which
    // is no number; at 1e9 the squares stay near 1e18, well inside a double.
    constexpr double far = 1e9;
    return std::isnan(component) ? 0.0 : std::clamp(component, -far, far);
}

double radiusOf(QSizeF size)
{
    return std::min(size.width(), size.height()) * 0.5;
}

} // namespace

SVMultiValueTintWheel::SVMultiValueTintWheel(platform::Binding<Values> values, double response,
                                             std::function<void()> onBegan, std::function<void()> onEnded,
                                             QWidget *parent)
    : QWidget(parent), m_values(std::move(values)), m_response(response), m_onBegan(std::move(onBegan)),
      m_onEnded(std::move(onEnded))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSizeF SVMultiValueTintWheel::offset(double r, double g, double b, QSizeF viewSize, double response)
{
    r = placed(r);
    g = placed(g);
    b = placed(b);
    const double radius = radiusOf(viewSize);
    // Red points along +x, green and blue 120 degrees to either side, so equal components cancel
    // out: (1, 1, 1) lands at 0, 0.
    const double x = r - 0.5 * g - 0.5 * b;
    const double y = 0.866 * g - 0.866 * b;
    const double length = std::sqrt(x * x + y * y);
    // Curves the length but keeps the direction. With response 2.9, (1, 0.5, 0.5) has length 0.5,
    // and 0.5^(1/2.9) is about 0.79, so the marker sits at 79% of the radius. A grey has length 0
    // and takes scale 1 to avoid the division.
    const double scale = length > 0 ? std::pow(length, 1.0 / response) / length * radius : 1.0;
    double X = x * scale;
    double Y = y * scale;
    const double distance = std::sqrt(X * X + Y * Y);
    if (distance > radius) {
        X *= radius / distance;
        Y *= radius / distance;
    }
    return {X, -Y};
}

QSizeF SVMultiValueTintWheel::offset(const SVTint &tint, QSizeF viewSize, double response)
{
    return offset(tint.r(), tint.g(), tint.b(), viewSize, response);
}

std::shared_ptr<SVTint> SVMultiValueTintWheel::tint(QPointF point, QSizeF viewSize, double response)
{
    const double radius = radiusOf(viewSize);
    // Written as a negation so that a radius that is no number is caught together with 0 and
    // negative ones, before the divisions by it.
    if (!(radius > 0) || !std::isfinite(point.x()) || !std::isfinite(point.y()))
        return std::make_shared<SVTint>(1.0, 1.0, 1.0, 1.0);
    double X = (point.x() - viewSize.width() / 2.0) / radius;
    double Y = (viewSize.height() / 2.0 - point.y()) / radius;
    const double distance = std::sqrt(X * X + Y * Y);
    const double c = std::clamp(distance, 0.0, 1.0);
    if (c > 0) {
        // Inverse of the curve in offset(): the clamped distance to the power of response, over
        // the real distance, which also pulls outside points back to the rim. Halfway out, 0.5^2.9
        // is about 0.13.
        const double factor = std::pow(c, response) / distance;
        X *= factor;
        Y *= factor;
    }
    const double m = 1.732 * X;
    const double n = -1.732 * X;
    double red, green, blue;
    // The sector within 60 degrees of red, where red is the largest component and stays 1. X =
    // 0.866, Y = 0.5 on the rim gives green 0.42 and blue -0.15: below 0, because the round rim
    // bulges past the hexagon of in-range tints. The centre falls here too and gives white.
    if (n <= Y && Y <= m) {
        red = 1.0;
        green = 1.0 - X + 0.577 * Y;
        blue = 1.0 - X - 0.577 * Y;
    } else if (Y >= 0 && Y >= m) {
        green = 1.0;
        red = 1.0 + X - 0.577 * Y;
        blue = 1.0 - 1.155 * Y;
    } else {
        blue = 1.0;
        red = 1.0 + X + 0.577 * Y;
        green = 1.0 + 1.155 * Y;
    }
    return std::make_shared<SVTint>(red, green, blue, 1.0);
}

const std::vector<QColor> &SVMultiValueTintWheel::hueGradient()
{
    static const std::vector<QColor> stops{QColor(255, 0, 0),   QColor(255, 0, 255), QColor(0, 0, 255),
                                           QColor(0, 255, 255), QColor(0, 255, 0),   QColor(255, 255, 0),
                                           QColor(255, 0, 0)};
    return stops;
}

const std::vector<QColor> &SVMultiValueTintWheel::satGradient()
{
    static const std::vector<QColor> stops = [] {
        std::vector<QColor> whites;
        for (const double opacity : {1.0, 0.9, 0.75, 0.55, 0.33, 0.0})
            whites.push_back(hvGrey(1.0, opacity));
        return whites;
    }();
    return stops;
}

std::vector<std::pair<std::shared_ptr<SVTint>, QPointF>> SVMultiValueTintWheel::markers() const
{
    const QPointF centre(width() / 2.0, height() / 2.0);
    std::vector<std::pair<std::shared_ptr<SVTint>, QPointF>> shown;
    for (const auto &tint : m_values.value()) {
        // Null entries get no marker, so the result can be shorter than the binding's list.
        if (!tint)
            continue;
        const QSizeF moved = offset(*tint, size(), m_response);
        shown.emplace_back(tint, centre + QPointF(moved.width(), moved.height()));
    }
    return shown;
}

void SVMultiValueTintWheel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double radius = radiusOf(size());
    if (radius <= 0)
        return;
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);

    // QConicalGradient runs counter-clockwise on screen; the stops are mirrored to run clockwise.
    QConicalGradient hue(centre, 0.0);
    const auto &hues = hueGradient();
    // The 7 stops lie 1/6 apart: k = 1, magenta, goes to 0.833, which is 300 degrees
    // counter-clockwise or 60 clockwise. Equal first and last colours hide the seam.
    for (std::size_t k = 0; k < hues.size(); ++k)
        hue.setColorAt(1.0 - double(k) / double(hues.size() - 1), hues[k]);
    painter.setPen(Qt::NoPen);
    painter.setBrush(hue);
    painter.drawEllipse(circle);

    // From radius 4 to half the width (not the radius): in a wide view the fade reaches beyond the rim.
    const double outer = std::max(width() * 0.5, whiteRadius + 1.0);
    QRadialGradient white(centre, outer);
    const auto &whites = satGradient();
    white.setColorAt(0.0, whites.front());
    // Spreads the opacities evenly from whiteRadius to outer. At width 120, outer is 60 and the
    // second stop has radius 4 + 56 / 5 = 15.2, position 0.25. The minimum for outer keeps the
    // stops ascending in very narrow views.
    for (std::size_t i = 0; i < whites.size(); ++i) {
        const double r = whiteRadius + (outer - whiteRadius) * double(i) / double(whites.size() - 1);
        white.setColorAt(r / outer, whites[i]);
    }
    painter.setBrush(white);
    painter.drawEllipse(circle);

    const HVColorTheme theme = HVColorTheme::of(this);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(theme.strokeColor(HVColorTheme::colorSchemeOf(this), true, 1.5), outlineWidth));
    // Inset by half the pen width so that the stroke stays inside the circle.
    painter.drawEllipse(circle.adjusted(outlineWidth / 2, outlineWidth / 2, -outlineWidth / 2, -outlineWidth / 2));

    for (const auto &[tint, at] : markers())
        HVColorIndicatorView::paint(painter, at, markerSize, Qt::transparent);
}

void SVMultiValueTintWheel::setTint(QPointF point)
{
    // The list written has one entry, however many tints were read.
    m_values.setValue({tint(point, size(), m_response)});
    update();
}

void SVMultiValueTintWheel::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || m_dragIteration > 0)
        return;
    // Raised before begin(), so isDragging() already holds in onBegan; the step opens before the
    // first write so that it includes it.
    ++m_dragIteration;
    m_undoHelper.begin(this, m_onBegan);
    setTint(event->position());
}

void SVMultiValueTintWheel::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (m_dragIteration == 0 || !(event->buttons() & Qt::LeftButton))
        return;
    ++m_dragIteration;
    setTint(event->position());
}

void SVMultiValueTintWheel::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || m_dragIteration == 0)
        return;
    // Ended before the counter returns to 0, so isDragging() still holds in onEnded. The release
    // position is not written; the last press or move decides the tint.
    m_undoHelper.end(this, m_onEnded);
    m_dragIteration = 0;
}
