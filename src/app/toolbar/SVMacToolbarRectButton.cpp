/*
 * Sizes and paints an icon-and-title button whose width can follow that of the button group around
 * it. A new title or a new parent sends the measured title to the group and then works out the
 * fixed size again; a change of the group's width comes back through buttonWidthDidChange. Layout,
 * hit testing and painting all take their box from effectiveSize, so they agree with each other.
 * Colours are computed while painting from the scheme and the button's state, so setIcon and
 * setSelected only store their value and ask for a repaint.
 */
#include "SVMacToolbarRectButton.h"

#include "SVMacToolbarIcon.h"
#include "theme/SVColorTheme.h"

#include "platform/widgets/HVColorTheme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>

namespace {

constexpr double disabledOpacity = 0.33;
constexpr double iconSide = 20.0;
constexpr double contentSpacing = 1.0;
constexpr double iconTopPadding = 1.0;

// Used both for measuring and for drawing the title, so the size reported to the group matches
// what is painted.
QFont titleFont()
{
    QFont font;
    font.setPixelSize(10);
    font.setWeight(QFont::Normal);
    return font;
}

} // namespace

SVMacToolbarRectButton::SVMacToolbarRectButton(std::optional<QString> icon, std::optional<QString> title, QSizeF size,
                                               bool isSelected, std::function<void()> action, QWidget *parent)
    : SVMacToolbarPressableButton(std::move(action), parent), m_icon(std::move(icon)), m_title(std::move(title)),
      m_size(size), m_isSelected(isSelected)
{
    applySize();
}

SVMacToolbarRectButton::~SVMacToolbarRectButton() = default;

void SVMacToolbarRectButton::setIcon(std::optional<QString> icon)
{
    if (icon == m_icon)
        return;
    m_icon = std::move(icon);
    update();
}

// Unlike the icon, whose box has a fixed side, the title can change the width the group shares, so
// it is measured again before the repaint.
void SVMacToolbarRectButton::setTitle(std::optional<QString> title)
{
    if (title == m_title)
        return;
    m_title = std::move(title);
    reportTitleSize();
    update();
}

void SVMacToolbarRectButton::setSelected(bool selected)
{
    if (selected == m_isSelected)
        return;
    m_isSelected = selected;
    update();
}

// With a nominal width of 54 and a shared width of 50 the result is max(54, 60) = 60 wide. Outside
// a group the shared width counts as 0, and any nominal width of 10 or more stands.
QSizeF SVMacToolbarRectButton::effectiveSize() const
{
    const HVButtonGroup *group = HVButtonGroup::enclosing(this);
    const double shared = group ? group->buttonWidth() : 0.0;
    return {std::max(m_size.width(), shared + 10.0), m_size.height()};
}

bool SVMacToolbarRectButton::isInsideButton(const QPointF &point) const
{
    const QSizeF size = effectiveSize();
    return point.x() >= 0 && point.x() <= size.width() && point.y() >= 0 && point.y() <= size.height();
}

bool SVMacToolbarRectButton::isDark() const
{
    return HVColorTheme::colorSchemeOf(this) == HVColorScheme::dark;
}

QColor SVMacToolbarRectButton::strokeColor() const
{
    return hvGrey(isDark() ? 1.0 : 0.0, 0.3);
}

// The product is the opacity: 0.85 × 0.1 = 0.085 at rest, 0.1 while a selected button is pressed,
// and about 0.028 when disabled.
QColor SVMacToolbarRectButton::fillColor() const
{
    const double a = m_isSelected && isPressed() ? 1.0 : 0.85;
    const double b = isEnabled() ? 0.1 : 0.033;
    return hvGrey(isDark() ? 1.0 : 0.0, a * b);
}

QColor SVMacToolbarRectButton::iconColor() const
{
    if (m_isSelected)
        return Color::svblue();
    return HVColorTheme::of(this).contentColor(HVColorTheme::colorSchemeOf(this), true, isPressed() ? 1.0 : 0.7);
}

