/*
 * Answers a popover's close questions for content that is a view controller, reached by casting
 * the delegate across to ViewController; a delegate of another kind never agrees to close and has
 * nothing to unbind.
 */
#include "SVPopoverViewController.h"

#include "SVPopover.h"

#include "platform/foundation/DelayedPerform.h"
#include "platform/widgets/HVBindable.h"

#include <QLineEdit>
#include <QWidget>

bool SVPopoverDelegate::popoverShouldClose(SVPopover &)
{
    auto *controller = dynamic_cast<platform::ViewController *>(this);
    QWidget *view = controller ? controller->viewIfLoaded() : nullptr;
    // A view without a parent is its own window: it has not been placed in one.
    QWidget *window = view && view->parentWidget() ? view->window() : nullptr;
    if (!window)
        return false;
    QWidget *focus = window->focusWidget();
    if (!focus)
        return true;
    // The text check covers QLineEdit alone; any other focused widget simply loses its focus.
    if (auto *field = qobject_cast<QLineEdit *>(focus); field && !field->hasAcceptableInput())
        return false;
    // Dropping the focus is what ends the editing, so it comes after the check that can still
    // refuse.
    focus->clearFocus();
    return true;
}

void SVPopoverDelegate::popoverWillClose(SVPopover &)
{
    if (auto *controller = dynamic_cast<platform::ViewController *>(this))
        unbindViewHierarchy(controller->viewIfLoaded());
}

SVPopoverViewController::~SVPopoverViewController()
{
    platform::cancelAllDelayedPerforms(this);
}
