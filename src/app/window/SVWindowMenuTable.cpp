/*
 * Decides whether a menu item is enabled and what choosing it does. validate looks for a handler
 * by the item's object name, first in the table, then in the application delegate, and falls back
 * to validateStandard. perform goes by the item's standard action property instead: with one it
 * enters performStandardAction, without one it goes to execute. Cut, copy, paste and delete come
 * back from there to execute, so the table's handlers serve them too.
 */
#include "SVWindowMenuTable.h"

#include "SVUndoManager.h"
#include "menu/SVMacMainMenu.h"
#include "pane/SVMacAuthoringDocument.h"
#include "stage/SVMacAuthoringStageViewController.h"
#include "stage/SVMacAuthoringTextView.h"
#include "stage/SVStageSelectionCommands.h"
#include "window/SVMacDocumentRootViewController.h"
#include "window/SVMacDocumentWindowController.h"

#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoManagerError.h"
#include "platform/widgets/HVMenuItemHandlerMixin.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QMenu>
#include <QTextEdit>

namespace {

// Bold and italic of the selection (or of what is typed next at the caret): on when the selection's
// format has it.
bool textFormatIsOn(const QTextEdit &text, const QString &action)
{
    // Weights above normal all count as bold, so demi-bold text shows as on and the next toggle
    // makes it normal. Actions other than "bold" are taken as italic, so callers pass just these
    // two.
    const QTextCharFormat format = text.currentCharFormat();
    return action == QLatin1String("bold") ? format.fontWeight() > QFont::Normal : format.fontItalic();
}

void toggleTextFormat(QTextEdit &text, const QString &action)
{
    // Only the toggled property is set, so merging leaves the selection's font, size and colour as
    // they were.
    QTextCharFormat change;
    if (action == QLatin1String("bold"))
        change.setFontWeight(textFormatIsOn(text, action) ? QFont::Normal : QFont::Bold);
    else
        change.setFontItalic(!textFormatIsOn(text, action));
    text.mergeCurrentCharFormat(change);
}

QWidget *makeFontPanel(QWidget *window)
{
    auto *panel = new QFontDialog(window);
    panel->setObjectName(QStringLiteral("SVMacAuthoringDocument.fontPanel"));
    panel->setOption(QFontDialog::NoButtons);
    return panel;
}

QWidget *makeColorPanel(QWidget *window)
{
    auto *panel = new QColorDialog(window);
    panel->setObjectName(QStringLiteral("SVMacAuthoringDocument.colorPanel"));
    panel->setOptions(QColorDialog::NoButtons | QColorDialog::ShowAlphaChannel);
    return panel;
}

} // namespace

void SVWindowMenuTable::append(HVMenuItemHandlers handlers)
{
    m_handlers.insert(m_handlers.end(), std::make_move_iterator(handlers.begin()),
                      std::make_move_iterator(handlers.end()));
}

bool SVWindowMenuTable::validate(QAction &item)
{
    if (const auto *own = HVMenuItemHandlerMixin::handler(m_handlers, item.objectName()))
        return HVMenuItemHandlerMixin::validate(item, *own);
    // The callback may be unset, and calling an empty std::function throws, so it is tested first.
    if (const auto *delegated = application ? application().handler(item) : nullptr)
        return HVMenuItemHandlerMixin::validate(item, *delegated);
    return validateStandard(item);
}

void SVWindowMenuTable::execute(QAction *item)
{
    if (!item)
        return;
    if (const auto *own = HVMenuItemHandlerMixin::handler(m_handlers, item->objectName())) {
        HVMenuItemHandlerMixin::execute(*item, *own);
        return;
    }
    if (application)
        application().executeMenuItem(item);
}

void SVWindowMenuTable::perform(QAction &item)
{
    // execute does not look at this property, so the edit actions that return to it cannot loop
    // back here.
    const QString action = item.property(SVMacMainMenu::standardActionProperty).toString();
    if (action.isEmpty())
        execute(&item);
    else
        performStandardAction(action, item);
}

std::shared_ptr<SVMacAuthoringDocument> SVWindowMenuTable::document() const
{
    // Null when the window has no document or one of another type; callers must test it.
    return std::dynamic_pointer_cast<SVMacAuthoringDocument>(m_window.document());
}

bool SVWindowMenuTable::validateStandard(QAction &item)
{
    // A submenu that no table serves stays open to its items, which answer for themselves.
    if (item.menu())
        return true;
    const auto document = this->document();
    if (!document)
        return false;
    const QString action = item.property(SVMacMainMenu::standardActionProperty).toString();
    auto *undo = document->undoManager();
    auto *authoringUndo = document->authoringUndoManager();
    if (action == QLatin1String("undo")) {
        // The title is refreshed at each validation so that the item names the step it would undo.
        // It comes from the authoring undo manager, while the enabled state comes from the
        // document's.
        if (authoringUndo)
            item.setText(authoringUndo->undoMenuTitle());
        return undo && undo->canUndo();
    }
    if (action == QLatin1String("redo")) {
        if (authoringUndo)
            item.setText(authoringUndo->redoMenuTitle());
        return undo && undo->canRedo();
    }
    if (action == QLatin1String("bold") || action == QLatin1String("italic")) {
        QTextEdit *text = formattingTextView();
        // An action that is not checkable ignores setChecked, so this has to come first.
        item.setCheckable(true);
        item.setChecked(text && textFormatIsOn(*text, action));
        return text != nullptr;
    }
    if (action == QLatin1String("close") || action == QLatin1String("showFontPanel") ||
        action == QLatin1String("showColorPanel"))
        return true;
    // A document never saved is given a place by the document controller, which asks for one.
    if (action == QLatin1String("save") || action == QLatin1String("saveAs"))
        return true;
    // Reverting needs both a file to go back to and changes to drop: a new document or an unedited
    // one leaves the item off.
    if (action == QLatin1String("revert"))
        return document->fileURL().has_value() && document->isDocumentEdited();
    if (action == QLatin1String("selectAll") || action == QLatin1String("deselectAll"))
        return document->slideshowController() != nullptr;
    // Cut, copy, paste and delete get here when neither the table nor the delegate has a handler
    // for them, and are then off.
    return false;
}

