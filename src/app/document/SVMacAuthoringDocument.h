#pragma once

#include "SVAuthoringDocument.h"

#include "import/SVDraggedFile.h"
#include "import/SVPromise.h"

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
class SVMediaFileRef;
class SVMediaObject;
class SVModelObject;
class SVVisualObject;
namespace SVImageAI {
class PointOfInterestAnalyzer;
}
namespace platform {
class HVPopover;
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

// The program's document: an authoring document with its window. It makes the window and the routers
// between the window's controllers and the slideshow, holds the menu commands, the playback modes and
// the media import, and finds the controllers of its window by their class names. Members are grouped by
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

    // Each looks its controller up by class name among the document's controllers: none when it is not
    // registered (not yet, no longer, or its mode does not run).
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
    template <class Controller> std::shared_ptr<Controller> controllerNamed(const QString &key) const
    {
        const auto found = controllers().find(key);
        return found == controllers().end() ? nullptr : std::dynamic_pointer_cast<Controller>(found.value());
    }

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
    // The window became the active one: the media use counts are recounted on the next turn, so that the
    // media browser's badges show this slideshow's uses.
    void windowDidBecomeMain();
    // (end of closing)

    // ---- Routers: toolbar and bottom bar (SVMacAuthoringDocumentRouters.cpp) ----
    void makeRouters() override;
    void makeToolbarStoryboardButtonRouters();
    void makeToolbarPlaybackButtonRouters();
    void makeToolbarSidebarButtonRouters();
    void makeBottomBarRouters();
    // (end of routers)

    // ---- Menu command table (SVMacAuthoringDocumentMenu.cpp) ----
    // Installed once while the window loads, before undo is recorded.
    virtual void installMenuItemHandlers();
    const HVMenuItemHandlers &menuItemHandlers() const { return m_menuItemHandlers; }
    HVMenuItemHandlers menuItemHandlers_Playback();
    HVMenuItemHandlers menuItemHandlers_Share();
    HVMenuItemHandlers menuItemHandlers_Window();
    HVMenuItemHandlers menuItemHandlers_Debug();
    // Validation and execution of the menu items while this window is the menu's target: the table
    // first, then the application delegate's, then the document's own standard actions (save, undo …).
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

    // What the menus reach in other parts of the window; an entry left unset leaves its items disabled
    // (and off). Installing the table connects every entry whose part is there; callers may replace one.
    struct MenuConnections {
        std::function<void(bool forRecordingNarration)> preparePreviewPlayback;
        std::function<void(qint64 slideIndex)> startFullscreenPlayback;
        std::function<bool()> isStartingPlayback;
        // By the raw value of the media tag (music, effects, video, narration).
        std::function<bool(qint64 tag)> isAudioMuted;
        std::function<void(qint64 tag)> toggleMuteAudio;
        // 0 storyboard, 1 timeline.
        std::function<int()> storyboardViewMode;
        std::function<void(int mode)> setStoryboardViewMode;
        // The sidebar tab by its position (images, videos, audio, snippets, options); none when collapsed.
        std::function<std::optional<int>()> selectedSidebarTab;
        std::function<void(std::optional<int> tab)> setSelectedSidebarTab;
        std::function<void()> expandSidebar;
        std::function<std::vector<std::shared_ptr<class SVMediaObject>>()> selectedMediaObjects;
        std::function<void(const std::shared_ptr<class SVMediaObject> &object)> showInfo;
        std::function<void()> toggleQuicklookPanel;
        std::function<void()> rebuildStoryboard;
        std::function<void()> scrollPlayheadToVisible;
        std::function<bool()> canDeleteInStoryboard;
        std::function<void()> deleteInStoryboard;
        std::function<void()> reloadStage;
    };
    MenuConnections menuConnections;
    // (end of menu)

    // ---- Slide and chapter navigation (SVMacAuthoringDocumentNavigation.cpp) ----
    // During preview or full-screen playback the commands drive the playback engine; otherwise the
    // authoring playhead, with the selection and the storyboard following it.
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
    // Selects the layer that many places above (positive) or below the selected one on the slide.
    void selectLayer(int offset);
    // The engine the commands drive during preview or full-screen playback; none in authoring.
    virtual std::shared_ptr<class SVEnginePublicAPI> navigationEngine() const;
    // Runs a change of the selection or the playhead as one discardable undo step named "Selection", so
    // that looking through a show never counts as editing it.
    void makeSelectionChanges(const std::function<void()> &changes);
    // (end of navigation)

