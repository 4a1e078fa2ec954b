#pragma once

#include "SVAuthoringDocument.h"

#include "import/SVDraggedFile.h"
#include "import/SVMediaImporter.h"
#include "import/SVPromise.h"
#include "stage/SVStageTextEditingEnd.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/Notification.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/widgets/HVMenuItemHandler.h"

#include "engine/SVEngineState.h"
#include "engine/SVTime.h"
#include "layers/SVMediaObject.h"
#include "platform/foundation/Subject.h"
#include <QTimer>
#include <QVariantMap>
#include <chrono>
#include <optional>

#include <QPointer>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QMimeData;
class QProgressDialog;
class QScreen;
class QTextEdit;
class QWidget;
class SVEngineProtocol;
class SVEnginePublicAPI;
class SVImportProgress;
class SVMediaFileCommands;
class SVStoryboardInsertCommands;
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
class SVMacDocumentRootViewController;
class SVMacSidebarSplitViewController;
class SVMacSidebarViewController;
class SVMacToolbarViewController;
class SVMacBottomBarViewController;
class SVMacAuthoringStageContainerViewController;
class SVMacAuthoringStageViewController;
class SVMacPlaybackStageViewController;
class SVMacScrubbingStageViewController;
class SVMacRecordNarrationController;
class SVMacStoryboardViewController;
class SVMacTeleprompterViewController;
class SVDocumentPlayback;
class SVSaveProgressSheet;
class SVDocumentTransport;
class SVWindowMenuTable;

// The program's document: an authoring document with its window. It makes the window and the routers
// between the window's controllers and the slideshow, holds the menu commands, the playback modes and
// the media import, and finds the panes of its window through its window controller. Members are grouped by
// concern; each group's code lives in a file of its own (SVMacAuthoringDocument<Concern>.cpp).
class SVMacAuthoringDocument : public SVAuthoringDocument {
public:
    SVMacAuthoringDocument();
    ~SVMacAuthoringDocument() override;

    // ---- Window and controller lookup ----
    // The window controller, then the routers and the menu table; undo is recorded from then on.
    void makeWindowControllers() override;
    SVMacDocumentWindowController *windowController() const { return m_windowController.get(); }
    // The window of the root view controller's view; none before the window has loaded.
    QWidget *window() const;
    // Shows the window (made first when there is none) and brings it to the front.
    void showWindows();
    // What the panes of this document's window work with: the window controller's context once the window
    // has the document; before, the document alone, with no command to run.
    SVPaneContext paneContext();

    // The panes of the window controller, each from the moment it has been handed the document until the
    // document closes (none otherwise). The four playback panes are there only while their mode runs.
    std::shared_ptr<SVMacDocumentRootViewController> rootViewController() const;
    std::shared_ptr<SVMacSidebarSplitViewController> sidebarSplitViewController() const;
    std::shared_ptr<SVMacSidebarViewController> sidebarViewController() const;
    std::shared_ptr<SVMacToolbarViewController> toolbarViewController() const;
    std::shared_ptr<SVMacBottomBarViewController> bottomBarViewController() const;
    std::shared_ptr<SVMacAuthoringStageContainerViewController> authoringStageContainerViewController() const;
    std::shared_ptr<SVMacAuthoringStageViewController> leftStageViewController() const;
    std::shared_ptr<SVMacAuthoringStageViewController> rightStageViewController() const;
    std::shared_ptr<SVMacPlaybackStageViewController> playbackStageViewController() const;
    std::shared_ptr<SVMacScrubbingStageViewController> scrubbingStageViewController() const;
    std::shared_ptr<SVMacRecordNarrationController> recordNarrationController() const;
    std::shared_ptr<SVMacStoryboardViewController> storyboardViewController() const;
    std::shared_ptr<SVMacTeleprompterViewController> teleprompterViewController() const;

