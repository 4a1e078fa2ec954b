#pragma once

#include "AudioOutput.h"
#include "PulseAudioPointers.h"

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace platform {

class NullAudioOutput;

// The sound server's default sink through libpulse, fed on a thread of its own so that a busy main thread
// cannot starve it. The output writes what the stream has room for at every tick: a queue the output fills
// itself starts at once and tells how far ahead of the listener each block is.
//
// A silent output of the same pace keeps the clock until a stream plays: a new stream is fed silence until it
// takes sound at the listener's pace (a server just started may hold it back for the seconds its sink rendered
// ahead, or take them from it at once, and the clock goes on by neither), then takes over. A stream that stops
// taking sound while sound waits for it is opened again (the sample clock, which counts what the listener
// heard, stands still meanwhile). A server that cannot be reached or goes away (ended, restarted, its sink
// gone) is lost: the silent output takes over again, so that the clock goes on, and a fresh connection to the
// server is tried again and again, for as long as it takes, until a stream on its default sink of the moment
// plays. The media log tells of each loss and each reconnection. The output never starts a server itself.
class PulseAudioOutput : public AudioOutput {
public:
    // The stream's queue: long enough for a loaded machine, which the listener hears this much late at most.
    static constexpr std::chrono::milliseconds bufferLength{100};
    static constexpr std::chrono::milliseconds feedInterval{10};
    // How long a stream may take nothing while sound waits for it, before the first sound (a server may
    // wake its sink first) and once it has played.
    static constexpr std::chrono::milliseconds startLimit{3000};
    static constexpr std::chrono::milliseconds stallLimit{400};
    // A stream that stays stalled is opened again at most this often.
    static constexpr std::chrono::milliseconds restartSpacingLimit{5000};
    // How often a lost server is looked for again.
    static constexpr std::chrono::milliseconds reconnectInterval{250};
    // How long a new stream is watched taking sound at the listener's pace before it takes over.
    static constexpr std::chrono::milliseconds paceWindow{100};
    // The server's timing reports come at least this often (about every second while a stream plays).
    static constexpr std::chrono::milliseconds timingReportAgeLimit{3000};

    // Always an output: one that reaches no server plays silently until a server answers.
    static std::unique_ptr<PulseAudioOutput> forDefaultDevice(int sampleRate, int channelCount);
    ~PulseAudioOutput() override;

    void start(RenderFunction render) override;
    void stop() override;
    int sampleRate() const override { return m_sampleRate; }
    int channelCount() const override { return m_channelCount; }
    // Whether the silent output pulls the blocks in place of a stream.
    bool isSilentFallback() const;
    // How often the stream was opened again since start() after it had stopped taking sound.
    int restartCount() const { return m_restarts.load(); }
    // How often a lost server was replaced by a newly connected one since start().
    int reconnectionCount() const { return m_reconnections.load(); }

    // Whether a server with a default sink answers within `limit`.
    static bool serverAnswers(std::chrono::milliseconds limit);

private:
    // What a tick asks the mix for, which the feeding thread renders with the mainloop unlocked.
    struct Pull {
        size_t frames = 0;
        Clock::time_point heardAt;
        // The mixer's blocks, else silence.
        bool sound = false;
        // The silent output hands over to the stream, whose queue ends then.
        std::optional<Clock::time_point> handOverAt;
        // The stream it is for (see m_streamNumber).
        uint64_t stream = 0;
    };

    PulseAudioOutput(int sampleRate, int channelCount);
    void run();
    // On the feeding thread, with the mainloop locked but for fill() and finishHandOver().
    Pull tick();
    bool connectContext();
    bool openStream();
    void closeStream();
    void closeContext();
    Pull feed();
    void fill(const Pull &pull);
    void write(const Pull &pull);
    void restartStalledStream();
    std::chrono::milliseconds currentStallLimit() const;
    // The server went away, failed the stream, or cannot be reached: the silent output takes over.
    void serverLost();
    void startFallback();
    void reconnect();
    void streamReady();
    size_t bytesPerFrame() const { return size_t(m_channelCount) * sizeof(float); }
    // Whole frames of the mixer's format.
    size_t bytesOf(Clock::duration span) const;
    Clock::duration durationOf(size_t bytes) const;
    // What the stream holds that the listener has yet to hear, of the `queued` bytes the server has not yet
    // asked to have filled again: it asks only once a request's worth (20 ms of 70 on the tests' server) has
    // played, and its timing report's read position, gone on at the listener's pace since, tells the queue to
    // a millisecond.
    size_t unplayedBytes(size_t queued) const;
    // Whether a stream fed silence has taken it at about the listener's pace for paceWindow, `taken` bytes
    // since the last tick.
    bool playsAtTheListenersPace(size_t taken, Clock::time_point now);
    // The silent output stops, and the sound up to when the stream's queue ends passes as heard.
    void finishHandOver(Clock::time_point queuedUntil);

    const int m_sampleRate;
    const int m_channelCount;
    mutable std::mutex m_fallbackLock;
    RenderFunction m_render;
    std::unique_ptr<NullAudioOutput> m_fallback;
    std::atomic<int> m_restarts{0};
    std::atomic<int> m_reconnections{0};
    std::atomic<bool> m_running{false};
    std::thread m_feeder;

    // Made in start(), ended in stop(); the feeding thread touches the rest with the mainloop locked.
    media::PulseThreadedMainloop m_mainloop;
    media::PulseContext m_context;
    media::PulseStream m_stream;
    // Counts the streams opened, so that a block mixed for one is never written to the next.
    uint64_t m_streamNumber = 0;
    bool m_streamReady = false;
    // Whether the stream plays the mixer's blocks; while not, since when and how much it took at the pace.
    bool m_handedOver = true;
    std::optional<Clock::time_point> m_paceSince;
    size_t m_pacedBytes = 0;
    // Since when the context or the stream has been on its way to ready.
    Clock::time_point m_openedAt;
    std::vector<float> m_block;
    size_t m_targetBytes = 0;
    // What the server asks for at a time, once it has played that much.
    size_t m_requestBytes = 0;
    size_t m_queuedAfterWrite = 0;
    // When the listener would have heard all the stream has been given of the mixer's sound.
    Clock::time_point m_queuedUntil;
    bool m_hasTaken = false;
    int m_restartsSinceTaken = 0;
    Clock::time_point m_lastTaken;
    bool m_loggedRestart = false;
    bool m_lost = false;
    Clock::time_point m_nextReconnect;
    QString m_sinkName;
};

} // namespace platform