    // ---- Keyboard, selection and window commands (SVMacAuthoringDocumentCommands.cpp) ----
    // The application's key press, before the focused widget sees it: true when the document took it.
    bool onKeyDown(class QKeyEvent &event);
    void selectAll();
    void deselectAll();
    void toggleIsPlaceholder();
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
    // (end of keyboard and window commands)

    // ---- Insert, chapter and layer commands (SVMacAuthoringDocumentInsert.cpp) ----
    HVMenuItemHandlers menuItemHandlers_Slideshow_Insert();
    HVMenuItemHandlers menuItemHandlers_Slideshow_Chapter();
    HVMenuItemHandlers menuItemHandlers_Slideshow_Layer();
    // How a command asks the user for files: the types are type identifiers or bare extensions ("gpx").
    // The answer is the chosen files in order, empty when the user cancels.
    struct FileRequest {
        QString buttonLabel;
        QStringList allowedTypes;
        bool allowsMultipleSelection = true;
    };
    using FileChooser = std::function<QList<QUrl>(const FileRequest &request)>;
    // Unset: a modal file dialog over the window. Tests put their own here.
    FileChooser chooseFiles;
    // Tells the user why a command could not do its work. Unset: a message box over the window.
    std::function<void(const QString &message)> reportCommandProblem;

    // Inserting at the playhead; the playhead of the moment the command starts is the place throughout.
    // The chosen files are copied and analysed off the main thread with a progress window; the promise
    // settles once the layers are in, as one undo step (with nothing when no file gives a layer).
    SVPromise<std::vector<std::shared_ptr<SVModelObject>>> insertVisualFiles(const QStringList &types);
    void insertAudioFile();
    void insertBlankSlide();
    void addText();

    // Stacking order of the one selected layer.
    bool canSendToFront() const;
    bool canSendForward() const;
    bool canSendBackward() const;
    bool canSendToBack() const;
    void sendToFront(QAction *sender = nullptr);
    void sendForward(QAction *sender = nullptr);
    void sendBackward(QAction *sender = nullptr);
    void sendToBack(QAction *sender = nullptr);

    // Flags of the selected layers: on, off or mixed over the selection; off without one.
    HVMenuItemHandler::State lockedState() const;
    HVMenuItemHandler::State hiddenState() const;
    HVMenuItemHandler::State mirroredState() const;
    HVMenuItemHandler::State discardableState() const;
    HVMenuItemHandler::State syncGeometryState() const;
    HVMenuItemHandler::State smartGroupState() const;
    HVMenuItemHandler::State pseudo3DLayerState() const;
    bool canToggleLocked() const;
    bool canToggleHidden() const;
    bool canToggleMirrored() const;
    bool canToggleDiscardable() const;
    bool canToggleSyncGeometry() const;
    bool canToggleSmartGroup() const;
    bool canTogglePseudo3DLayer() const;
    void toggleLocked(QAction *sender = nullptr);
    void toggleHidden(QAction *sender = nullptr);
    void toggleMirrored(QAction *sender = nullptr);
    void toggleSyncGeometry(QAction *sender = nullptr);
    void toggleDiscardable(QAction *sender = nullptr);
    void toggleSmartGroup(QAction *sender = nullptr);
    void togglePseudo3DLayer(QAction *sender = nullptr);

    // The selected objects of the layer selection that are layers, in selection order.
    std::vector<std::shared_ptr<class SVVisualObject>> selectedLayers() const;
    // The slide the stage shows; none without one.
    std::shared_ptr<class SVSlideObject> currentStageSlide() const;
    // (end of insert commands)

    // ---- Mask, animation, zoom, transition and match commands (SVMacAuthoringDocumentMask.cpp) ----
    HVMenuItemHandlers menuItemHandlers_Slideshow_Mask();
    HVMenuItemHandlers menuItemHandlers_Slideshow_Animation();
    HVMenuItemHandlers menuItemHandlers_Slideshow_Zoom();
    HVMenuItemHandlers menuItemHandlers_Slideshow_Transition();
    HVMenuItemHandlers menuItemHandlers_Slideshow_Match();
    void applyMaskNone();
    // Without the last four: enabled, a rectangle, no feather, full opacity.
    void applyMaskForEntireLayer();
    void applyMaskForEntireLayer(bool enabled, class SVMaskType type, double feather, double opacity);
    // The region's centre is measured from the middle of the stage (positive y up), all four values as
    // fractions of the stage.
    void applyMaskForStageRegion(double x, double y, double width, double height);
    void applyMaskForStageRegion(double x, double y, double width, double height, bool enabled, class SVMaskType type,
                                 double feather, double opacity);
    // One of the ready-made masks of the menus, on the selected layers.
    void applyMaskPreset(const struct SVMaskPreset &preset);
    // (end of mask commands)

