#pragma once

#include <Qt>

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class HVModifierKeys;
class QWidget;
class SVAuthoringDocument;
class SVAuthoringSlideshowController;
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
    // enabled handler has it. How one window area asks another for its command ("view.sidebar-options").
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
};
