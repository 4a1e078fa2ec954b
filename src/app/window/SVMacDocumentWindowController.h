#pragma once

#include "pane/SVMacDocumentViewController.h"
#include "pane/SVPaneContext.h"
#include "preferences/SVAppPreferences.h"
#include "stage/SVStageTextEditingEnd.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/HVInstanceInfoMixin.h"

#include <QColor>
#include <QMainWindow>
#include <QMimeData>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class SVControllerProtocol;
class SVDebugOverlays;
class SVDocument;
class SVDocumentPlayback;
class SVDocumentTransport;
class SVMacAuthoringDocument;
class SVMacAuthoringStageContainerViewController;
class SVMacAuthoringStageViewController;
class SVMacAuthoringTextView;
class SVMacBottomBarViewController;
class SVMacDocumentRootViewController;
class SVMacDocumentWindowController;
class SVMacPlaybackStageViewController;
class SVMacRecordNarrationController;
class SVMacScrubbingStageViewController;
class SVMacSidebarSplitViewController;
class SVMacSidebarViewController;
class SVMacStoryboardViewController;
class SVMacTeleprompterViewController;
class SVMacToolbarViewController;
class SVMediaFileCommands;
class SVMediaImporter;
struct SVMediaFileSelection;
class SVPrintCommands;
class SVProgress;
class SVSaveProgressSheet;
struct SVSidebarTabs;
class SVStoryboardInsertCommands;
class SVWindowMenuTable;
class QMenu;

// The document window itself: hands key presses to its controller and asks before it closes.
class SVMacDocumentWindow : public QMainWindow {
public:
    explicit SVMacDocumentWindow(SVMacDocumentWindowController *controller);
    SVMacDocumentWindowController *controller() const { return m_controller; }

    // Asked when the user closes the window: true lets it close. Unset: it closes.
    std::function<bool()> shouldClose;
    // After the window has closed.
    std::function<void()> didClose;
    // Before a file dropped on the window is accepted, and with the dropped addresses.
    std::function<bool(const QMimeData &data)> canAcceptDrop;
    std::function<void(const QMimeData &data, const QPointF &position)> performDrop;
    // A widget that takes the drags over it itself: the window takes none of those, also where the widget
    // refuses one. Each call adds one.
    void leaveDropsTo(QWidget *widget) { m_dropsLeftTo.push_back(widget); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool isLeftToAnother(const QPointF &position) const;

    SVMacDocumentWindowController *m_controller;
    std::vector<QPointer<QWidget>> m_dropsLeftTo;
};

// The controller of a document window: makes the window's panes and keeps them, hands the document to the
// root view controller, restores or zooms the window's frame, keeps the window's colours in step with the
// theme and answers the arrow keys in authoring.
class SVMacDocumentWindowController : public HVInstanceInfoMixin {
public:
    // ---- Menu table ----
    // The menu command table of the window: it validates and runs the menu items while this window is the
    // menu's target (SVWindowMenuTable).
    SVWindowMenuTable &menuTable() const { return *m_menuTable; }
    // Gives the window its main menu, aimed at the menu table of the document's window (inert once the document
    // is gone), and fills the table with the window areas' handlers; the first handler for an identifier wins.
    // Called once by the document while it makes the window, before undo is recorded.
    void installMenuItemHandlers();
    // Before a menu of the window shows: the chapter menus list the chapters (SVChapterMenus).
    void menuNeedsUpdate(QMenu &menu);
    // (end of menu table)

    // The user default that makes the next document window open zoomed; read once and removed.
    static constexpr const char *shouldZoomWindowKey = "SVMacDocumentWindowShouldZoom";

    SVMacDocumentWindowController();
    virtual ~SVMacDocumentWindowController();

    SVMacDocumentWindow *window() const { return m_window.data(); }
    const std::shared_ptr<SVMacDocumentRootViewController> &contentViewController() const { return m_root; }

    // The panes of the window, made with it (in this order: stage container, sidebar, their row, toolbar,
    // storyboard, bottom bar, root) and kept as long as the window controller lives.
    const std::shared_ptr<SVMacDocumentRootViewController> &rootViewController() const { return m_root; }
    const std::shared_ptr<SVMacSidebarSplitViewController> &sidebarSplitViewController() const
    {
        return m_sidebarSplit;
    }
    const std::shared_ptr<SVMacSidebarViewController> &sidebarViewController() const { return m_sidebar; }
    const std::shared_ptr<SVMacToolbarViewController> &toolbarViewController() const { return m_toolbar; }
    const std::shared_ptr<SVMacBottomBarViewController> &bottomBarViewController() const { return m_bottomBar; }
    const std::shared_ptr<SVMacAuthoringStageContainerViewController> &authoringStageContainerViewController() const
    {
        return m_stageContainer;
    }
    std::shared_ptr<SVMacAuthoringStageViewController> leftStageViewController() const;
    std::shared_ptr<SVMacAuthoringStageViewController> rightStageViewController() const;
    const std::shared_ptr<SVMacStoryboardViewController> &storyboardViewController() const { return m_storyboard; }

