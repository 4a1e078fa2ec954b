/*
 * Registers each window in a static hash in its constructor, takes it out again on closing or
 * destruction, and moves it by mouse drag. Closing deletes the window, so the removal runs twice
 * on that path and must tolerate an entry that is already gone.
 */
#include "SVPopoverWindow.h"

#include <QCloseEvent>
#include <QMouseEvent>

SVPopoverWindow::SVPopoverWindow(const QString &identifier, const QRect &contentRect, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_identifier(identifier)
{
    setObjectName(identifier);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(contentRect);
    detachedInstances().insert(identifier, this);
}

SVPopoverWindow::~SVPopoverWindow()
{
    leaveTable();
}

QHash<QString, SVPopoverWindow *> &SVPopoverWindow::detachedInstances()
{
    static QHash<QString, SVPopoverWindow *> instances;
    return instances;
}

void SVPopoverWindow::leaveTable()
{
    if (m_identifier.isEmpty())
        return;
    auto &instances = detachedInstances();
    const auto found = instances.find(m_identifier);
    // The pointer is compared because a newer window may have taken over the identifier, and its
    // entry has to survive.
    if (found != instances.end() && found.value() == this)
        instances.erase(found);
}

void SVPopoverWindow::closeEvent(QCloseEvent *event)
{
    if (QWidget *focus = focusWidget())
        focus->clearFocus();
    leaveTable();
    QWidget::closeEvent(event);
}

void SVPopoverWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_dragging = true;
    // Keeps the pointer's offset from the window's corner: a press at (130, 240) on a window at
    // (100, 200) stores (30, 40), and moving to (150, 250) then puts the corner at (120, 210).
    m_dragStart = event->globalPosition().toPoint() - frameGeometry().topLeft();
    event->accept();
}

void SVPopoverWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return QWidget::mouseMoveEvent(event);
    move(event->globalPosition().toPoint() - m_dragStart);
    event->accept();
}

void SVPopoverWindow::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}
