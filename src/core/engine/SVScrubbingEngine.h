#pragma once

#include "SVEngine.h"
#include "platform/foundation/Subject.h"

#include <memory>
#include <optional>

class SVEngineDelegate;
class SVStageViewProtocol;

// Shows the slideshow at whatever time the playhead points at on the editing stage. There is no clock:
// the owner writes the wanted slideshow time into currentSystemTime and has the stage view draw, and every
// frame takes it as the slideshow time. The engine always reads paused and never plays, waits, stops or
// loops; it builds only the visual layers (no audio: scrubbing is silent), loads the media of the slide
// under the time and its two neighbours on demand, unloads the rest, and switches to the slide under the
// time once its media are loaded.
class SVScrubbingEngine : public SVEngine {
public:
    explicit SVScrubbingEngine(double renderScale = 1.0, SVFrameRate framerate = SVFrameRate(60));

    // Render scale 1.0, 60 frames a second, no preloading; the view (when given) gets the engine as its
    // render delegate. Throws the snapshot's error.
    static std::shared_ptr<SVScrubbingEngine> create(const std::shared_ptr<SVDocument> &document,
                                                     const std::shared_ptr<SVStageViewProtocol> &stageView,
                                                     const std::shared_ptr<SVEngineDelegate> &delegate);

    bool supportsLoopAround() const override { return false; }
    SVEngineState state() const override { return SVEngineState::paused; }
    // Discarded: the engine is always paused.
    void setState(SVEngineState state) override { (void)state; }

    void createEngineMediaObjects(SVEngineSlideObject &engineSlide, const std::shared_ptr<SVSlideObject> &slide,
                                  const std::shared_ptr<SVDocument> &document) override;
    void provideProcessingTime(const SVTime &systemTime) override;
    SVTime slideshowTime(const SVTime &systemTime) const override { return systemTime; }
    // The closing slide at once; any other once every media object it requires is loaded.
    bool canAdvance(int slideIndex) override;
    // Only to another slide than the current one.
    void advance(int slideIndex) override;
    void didFireAudioMarker(SVAudioPlayer &player) override { (void)player; }
    void loadMediaObjects(const SVTime &slideshowTime) override;
    bool canStop() const override { return false; }
    void stop() override {}
    void cleanupAfterStopping() override;

    // The slide under a time: the last one whose checkpoint is not after it; 0 before the first.
    int slideIndex(const SVTime &time) const;
    // Whether the object belongs in the window of three slides around the slide under the time: its slides
    // (at least its first one) touch under - 1 … under + 1. A layer that spans several slides stays while
    // any of them is in the window.
    static bool isInWindow(const SVEngineMediaObject &object, int under);
    // Seconds into the file of the current slide's first video layer at the current time; none without one.
    std::optional<double> currentVideoTime() const;

    // Sent from the rendering thread at the end of every processed frame; subscriptions may begin and
    // end on any thread.
    platform::LockedSubject<> &objectWillChange() { return m_objectWillChange; }

private:
    platform::LockedSubject<> m_objectWillChange;
};
