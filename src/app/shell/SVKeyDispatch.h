#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;
class QWindow;

// The application's one look at every key press, as it comes to a window of the program and before any
// widget or shortcut in it sees the key. In this order:
// - A text being edited in place on a stage takes every key of its document window, whichever of the
//   window's parts the window system handed the key to, unless another text field has the focus; a shortcut
//   that the editor has no use for (Save, Bold) stays the menu's.
// - A document window answers its own keys (SVMacDocumentWindowController::onKeyDown): the arrows, Space,
//   Escape and the page keys, wherever the focus is in it but in a text field.
// - In a window without the menu bar (the start window, the preferences, the media browser, a show played
//   full screen) a key does what the menu item with these keys does, where the item is the application's or
//   that window's own: Quit, Preferences, New, Open. The keys the focused control takes itself (a text
//   field's, a list's Select All) stay its own.
// Installs itself on the application while it lives. Main thread only.
class SVKeyDispatch final : public QObject {
public:
    SVKeyDispatch();
    ~SVKeyDispatch() override;

    SVKeyDispatch(const SVKeyDispatch &) = delete;
    SVKeyDispatch &operator=(const SVKeyDispatch &) = delete;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override;

private:
    // The key comes to `keyWindow`, a window of the program's top-level widget `window`.
    bool toStageTextEditor(QWindow &keyWindow, QWidget &window, QKeyEvent &key);
    bool toMenuItem(QWindow &keyWindow, QWidget &window, QKeyEvent &key);
};
