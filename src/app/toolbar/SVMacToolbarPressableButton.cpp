#include "SVMacToolbarPressableButton.h"

#include <QMouseEvent>

SVMacToolbarPressableButton::SVMacToolbarPressableButton(std::function<void()> action, QWidget *parent)
    : QWidget(parent), m_action(std::move(action))
{
}

void SVMacToolbarPressableButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_isPressed = true;
    update();
    event->accept();
}

void SVMacToolbarPressableButton::mouseMoveEvent(QMouseEvent *event)
{
    if ((event->buttons() & Qt::LeftButton) && !m_isPressed) {
        m_isPressed = true;
        update();
    }
}

void SVMacToolbarPressableButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_isPressed)
        return;
    m_isPressed = false;
    update();
    if (isInsideButton(event->position()) && m_action) {
        // The action may rebuild the toolbar and replace this button's action: run a copy.
        const auto action = m_action;
        action();
    }
}

void SVMacToolbarPressableButton::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // A disabled button takes no mouse events, so a press in progress ends here without its action.
        if (!isEnabled())
            m_isPressed = false;
        update();
    }
}
