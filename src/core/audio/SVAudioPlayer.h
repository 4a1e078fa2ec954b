#pragma once

#include "SVAudioPlayerDelegate.h"
#include "SVAudioPlayerState.h"
#include "model/SVAudioMarker.h"
#include "platform/foundation/HVInstanceInfoMixin.h"
#include "platform/foundation/HVLogger.h"
#include "platform/foundation/Subject.h"

#include <QUrl>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class SVAudioMixer;
namespace platform {
class AudioFilePlayer;
class AudioFileDecoder;
} // namespace platform

// Plays one audio file from its in point to its out point, once or looping without a gap, at a volume
// on a gamma curve, through a mixer, and tells one delegate about state changes, loops, periodic ticks
// and audio markers reached. All times are seconds in the file's own time. Loading never throws: problems
// show in isPlayable, the state and the log.
class SVAudioPlayer : public HVInstanceInfoMixin {
public:
    using State = SVAudioPlayerState;
    static constexpr const char *masterVolumeKey = "masterVolume";

    // An empty player on `mixer` (the shared mixer when none); it loads nothing.
    explicit SVAudioPlayer(std::shared_ptr<SVAudioMixer> mixer = nullptr);
    // Sets the delegate and loads the file. Throws SVEngineError (cannotOpenAudioFile) when the URL is no
    // readable local file; everything else that goes wrong while loading is logged only.
    SVAudioPlayer(const QUrl &url, bool loops, std::optional<double> inPoint, std::optional<double> outPoint,
                  std::vector<SVAudioMarker::Values> audioMarkers, std::weak_ptr<SVAudioPlayerDelegate> delegate = {},
                  std::shared_ptr<SVAudioMixer> mixer = nullptr);
    ~SVAudioPlayer() override;

    SVAudioPlayer(const SVAudioPlayer &) = delete;
    SVAudioPlayer &operator=(const SVAudioPlayer &) = delete;

    // Stores the settings and opens the file: in the background when called on the main thread (the
    // player gets ready later, on the main thread), at once on any other thread.
    void load(const QUrl &url, bool loops = false, std::optional<double> inPoint = std::nullopt,
              std::optional<double> outPoint = std::nullopt, std::vector<SVAudioMarker::Values> audioMarkers = {});
    // Stops and empties the player; settings, counters and the duration stay. load() may follow.
    void unload();

    void play();
    // Toggles between playing and paused; nothing in other states.
    void pause();
    void stop();
    // Unconditional start and pause.
    void _play();
    void _pause();
    // A start known ahead: plays from the file time `seconds` so that it is heard at `heardAt` (on the steady
    // clock), silent until then, from a player that is ready, paused or stopped; a player that waits for such
    // a start takes the new one, one already sounding is left alone. Answers whether the player waits or plays.
    bool playAt(double seconds, std::chrono::steady_clock::time_point heardAt);
    // Decide and act in one step, so that a stop from another thread in between is never undone: a
    // pause only of a playing player, a resume only of a paused one. Answer whether they acted.
    bool pauseIfPlaying();
    bool resumeIfPaused();
    bool isPlaying() const { return state() == State::playing; }

    State state() const;
    // Settings and file facts are written by whichever thread loads and read on any: copies, under the lock.
    std::optional<QUrl> url() const;
    bool isPlayable() const;
    // Why the last load could not open or decode the file; none while it loads or after it succeeded.
    std::optional<QString> loadError() const;
    bool isProtected() const;
    double duration() const;

    // The position the listener hears now: behind what is mixed by the sound device's queue.
    double currentTime() const;
    // Seeks, or only remembers the position while the player is still initializing.
    void setCurrentTime(double seconds);
    // Keeps a playing player in step with a picture: the file time `seconds` is to be heard at `heardAt` (on
    // the steady clock). The track moves only when it is further off than a few milliseconds, as it is when
    // it starts (what it mixes is heard a device's queue later) or after the device stalled.
    void alignTo(double seconds, std::chrono::steady_clock::time_point heardAt);
    // Markers are handed on this much before they are heard, for a delegate whose response is seen that much
    // later (a stage's frames reach the screen after they are drawn); 0 unless set.
    void setMarkerLead(std::chrono::nanoseconds lead) { m_markerLead = lead.count(); }
    // When the listener heard the marker fired last (during didFireAudioMarker, the one being fired); none
    // before the first.
    std::optional<std::chrono::steady_clock::time_point> lastMarkerHeardAt() const;

    std::optional<double> inPoint() const;
    // Counts from the next loop and the next play() from stopped.
    void setInPoint(std::optional<double> inPoint);
    std::optional<double> outPoint() const;
    // A value moves the end of the playing range at once; none leaves it where it is.
    void setOutPoint(std::optional<double> outPoint);
    double effectiveInPoint() const;
    double effectiveOutPoint() const;

    bool loops() const;
    void setLoops(bool loops);
    int completedLoopsCount() const;
    void setCompletedLoopsCount(int count);
    double completedLoopsTime() const;
    void setCompletedLoopsTime(double seconds);
    double cumulativeTime() const { return currentTime() + completedLoopsTime(); }

