/*
 * Draws a small picture of a stage with its masked part filled in, either as a clickable button or
 * as an image for a menu item. region() turns the alignment and the size fractions into a
 * rectangle, and draw() paints it inside the outline. paintEvent() and renderImage() both go
 * through draw(), so the button and the menu picture keep the same shape and differ in ink and
 * size alone.
 */
#include "SVMacEffectMaskButton.h"

#include <QPainter>
#include <algorithm>

SVMacEffectMaskButton::SVMacEffectMaskButton(Alignment alignment, double width, double height,
                                             std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent), m_alignment(alignment), m_width(std::clamp(width, 0.0, 1.0)),
      m_height(std::clamp(height, 0.0, 1.0)), m_action(std::move(action))
{
    setObjectName(QStringLiteral("SVMacEffectMaskButton"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
}

// A stage 100 wide and 60 high with topTrailing and 0.5 × 0.5 gives a region of 50 × 30 that
// starts 50 from the left, at the top.
QRectF SVMacEffectMaskButton::region(const QRectF &stage) const
{
    const QSizeF size(stage.width() * m_width, stage.height() * m_height);
    double x = stage.center().x() - size.width() / 2;
    double y = stage.center().y() - size.height() / 2;
    // Each axis has its own switch, and the corners appear in both. An alignment missing from one
    // keeps the centred position on that axis, so leading stays centred vertically.
    switch (m_alignment) {
    case Alignment::leading:
    case Alignment::topLeading:
    case Alignment::bottomLeading:
        x = stage.left();
        break;
    case Alignment::trailing:
    case Alignment::topTrailing:
    case Alignment::bottomTrailing:
        x = stage.right() - size.width();
        break;
    default:
        break;
    }
    switch (m_alignment) {
    case Alignment::top:
    case Alignment::topLeading:
    case Alignment::topTrailing:
        y = stage.top();
        break;
    case Alignment::bottom:
    case Alignment::bottomLeading:
    case Alignment::bottomTrailing:
        y = stage.bottom() - size.height();
        break;
    default:
        break;
    }
    return {QPointF(x, y), size};
}

void SVMacEffectMaskButton::draw(QPainter &painter, const QRectF &bounds, const QColor &ink) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset keeps the outline's pen, half of which falls outside the rectangle, within the
    // bounds. At 32 × 20 the outline is 29 × 17 and the region has 25 × 13 to fill.
    const QRectF stage = bounds.adjusted(1.5, 1.5, -1.5, -1.5);
    painter.setPen(QPen(ink, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(stage, 2, 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawRect(region(stage.adjusted(2, 2, -2, -2)));
}

QImage SVMacEffectMaskButton::renderImage(SVAppearance::ColorScheme colorScheme, bool isTemplate) const
{
    QImage image(sizeHint(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // A template ignores the colour scheme.
    const QColor ink = isTemplate                                       ? QColor(Qt::black)
                       : colorScheme == SVAppearance::ColorScheme::dark ? QColor(Qt::white)
                                                                        : QColor(Qt::black);
    draw(painter, QRectF(QPointF(0, 0), QSizeF(image.size())), ink);
    return image;
}

void SVMacEffectMaskButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor ink = isDown() ? palette().highlight().color() : palette().buttonText().color();
    draw(painter, rect(), ink);
}

QIcon SVMacEffectMaskButton::presetPicture(const SVMaskPreset &preset, SVAppearance::ColorScheme colorScheme)
{
    // A temporary button without parent or action, made just to be drawn.
    const SVMacEffectMaskButton button(preset.pictureAlignment, preset.pictureWidth, preset.pictureHeight, {});
    return QIcon(QPixmap::fromImage(button.renderImage(colorScheme, true)));
}
