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
    void insertVisualFiles(const QStringList &types);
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
    // (end of private menu)

    // -- private: navigation --
    // (end of private navigation)

    // -- private: commands --
    // (end of private commands)

    // -- private: insert --
    // The one road from a chosen file to a layer that belongs to no document yet; none when the file
    // cannot become one.
    std::shared_ptr<class SVVisualObject> layerForInsertedFile(const QUrl &url);
    QList<QUrl> askForFiles(const FileRequest &request);
    void tellCommandProblem(const QString &message);
    // The one selected layer with its slide.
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
    // (end of private media files)

    // -- private: playback --
    // (end of private playback)

    // -- private: printing --
    // (end of private printing)

    // -- private: assistants --
    // (end of private assistants)
};
