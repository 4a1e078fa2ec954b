#pragma once

#include "SVAuthoringDocument.h"

#include "import/SVDraggedFile.h"
#include "import/SVMediaImporter.h"
#include "import/SVPromise.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/Notification.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/widgets/HVMenuItemHandler.h"

#include "layers/SVMediaObject.h"
#include <QTimer>
#include <QVariantMap>

#include <QPointer>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QTextEdit;
class QWidget;
class SVImportProgress;
class SVMediaFileRef;
class SVMediaObject;
class SVModelObject;
struct SVPaneContext;
class SVVisualObject;
namespace SVImageAI {
class PointOfInterestAnalyzer;
}
class SVMacDocumentWindow;
class SVMacDocumentWindowController;
class SVWindowMenuTable;

// The program's document: an authoring document with its window. It makes its window controller (which
// routes the window's controls and brings media in), holds the menu commands, and finds the panes of its
// window through its window controller. Members are grouped by
// concern; each group's code lives in a file of its own (SVMacAuthoringDocument<Concern>.cpp).
class SVMacAuthoringDocument : public SVAuthoringDocument {
public:
    SVMacAuthoringDocument();
    ~SVMacAuthoringDocument() override;

    // ---- Window and controller lookup ----
    // The window controller, then its routers and the menu table; undo is recorded from then on.
    void makeWindowControllers() override;
    SVMacDocumentWindowController *windowController() const { return m_windowController.get(); }
    // Shows the window (made first when there is none) and brings it to the front.
    void showWindows();

    // ---- Closing ----
    // (SVMacAuthoringDocumentClosing.cpp)
    // The user closes the window. Runs the close check, then asks about unsaved changes: Save (a document
    // never saved asks for a place first), Don't Save or Cancel. True when the document may close now; a
    // save that must wait for file work in flight closes the document itself once it has succeeded.
    virtual bool windowShouldClose();
    // Closes the document and its window: the controllers let go, the window goes, closeHandler runs,
    // and the chooser comes back when no document is left.
    virtual void close();
    bool isClosed() const { return m_closed; }
    // Called once the document has closed (the document controller forgets it).
    std::function<void(SVMacAuthoringDocument &)> closeHandler;
    // Set by the window controller with its routers: stops the window's running playback at once, without
    // fading out.
    std::function<void()> stopRunningPlayback;
    void prepareForClosing() override;
    // The playback panes go with the document's other controllers.
    void documentWillClose() override;
    // (end of closing)

    // ---- Menu command table (SVMacAuthoringDocumentMenu.cpp) ----
    // Installed once while the window loads, before undo is recorded.
    virtual void installMenuItemHandlers();
    const HVMenuItemHandlers &menuItemHandlers() const;
    // Validation and execution of the menu items while this window is the menu's target: the window's
    // menu table (SVWindowMenuTable) decides.
    bool validateMenuItem(QAction &item);
    // Runs the table's handler, else hands the item to the application delegate.
    void executeMenuItem(QAction *item);
    // What choosing an item does: its standard action when it has one, else executeMenuItem.
    void performMenuItem(QAction &item);
    // The edit actions let the table decide what they do.
    void cut(QAction *item);
    void copy(QAction *item);
    void paste(QAction *item);
    void deleteItems(QAction *item);
    void showFontPanel();
    void showColorPanel();
    // The text the formatting items ("bold", "italic") act on: the focused rich-text view, else the text
    // being edited on a stage; null when there is neither.
    QTextEdit *formattingTextView() const;
    // Ends the open undo group of the document's undo manager; nothing without one.
    void endUndoGrouping();
    void emptyAction() {}
    // Before a menu shows: the chapter menus ("slideshow.chapter", "play.goto") list the chapters.
    void menuNeedsUpdate(class QMenu &menu);
    // Replaces the menu's generated items (tag 0 or more) by a separator and one item per chapter.
    void addChapterItems(class QMenu &menu);

    // (end of menu)

    // ---- Keyboard, selection and window commands (SVMacAuthoringDocumentCommands.cpp) ----
    // The application's key press, before the focused widget sees it: true when the document took it.
    bool onKeyDown(class QKeyEvent &event);
    // (end of keyboard and window commands)

protected:
    // The window controller's panes that serve this document.
    std::vector<ControllerPointer> viewControllers() const override;

private:
    std::unique_ptr<SVMacDocumentWindowController> m_windowController;
    bool m_closed = false;

    // -- private: closing --
    // (end of private closing)

    // -- private: menu --
    std::unique_ptr<SVWindowMenuTable> m_menuTable;
    std::weak_ptr<SVMacAuthoringDocument> weakSelf() const;
    // (end of private menu)

    // -- private: commands --
    // Text views and fields take the keys and menus of the text they edit.
    static bool isTextView(const QWidget *widget);
    // (end of private commands)

    // -- private: assistants --
    // (end of private assistants)
};