    // ---- Closing ----
    // (SVMacAuthoringDocumentClosing.cpp)
    // The window's answers to the document's questions: alerts, save progress, playback, usage events.
    // The document controller installs them in every document it keeps; a document made without it asks
    // nothing.
    SVAuthoringDocumentHooks windowHooks();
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
    // Set by the playback stage while a playback runs: stops its engine at once, without fading out.
    std::function<void()> stopRunningPlayback;
    void prepareForClosing() override;
    // The playback panes go with the document's other controllers.
    void documentWillClose() override;
    // The window became the active one: the media use counts are recounted on the next turn, so that the
    // media browser's badges show this slideshow's uses.
    void windowDidBecomeMain();
    // (end of closing)

    // ---- Routers: toolbar and bottom bar (SVMacAuthoringDocumentRouters.cpp) ----
    // The window controller's routes; closing stops a running playback; the remote's volume follows the bar.
    void makeRouters() override;
    // (end of routers)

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

    // ---- Slide and chapter navigation (SVMacAuthoringDocumentNavigation.cpp) ----
    // The window's navigation, made on first use over navigationEngine(); the members below hand their
    // calls to it. During preview or full-screen playback the commands drive the playback engine;
    // otherwise the authoring playhead, with the selection and the storyboard following it.
    SVDocumentTransport &transport() const;
    bool canJumpToFirstSlide() const;
    bool canJumpToPrevChapter() const;
    bool canJumpToPrevSlide() const;
    bool canJumpToSuccSlide() const;
    bool canJumpToSuccChapter() const;
    bool canJumpToLastSlide() const;
    void jumpToFirstSlide();
    void jumpToPrevChapter();
    void jumpToPrevSlide();
    void jumpToSuccSlide();
    void jumpToSuccChapter();
    // To the end position behind the last slide in authoring; to the last slide in playback.
    void jumpToLastSlide();
    // Any index from 0 to the slide count (the end position); others are ignored.
    void jumpToSlide(qint64 index);
    // The engine the commands drive during preview or full-screen playback; none in authoring.
    virtual std::shared_ptr<class SVEnginePublicAPI> navigationEngine() const;
    // (end of navigation)

    // ---- Keyboard, selection and window commands (SVMacAuthoringDocumentCommands.cpp) ----
    // The application's key press, before the focused widget sees it: true when the document took it.
    bool onKeyDown(class QKeyEvent &event);
    // The sidebar expanded, showing the options tab.
    void showOptionsSidebar();
    void reloadStageViewControllers();
    // The debug overlays over the stage: shown, or removed when shown already.
    void showHideDataModelEditor();
    void hideDataModelEditor();
    void showHideUndoLogView();
    void hideUndoLogView();
    QWidget *dataModelEditorView() const;
    QWidget *undoLogView() const;
    // The undo manager found its steps inconsistent: the user is told (unless they chose not to be), then
    // the undo history is cleared and the completion runs, on the next main-queue turn.
    void showUndoError(const QString &error, const QString &stacktrace, std::function<void()> completionHandler);
    static constexpr const char *suppressInconsistentStateAlertKey = "SVUndoManager-suppress-inconsistent-state-alert";
    // The sheet that shows a save's progress on the document window; the progress may change on any
    // thread, the sheet follows on the main queue. The observation tokens go into the caller's list.
    void showSaveProgress(const std::shared_ptr<class SVProgress> &progress,
                          std::vector<platform::Cancellable> &observers);
    void hideSaveProgress();
    QWidget *saveProgressSheet() const;
    // The sheet those show and hide, made on first use.
    SVSaveProgressSheet &saveProgress() const;
    // (end of keyboard and window commands)

    // ---- Insert, chapter and layer commands (SVMacAuthoringDocumentInsert.cpp) ----
    // Tells the user why a command could not do its work. Unset: a message box over the window.
    std::function<void(const QString &message)> reportCommandProblem;

    // The window's insert commands (files, audio, blank slide, new text), made at first use.
    std::shared_ptr<SVStoryboardInsertCommands> insertCommands();
    // (end of insert commands)

