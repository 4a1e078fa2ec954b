/*
 * Runs the owner's callback after the base class has handled the close, so a refused close reports
 * nothing and the callback still finds the window alive.
 */
#include "HVClosingWindow.h"

#include <QCloseEvent>

HVClosingWindow::HVClosingWindow(std::function<void()> willClose, QWidget *parent)
    : QWidget(parent), m_willClose(std::move(willClose))
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void HVClosingWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted() && m_willClose)
        m_willClose();
}
