#pragma once

#include "SVAuthoringDocument.h"

#include "platform/widgets/HVMenuItemHandler.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

// Playback modes
#include "engine/SVEngineState.h"
#include "engine/SVTime.h"
#include "layers/SVMediaObject.h"
#include "platform/foundation/Subject.h"
#include <QTimer>
#include <QVariantMap>
#include <chrono>
#include <optional>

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
// Playback modes
class QScreen;
class SVEngineProtocol;
class SVEnginePublicAPI;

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
    // (end of private printing)

    // -- private: assistants --
    // (end of private assistants)
};
