#pragma once

#include "platform/widgets/HVMenuItemHandler.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QAbstractItemView;
class QAction;
class QTextEdit;
class HVMenuItemHandlerMixin;
class QWidget;
class SVMacAuthoringDocument;
class SVMacDocumentWindowController;

// The menu command table of a document window and how its items are validated and run while the window
// is the menu's target: the table first, then the application delegate's, then the standard actions
// (edit, undo and redo, bold and italic, the font and colour panels, and the document controller's save,
// save-as, revert and close). Without an authoring document in the window, only the table's own handlers
// and the application delegate's answer.
class SVWindowMenuTable {
public:
    // The window controller that owns the table; the document is the one it shows.
    explicit SVWindowMenuTable(SVMacDocumentWindowController &window) : m_window(window) {}

    // The application's handlers (the about box, the preferences, quitting …), asked for the items the table
    // leaves, and the document controller's save, save-as, revert and close ("save", "saveAs", "revert",
    // "close"). The program's document sets both as it makes the window; unset, such items are off and do
    // nothing. The application is asked for at the first such item, not before.
    std::function<HVMenuItemHandlerMixin &()> application;
    std::function<void(const QString &action, const std::shared_ptr<SVMacAuthoringDocument> &document)> documentAction;

    const HVMenuItemHandlers &handlers() const { return m_handlers; }
    // Appends the handlers after those already there (a first handler for an identifier wins).
    void append(HVMenuItemHandlers handlers);

    bool validate(QAction &item);
    // Runs the table's handler, else hands the item to the application delegate.
    void execute(QAction *item);
    // What choosing an item does: its standard action when it has one, else execute.
    void perform(QAction &item);

    // The edit actions let the table decide what they do.
    void cut(QAction *item) { execute(item); }
    void copy(QAction *item) { execute(item); }
    void paste(QAction *item) { execute(item); }
    void deleteItems(QAction *item) { execute(item); }
    void showFontPanel();
    void showColorPanel();
    // The list of the window with the keyboard focus that selects several items at once: Select All and
    // Deselect All act on its items, as on a text field's text (the media browser's pictures), rather than
    // on the slideshow. Null when the focus is elsewhere.
    QAbstractItemView *focusedList() const;
    // The text the formatting items ("bold", "italic") act on: the focused rich-text view of the window,
    // else the text being edited on a stage; null when there is neither.
    QTextEdit *formattingTextView() const;

private:
    std::shared_ptr<SVMacAuthoringDocument> document() const;
    bool validateStandard(QAction &item);
    void performStandardAction(const QString &action, QAction &item);
    // One panel of the window, made on first use and shown in front.
    void showPanel(QPointer<QWidget> &panel, QWidget *(*make)(QWidget *window));

    SVMacDocumentWindowController &m_window;
    HVMenuItemHandlers m_handlers;
    QPointer<QWidget> m_fontPanel;
    QPointer<QWidget> m_colorPanel;
};
