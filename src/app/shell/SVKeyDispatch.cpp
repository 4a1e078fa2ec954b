#include "SVKeyDispatch.h"

#include "SVMacAppDelegate.h"
#include "mediabrowser/SVMacMediaBrowserWindowController.h"
#include "menu/SVMacMainMenu.h"
#include "pane/SVTextViews.h"
#include "stage/SVMacAuthoringTextView.h"
#include "window/SVMacDocumentWindowController.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace {

// The top-level widget that the window belongs to: its own, or the one a window inside it (a stage's, a
// text editor's) stands in.
QWidget *topLevelWidgetOf(QWindow *window)
{
    while (window && window->parent())
        window = window->parent();
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == window)
            return widget;
    return nullptr;
}

SVMacDocumentWindowController *documentWindowControllerOf(QWidget &window)
{
    const auto *documentWindow = dynamic_cast<const SVMacDocumentWindow *>(&window);
    return documentWindow ? documentWindow->controller() : nullptr;
}

// Hands the receiver the key as the window would; answers whether the receiver accepted it.
bool sendCopy(QObject *receiver, const QKeyEvent &key, QEvent::Type type)
{
    QKeyEvent copy(type, key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
                   key.nativeModifiers(), key.text(), key.isAutoRepeat(), key.count(), key.device());
    copy.setAccepted(type != QEvent::ShortcutOverride);
    QCoreApplication::sendEvent(receiver, &copy);
    return copy.isAccepted();
}

} // namespace

SVKeyDispatch::SVKeyDispatch()
{
    if (qApp)
        qApp->installEventFilter(this);
}

SVKeyDispatch::~SVKeyDispatch()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool SVKeyDispatch::eventFilter(QObject *receiver, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Each key comes to one window first (a widget window hands it on to its focused widget from there).
    if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !receiver->isWindowType())
        return false;
    // A menu or a list that pops up has the keys while it is open.
    if (QApplication::activePopupWidget() || QWidget::keyboardGrabber())
        return false;
    auto &keyWindow = static_cast<QWindow &>(*receiver);
    QWidget *window = topLevelWidgetOf(&keyWindow);
    if (!window)
        return false;
    auto &key = static_cast<QKeyEvent &>(*event);
    if (toStageTextEditor(keyWindow, *window, key))
        return true;
    if (type != QEvent::KeyPress)
        return false;
    // A document window's menu bar answers the menu's keys in it. While a button is held the keys are the
    // gesture's (Escape ends a drag).
    if (SVMacDocumentWindowController *controller = documentWindowControllerOf(*window)) {
        if (QGuiApplication::mouseButtons() != Qt::NoButton || !controller->onKeyDown(key))
            return false;
        key.accept();
        return true;
    }
    return toMenuItem(keyWindow, *window, key);
}

bool SVKeyDispatch::toStageTextEditor(QWindow &keyWindow, QWidget &window, QKeyEvent &key)
{
    const SVMacDocumentWindowController *controller = documentWindowControllerOf(window);
    SVMacAuthoringTextView *editor = controller ? controller->stageTextEditor() : nullptr;
    if (!editor)
        return false;
    // The window hands the key to the editor itself, or to a text field the user went on to.
    QObject *focus = keyWindow.focusObject();
    if (editor->isReachedThrough(focus) ||
        (focus && focus->isWidgetType() && panes::isTextView(static_cast<QWidget *>(focus))))
        return false;
    // A shortcut that the editor does not use as a key (Save, Bold) stays the menu's.
    if (key.type() == QEvent::ShortcutOverride) {
        const bool editorKey = sendCopy(editor, key, QEvent::ShortcutOverride);
        key.setAccepted(editorKey);
        return editorKey;
    }
    editor->takeKeyboardFocus();
    sendCopy(editor, key, QEvent::KeyPress);
    key.accept();
    return true;
}

bool SVKeyDispatch::toMenuItem(QWindow &keyWindow, QWidget &window, QKeyEvent &key)
{
    // Keys meant for a dialog are the dialog's.
    if (QApplication::activeModalWidget())
        return false;
    // The keys the focused control takes itself stay its own: a text field's Select All and Copy.
    QObject *focus = keyWindow.focusObject();
    if (focus && focus != &keyWindow && sendCopy(focus, key, QEvent::ShortcutOverride))
        return false;
    const std::unique_ptr<QAction> item = SVMacMainMenu::itemForKeys(QKeySequence(key.keyCombination()));
    // So do the standard edit actions: a list selects all of its items itself.
    if (!item || item->property(SVMacMainMenu::standardActionProperty).isValid())
        return false;
    HVMenuItemHandlerMixin *owner = nullptr;
    const auto browser = SVMacMediaBrowserWindowController::shared();
    if (browser && browser->window() == &window && browser->handler(*item))
        owner = browser.get();
    else if (SVMacAppDelegate::shared().handler(*item))
        owner = &SVMacAppDelegate::shared();
    if (!owner || !owner->validateMenuItem(*item))
        return false;
    key.accept();
    owner->executeMenuItem(item.get());
    return true;
}