QColor SVMacToolbarRectButton::textColor() const
{
    return hvGrey(isDark() ? 0.7 : 0.1);
}

QSizeF SVMacToolbarRectButton::measuredTitleSize() const
{
    if (!m_title)
        return {0, 0};
    const QFontMetricsF metrics(titleFont());
    return {metrics.horizontalAdvance(*m_title), metrics.height()};
}

// Only the size is applied here. Reporting the title again would feed a new measurement into the
// group while it is announcing its width.
void SVMacToolbarRectButton::buttonWidthDidChange()
{
    applySize();
}

// The group is told first, because applySize reads the group's shared width through effectiveSize.
void SVMacToolbarRectButton::reportTitleSize()
{
    if (HVButtonGroup *group = HVButtonGroup::enclosing(this))
        group->measureButtonSize(this, measuredTitleSize());
    applySize();
}

// Rounds up, so that a fractional size never cuts off the content's last pixel.
void SVMacToolbarRectButton::applySize()
{
    const QSizeF size = effectiveSize();
    setFixedSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

QSize SVMacToolbarRectButton::sizeHint() const
{
    const QSizeF size = effectiveSize();
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

// Centres the icon and title as one block. In a button 50 high with a title 12 high the block is
// 21 + 12 + 1 = 34, so y starts at 8, the icon at 9 and the title at 30.
void SVMacToolbarRectButton::paintContent(QPainter &painter) const
{
    const QSizeF size = effectiveSize();
    if (m_isSelected) {
        painter.fillRect(QRectF(0, 0, 1, size.height()), strokeColor());
        painter.fillRect(QRectF(1, 0, std::max(0.0, size.width() - 2), size.height()), fillColor());
        painter.fillRect(QRectF(size.width() - 1, 0, 1, size.height()), strokeColor());
    }
    const QFontMetricsF metrics(titleFont());
    const double iconHeight = m_icon ? iconTopPadding + iconSide : 0.0;
    const double titleHeight = m_title ? metrics.height() : 0.0;
    const double contentHeight = iconHeight + titleHeight + (m_icon && m_title ? contentSpacing : 0.0);
    double y = (size.height() - contentHeight) / 2;
    if (m_icon) {
        const QRectF box((size.width() - iconSide) / 2, y + iconTopPadding, iconSide, iconSide);
        SVMacToolbarIcon::paint(painter, *m_icon, box, iconColor());
        y += iconHeight + contentSpacing;
    }
    if (m_title) {
        painter.setFont(titleFont());
        painter.setPen(textColor());
        // One line whatever its length: a long title runs past the edges rather than wrapping.
        painter.drawText(QRectF(-size.width(), y, 3 * size.width(), titleHeight),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, *m_title);
    }
}

void SVMacToolbarRectButton::paintEvent(QPaintEvent *)
{
    // Drawn as one layer, so that the dimming of a disabled button applies to it as a whole.
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in device pixels; with the ratio set on it, painting goes on in the
    // widget's own coordinates and stays sharp on dense screens.
    QPixmap layer(size() * ratio);
    layer.setDevicePixelRatio(ratio);
    // A new pixmap has undefined content, so it has to be cleared before anything is drawn on it.
    layer.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the layer is drawn onto the widget.
        QPainter content(&layer);
        content.setRenderHint(QPainter::Antialiasing);
        content.setClipRect(rect());
        paintContent(content);
    }
    QPainter painter(this);
    painter.setOpacity(hvReducedOpacityWhenDisabled(this, disabledOpacity));
    painter.drawPixmap(0, 0, layer);
}

// A button built without a parent finds no group in its constructor; when it is put into one
// later, this is where its title reaches the group.
void SVMacToolbarRectButton::changeEvent(QEvent *event)
{
    SVMacToolbarPressableButton::changeEvent(event);
    if (event->type() == QEvent::ParentChange) {
        reportTitleSize();
    }
}