    // ---- Media import and media files (SVMacAuthoringDocumentMediaFiles.cpp) ----
    // Why material could not be brought into the document; the order is the case index.
    enum class ImportError {
        documentIsClosing,
        documentLoadingFailed,
        unsupportedType,
        invalidLocation,
        invalidState,
        fileNotFound,
        userCancelled
    };
    static QString toString(ImportError error);
    // Compared by its case; the item is the identifier of the dragged item concerned, when known.
    class ImportException : public std::runtime_error {
    public:
        explicit ImportException(ImportError error, const QString &item = QString())
            : std::runtime_error(SVMacAuthoringDocument::toString(error).toStdString()), m_error(error), m_item(item)
        {
        }
        ImportError error() const { return m_error; }
        const QString &item() const { return m_item; }

    private:
        ImportError m_error;
        QString m_item;
    };
    using DraggedFilePointer = std::shared_ptr<const SVDraggedFile>;
    using FileRefResult = std::pair<QUrl, std::shared_ptr<SVMediaFileRef>>;
    using VisualObjects = std::vector<std::shared_ptr<SVVisualObject>>;

    // Each throws ImportException(documentIsClosing) at once while the document closes; otherwise failures
    // reject the promise. The objects made belong to no document: the caller inserts them.
    SVPromise<SVDraggedFile::Local> urlPromise(const DraggedFilePointer &item);
    // The item's file imported into the package; fileNotFound when the import gives no reference.
    SVPromise<FileRefResult> fileRefPromise(const DraggedFilePointer &item);
    // Also throws invalidState without an authoring slideshow controller.
    SVPromise<std::shared_ptr<SVDocument>> snippetDocumentPromise(const QUrl &url);
    // unsupportedType when the file gives no layer.
    SVPromise<std::shared_ptr<SVVisualObject>> visualObjectPromise(const DraggedFilePointer &item);
    // In the order of the items, one after the other; reading, copying and analysing a file run off the
    // main thread. One failing item rejects the batch, and the files the batch copied into the package are
    // removed again. The progress is held weakly and tested for cancellation before each item; a total set
    // by the caller counts one unit per item.
    SVPromise<VisualObjects> visualObjectsPromise(const std::vector<DraggedFilePointer> &items,
                                                  const std::shared_ptr<SVImportProgress> &progress = nullptr);
    // The same, except that an item that gives no layer is left out and its file name added to `refused`.
    SVPromise<VisualObjects> visualObjectsPromise(const std::vector<DraggedFilePointer> &items,
                                                  const std::shared_ptr<SVImportProgress> &progress,
                                                  const std::shared_ptr<QStringList> &refused);
    // Called off the main thread before each file of an import is copied and analysed there (tests hold
    // the work with it). Set before the import starts.
    std::function<void(const QUrl &url)> willImportFileInBackground;
    // A layer for an image, PDF, movie or RTF file: none for any other file, which is then not copied.
    std::shared_ptr<SVVisualObject> visualObject(const QUrl &url);

    // Lets the window take files dropped from the file manager and the document answer showInfo. Called
    // once the window exists.
    void installMediaFileHandlers();
    // Local files and folders only, while the document is open.
    bool canAcceptFileDrop(const QMimeData &data) const;
    void performFileDrop(const QMimeData &data);
    // The files as layers at the playhead, folders by the files in them that give layers, in name order;
    // one undo step "Insert". A window shows the progress with a cancel button. Settles with the inserted
    // objects, or the import's error, which showImportFailure also gets.
    SVPromise<std::vector<std::shared_ptr<SVModelObject>>> importFiles(const QList<QUrl> &urls);
    // Shows why an import failed. Unset: a message box (left open, not waited for).
    std::function<void(const QString &message)> showImportFailure;

