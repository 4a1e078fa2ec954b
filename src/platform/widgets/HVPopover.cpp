#include "HVPopover.h"

#include <QApplication>
#include <QFrame>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace platform {

namespace {

constexpr char popoverProperty[] = "HVPopover";

std::vector<HVPopover *> &shownPopovers()
{
    static std::vector<HVPopover *> popovers;
    return popovers;
}

QPalette paletteFor(HVPopover::ColorScheme scheme)
{
    QPalette palette = QApplication::palette();
    if (scheme == HVPopover::ColorScheme::dark) {
        palette.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2e));
        palette.setColor(QPalette::WindowText, Qt::white);
        palette.setColor(QPalette::Text, Qt::white);
        palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3e));
        palette.setColor(QPalette::ButtonText, Qt::white);
    } else {
        palette.setColor(QPalette::Window, QColor(0xf4, 0xf4, 0xf4));
        palette.setColor(QPalette::WindowText, Qt::black);
        palette.setColor(QPalette::Text, Qt::black);
        palette.setColor(QPalette::Button, QColor(0xe6, 0xe6, 0xe6));
        palette.setColor(QPalette::ButtonText, Qt::black);
    }
    return palette;
}

HVPopover::Edge opposite(HVPopover::Edge edge)
{
    switch (edge) {
    case HVPopover::Edge::top:
        return HVPopover::Edge::bottom;
    case HVPopover::Edge::bottom:
        return HVPopover::Edge::top;
    case HVPopover::Edge::left:
        return HVPopover::Edge::right;
    case HVPopover::Edge::right:
        return HVPopover::Edge::left;
    }
    return edge;
}

// The corner of a popover of `size` against that edge of `rect`, centred along it.
QPoint beside(const QSize &size, const QRect &rect, HVPopover::Edge edge)
{
    const int centreX = rect.x() + (rect.width() - size.width()) / 2;
    const int centreY = rect.y() + (rect.height() - size.height()) / 2;
    switch (edge) {
    case HVPopover::Edge::top:
        return {centreX, rect.y() - size.height()};
    case HVPopover::Edge::bottom:
        return {centreX, rect.y() + rect.height()};
    case HVPopover::Edge::left:
        return {rect.x() - size.width(), centreY};
    case HVPopover::Edge::right:
        return {rect.x() + rect.width(), centreY};
    }
    return rect.topLeft();
}

bool fits(const QPoint &origin, const QSize &size, const QRect &available)
{
    return available.contains(QRect(origin, size));
}

} // namespace

HVPopover::HVPopover(QWidget *content, int style, ColorScheme colorScheme, Behavior behavior)
    : m_frame(new QFrame(nullptr, behavior == Behavior::transient
                                      ? Qt::WindowFlags(Qt::Popup)
                                      : Qt::WindowFlags(Qt::ToolTip | Qt::FramelessWindowHint))),
      m_content(content), m_style(style >= 0 && style <= 2 ? style : 0), m_colorScheme(colorScheme),
      m_behavior(behavior)
{
    m_frame->setFrameShape(QFrame::StyledPanel);
    m_frame->setPalette(paletteFor(colorScheme));
    m_frame->setAutoFillBackground(true);
    m_frame->setProperty(popoverProperty, QVariant::fromValue(static_cast<void *>(this)));
    if (behavior == Behavior::applicationDefined)
        m_frame->setAttribute(Qt::WA_ShowWithoutActivating);
    auto *layout = new QVBoxLayout(m_frame);
    const int margin = contentMargin(m_style);
    layout->setContentsMargins(margin, margin, margin, margin);
    if (content)
        layout->addWidget(content);
}

HVPopover::HVPopover(QWidget *content, ColorScheme colorScheme) : HVPopover(content, 0, colorScheme)
{
    // The plain form keeps the content flush with the frame, as its callers lay out their own margins.
    if (m_frame && m_frame->layout())
        m_frame->layout()->setContentsMargins(0, 0, 0, 0);
}

HVPopover::~HVPopover()
{
    close();
    QObject::disconnect(m_anchorWatch);
    delete m_frame.data();
}

int HVPopover::contentMargin(int style)
{
    switch (style) {
    case 1:
        return 6;
    case 2:
        return 8;
    default:
        return 12;
    }
}

QPoint HVPopover::placement(const QSize &size, const QRect &rect, Edge preferredEdge, const QRect &available)
{
    QPoint origin = beside(size, rect, preferredEdge);
    if (available.isEmpty())
        return origin;
    if (!fits(origin, size, available)) {
        const QPoint other = beside(size, rect, opposite(preferredEdge));
        if (fits(other, size, available))
            origin = other;
    }
    // Along the screen's edges: the popover stays whole where it can.
    origin.setX(std::clamp(origin.x(), available.left(),
                           std::max(available.left(), available.left() + available.width() - size.width())));
    origin.setY(std::clamp(origin.y(), available.top(),
                           std::max(available.top(), available.top() + available.height() - size.height())));
    return origin;
}

void HVPopover::show(const QRect &rect, QWidget &widget, Edge preferredEdge)
{
    if (!m_frame)
        return;
    m_frame->adjustSize();
    const QRect global(widget.mapToGlobal(rect.topLeft()), rect.size());
    const QScreen *screen = widget.screen();
    present(widget, placement(m_frame->size(), global, preferredEdge, screen ? screen->availableGeometry() : QRect()));
}

void HVPopover::show(QWidget &anchor)
{
    if (!m_frame)
        return;
    // Flush with the anchor's left edge rather than centred on it.
    m_frame->adjustSize();
    const QRect global(anchor.mapToGlobal(QPoint(0, 0)), anchor.size());
    QRect available;
    if (const QScreen *screen = anchor.screen())
        available = screen->availableGeometry();
    QPoint origin = placement(m_frame->size(), global, Edge::bottom, available);
    origin.setX(global.x());
    if (!available.isEmpty())
        origin.setX(std::clamp(origin.x(), available.left(),
                               std::max(available.left(), available.left() + available.width() - m_frame->width())));
    present(anchor, origin);
}

void HVPopover::present(QWidget &anchor, const QPoint &origin)
{
    // The panel itself at the place, whatever frame the window system draws around it.
    m_frame->setGeometry(QRect(origin, m_frame->size()));
    QObject::disconnect(m_anchorWatch);
    m_anchorWatch = QObject::connect(&anchor, &QObject::destroyed, m_frame.data(), [this] { close(); });
    m_frame->show();
    auto &shown = shownPopovers();
    if (std::find(shown.begin(), shown.end(), this) == shown.end())
        shown.push_back(this);
}

void HVPopover::close()
{
    if (willClose && isShown()) {
        const std::function<void()> hook = willClose;
        hook();
    }
    auto &shown = shownPopovers();
    shown.erase(std::remove(shown.begin(), shown.end(), this), shown.end());
    if (m_frame)
        m_frame->hide();
}

bool HVPopover::isShown() const
{
    return m_frame && m_frame->isVisible();
}

HVPopover *HVPopover::of(const QWidget *widget)
{
    for (const QWidget *at = widget; at; at = at->parentWidget()) {
        const QVariant popover = at->property(popoverProperty);
        if (popover.isValid())
            return static_cast<HVPopover *>(popover.value<void *>());
    }
    return nullptr;
}

void HVPopover::closeAll()
{
    const std::vector<HVPopover *> shown = shownPopovers();
    for (HVPopover *popover : shown)
        popover->close();
}

} // namespace platform