    // ---- Media import and media files (SVMacAuthoringDocumentMediaFiles.cpp) ----
    // Brings files and dragged items in as layers (made at first use, over this document).
    SVMediaImporter &mediaImporter();
    using ImportError = SVMediaImporter::ImportError;
    using ImportException = SVMediaImporter::ImportException;
    using DraggedFilePointer = SVMediaImporter::DraggedFilePointer;
    using FileRefResult = SVMediaImporter::FileRefResult;
    using VisualObjects = SVMediaImporter::VisualObjects;
    // The importer's, forwarded.
    SVPromise<VisualObjects> visualObjectsPromise(const std::vector<DraggedFilePointer> &items,
                                                  const std::shared_ptr<SVImportProgress> &progress,
                                                  const std::shared_ptr<QStringList> &refused);
    std::shared_ptr<SVVisualObject> visualObject(const QUrl &url);

    // Lets the window take files dropped from the file manager and answer the show-info notification.
    // Called once the window exists.
    void installMediaFileHandlers();
    // SVWindowFileDrop's, for this document.
    bool canAcceptFileDrop(const QMimeData &data) const;
    void performFileDrop(const QMimeData &data);
    SVPromise<std::vector<std::shared_ptr<SVModelObject>>> importFiles(const QList<QUrl> &urls);
    // Shows why an import failed. Unset: a message box (left open, not waited for).
    std::function<void(const QString &message)> showImportFailure;

    // The window's media file commands (information, quick look, reveal, replace), made with the window.
    SVMediaFileCommands &mediaFileCommands();
    // Theirs, for the menu connection.
    void showInfo(const std::shared_ptr<SVMediaObject> &object, QWidget *attachedToView = nullptr);
    // (end of media files)

    // ---- Playback modes (SVMacAuthoringDocumentPlayback.cpp) ----
    // The window's playback modes, made on first use; the members below hand their calls to it.
    SVDocumentPlayback &playback() const;
    // Preview in the window's stage pane; nothing at the end position, without a stage pane or while
    // playback runs. With true, narration is recorded while it plays.
    void preparePreviewPlayback(bool forRecordingNarration = false);
    // Full screen on the screen, after the preflight; nothing while any full-screen playback runs.
    void prepareFullscreenPlayback(QScreen *screen);
    // Full screen on the playback assistant's screen, from the slide.
    void startFullscreenPlayback(int fromIndex = 0);
    // The scrubbing stage over the stage pane (it ends when its document is set to none).
    void prepareScrubbingPlayback();
    // Into and out of playback mode.
    void prepareForPlayback();
    void cleanupAfterPlayback();
    // Calls off a full-screen start still in its preflight; it carries on to no end.
    void cancelFullscreenPreflight();
    // From an accepted start until the engine first reports, or the start times out.
    bool isStartingPlayback() const;
    // True when a preview or full-screen start would be accepted now.
    bool canStartPlayback() const;
    // Preview or full-screen playback of this document runs (its window has a playback stage).
    bool isPlaybackRunning() const;
    bool isPlaybackPaused() const;
    // The running engine, none outside playback.
    std::shared_ptr<SVEnginePublicAPI> playbackEngine() const;
    // Transport for the routers and menus; each does nothing outside playback.
    bool canPausePlayback() const;
    void pausePlayback();
    bool canStopPlayback() const;
    void stopPlayback();
    bool canStepPlayback(int delta) const;
    void stepPlayback(int delta);
    // The engine's states as it reports them (initializing … stopped), on the main queue.
    platform::Publisher<SVEngineState> &playbackStatePublisher();
    // Where the storyboard's playhead stands while playing: slide index and played fraction.
    platform::Publisher<int, double> &playbackPositionPublisher();
    // After every advance, so that transport buttons read their state again.
    platform::Publisher<int> &playbackDidAdvancePublisher();
    // The full-screen preflight: done items and total, then (total, total) when it is over.
    platform::Publisher<int, int> &playbackPreflightPublisher();
    // A start that the engine never answered, or an engine that could not be made: the start ends with
    // this message (also logged); none since the last accepted start.
    const std::optional<QString> &playbackError() const;
    void playbackDidFail(const QString &message);
    // How long a start waits for the engine's first report.
    static std::chrono::milliseconds playbackStartTimeout();
    static void setPlaybackStartTimeout(std::chrono::milliseconds timeout);
    // Muting of an audio kind, stored in the settings (undoable) and passed to a running engine.
    bool muteAudioState(SVMediaObject::MediaValues::Tag tag) const;
    void toggleMuteAudio(SVMediaObject::MediaValues::Tag tag);
    // Full screen away from the document window's screen gets a teleprompter in the window.
    static bool needsTeleprompter(QWidget *documentWindow, QScreen *playbackScreen);
    // (end of playback)

