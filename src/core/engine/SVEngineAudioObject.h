#pragma once

#include "SVEngineMediaObject.h"
#include "SVEngineSound.h"
#include "audio/SVAudioPlayerDelegate.h"
#include "slideshow/SVAudioObject.h"

#include <QUrl>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class SVAudioMixer;
class SVAudioPlayer;

// The engine's copy of one audio item (music, sound effect or narration): one audio player, loaded ahead
// like every media object, started when the item comes in, its volume set every frame from the item's
// volume, envelope, fades, the engine's ducking and the master volume. It places the player in the file
// from slideshow time when playback starts or a jump lands inside the item, pauses with the show when its
// timing is locked, ducks the others when asked to, and hands the player's events to the engine.
class SVEngineAudioObject : public SVEngineMediaObject, public SVAudioPlayerDelegate {
public:
    // Where in the file an item stands at a slideshow time.
    struct AudioPlaybackInfo {
        // False only for a looping item whose loop has no length.
        bool isValid = false;
        // The time lies from the incoming time to the start of the outgoing phase, both included.
        bool isPlaying = false;
        double localAudioTime = 0.0;
        int completedLoopsCount = 0;
        double completedLoopsTime = 0.0;

        double cumulativeAudioTime() const { return localAudioTime + completedLoopsTime; }
    };
    // Markers come this much before the frame they are due in, for their way from the player through
    // the main queue into a frame on a busy machine (none comes before its sound is mixed, a sound device's
    // queue before it is heard).
    static constexpr std::chrono::milliseconds markerNewsWay{100};
    // A jump that finds an item of locked timing sounding less than this from where it lands (a device's
    // queue, the stage's delay to the screen) keeps it playing on, in step; a longer one seeks.
    static constexpr double inStepJumpLimit = 0.5;
    // A start the frames see coming (the item's slide follows a timed one, or the start lies within the slide
    // on screen) is handed to the player this long ahead, so that its first sample is heard at its moment:
    // what the player mixes is heard a sound device's queue and the stage's delay to the screen later, and a
    // start at the first frame of its moment would leave that much of its beginning out.
    static constexpr double startLead = 0.5;
    // A fade-in no longer than this (a device's queue) is over before the frames could ramp the beginning
    // mixed ahead: such a start sounds at the item's volume from its first sample.
    static constexpr double shortFadeIn = 0.1;

    // The player plays through `mixer` (the shared one when none). Throws what the media object's
    // constructor throws.
    SVEngineAudioObject(const std::shared_ptr<SVAudioObject> &item, const std::shared_ptr<SVSlideObject> &slide,
                        const std::shared_ptr<SVDocument> &document, const std::shared_ptr<SVEngineProtocol> &engine,
                        std::shared_ptr<SVAudioMixer> mixer = nullptr);
    ~SVEngineAudioObject() override;

    // The item's sound, with an out point of 0 replaced by the file's length.
    const SVEngineSound &audioValues() const { return m_audioValues; }
    const SVAudioObject::Options &audioOptions() const { return m_audioOptions; }
    // None once the engine has stopped. Any thread.
    std::shared_ptr<SVAudioPlayer> audioPlayer() const;

    AudioPlaybackInfo audioPlaybackInfo(const SVTime &slideshowTime) const;

    // One frame of an item that lasts as long as its medium (lifetime below 1): the phases of a slide-bound
    // item, and out once slideshow time reaches the medium's end (there is no outgoing fade).
    static void provideNaturalProcessingTime(SVEngineMediaObject &object, const SVTime &systemTime,
                                             const SVTime &slideshowTime);

    // ---- Media object ----
    Phase constrainedPhase() const override;
    void didChangePhase() override;
    void setRequestedJumpType(const std::optional<ContinueType> &type) override;
    double duckingFactor() const override;
    int duckingPriority() const override;
    // Automatic fades follow the transitions; manual ones are the item's own offsets and lengths.
    SVTime incomingOffsetForSlide(int slideIndex) const override;
    SVTime incomingDurationForSlide(int slideIndex) const override;
    SVTime outgoingOffsetForSlide(int slideIndex) const override;
    SVTime outgoingDurationForSlide(int slideIndex) const override;
    void prepareForStartTime(const SVTime &slideshowTime) override;
    // A start within startLead of the show's start is handed on, as cueStart() hands on one that comes.
    bool cueShowStart(const SVTime &checkpoint, const SVTime &origin) override;
    void load() override;
    void didAdvance(int slideIndex, const SVTime &systemTime, const SVTime &slideshowTime) override;
    void provideProcessingTime(const SVTime &systemTime, const SVTime &slideshowTime) override;
    // Asks a playing player to have this frame's position heard at this frame's time.
    void keepInStep(const SVTime &systemTime, const SVTime &slideshowTime);
    void didChangeState(SVEngineState state, const SVTime &systemTime, const SVTime &slideshowTime) override;
    void unload() override;
    void setVolume(double volume, const SVTime &systemTime) override;
    QString displayName() const override;
    QString debugName() const override;

    // ---- Player events ----
    void willChangeState(SVAudioPlayer &player, SVAudioPlayerState state) override;
    void didChangeState(SVAudioPlayer &player, SVAudioPlayerState state) override;
    void didLoopAround(SVAudioPlayer &player, int completedLoops) override;
    void updateUserInterface(SVAudioPlayer &player) override;
    void didFireAudioMarker(SVAudioPlayer &player) override;
    void didFailToLoad(SVAudioPlayer &player, const QString &message) override;

private:
    SVTime fadeWindow(bool automatic, double seconds, const std::function<SVTime()> &transition) const;
    // Hands a start the frames see coming to the player ahead (see startLead).
    void cueStart(const SVTime &systemTime, const SVTime &slideshowTime);
    // Has the item's start heard as the frame of the system time `incoming` is seen; answers whether the
    // player waits for it.
    bool cueAt(const SVTime &incoming);
    // The frame's volume for a start handed on ahead, until the item is in.
    double cuedVolume(double volume);
    // Drops a start handed on ahead that has not begun to sound (the show paused or jumped elsewhere).
    void dropCuedStart();
    std::shared_ptr<SVAudioPlayerDelegate> engineDelegate() const;

    SVEngineSound m_audioValues;
    SVAudioObject::Options m_audioOptions;
    std::optional<QUrl> m_fileURL;
    std::shared_ptr<SVAudioPlayer> m_audioPlayer;
    std::optional<AudioPlaybackInfo> m_mediaStartInfo;
    // The player waits for (or began) a start handed on ahead, and the item is not yet in; the volume its
    // beginning was mixed at. Frames and engine state changes alike read them.
    std::atomic<bool> m_cued{false};
    std::atomic<double> m_cuedVolume{0.0};
};
