#pragma once

#include <functional>
#include <memory>
#include <optional>

class SVAudioMixer;

// What the engine drives of a video layer renderer beyond any layer's: the movie's range and speed, its
// sound, and the transport. The playing kind takes frames from its own clock; the kinds that show single
// frames (previews, the scrubbing stage) show the one at the time they are given.
class SVVideoLayerRendererProtocol {
public:
    // Ordered: a player is ready from `ready` on.
    enum class Status { initializing, loading, seeking, prerolling, ready, playing, paused, unloading };
    // Seconds of some steady clock; the player's time runs on it.
    using Clock = std::function<double()>;

    virtual ~SVVideoLayerRendererProtocol() = default;

    virtual void setInPoint(std::optional<double> seconds) = 0;
    // None or 0: the end of the movie.
    virtual void setOutPoint(std::optional<double> seconds) = 0;
    virtual void setPlaybackSpeed(double speed) = 0;
    virtual void setLoops(bool loops) = 0;
    virtual double volume() const = 0;
    // Linear; applied to the sound at once.
    virtual void setVolume(double volume) = 0;
    // Before loading: the clock of the player and the mixer of its sound (the shared one by default).
    virtual void setClock(Clock clock) = 0;
    virtual void setMixer(std::shared_ptr<SVAudioMixer> mixer) = 0;
    // Called once the movie can play, on the thread that loaded it.
    virtual void setDidLoadHandler(std::function<void()> handler) = 0;

    virtual Status status() const = 0;
    // Starts the movie (or resumes it where it was paused) at the playback speed.
    virtual void play() = 0;
    virtual void pause() = 0;
    // Takes the frame due now when a new one is there; answers whether the picture changed.
    virtual bool getNextFrame() = 0;
    // Seconds of the range played since the in point, counting on through every loop.
    virtual double currentTimelinePosition() const = 0;
    // Seconds into the file of the single frame shown (previews and scrubbing; the playing kind ignores it).
    virtual void setTime(double seconds) = 0;
};
