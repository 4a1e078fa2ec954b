/*
 * Runs a frameless top-level window around one content widget, which it owns through its layout.
 * With no title bar to grab, the three mouse handlers share one stored offset to move the window.
 * The two owner callbacks are called from the event handlers and may be left empty.
 */
#include "HVBorderlessWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

HVBorderlessWindow::HVBorderlessWindow(QWidget *content) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    // Closing only hides the window, so its owner can show it again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (content)
        setContentView(content);
}

void HVBorderlessWindow::setContentView(QWidget *content)
{
    if (m_content == content)
        return;
    // The old content is destroyed here, which is why the same pointer returns early above: it
    // would be deleted and then added again. Null leaves the window empty.
    delete m_content;
    m_content = content;
    if (content)
        layout()->addWidget(content);
}

void HVBorderlessWindow::center()
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Uses the size the window has now, so size it first. In an area of 1920 × 1040 at the origin,
    // an 800 × 600 window lands at (560, 220).
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void HVBorderlessWindow::makeKeyAndOrderFront()
{
    show();
    raise();
    activateWindow();
}

bool HVBorderlessWindow::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && didBecomeKey)
        didBecomeKey();
    return QWidget::event(event);
}

void HVBorderlessWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted() && willClose)
        willClose();
}

void HVBorderlessWindow::mousePressEvent(QMouseEvent *event)
{
    // Keeps the pointer's distance from the window's corner. With the window at (100, 100), a
    // press at (130, 110) stores (30, 10), and a move to (180, 150) puts the window at (150, 140).
    if (event->button() == Qt::LeftButton)
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QWidget::mousePressEvent(event);
}

void HVBorderlessWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragOffset && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - *m_dragOffset);
    QWidget::mouseMoveEvent(event);
}

void HVBorderlessWindow::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragOffset.reset();
    QWidget::mouseReleaseEvent(event);
}
