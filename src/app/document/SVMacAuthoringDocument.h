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
    class PrintError : public std::exception {
    public:
        enum class Code { notAvailable };
        explicit PrintError(Code code) : m_code(code) {}
        Code code() const { return m_code; }
        const char *what() const noexcept override;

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

private:
    std::unique_ptr<SVMacDocumentWindowController> m_windowController;
    bool m_closed = false;

    // -- private: closing --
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
    std::shared_ptr<class QPrinter> m_printInfo;
    std::shared_ptr<SVMacPrintingViewController> m_printingViewController;
    // (end of private printing)

    // -- private: assistants --
    // (end of private assistants)
};