    // Posted with userInfo "object" holding a file URL: every open document shows the file's information.
    static const QString showInfoNotification;
    static void postShowInfo(const QUrl &url);
    void showInfo(const std::shared_ptr<SVMediaObject> &object, QWidget *attachedToView = nullptr);
    void showInfo(const std::shared_ptr<SVMediaObject> &object, const QUrl &url,
                  const platform::PlistDictionary &metadata, QWidget *attachedToView);
    void showInfo(const platform::Notification &notification);
    // The information window shown last; none when it has closed.
    QWidget *infoWindow() const;
    void showQuicklookPanel();
    // The original file, or the package copy when the original is gone or Option (Alt) is held down.
    void revealMediaFile(const std::shared_ptr<SVMediaObject> &object);
    void revealMediaFile(const std::shared_ptr<SVMediaObject> &object, bool optionKeyDown);
    void revealMediaFile(const std::optional<QUrl> &url);
    // Lets the user pick a file of the object's kind and puts it in place; the completion is not called when
    // nothing happens (no object, no controller, cancelled).
    void replaceMediaFile(const std::shared_ptr<SVMediaObject> &object,
                          std::function<void(std::exception_ptr)> completionHandler = {});
    struct MediaFileChoice {
        std::optional<QUrl> startFolder;
        QString allowedType;
        QString message;
        QString buttonTitle;
    };
    // Seams of the file dialog, the file manager and the error alert. Unset: the platform's.
    std::function<std::optional<QUrl>(const MediaFileChoice &choice)> chooseMediaFile;
    std::function<void(const QUrl &folder)> openInFileManager;
    std::function<void(std::exception_ptr error)> presentError;
    // (end of media files)

    // ---- Playback modes (SVMacAuthoringDocumentPlayback.cpp) ----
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
    // From an accepted start until the engine first reports, or the start times out.
    bool isStartingPlayback() const { return m_isStartingPlayback; }
    // True when a preview or full-screen start would be accepted now.
    bool canStartPlayback() const;
    // Preview or full-screen playback of this document runs (its playback stage is registered).
    bool isPlaybackRunning() const;
    bool isPlaybackPaused() const { return m_isPlaybackPaused; }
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
    platform::Publisher<SVEngineState> &playbackStatePublisher() { return m_playbackState; }
    // Where the storyboard's playhead stands while playing: slide index and played fraction.
    platform::Publisher<int, double> &playbackPositionPublisher() { return m_playbackPosition; }
    // After every advance, so that transport buttons read their state again.
    platform::Publisher<int> &playbackDidAdvancePublisher() { return m_playbackDidAdvance; }
    // The full-screen preflight: done items and total, then (total, total) when it is over.
    platform::Publisher<int, int> &playbackPreflightPublisher() { return m_playbackPreflight; }
    // A start that the engine never answered, or an engine that could not be made: the start ends with
    // this message (also logged); none since the last accepted start.
    const std::optional<QString> &playbackError() const { return m_playbackError; }
    void playbackDidFail(const QString &message);
    // How long a start waits for the engine's first report.
    static std::chrono::milliseconds playbackStartTimeout();
    static void setPlaybackStartTimeout(std::chrono::milliseconds timeout);
    // Engine delegate: the playback stage forwards the engine's callbacks here on the main queue.
    void displayProgress(const std::shared_ptr<SVEngineProtocol> &engine, const SVTime &slideshowTime);
    void didChangeState(const std::shared_ptr<SVEngineProtocol> &engine, SVEngineState state);
    void didAdvance(const std::shared_ptr<SVEngineProtocol> &engine, int slideIndex);
    void didHandleAudioMarker(const std::shared_ptr<SVEngineProtocol> &) {}
    void didHandleNetworkEvent(const std::shared_ptr<SVEngineProtocol> &) {}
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
    struct TextEditingEnd {
        // The edit's last change joins the undo group that is open (a command that follows it is one step).
        bool insideOpenUndoGroup = false;
        // Any widget of the window gives up the keyboard focus, not only a text field.
        bool clearAnyFocus = false;
    };
    // Ends text editing in the document's window before a command: the stages' in-place edits (their text
    // written back) and the text field being edited.
    void endTextEditing(TextEditingEnd how);
    // (end of text editing)

private:
    std::unique_ptr<SVMacDocumentWindowController> m_windowController;
    bool m_closed = false;

    // -- private: closing --
    struct SaveProgressSheet;
    std::shared_ptr<SaveProgressSheet> m_saveProgress;
    void showSaveProgressSheet(const std::shared_ptr<SVProgress> &progress);
    void hideSaveProgressSheet();
    // A save's progress dialog on the document window, shown without taking the keys.
    static QProgressDialog *makeSaveProgressDialog(QWidget *documentWindow);
    // Deletes it at once (a progress dialog that is only hidden shows itself again when its timer fires);
    // when it had the keys after all (the window system hands them to the modal dialog whenever the blocked
    // document window is activated), they go straight back to the document window.
    static void dismissSaveProgressDialog(QWidget *dialog);
    void showMissingMediaAlert();
    // (end of private closing)