    // The panes of a playback, made by the window's playback (SVDocumentPlayback), which keeps them for as
    // long as they show.
    const std::shared_ptr<SVMacPlaybackStageViewController> &playbackStageViewController() const;
    const std::shared_ptr<SVMacScrubbingStageViewController> &scrubbingStageViewController() const;
    const std::shared_ptr<SVMacRecordNarrationController> &recordNarrationController() const;
    const std::shared_ptr<SVMacTeleprompterViewController> &teleprompterViewController() const;
    void releasePlaybackPanes();

    // The window's playback modes and its slide and chapter navigation, made afresh with the window's pane
    // context whenever the window gets a document (before, over an empty context: inert). The transport
    // drives the running playback's engine while a show plays, else the authoring playhead, and brings the
    // storyboard's playhead into view after it moved.
    SVDocumentPlayback &playback() const { return *m_playback; }
    SVDocumentTransport &transport() const { return *m_transport; }

    // The panes, the window's and the playback's, that have been handed the document and still serve it
    // (closing or not): they hear of its open, save, closing and mode. Stage panes first, the toolbar last.
    std::vector<std::shared_ptr<SVControllerProtocol>> panesServing(const SVDocument &document) const;

    // What the sidebar's menu items reach: the toolbar's tab buttons and the sidebar row, the storyboard's
    // selected media and the document's information panel, connected when the window is made. Tests may
    // put their own entries here.
    const std::shared_ptr<SVSidebarTabs> &sidebarTabs() const { return m_sidebarTabs; }
    const std::shared_ptr<SVMediaFileSelection> &mediaFileSelection() const { return m_mediaFileSelection; }

    // The Debug menu's overlays over the stage pane; made when the window gets its document.
    const std::shared_ptr<SVDebugOverlays> &debugOverlays() const { return m_debugOverlays; }
    // The printing of the window's document, with the print dialog over the window; made when the window
    // gets its document.
    const std::shared_ptr<SVPrintCommands> &printCommands() const { return m_printCommands; }
    // The window's media file commands (information, quick look, reveal, replace); made when the window gets
    // its document, from then on the window answers the show-info notification.
    const std::shared_ptr<SVMediaFileCommands> &mediaFileCommands() const { return m_mediaFileCommands; }
    // The window's insert commands (files, audio, blank slide, new text) over the document's importer, made at
    // first use once the window has its document (none before). A problem is logged and told through
    // reportCommandProblem, else in a message box over the window.
    std::shared_ptr<SVStoryboardInsertCommands> insertCommands();

    // The sidebar expanded, showing the options tab; nothing unless the sidebar and the toolbar serve the
    // document.
    void showOptionsSidebar();
    // The stage area's end of text editing (endStageTextEditing) in this window, before a command.
    void endTextEditing(SVStageTextEditingEnd how);

    std::shared_ptr<SVDocument> document() const { return m_document.lock(); }
    // Hands the document to the panes: each gets the window's pane context first, then the document.
    void setDocument(const std::shared_ptr<SVDocument> &document);
    // What the panes of this window work with: the authoring document (weakly), the window, the
    // application's modifier keys, and the window's menu table for commands by identifier. Without an
    // authoring document, an empty context.
    SVPaneContext paneContext() const;

    // Routes the toolbar's and the bottom bar's controls to the other panes and the document (SVToolbarRouting,
    // SVBottomBarRouting); called once the panes have the document. What the routes leave ends with the window
    // controller. From then on the document's closing stops a running playback at once, and the remote pages'
    // volume slider follows the bottom bar's master volume.
    void makeRouters();

    // Made when the window loads: from here the window follows the theme.
    void windowDidLoad();
    virtual void restoreWindowFrame();
    virtual void updateAppearance();
    // Holds the playback engine's lock (when playback runs) and blocks the main thread for the delay.
    virtual void blockMainThread(double delay = 1.0);
    // Where a sheet of the window appears: where the platform proposes.
    static QRectF sheetPosition(const QWidget *window, const QRectF &rect);

    // The key press of the window; answers the arrow keys and Control-Shift-P in authoring. Never
    // passed on.
    void keyDown(QKeyEvent *event);
    // The application's key press in this window, before the focused widget sees it: true when the window
    // took it. In authoring and outside text views, a text's editor on a stage and dialogs, Escape and F5
    // start the show full screen, Space the preview, Page Up and Page Down and the left and right arrows
    // change slides, the up and down arrows the selected layer, Control-Shift-P toggles the placeholders,
    // Return edits the selected text and Delete in the media browser's list removes the storyboard's
    // selection.
    bool onKeyDown(QKeyEvent &event);
    // The editor of a text being edited in place on one of the window's stages; none while no text is.
    SVMacAuthoringTextView *stageTextEditor() const;

