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
    // (end of routers)

    // ---- Menu command table (SVMacAuthoringDocumentMenu.cpp) ----
    // Installed once while the window loads, before undo is recorded.
    virtual void installMenuItemHandlers();
    const HVMenuItemHandlers &menuItemHandlers() const { return m_menuItemHandlers; }
    HVMenuItemHandlers menuItemHandlers_Playback();
    HVMenuItemHandlers menuItemHandlers_Share();
    HVMenuItemHandlers menuItemHandlers_Window();
    HVMenuItemHandlers menuItemHandlers_Debug();
    // (end of menu)

    // ---- Slide and chapter navigation (SVMacAuthoringDocumentNavigation.cpp) ----
    bool canJumpToPrevSlide() const;
    void jumpToPrevSlide();
    bool canJumpToSuccSlide() const;
    void jumpToSuccSlide();
    // Selects the layer that many places above (positive) or below the selected one on the slide.
    void selectLayer(int offset);
    // (end of navigation)

    // ---- Keyboard, selection and window commands (SVMacAuthoringDocumentCommands.cpp) ----
    void toggleIsPlaceholder();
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
    struct SaveProgressSheet;
    std::shared_ptr<SaveProgressSheet> m_saveProgress;
    void showSaveProgressSheet(const std::shared_ptr<SVProgress> &progress);
    void hideSaveProgressSheet();
    void showMissingMediaAlert();
    // (end of private closing)

    // -- private: routers --
    // (end of private routers)

    // -- private: menu --
    HVMenuItemHandlers m_menuItemHandlers;
    // (end of private menu)

    // -- private: navigation --
    // (end of private navigation)

    // -- private: commands --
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