    // -- private: routers --
    // Subscriptions the routers leave; they end when the document closes.
    std::vector<platform::Cancellable> m_routerObservers;
    std::vector<QPointer<QObject>> m_routerWatchers;
    // (end of private routers)

    // -- private: menu --
    HVMenuItemHandlers m_menuItemHandlers;
    std::weak_ptr<SVMacAuthoringDocument> weakSelf() const;
    bool validateStandardMenuItem(QAction &item);
    void performStandardAction(const QString &action, QAction &item);
    QPointer<QWidget> m_fontPanel;
    QPointer<QWidget> m_colorPanel;
    // (end of private menu)

    // -- private: navigation --
    // Sets the playhead and brings the selection along, as a selection change.
    void moveAuthoringPlayhead(qint64 index);
    // (end of private navigation)

    // -- private: commands --
    QPointer<QWidget> m_dataModelEditorView;
    QPointer<QWidget> m_undoLogView;
    QPointer<QWidget> m_saveProgressSheet;
    // Text views and fields take the keys and menus of the text they edit.
    static bool isTextView(const QWidget *widget);
    // (end of private commands)

    // -- private: insert --
    QList<QUrl> askForFiles(const FileRequest &request);
    void tellCommandProblem(const QString &message);
    // The one selected layer and its slide; none unless exactly one layer on a slide is selected.
    std::optional<std::pair<std::shared_ptr<class SVVisualObject>, std::shared_ptr<class SVSlideObject>>>
    uniqueSelectedLayer() const;
    enum class LayerFlag { locked, hidden, mirrored, discardable, syncGeometry };
    HVMenuItemHandler::State flagState(LayerFlag flag) const;
    void toggleFlag(LayerFlag flag);
    void moveSelectedLayer(qsizetype (*target)(qsizetype index, qsizetype count), const QString &actionName);
    // (end of private insert)

    // -- private: mask --
    // (end of private mask)

    // -- private: media files --
    // One file on its way to a layer (defined with the media files).
    struct LayerFileWork;
    friend struct SVMediaImportBatch;
    // Main thread, after the file was read: false when it gives no layer. Plans the copy and the analysis.
    bool planLayerFile(LayerFileWork &work) const;
    // Main thread, after the copy and the analysis: the layer, none when the copy failed.
    std::shared_ptr<SVVisualObject> makeLayer(LayerFileWork &work);
    // A map layer with the route and locations of a track file.
    std::shared_ptr<SVVisualObject> makeMapLayer(const LayerFileWork &work) const;
    void loadMetadata(const std::shared_ptr<SVVisualObject> &object, const QUrl &url);
    void logImportFailure(const QString &operation, const std::exception_ptr &error) const;
    void removeImportedCopies(const std::vector<PlannedMediaFileImport> &copies);
    // Inserts imported layers at the slide index as one undo step "Insert", selected, the playhead there.
    std::vector<std::shared_ptr<SVModelObject>> insertImportedLayers(const VisualObjects &layers, qsizetype index);
    bool refusesImports() const;
    platform::NotificationCenter::Token m_showInfoObserver;
    QPointer<QObject> m_infoWindow;
    std::unique_ptr<platform::HVPopover> m_infoPopover;
    int m_infoWindowCascade = 0;
    // (end of private media files)

    // -- private: playback --
    void enterPlaybackMode();
    void beginStartingPlayback();
    void armPlaybackStartTimer();
    void endStartingPlayback();
    void runFullscreenPreflight(QScreen *screen);
    void finishFullscreenPlayback(QScreen *screen);
    void reportPlaybackEvent(const QString &name, const QVariantMap &properties = {});
    bool m_isStartingPlayback = false;
    bool m_isPlaybackPaused = false;
    bool m_hidCursor = false;
    std::optional<QString> m_playbackError;
    std::unique_ptr<QTimer> m_playbackStartTimer;
    std::shared_ptr<int> m_preflightToken;
    platform::Subject<SVEngineState> m_playbackState;
    platform::Subject<int, double> m_playbackPosition;
    platform::Subject<int> m_playbackDidAdvance;
    platform::Subject<int, int> m_playbackPreflight;
    // (end of private playback)

    // -- private: printing --
    std::shared_ptr<class QPrinter> m_printInfo;
    std::shared_ptr<SVMacPrintingViewController> m_printingViewController;
    // (end of private printing)

    // -- private: assistants --
    // (end of private assistants)
};
