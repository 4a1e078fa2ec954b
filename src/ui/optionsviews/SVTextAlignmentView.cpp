/*
 * Draws four alignment buttons as one rounded strip and turns a click into a write to the bound
 * selection values. The values are not cached: isSelected reads the binding at each call and both
 * colour functions go through it, so a repaint shows the values of that moment. stripRect and
 * itemRect serve painting and hit-testing alike, which keeps the drawn buttons and the clickable
 * ones in the same place. A press records a position, and the release calls select if it falls on
 * the same button.
 */
#include "SVTextAlignmentView.h"

#include "SVOptionsEditStep.h"

#include "platform/widgets/HVColorTheme.h"
#include "theme/SVColorTheme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The drawing of an alignment image: four lines, long and short by turns, set to the left, the middle or
// the right of the frame, or all of full length.
void paintAlignmentImage(QPainter &painter, const QRectF &frame, const char *name, const QColor &color)
{
    const double width = std::min(frame.width() * 0.5, 12.0);
    const double lineHeight = 1.5;
    const double gap = 1.5;
    const int lines = 4;
    const double total = lines * lineHeight + (lines - 1) * gap;
    const double top = frame.center().y() - total / 2.0;
    const double left = frame.center().x() - width / 2.0;
    for (int line = 0; line < lines; ++line) {
        const bool shortLine = line % 2 == 1 && std::strcmp(name, "text.justify") != 0;
        const double length = shortLine ? width * 0.6 : width;
        double x = left;
        if (std::strcmp(name, "text.aligncenter") == 0)
            x = left + (width - length) / 2.0;
        else if (std::strcmp(name, "text.alignright") == 0)
            x = left + width - length;
        painter.fillRect(QRectF(x, top + line * (lineHeight + gap), length, lineHeight), color);
    }
}

} // namespace

SVTextAlignmentView::SVTextAlignmentView(platform::Binding<Values> values, double height, QWidget *parent)
    : QWidget(parent), m_values(std::move(values)), m_height(height)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SVTextAlignmentView::sizeHint() const
{
    return {120, static_cast<int>(std::ceil(m_height))};
}

bool SVTextAlignmentView::isSelected(qint64 value) const
{
    const Values values = m_values.value();
    return std::find(values.begin(), values.end(), value) != values.end();
}

QColor SVTextAlignmentView::contentColor(qint64 value) const
{
    const HVColorScheme scheme = HVColorTheme::colorSchemeOf(this);
    // Must match fillColor: outside the dark scheme a selected button is blue and needs a white
    // image, while in the dark scheme selection shows as a doubled fill factor (1.6 against 0.8)
    // under the usual content colour.
    if (isSelected(value) && scheme != HVColorScheme::dark)
        return Qt::white;
    return HVColorTheme::of(this).contentColor(scheme, true, 1.0);
}

QColor SVTextAlignmentView::fillColor(qint64 value) const
{
    const HVColorScheme scheme = HVColorTheme::colorSchemeOf(this);
    const HVColorTheme theme = HVColorTheme::of(this);
    if (!isSelected(value))
        return theme.fillColor(scheme, true, 0.8);
    return scheme == HVColorScheme::dark ? theme.fillColor(scheme, true, 1.6) : Color::svblue();
}

QRectF SVTextAlignmentView::stripRect() const
{
    return {double(horizontalPadding), (height() - m_height) / 2.0, width() - 2.0 * horizontalPadding, m_height};
}

QRectF SVTextAlignmentView::itemRect(int position) const
{
    const QRectF strip = stripRect();
    const double quarter = strip.width() / 4.0;
    return {strip.left() + position * quarter, strip.top(), quarter, strip.height()};
}

std::optional<int> SVTextAlignmentView::positionAt(const QPointF &point) const
{
    // QRectF::contains counts the edges, so a point on the border of two buttons goes to the left
    // one.
    for (int position = 0; position < 4; ++position) {
        if (itemRect(position).contains(point))
            return position;
    }
    return std::nullopt;
}

void SVTextAlignmentView::select(qint64 value)
{
    // The new set holds this one value, so a mixed selection ends with a single alignment.
    performEditStep(this, {}, [&] { m_values.setValue({value}); }, {});
    update();
}

void SVTextAlignmentView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(hvReducedOpacityWhenDisabled(this, disabledOpacity));
    const QRectF strip = stripRect();
    QPainterPath rounded;
    rounded.addRoundedRect(strip, cornerRadius, cornerRadius);
    painter.save();
    painter.setClipPath(rounded);
    for (int position = 0; position < 4; ++position) {
        const Item &item = items[position];
        const QRectF cell = itemRect(position);
        painter.fillRect(cell, fillColor(item.value));
        painter.save();
        // Multiplying keeps the view's own opacity in the image. The restore after each image
        // stops the factor from piling up, which would draw the second at 0.49 instead of 0.7.
        painter.setOpacity(painter.opacity() * iconOpacity);
        paintAlignmentImage(painter, cell, item.imageName, contentColor(item.value));
        painter.restore();
    }
    // The outline is centred on the strip's edge, so the clip has to go first or it would cut off
    // the line's outer half.
    painter.restore();
    const HVColorScheme scheme = HVColorTheme::colorSchemeOf(this);
    QPen outline(HVColorTheme::of(this).strokeColor(scheme, true, 1.0), outlineWidth, Qt::SolidLine, Qt::FlatCap,
                 Qt::MiterJoin);
    outline.setMiterLimit(10);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(rounded);
}

void SVTextAlignmentView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    m_pressed = event->button() == Qt::LeftButton ? positionAt(event->position()) : std::nullopt;
}

void SVTextAlignmentView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Cleared on every release, so one press selects at most once. The test of `pressed` below is
    // needed because two empty positions compare equal.
    const auto pressed = std::exchange(m_pressed, std::nullopt);
    if (pressed && event->button() == Qt::LeftButton && positionAt(event->position()) == pressed)
        select(items[*pressed].value);
}