    // The autosave name of the window frame and the key its frame is kept under.
    QString windowFrameAutosaveName() const { return m_autosaveName; }
    static QString frameKey(const QString &autosaveName)
    {
        return SVAppPreferences::shared().windowFrame.keyFor(autosaveName);
    }
    // Stores the frame under the autosave name (done on every move and resize and at closing).
    void saveWindowFrame();
    QColor backgroundColor() const { return m_backgroundColor; }
    QColor dividerColor() const { return m_dividerColor; }
    void setDividerView(QWidget *view) { m_dividerView = view; }

    // ---- Document hooks, save progress and import ----
    // The sheet that shows a save's progress on this window, over the window while its root view controller
    // serves the document (none shows before or after).
    SVSaveProgressSheet &saveProgress() const { return *m_saveProgress; }
    // A save of the document begins or ends: its progress sheet, "Saving “name”…", shows while the window is
    // visible. On the main thread; a sheet already showing goes first.
    void showSaveProgress(const std::shared_ptr<SVProgress> &progress);
    void hideSaveProgress();
    // The slideshow just read misses media files: an alert over the window offers to locate them (the missing
    // files assistant). Nothing before the window serves the document or once the document has closed.
    void showMissingMediaAlert();
    // The window became the active one: the media use counts are recounted on the next turn, so that the
    // media browser's badges show this slideshow's uses.
    void windowDidBecomeMain();
    // Tells the user why a command of the window could not do its work. Unset: a message box over the window.
    std::function<void(const QString &message)> reportCommandProblem;
    // Shows why an import of files dropped on the window failed. Unset: a message box (left open, not waited
    // for).
    std::function<void(const QString &message)> showImportFailure;
    // Brings files and dragged items in as layers of the window's document: made at first use once the window
    // has an authoring document (none before), refusing imports once that has closed; the storyboard lays its
    // row out again for the new slides.
    std::shared_ptr<SVMediaImporter> mediaImporter();

private:
    // The arrows and Control-Shift-P of authoring; true when the key is one of them.
    bool stepOrTogglePlaceholder(const QKeyEvent &event);
    void connectSidebarItems();
    void makePlayback(const SVPaneContext &context);

    QPointer<SVMacDocumentWindow> m_window;
    std::shared_ptr<SVMacAuthoringStageContainerViewController> m_stageContainer;
    std::shared_ptr<SVMacSidebarViewController> m_sidebar;
    std::shared_ptr<SVMacSidebarSplitViewController> m_sidebarSplit;
    std::shared_ptr<SVMacToolbarViewController> m_toolbar;
    std::shared_ptr<SVMacStoryboardViewController> m_storyboard;
    std::shared_ptr<SVMacBottomBarViewController> m_bottomBar;
    std::shared_ptr<SVMacDocumentRootViewController> m_root;
    std::shared_ptr<SVSidebarTabs> m_sidebarTabs;
    std::shared_ptr<SVMediaFileSelection> m_mediaFileSelection;
    std::shared_ptr<SVDebugOverlays> m_debugOverlays;
    std::shared_ptr<SVDocumentPlayback> m_playback;
    std::shared_ptr<SVDocumentTransport> m_transport;
    std::shared_ptr<SVPrintCommands> m_printCommands;
    std::shared_ptr<SVMediaFileCommands> m_mediaFileCommands;
    std::shared_ptr<SVStoryboardInsertCommands> m_insertCommands;
    std::unique_ptr<SVWindowMenuTable> m_menuTable;
    std::weak_ptr<SVDocument> m_document;
    QPointer<QWidget> m_dividerView;
    std::vector<platform::Cancellable> m_observers;
    std::vector<platform::Cancellable> m_routerObservers;
    std::vector<QPointer<QObject>> m_routerWatchers;
    QString m_autosaveName;
    QColor m_backgroundColor;
    QColor m_dividerColor;
    std::shared_ptr<SVSaveProgressSheet> m_saveProgress;
    std::vector<platform::Cancellable> m_saveProgressObservers;
    std::shared_ptr<SVMediaImporter> m_mediaImporter;
};

// The pane of the document's window that the accessor of its window controller gives, while that pane serves
// the document (it has been handed it and the document is not closing); none without a window controller.
// For code that holds the document and must not reach a pane after the document let go of it.
template <class Document, class Accessor> auto windowPane(const Document &document, Accessor accessor)
{
    using Pane = std::decay_t<std::invoke_result_t<Accessor, const SVMacDocumentWindowController &>>;
    const SVMacDocumentWindowController *window = document.windowController();
    return window ? servingPane(&document, Pane(std::invoke(accessor, *window))) : Pane();
}
