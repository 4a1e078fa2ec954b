#pragma once

#include "SVEngine.h"
#include "SVEnginePublicAPI.h"

#include <functional>
#include <memory>
#include <optional>

class SVEngineDelegate;
class SVStageViewProtocol;

// The engine that plays a slideshow in real time in a stage view. It adds play, pause, stop and the jumps.
// Every command only queues a job that the next frame runs on the frame's thread, except stopImmediately(),
// which acts at once under the frame lock. A jump that cannot take place in its frame (a transition is
// running, or another kind of advance is pending) is remembered and issued again at the first frame in
// the slide phase. Jumps skip slides whose chapter the playback variant excludes. A paused engine refuses
// jumps, unless it is set to take them (setJumpsWhilePaused): then a jump takes place at once (once the
// slide's pictures are at hand) and leaves the show paused on that slide, shown as it stands once its
// transition is over.
class SVPlaybackEngine : public SVEngine, public SVEnginePublicAPI {
public:
    // Made with SVEngine::make<…>(document, renderScale, framerate), then set up for a stage view.
    explicit SVPlaybackEngine(double renderScale = 1.0, double framerate = 60.0);

    // The form the application uses: render scale 1.0 at 60 frames a second; the view (when given) gets
    // the engine as its render delegate. Throws the snapshot's error.
    static std::shared_ptr<SVPlaybackEngine> create(const std::shared_ptr<SVDocument> &document,
                                                    const std::shared_ptr<SVStageViewProtocol> &stageView,
                                                    const std::shared_ptr<SVEngineDelegate> &delegate,
                                                    double preloadInterval = 6.0);
    // Stage view, its render delegate, delegate and preload interval, as create() sets them.
    void setUp(const std::shared_ptr<SVStageViewProtocol> &stageView, const std::shared_ptr<SVEngineDelegate> &delegate,
               double preloadInterval);

    // ---- SVEnginePublicAPI ----
    const std::vector<std::shared_ptr<SVEngineSlideObject>> &slideObjects() const override
    {
        return SVEngine::slideObjects();
    }
    SVEngineValues currentValues() const override { return SVEngine::currentValues(); }
    void preload(int slideIndex) override { SVEngine::preload(slideIndex); }
    bool canPlay() const override;
    void play() override;
    // Queues the start of a fresh engine as play() does, but the show stands paused on its first slide, shown
    // as it is once its transition is over; play() or pause() sets it off from there. Refused (in the job, as
    // play()'s) in any other state than initializing.
    void startPaused();
    // Whether a jump is taken while the engine stands paused (off unless set): for a preview that opens
    // paused on its first slide and is stepped through before it plays.
    bool jumpsWhilePaused() const { return m_jumpsWhilePaused; }
    void setJumpsWhilePaused(bool jumps) { m_jumpsWhilePaused = jumps; }
    bool canPause() const override;
    void pause() override;
    bool canStop() const override;
    void stop() override;
    bool canJumpTo(int slideIndex) const override;
    void jumpTo(int slideIndex) override;
    bool canJumpBy(int delta) const override;
    void jumpBy(int delta) override;
    void jumpWithUserEvent() override;
    void jumpWithAudioMarker() override;
    void jumpWithNetworkEvent() override;
    void setMuted(bool muted, Tag tag) override { SVEngine::setMuted(muted, tag); }
    // A played show starts at once: pictures that are not at hand show their thumbnails until they load.
    bool startsFromStandIns() const override { return true; }

    // Stopping at once, on the caller's thread, for when no further frame may come. A stopped engine
    // stays stopped.
    void stopImmediately();

    // ---- Queued jumps (frame thread) ----
    const std::optional<int> &queuedJumpToIndex() const { return m_queuedJumpToIndex; }
    void setQueuedJumpToIndex(const std::optional<int> &index) { m_queuedJumpToIndex = index; }
    int queuedJumpByDelta() const { return m_queuedJumpByDelta; }
    void setQueuedJumpByDelta(int delta) { m_queuedJumpByDelta = delta; }
    virtual void executeQueuedJumpToIndex();
    virtual void executeQueuedJumpByDelta();
    // The index, or the first one reached in steps of the delta whose chapter the variant does not
    // exclude; the search ends at the closing slide going forward and, going back past slide 0, carries
    // on forward from slide 0.
    virtual int adjustJumpIndex(int index, const std::optional<QString> &variant, int delta) const;
    // Whether a jump may take place in this frame.
    virtual bool canJumpImmediately() const;
    // Asked every time a jump job runs; true lets the jump take place during a transition. Frame thread.
    void setAllowJumpImmediately(std::function<bool()> allow);
    const std::function<bool()> &allowJumpImmediately() const { return m_allowJumpImmediately; }

    // ---- Hooks ----
    void provideProcessingTime(const SVTime &systemTime) override;
    // The show starts on its first slide only once the stage view has learnt how late its frames reach the
    // screen (a view just shown has not), for at most stageLearningLimit: its sound is aligned with that
    // delay from the first frame, and an estimate that settled meanwhile would have the sound skip.
    //
    // A show set off with play() whose sounds begin as it starts (or soon after) starts showStartLead later,
    // its sounds handed on to be heard from their first sample with the frames of their moments: what a
    // player mixes is heard a sound device's queue later, and a sound started with the show's first frame
    // would leave that much of its beginning out.
    bool canAdvance(int slideIndex) override;
    static constexpr double stageLearningLimit = 0.5;
    static constexpr double showStartLead = 0.15;
    void didFireAudioMarker(SVAudioPlayer &player) override;
    void createEngineMediaObjects(SVEngineSlideObject &engineSlide, const std::shared_ptr<SVSlideObject> &slide,
                                  const std::shared_ptr<SVDocument> &document) override;
    void cleanupAfterStopping() override;

protected:
    // Grace times after a jump within which an audio marker does not advance the show.
    static constexpr double userJumpMarkerGrace = 0.25;
    static constexpr double markerGrace = 0.05;

    void playJob();
    void startPausedJob();
    void pauseJob();
    void unpause();
    void stopStep();
    bool canJumpIn(SVEngineState state) const;
    void jumpToJob(int slideIndex);
    void jumpByJob(int delta);
    void performJump(int slideIndex);
    void userEventJob();
    void networkEventJob();
    // With the system time at which the marker was due, when it is known.
    void audioMarkerJob(std::optional<SVTime> dueTime = std::nullopt);
    // Queues a job on this engine as its own class.
    void addOwnJob(void (SVPlaybackEngine::*job)());
    // Hands on the sounds that begin as the show starts from the slide at `start`; answers whether any did.
    bool cueShowStart(int slideIndex, const SVTime &start);

private:
    std::optional<int> m_queuedJumpToIndex;
    int m_queuedJumpByDelta = 0;
    std::function<bool()> m_allowJumpImmediately = [] { return false; };
    bool m_jumpsWhilePaused = false;
    // The system time of the first frame that waited for the stage view to learn its delay.
    std::optional<SVTime> m_stageLearningSince;
    // When the show starts, once its sounds have been handed on for it.
    std::optional<SVTime> m_showStart;
};