    // The gain in the mix is volume ^ volumeGamma.
    double volume() const;
    void setVolume(double volume);
    double volumeGamma() const { return m_volumeGamma; }
    void setVolumeGamma(double gamma) { m_volumeGamma = gamma; }
    // The gain the mixer applies.
    float outputGain() const { return m_gain; }

    std::vector<SVAudioMarker::Values> audioMarkers() const;
    // Takes effect with updateAudioMarkerObservers().
    void setAudioMarkers(std::vector<SVAudioMarker::Values> markers);
    void updateAudioMarkerObservers();

    double videoFrameRate() const { return m_videoFrameRate; }
    void setVideoFrameRate(double rate) { m_videoFrameRate = rate; }
    // Markers reached while the position is at or before this time are ignored; 0 when none.
    double suppressMarkersBeforeTime() const;
    void setSuppressMarkersBeforeTime(double seconds);
    double updateUserInterfaceInterval() const { return m_updateUserInterfaceInterval; }
    // Read when the file is prepared.
    void setUpdateUserInterfaceInterval(double seconds) { m_updateUserInterfaceInterval = seconds; }

    std::weak_ptr<SVAudioPlayerDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<SVAudioPlayerDelegate> delegate) { m_delegate = std::move(delegate); }

    // The user default "masterVolume" (1.0 unless the user set another); the player never applies it itself.
    static double masterVolume();
    static void setMasterVolume(double volume);
    // Moves the master volume on a square-root scale: (clip(sqrt(volume) + delta, 0, 1))².
    static void changeMasterVolume(double delta);

    static platform::HVLogger &log();

    // Sent on the main queue after every state change, after preparing and on every tick.
    platform::Publisher<> &objectWillChange() { return m_objectWillChange; }
    void publishObjectWillChange();

private:
    void prepare(std::unique_ptr<platform::AudioFileDecoder> decoder, quint64 generation);
    void loadDidFail(const QString &message);
    void playerItemDidPreload();
    void playerItemDidReachEnd();
    void loopedAround();
    void fireMarker(double position, std::chrono::steady_clock::time_point heardAt);
    void updateUserInterface();
    void setState(State state);
    // Under the lock: unless `when` refuses the current state, tells the delegate what comes, applies `act` to
    // the track and stores `target`; then reports the change. Answers whether it acted.
    bool changeTransport(State target, bool (*when)(State),
                         const std::function<void(platform::AudioFilePlayer &)> &act);
    void seek(double seconds, const std::function<void(bool finished)> &completion);
    // Runs `work` on the main queue unless the player is gone or has loaded another file meanwhile; with a
    // moment still to come, not before it (and not after a stop or seek that came meanwhile).
    void onMain(quint64 generation, std::function<void()> work);
    void onMain(quint64 generation, std::chrono::steady_clock::time_point at, std::function<void()> work);
    std::shared_ptr<SVAudioPlayerDelegate> liveDelegate() const { return m_delegate.lock(); }
    QString line(const char *member) const;

    // The track now in the mix, under its own lock: the loader swaps it while the frame's thread sets the
    // volume.
    std::shared_ptr<platform::AudioFilePlayer> track() const;

    std::shared_ptr<SVAudioMixer> m_mixer;
    mutable std::mutex m_trackLock;
    std::shared_ptr<platform::AudioFilePlayer> m_track;
    double m_volumeGamma = 1.6;
    double m_volume = 1.0;
    double m_volumeWrittenWithGamma = 1.6;
    std::atomic<float> m_gain{1.0f};
    double m_videoFrameRate = 60.0;
    double m_updateUserInterfaceInterval = 0.5;
    std::weak_ptr<SVAudioPlayerDelegate> m_delegate;
    platform::Subject<> m_objectWillChange;

    // State, requested start, loop counters, marker suppression, the settings of the load and the facts of
    // the file are written from the caller's thread, the loader and main-queue hops alike.
    mutable std::recursive_mutex m_lock;
    std::optional<QUrl> m_url;
    bool m_isPlayable = true;
    bool m_isProtected = false;
    double m_duration = 0.0;
    std::optional<double> m_inPoint;
    std::optional<double> m_outPoint;
    bool m_loops = false;
    std::vector<SVAudioMarker::Values> m_audioMarkers;
    State m_state = State::initializing;
    std::optional<double> m_requestedTime;
    int m_completedLoopsCount = 0;
    double m_completedLoopsTime = 0.0;
    std::optional<double> m_suppressMarkersBeforeTime;
    std::optional<std::chrono::steady_clock::time_point> m_lastMarkerHeardAt;
    std::optional<QString> m_loadError;

    std::atomic<quint64> m_generation{0};
    // Counts stops and seeks: news of what was mixed before one of them is not delivered after it.
    std::atomic<quint64> m_transportEpoch{0};
    // In nanoseconds (see setMarkerLead()).
    std::atomic<int64_t> m_markerLead{0};
    std::atomic<bool> m_isAlive{true};
    // Shared with every hop to the main queue, which runs under its lock only while the player lives: the
    // destructor, on whatever thread, waits for a hop under way and leaves later ones nothing to do.
    struct Life {
        std::recursive_mutex mutex;
        bool alive = true;
    };
    std::shared_ptr<Life> m_life = std::make_shared<Life>();
};
