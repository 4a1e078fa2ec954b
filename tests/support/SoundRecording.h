#pragma once

// What reaches the speakers of the tests' own sound server (tests/support/sound-server): its null sink's
// monitor, recorded on the steady clock's timeline, and a few measurements over it.

#include "support/ChildProcess.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace testsupport {

// Whether this process was started beside a sound server of the tests' own ("sound-server run").
bool soundServerRunning();

// A sound server for a program the test starts: a daemon of its own, in a temporary folder, until the
// object goes.
class PrivateSoundServer {
public:
    PrivateSoundServer();
    // Ends the daemon, also one that restart() started.
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer &) = delete;
    PrivateSoundServer &operator=(const PrivateSoundServer &) = delete;

    bool ready() const { return m_ready; }
    // The NAME=value entries through which a program reaches it.
    QStringList environment() const;
    // Ends the daemon and starts it again `pause` later on the same socket, as a desktop's sound service
    // restarts; answers once the new one answers.
    bool restart(std::chrono::milliseconds pause);

private:
    QString m_folder;
    ChildProcess m_daemon;
    bool m_ready = false;
    bool m_restarted = false;
};

class SpeakerRecording {
public:
    static constexpr int sampleRate = 48000;
    using Clock = std::chrono::steady_clock;

    // Records from now on, from the server of `environment` (a PrivateSoundServer's), else of this process.
    explicit SpeakerRecording(const QStringList &environment = {});
    ~SpeakerRecording();
    SpeakerRecording(const SpeakerRecording &) = delete;
    SpeakerRecording &operator=(const SpeakerRecording &) = delete;

    bool recording() const { return m_recorder.running(); }
    // Ends the recording and reads what came; the measurements below read what stop() read.
    void stop();

    // The left channel (the program plays the same on both) from the recording's start.
    const std::vector<float> &left() const { return m_left; }
    double seconds() const { return double(m_left.size()) / sampleRate; }
    // Where the moment falls in the recording, in seconds, to within a few milliseconds.
    double at(Clock::time_point moment) const;

    // Over [from, to) seconds of the recording (clipped to it).
    double level(double from, double to) const; // root mean square
    double peak(double from, double to) const;
    // The amplitude of a sine of `frequency` (Goertzel).
    double toneAmplitude(double frequency, double from, double to) const;
    // Where the sound rises above `threshold` after at least `quiet` seconds below it.
    std::vector<double> onsets(double threshold, double quiet = 0.1) const;

private:
    QString m_file;
    ChildProcess m_recorder;
    std::thread m_watcher;
    std::atomic<bool> m_watching{false};
    // The earliest moment that frame 0 can have been captured, from the file's growth: each frame arrives
    // after it was captured, and the least delay of many readings is a few milliseconds.
    std::atomic<int64_t> m_frameZeroNanoseconds{0};
    std::vector<float> m_left;
};

} // namespace testsupport