void SVWindowMenuTable::performStandardAction(const QString &action, QAction &item)
{
    // The list declared in the middle of this chain stays in scope for the branches after it. With
    // a multi-selection list in focus, "selectAll" stops at that list; with none, list is null and
    // the same action reaches the stage command further down.
    if (action == QLatin1String("cut"))
        cut(&item);
    else if (action == QLatin1String("copy"))
        copy(&item);
    else if (action == QLatin1String("paste"))
        paste(&item);
    else if (action == QLatin1String("delete"))
        deleteItems(&item);
    else if (QAbstractItemView *list = focusedList(); list && action == QLatin1String("selectAll"))
        list->selectAll();
    else if (list && action == QLatin1String("deselectAll"))
        list->clearSelection();
    else if (action == QLatin1String("selectAll"))
        stagecommands::selectAll(m_window.paneContext());
    else if (action == QLatin1String("deselectAll"))
        stagecommands::deselectAll(m_window.paneContext());
    else if (action == QLatin1String("bold") || action == QLatin1String("italic")) {
        // The text is looked up again rather than kept from validation, since the focus may have
        // moved; with none, nothing happens.
        if (QTextEdit *text = formattingTextView())
            toggleTextFormat(*text, action);
    } else if (action == QLatin1String("showFontPanel"))
        showFontPanel();
    else if (action == QLatin1String("showColorPanel"))
        showColorPanel();
    else if (action == QLatin1String("undo") || action == QLatin1String("redo")) {
        // While text is edited in place its view undoes: it waits for an open group and shows the result.
        if (auto *editing = dynamic_cast<SVMacAuthoringTextView *>(formattingTextView())) {
            action == QLatin1String("undo") ? editing->undo(&item) : editing->redo(&item);
            return;
        }
        // Reached when no stage text is being edited. A focused rich-text view of another class
        // also ends up here, and the document's step is undone, not the view's.
        const auto document = this->document();
        if (auto *undo = document ? document->undoManager() : nullptr) {
            // The undo manager throws when it refuses. The error is logged here so that it does
            // not escape into the code that triggered the menu item.
            try {
                action == QLatin1String("undo") ? undo->undo() : undo->redo();
            } catch (const platform::UndoManagerError &error) {
                platform::logGeneral().error(QStringLiteral("Undo refused: %1").arg(QString::fromUtf8(error.what())));
            }
        }
    } else if (const auto document = this->document(); document && documentAction) {
        // Whatever is left, such as "save" or "close", is passed on by name, and dropped when
        // there is no document or no callback.
        documentAction(action, document);
    }
}

void SVWindowMenuTable::showPanel(QPointer<QWidget> &panel, QWidget *(*make)(QWidget *window))
{
    // A closed panel deletes itself, which clears the QPointer, so the next call makes a new one.
    // A panel still open is reused and brought to the front.
    if (!panel) {
        const auto document = this->document();
        // The document's window becomes the parent, so the panel is destroyed with it.
        panel = make(document ? documentWindow(*document) : nullptr);
        panel->setAttribute(Qt::WA_DeleteOnClose);
    }
    panel->show();
    panel->raise();
    panel->activateWindow();
}

void SVWindowMenuTable::showFontPanel()
{
    showPanel(m_fontPanel, makeFontPanel);
}

void SVWindowMenuTable::showColorPanel()
{
    showPanel(m_colorPanel, makeColorPanel);
}

QAbstractItemView *SVWindowMenuTable::focusedList() const
{
    const auto document = this->document();
    // The focus widget is that of the whole application, so the window is compared below to keep
    // out lists in other windows.
    auto *list = qobject_cast<QAbstractItemView *>(QApplication::focusWidget());
    if (!document || !list || list->window() != documentWindow(*document))
        return nullptr;
    // Lists limited to one item or none are passed over, and Select All then goes to the
    // slideshow.
    const QAbstractItemView::SelectionMode mode = list->selectionMode();
    const bool selectsMany = mode == QAbstractItemView::MultiSelection ||
                             mode == QAbstractItemView::ExtendedSelection ||
                             mode == QAbstractItemView::ContiguousSelection;
    return selectsMany ? list : nullptr;
}

QTextEdit *SVWindowMenuTable::formattingTextView() const
{
    const auto document = this->document();
    if (!document)
        return nullptr;
    // Plain-text and read-only views are passed over because formatting cannot apply to them; the
    // search then goes on to the stages.
    if (auto *focused = qobject_cast<QTextEdit *>(QApplication::focusWidget());
        focused && focused->acceptRichText() && !focused->isReadOnly() &&
        focused->window() == documentWindow(*document))
        return focused;
    // The left stage is asked first, so it wins if both are editing. Either pane may be missing.
    for (const auto &stage : {windowPane(*document, &SVMacDocumentWindowController::leftStageViewController),
                              windowPane(*document, &SVMacDocumentWindowController::rightStageViewController)})
        if (QTextEdit *editing = stage ? stage->editingTextView() : nullptr)
            return editing;
    return nullptr;
}
