#pragma once

#include <Qt>

#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class HVModifierKeys;
class QRect;
class QWidget;
class SVAuthoringDocument;
class SVAuthoringSlideshowController;
class SVDocumentPlayback;
class SVDocumentTransport;
class SVMacAuthoringStageContainerViewController;
class SVMediaFileCommands;
class SVMediaImporter;
class SVSlideObjectsController;
class SVSlideshowAnimationController;
class SVSlideshowAudioCommands;
class SVSlideshowChapterCommands;
class SVSlideshowCloneCommands;
class SVSlideshowController;
class SVSlideshowEditingCommands;
class SVSlideshowInsertionCommands;
class SVSlideshowMediaCommands;
class SVSlideshowMusicSnippetCommands;
class SVSlideshowSelectionCommands;
class SVSlideshowSelectionController;
class SVSlideshowSmartGroupCommands;
class SVSlideshowTextFormattingCommands;
class SVVisualObjectsController;
struct SVStageTextEditingEnd;
namespace platform {
class UndoManager;
}

// What a pane of a document window works with, in place of the whole document: the document (held
// weakly), its undo manager, the authoring controller with its selections, and the window's modifier
// keys. The window controller makes one per window and hands it to every pane it makes. Every accessor
// answers none once the document is gone.
struct SVPaneContext {
    std::weak_ptr<SVAuthoringDocument> document;
    // The document window; none before it exists and after it closed.
    QPointer<QWidget> window;
    // The application's modifier keys (HVModifierKeys::shared()) unless a test puts its own here.
    HVModifierKeys *modifierKeys = nullptr;
    // Runs the window's menu item handler for the identifier, as choosing the item would; false when no
    // enabled handler has it. How one window area asks another for its command ("slideshow.insert.blank-slide").
    std::function<bool(const QString &identifier)> perform;

    // The authoring controller's command groups, each on its own, so that a pane includes only the header of
    // the group it uses; the controller as the plain slideshow controller (playhead, slides, selection
    // controllers); and its animation controller. None without the authoring controller.
    std::shared_ptr<SVSlideshowController> slideshowController() const;
    std::shared_ptr<SVSlideshowAnimationController> animationController() const;
    std::shared_ptr<SVSlideshowEditingCommands> editingCommands() const;
    std::shared_ptr<SVSlideshowInsertionCommands> insertionCommands() const;
    std::shared_ptr<SVSlideshowAudioCommands> audioCommands() const;
    std::shared_ptr<SVSlideshowMusicSnippetCommands> musicSnippetCommands() const;
    std::shared_ptr<SVSlideshowSelectionCommands> selectionCommands() const;
    std::shared_ptr<SVSlideshowChapterCommands> chapterCommands() const;
    std::shared_ptr<SVSlideshowSmartGroupCommands> smartGroupCommands() const;
    std::shared_ptr<SVSlideshowCloneCommands> cloneCommands() const;
    std::shared_ptr<SVSlideshowMediaCommands> mediaCommands() const;
    std::shared_ptr<SVSlideshowTextFormattingCommands> textFormattingCommands() const;

    std::shared_ptr<SVAuthoringDocument> lockedDocument() const { return document.lock(); }
    platform::UndoManager *undoManager() const;
    std::shared_ptr<platform::UndoManager> sharedUndoManager() const;
    std::shared_ptr<SVAuthoringSlideshowController> authoringController() const;
    std::shared_ptr<SVSlideshowSelectionController> selectionController() const;
    std::shared_ptr<SVSlideObjectsController> slideSelection() const;
    std::shared_ptr<SVVisualObjectsController> layerSelection() const;
    Qt::KeyboardModifiers modifiers() const;

    // ---- What the window lends the areas of its window ----
    // Set by the window controller when it makes the context, so that one area reaches what another area
    // of the same window serves without knowing the window; unset in a context without a window. Each
    // answers none (or does nothing) once the window or the document is gone.
    // The window's playback modes with their panes, and its slide navigation.
    std::function<std::shared_ptr<SVDocumentPlayback>()> playback;
    std::function<std::shared_ptr<SVDocumentTransport>()> transport;
    // The window's stage area (whether it serves the document or not).
    std::function<std::shared_ptr<SVMacAuthoringStageContainerViewController>()> stageContainer;
    // The window's sidebar expanded on its options tab, whichever tab it showed (the menu item "view.sidebar-options"
    // picks the tab only, and collapses the sidebar when the tab is already shown).
    std::function<void()> showOptionsSidebar;
    // The sidebar page the toolbar shows (0 images, 1 videos, 2 audio, 3 snippets, 4 options, in the order of
    // its buttons; none when no page is selected), and a switch to another page.
    std::function<std::optional<int>()> selectedSidebarTab;
    std::function<void(int tab)> setSelectedSidebarTab;
    // The window's media file commands (information, quick look, reveal, replace).
    std::function<std::shared_ptr<SVMediaFileCommands>()> mediaFileCommands;
    // The window's importer of files and dragged items as layers, and the message that tells the user why an
    // import failed (none for a cancelled one).
    std::function<std::shared_ptr<SVMediaImporter>()> mediaImporter;
    std::function<void(std::exception_ptr error)> reportImportFailure;
    // Tells the user why a command could not do its work, the way the window tells it; false when the window
    // has no way of its own (the command then shows the message over the window itself).
    std::function<bool(const QString &message)> reportCommandProblem;
    // Text editing in the window's stages and fields ends before a command.
    std::function<void(const SVStageTextEditingEnd &how)> endTextEditing;
    // The bottom bar's master volume.
    std::function<void(double volume)> setMasterVolume;
    // Where a popover over the storyboard's playhead points: the viewport that shows the playhead, and the
    // playhead's handle in it; no viewport without a storyboard.
    std::function<QWidget *(QRect &handle)> playheadAnchor;
    // The storyboard's drop mark along audio track 0, 1 or 2 from the first slide on, as a drop there shows
    // it (the tutorial points at the tracks so); none takes the marks away.
    std::function<void(std::optional<int> track)> markAudioTrack;
};
