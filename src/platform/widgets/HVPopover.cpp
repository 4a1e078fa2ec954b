#include "HVPopover.h"

#include <QApplication>
#include <QFrame>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace platform {

namespace {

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

} // namespace

HVPopover::HVPopover(QWidget *content, ColorScheme colorScheme)
    : m_frame(new QFrame(nullptr, Qt::Popup)), m_content(content)
{
    m_frame->setFrameShape(QFrame::StyledPanel);
    m_frame->setPalette(paletteFor(colorScheme));
    m_frame->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(m_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    if (content)
        layout->addWidget(content);
}

HVPopover::~HVPopover()
{
    close();
    delete m_frame.data();
}

void HVPopover::show(QWidget &anchor)
{
    if (!m_frame)
        return;
    m_frame->adjustSize();
    const QPoint below = anchor.mapToGlobal(QPoint(0, anchor.height()));
    QPoint origin = below;
    if (const QScreen *screen = anchor.screen()) {
        const QRect available = screen->availableGeometry();
        if (below.y() + m_frame->height() > available.bottom())
            origin.setY(anchor.mapToGlobal(QPoint(0, 0)).y() - m_frame->height());
        origin.setX(
            std::clamp(origin.x(), available.left(), std::max(available.left(), available.right() - m_frame->width())));
    }
    m_frame->move(origin);
    m_frame->show();
    auto &shown = shownPopovers();
    if (std::find(shown.begin(), shown.end(), this) == shown.end())
        shown.push_back(this);
}

void HVPopover::close()
{
    auto &shown = shownPopovers();
    shown.erase(std::remove(shown.begin(), shown.end(), this), shown.end());
    if (m_frame)
        m_frame->hide();
}

bool HVPopover::isShown() const
{
    return m_frame && m_frame->isVisible();
}

void HVPopover::closeAll()
{
    const std::vector<HVPopover *> shown = shownPopovers();
    for (HVPopover *popover : shown)
        popover->close();
}

} // namespace platform
