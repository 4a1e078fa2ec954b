#pragma once

#include "SVAuthoringDocument.h"

#include "platform/widgets/HVMenuItemHandler.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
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
    // The user closes the window: asks about unsaved changes; true when the document may close.
    // (SVMacAuthoringDocumentClosing.cpp)
    virtual bool windowShouldClose();
    // Closes the document and its window: the controllers let go, the window goes, closeHandler runs.
    virtual void close();
    bool isClosed() const { return m_closed; }
    // Called once the document has closed (the document controller forgets it).
    std::function<void(SVMacAuthoringDocument &)> closeHandler;
    // (end of closing)

    // ---- Routers: toolbar and bottom bar (SVMacAuthoringDocumentRouters.cpp) ----
    void makeRouters() override;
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
    // (end of insert commands)

    // ---- Mask, animation, zoom, transition and match commands (SVMacAuthoringDocumentMask.cpp) ----
    HVMenuItemHandlers menuItemHandlers_Slideshow_Mask();
    HVMenuItemHandlers menuItemHandlers_Slideshow_Animation();
    HVMenuItemHandlers menuItemHandlers_Slideshow_Zoom();
    HVMenuItemHandlers menuItemHandlers_Slideshow_Transition();
    HVMenuItemHandlers menuItemHandlers_Slideshow_Match();
    // (end of mask commands)

    // ---- Media import and media files (SVMacAuthoringDocumentMediaFiles.cpp) ----
    // (end of media files)

    // ---- Playback modes (SVMacAuthoringDocumentPlayback.cpp) ----
    // (end of playback)

    // ---- Printing (SVMacAuthoringDocumentPrinting.cpp) ----
    // (end of printing)

    // ---- Missing media and sheets (SVMacAuthoringDocumentAssistants.cpp) ----
    // (end of assistants)

private:
    std::unique_ptr<SVMacDocumentWindowController> m_windowController;
    bool m_closed = false;

    // -- private: closing --
    // (end of private closing)

    // -- private: routers --
    // (end of private routers)

    // -- private: menu --
    HVMenuItemHandlers m_menuItemHandlers;
    std::weak_ptr<SVMacAuthoringDocument> weakSelf() const;
    // The selected layers, in selection order; empty without an authoring controller.
    std::vector<std::shared_ptr<class SVVisualObject>> selectedVisualObjects() const;
    // The one selected layer and its slide; none unless exactly one layer on a slide is selected.
    std::optional<std::pair<std::shared_ptr<class SVVisualObject>, std::shared_ptr<class SVSlideObject>>>
    uniqueSelectedVisualObject() const;
    bool validateStandardMenuItem(QAction &item);
    void performStandardAction(const QString &action, QAction &item);
    QPointer<QWidget> m_fontPanel;
    QPointer<QWidget> m_colorPanel;
    // (end of private menu)

    // -- private: navigation --
    // Sets the playhead, brings the selection along and names the step "Selection".
    void moveAuthoringPlayhead(qint64 index, bool discardable);
    // (end of private navigation)

    // -- private: commands --
    QPointer<QWidget> m_dataModelEditorView;
    QPointer<QWidget> m_undoLogView;
    QPointer<QWidget> m_saveProgressSheet;
    // Text views and fields take the keys and menus of the text they edit.
    static bool isTextView(const QWidget *widget);
    // (end of private commands)

    // -- private: insert --
    // (end of private insert)

    // -- private: mask --
    // (end of private mask)

    // -- private: media files --
    // (end of private media files)

    // -- private: playback --
    // (end of private playback)

    // -- private: printing --
    // (end of private printing)

    // -- private: assistants --
    // (end of private assistants)
};
