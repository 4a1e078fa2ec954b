#pragma once

#include "SVPlaybackSleepInhibitor.h"
#include "pane/SVMacDocumentViewController.h"

#include "engine/SVEngineDelegate.h"
#include "engine/SVEngineState.h"
#include "engine/SVTime.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Subject.h"

#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>

class QKeyEvent;
class QWidget;
class SVDocument;
class SVDocumentPlayback;
class SVEnginePublicAPI;
class SVMetalStageView;
class SVPlaybackEngine;
class SVStageViewProtocol;

// The stage of preview and full-screen playback. Given a document it purges and disables the
// texture tile cache, builds the engine on its stage view (a recording engine when it records narration
// and the window has a narration recorder) and starts it at `startIndex`. Every engine callback comes to
// the window's playback that made it, on the main queue, while the stage has its document. Given none it
// stops the engine, lets it go and re-enables the cache. From the first running state the engine reports
// until `stopped` (or until the stage lets its document go) it holds off the screen saver and system sleep.
class SVMacPlaybackStageViewController : public SVMacDocumentViewController {
public:
    static constexpr double preloadInterval = 6.0;
    static const QString sleepActivityReason;
    // Posted by the storyboard's items during playback with the slide's index under jumpToSlideIndexKey of
    // the user info; the playing stage jumps there when its engine can.
    static inline const QString jumpToSlideNotification = QStringLiteral("jumpToSlide");
    static inline const QString jumpToSlideIndexKey = QStringLiteral("index");

    // Makes the engine on the stage view with the delegate; none installed makes the program's engines.
    // Engines made by another factory run without the frame lock of synchronizedWithEngine().
    using EngineFactory = std::function<std::shared_ptr<SVPlaybackEngine>(
        const std::shared_ptr<SVDocument> &document, const std::shared_ptr<SVStageViewProtocol> &stageView,
        const std::shared_ptr<SVEngineDelegate> &delegate)>;
    static void setEngineFactory(EngineFactory factory);

    explicit SVMacPlaybackStageViewController(std::weak_ptr<SVDocumentPlayback> playback = {});
    ~SVMacPlaybackStageViewController() override;

    // The engine while playback runs; none before it started and after it ended.
    std::shared_ptr<SVEnginePublicAPI> engine() const;
    std::shared_ptr<SVPlaybackEngine> playbackEngine() const { return m_engine; }

    int startIndex() const { return m_startIndex; }
    void setStartIndex(int index) { m_startIndex = index; }
    bool forRecordingNarration() const { return m_forRecordingNarration; }
    void setForRecordingNarration(bool recording) { m_forRecordingNarration = recording; }
    bool isFullscreenPlayback() const { return m_isFullscreenPlayback; }
    void setIsFullscreenPlayback(bool fullscreen) { m_isFullscreenPlayback = fullscreen; }

    // Seconds: the checkpoint time of the engine's last slide object; 0 without engine or slides.
    double duration() const;
    // Jumps to the last slide whose checkpoint is at or before the time; nothing without an engine.
    void jumpToSlide(double seconds);
    // Jumps when the engine says it can.
    void jumpToSlide(int index);

    // The engine is paused; false without one.
    bool isPaused() const;
    // False without an engine and while paused; at the ends of a looping show the jump wraps round.
    bool canJumpToPrevSlide() const;
    bool canJumpToSuccSlide() const;
    bool canPause() const;
    bool canStop() const;
    void jumpToPrevSlide();
    void jumpToSuccSlide();
    // Pauses a running engine and resumes a paused one.
    void pause();
    void stop();

    // Every state the engine reports, on the main queue.
    platform::Publisher<SVEngineState> &playbackStatePublisher() { return m_state; }
    // The slide index after every advance, on the main queue.
    platform::Publisher<int> &playbackSlideIndexPublisher() { return m_slideIndex; }
    // Every slideshow time the engine reports, on the main queue.
    platform::Publisher<SVTime> &playbackProgressPublisher() { return m_progress; }
    // Once for every audio marker the engine handled, on the main queue.
    platform::Publisher<> &playbackAudioMarkerPublisher() { return m_audioMarker; }

    // Puts the stage over the pane (the window's stage pane for preview) and installs the key monitor.
    void installStageView(QWidget *pane);
    // From now until cleanup every key press of the application, in whichever window, goes through
    // onKeyDown() first and then on as usual.
    void installKeyMonitor();
    bool hasKeyMonitor() const { return bool(m_keyMonitor); }
    // The playback keys (SVPlaybackKeys): pause or resume, stop, previous and next slide, master volume;
    // Page Down first leaves a looping chapter. Nothing once the document is gone or closing.
    void onKeyDown(const QKeyEvent &event);

    // Runs the work while holding the running engine's frame lock; without an engine, unlocked.
    virtual void synchronizedWithEngine(const std::function<void()> &work);

    std::shared_ptr<SVMetalStageView> stageView() const { return m_stageView; }

protected:
    QWidget *loadView() override;
    void prepare() override;
    void cleanup() override;

private:
    class EngineForwarder;
    class KeyMonitor;
    void releaseStageView();
    bool leaveLoopingChapter();
    void failLater(const QString &message);
    void holdOffSleep(SVEngineState state);
    void endSleepActivity();

    std::weak_ptr<SVDocumentPlayback> m_playback;
    int m_startIndex = 0;
    bool m_forRecordingNarration = false;
    bool m_isFullscreenPlayback = false;
    std::unique_ptr<KeyMonitor> m_keyMonitor;
    std::shared_ptr<SVMetalStageView> m_stageView;
    std::shared_ptr<SVPlaybackEngine> m_engine;
    std::function<void(const std::function<void()> &)> m_withEngineLock;
    std::shared_ptr<EngineForwarder> m_forwarder;
    // Taken at most once per playback; released on `stopped` or at cleanup, whichever comes first.
    enum class SleepActivity { notBegun, held, ended };
    SleepActivity m_sleepActivityState = SleepActivity::notBegun;
    std::unique_ptr<SVPlaybackSleepInhibitor::Hold> m_sleepActivity;
    // Ctrl held down now, for the engine's display-link thread: a jump then cuts the transition short.
    std::shared_ptr<std::atomic<bool>> m_commandDown = std::make_shared<std::atomic<bool>>(false);
    platform::Cancellable m_modifierWatch;
    platform::Subject<SVEngineState> m_state;
    platform::Subject<int> m_slideIndex;
    platform::NotificationCenter::Token m_jumpObserver;
    platform::Subject<SVTime> m_progress;
    platform::Subject<> m_audioMarker;
};
