/*
 * Ties a utility window to the front window by making the latter's native window its transient
 * parent. The callback stored in frontWindow() is asked afresh on every run, so an unset callback
 * means no owner. followFrontWindow() repeats the step when focus reaches the front window.
 */
#include "HVFloatingWindow.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

std::function<QWidget *()> &HVFloatingWindow::frontWindow()
{
    static std::function<QWidget *()> front;
    return front;
}

void HVFloatingWindow::floatAboveFrontWindow(QWidget &window)
{
    const auto &front = frontWindow();
    QWidget *owner = front ? front() : nullptr;
    QWindow *parent = owner && owner->isVisible() && owner != &window ? owner->windowHandle() : nullptr;
    // Forces the native window into being; before that, windowHandle() may be null.
    window.winId();
    QWindow *handle = window.windowHandle();
    // An unchanged owner ends here, which spares a shown window the hide and show below on every
    // focus change.
    if (!handle || handle->transientParent() == parent)
        return;
    const bool shown = window.isVisible();
    if (shown) {
        window.setAttribute(Qt::WA_ShowWithoutActivating, true);
        window.hide();
    }
    handle->setTransientParent(parent);
    if (shown) {
        window.show();
        window.setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
}

void HVFloatingWindow::followFrontWindow(QWidget &window)
{
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!application)
        return;
    const QPointer<QWidget> floating = &window;
    // With the window as context object, the connection ends when the window is destroyed.
    QObject::connect(application, &QGuiApplication::focusWindowChanged, &window, [floating](QWindow *focused) {
        const auto &front = frontWindow();
        QWidget *owner = front ? front() : nullptr;
        if (floating && floating->isVisible() && focused && owner && focused == owner->windowHandle())
            floatAboveFrontWindow(*floating);
    });
}