    // ---- Printing (SVMacAuthoringDocumentPrinting.cpp) ----
    class PrintError : public std::runtime_error {
    public:
        enum class Code { notAvailable };
        explicit PrintError(Code code);
        Code code() const { return m_code; }

    private:
        Code m_code;
    };
    // The print menu items: the item's tag is the layout, kept under "layout"; once the previews are
    // ready the print flow runs. Any other sender (none included) is ignored.
    void printDocument(QAction *sender);
    // A new printing controller laid out on the document's printer (margins set), kept as
    // printingViewController(); throws PrintError when it has nothing to print.
    std::shared_ptr<class SVMacPrintingViewController> printOperation();
    std::shared_ptr<SVMacPrintingViewController> printingViewController() const { return m_printingViewController; }
    // The printer of the document, made on first use.
    class QPrinter &printInfo();
    // The print dialog; true prints. Tests put a printer-to-file in its place.
    std::function<bool(QPrinter &printer, QWidget *window)> runPrintPanel;
    // Prints through the panel; a failure is logged and shown. True when the pages went to the printer.
    bool runPrintOperation();
    // (end of printing)

    // ---- Missing media and sheets (SVMacAuthoringDocumentAssistants.cpp) ----
    // (end of assistants)

    // ---- Text editing on the stage (SVMacAuthoringDocumentTextEditing.cpp) ----
    using TextEditingEnd = SVStageTextEditingEnd;
    // The stage area's end of text editing (endStageTextEditing) in the document's window, before a command.
    void endTextEditing(TextEditingEnd how);
    // (end of text editing)

protected:
    // The window controller's panes that serve this document.
    std::vector<ControllerPointer> viewControllers() const override;

private:
    std::unique_ptr<SVMacDocumentWindowController> m_windowController;
    bool m_closed = false;

    // -- private: closing --
    struct SaveProgressSheet;
    std::shared_ptr<SaveProgressSheet> m_saveProgress;
    void showSaveProgressSheet(const std::shared_ptr<SVProgress> &progress);
    void hideSaveProgressSheet();
    void showMissingMediaAlert();
    // (end of private closing)

    // -- private: menu --
    std::unique_ptr<SVWindowMenuTable> m_menuTable;
    std::weak_ptr<SVMacAuthoringDocument> weakSelf() const;
    // (end of private menu)

    // -- private: navigation --
    mutable std::shared_ptr<SVDocumentTransport> m_transport;
    // (end of private navigation)

    // -- private: commands --
    mutable std::shared_ptr<SVSaveProgressSheet> m_saveProgressSheet;
    // Text views and fields take the keys and menus of the text they edit.
    static bool isTextView(const QWidget *widget);
    // (end of private commands)

    // -- private: insert --
    void tellCommandProblem(const QString &message);
    // (end of private insert)

    // -- private: media files --
    // Inserts imported layers at the slide index as one undo step "Insert", selected, the playhead there.
    std::vector<std::shared_ptr<SVModelObject>> insertImportedLayers(const VisualObjects &layers, qsizetype index);
    bool refusesImports() const;
    std::shared_ptr<SVMediaImporter> m_mediaImporter;
    std::shared_ptr<SVMediaFileCommands> m_mediaFileCommands;
    std::shared_ptr<SVStoryboardInsertCommands> m_insertCommands;
    // (end of private media files)

    // -- private: playback --
    mutable std::shared_ptr<SVDocumentPlayback> m_playback;
    // (end of private playback)

    // -- private: printing --
    std::shared_ptr<class QPrinter> m_printInfo;
    std::shared_ptr<SVMacPrintingViewController> m_printingViewController;
    // (end of private printing)

    // -- private: assistants --
    // (end of private assistants)
};
