#pragma once

#include "pane/SVPaneContext.h"

#include "engine/SVEngineState.h"
#include "engine/SVTime.h"
#include "layers/SVMediaObject.h"
#include "platform/foundation/Subject.h"

#include <QString>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QScreen;
class QTimer;
class QWidget;
class SVEngineProtocol;
class SVEnginePublicAPI;
class SVMacAuthoringDocument;
class SVMacPlaybackStageViewController;
class SVMacRecordNarrationController;
class SVMacScrubbingStageViewController;
class SVMacTeleprompterViewController;

// Who hears a window's playback besides its own panes (the remote control): the window controller sets it
// when it makes the playback. Unset members are skipped.
struct SVPlaybackListener {
    // A full-screen show of the document begins.
    std::function<void(const std::shared_ptr<SVMacAuthoringDocument> &document)> willPlayFullscreen;
    // The running engine's reports, as the playback hears them.
    std::function<void(const std::shared_ptr<SVEngineProtocol> &engine, const SVTime &slideshowTime)> displayProgress;
    std::function<void(const std::shared_ptr<SVEngineProtocol> &engine, SVEngineState state)> didChangeState;
    std::function<void(const std::shared_ptr<SVEngineProtocol> &engine, int slideIndex)> didAdvance;
};

// What the playback asks of the other panes of its window: the window controller sets it when it makes the
// playback. Unset members answer none.
struct SVPlaybackWindowPanes {
    // Whether the window's storyboard serves the document: a full-screen show starts only then.
    std::function<bool()> storyboardServes;
};

// The playback modes of one document window: the preview in the window's stage pane, full screen after
// the preflight, the scrubbing stage; the transport while a show plays, the engine's reports as
// publishers, and the muting of the audio kinds. Made with the window's pane context; once the document is
// gone every question answers no and every command does nothing.
class SVDocumentPlayback : public std::enable_shared_from_this<SVDocumentPlayback> {
public:
    explicit SVDocumentPlayback(SVPaneContext context);
    ~SVDocumentPlayback();
    // The playback of the document's window; none without a document or a window.
    static std::shared_ptr<SVDocumentPlayback> of(const std::shared_ptr<SVMacAuthoringDocument> &document);

    // Preview in the window's stage pane; nothing at the end position, without a stage pane or while
    // playback runs. With true, narration is recorded while it plays.
    void preparePreviewPlayback(bool forRecordingNarration = false);
    // Full screen on the screen, after the preflight; nothing while any full-screen playback runs.
    void prepareFullscreenPlayback(QScreen *screen);
    // Full screen on the playback assistant's screen, from the slide.
    void startFullscreenPlayback(int fromIndex = 0);
    // What the menus and keys start: the starter put in its place when there is one (tests put their own
    // there), else preparePreviewPlayback or startFullscreenPlayback.
    std::function<void(bool forRecordingNarration)> previewStarter;
    std::function<void(qint64 fromIndex)> fullscreenStarter;
    void requestPreviewPlayback(bool forRecordingNarration);
    void requestFullscreenPlayback(qint64 fromIndex);
    // The scrubbing stage over the stage pane (it ends when its document is set to none).
    void prepareScrubbingPlayback();
    // Into and out of playback mode.
    void prepareForPlayback();
    void cleanupAfterPlayback();
    // Calls off a full-screen start still in its preflight; it carries on to no end.
    void cancelFullscreenPreflight();
    // From an accepted start until the engine first reports, or the start times out.
    bool isStartingPlayback() const { return m_isStartingPlayback; }
    // True when a preview or full-screen start would be accepted now.
    bool canStartPlayback() const;
    // Preview or full-screen playback of this document runs (its window has a playback stage).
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
    SVPlaybackListener listener;
    SVPlaybackWindowPanes windowPanes;

    // ---- The playback's panes ----
    // Made by the playback and the narration recorder and kept for as long as they show: a pane that has let
    // go of the document is set to none, and the document's closing lets go of them all (releasePanes). The
    // window controller hands them out with its own panes.
    const std::shared_ptr<SVMacPlaybackStageViewController> &playbackStageViewController() const
    {
        return m_playbackStagePane;
    }
    const std::shared_ptr<SVMacScrubbingStageViewController> &scrubbingStageViewController() const
    {
        return m_scrubbingStagePane;
    }
    const std::shared_ptr<SVMacRecordNarrationController> &recordNarrationController() const
    {
        return m_recordNarrationPane;
    }
    void setRecordNarrationController(std::shared_ptr<SVMacRecordNarrationController> pane)
    {
        m_recordNarrationPane = std::move(pane);
    }
    const std::shared_ptr<SVMacTeleprompterViewController> &teleprompterViewController() const
    {
        return m_teleprompterPane;
    }
    void setTeleprompterViewController(std::shared_ptr<SVMacTeleprompterViewController> pane)
    {
        m_teleprompterPane = std::move(pane);
    }
    void releasePanes();

private:
    std::shared_ptr<SVMacAuthoringDocument> document() const;
    // The pane of the window that shows the stage, while the stage container serves the document.
    QWidget *stagePane() const;
    // Ends text editing in the window; no widget keeps the focus while the show plays.
    void resignFirstResponders() const;
    // The window's playback stage while a show plays.
    std::shared_ptr<SVMacPlaybackStageViewController> playbackStage() const;
    void enterPlaybackMode();
    void beginStartingPlayback();
    void armPlaybackStartTimer();
    void endStartingPlayback();
    void runFullscreenPreflight(QScreen *screen);
    void finishFullscreenPlayback(QScreen *screen);
    void reportPlaybackEvent(const QString &name, const QVariantMap &properties = {});

    SVPaneContext m_context;
    bool m_isStartingPlayback = false;
    bool m_isPlaybackPaused = false;
    std::optional<QString> m_playbackError;
    std::unique_ptr<QTimer> m_playbackStartTimer;
    std::shared_ptr<int> m_preflightToken;
    platform::Subject<SVEngineState> m_playbackState;
    platform::Subject<int, double> m_playbackPosition;
    platform::Subject<int> m_playbackDidAdvance;
    platform::Subject<int, int> m_playbackPreflight;
    std::shared_ptr<SVMacPlaybackStageViewController> m_playbackStagePane;
    std::shared_ptr<SVMacScrubbingStageViewController> m_scrubbingStagePane;
    std::shared_ptr<SVMacRecordNarrationController> m_recordNarrationPane;
    std::shared_ptr<SVMacTeleprompterViewController> m_teleprompterPane;
};
