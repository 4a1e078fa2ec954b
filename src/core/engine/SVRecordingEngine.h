#pragma once

#include "SVPlaybackEngine.h"

// The playback engine used while narration is recorded over the running show. With overrideTiming set,
// slides move on only when a jump is requested (and the next slide's media are loaded), never by their
// durations or on audio markers; with muteAudio set, every audio and video object is created muted so
// that the show's own sound stays out of the recording.
class SVRecordingEngine : public SVPlaybackEngine {
public:
    // The flags are stored before the snapshot, so that they apply to the media objects it creates.
    explicit SVRecordingEngine(bool overrideTiming = false, bool muteAudio = true, double renderScale = 1.0,
                               SVFrameRate framerate = SVFrameRate(60));

    // Render scale 1.0 at 60 frames a second, a preload interval of 6 s; the view (when given) gets the
    // engine as its render delegate.
    static std::shared_ptr<SVRecordingEngine> create(const std::shared_ptr<SVDocument> &document,
                                                     const std::shared_ptr<SVStageViewProtocol> &stageView,
                                                     bool overrideTiming, bool muteAudio,
                                                     const std::shared_ptr<SVEngineDelegate> &delegate);

    // Read every frame and at every audio marker: a change applies at once.
    bool overrideTiming() const { return m_overrideTiming.load(); }
    void setOverrideTiming(bool override) { m_overrideTiming = override; }
    // Applies to media objects created later only.
    bool muteAudio() const { return m_muteAudio; }
    void setMuteAudio(bool mute) { m_muteAudio = mute; }

    std::shared_ptr<SVEngineMediaObject> createEngineVideoObject(const std::shared_ptr<SVVideoObject> &object,
                                                                 const std::shared_ptr<SVSlideObject> &slide,
                                                                 const std::shared_ptr<SVDocument> &document) override;
    std::shared_ptr<SVEngineMediaObject> createEngineAudioObject(const std::shared_ptr<SVAudioObject> &object,
                                                                 const std::shared_ptr<SVSlideObject> &slide,
                                                                 const std::shared_ptr<SVDocument> &document) override;
    bool canAdvance(int slideIndex) override;
    void didFireAudioMarker(SVAudioPlayer &player) override;

private:
    std::shared_ptr<SVEngineMediaObject> muted(std::shared_ptr<SVEngineMediaObject> object) const;

    std::atomic<bool> m_overrideTiming;
    bool m_muteAudio;
};
