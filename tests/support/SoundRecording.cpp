/*
 * Runs a sound server of the tests' own, records its monitor into a raw file and measures the
 * samples. While the recorder writes, a watcher thread reads the file's growing size to place
 * frame 0 on the steady clock; stop() ends both and loads the left channel. Level, peak, tone and
 * onset measurements read that loaded channel, so they find no samples before stop(), whereas at()
 * needs only the estimate of frame 0.
 */
#include "SoundRecording.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <csignal>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace testsupport {

namespace {

int64_t nanosecondsOf(std::chrono::steady_clock::time_point moment)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(moment.time_since_epoch()).count();
}

// Whether the server of `environment` (or of this process) answers.
bool serverAnswers(const QStringList &environment)
{
    ChildProcess probe;
    if (!probe.start(QStringLiteral("/usr/bin/pactl"), {QStringLiteral("info")}, environment,
                     QStringLiteral("/dev/null")))
        return false;
    return probe.finish(5000) == 0;
}

} // namespace

bool soundServerRunning()
{
    // An unset variable must be ruled out first, or the path tested would be /native at the root.
    // Only the file's existence counts here; no connection is tried.
    const QByteArray folder = qgetenv("SLIDOVIA_TEST_SOUND_SERVER");
    return !folder.isEmpty() && QFileInfo::exists(QString::fromLocal8Bit(folder) + QStringLiteral("/native"));
}

PrivateSoundServer::PrivateSoundServer() : m_folder(temporaryFolder())
{
    if (!m_daemon.start(testDataPath(QStringLiteral("../support/sound-server")), {QStringLiteral("daemon"), m_folder},
                        {}, m_folder + QStringLiteral("/daemon-stderr.log")))
        return;
    // Stays false when the daemon gives no answer in time, as it does when the start above fails,
    // so a test asks ready() before using the server.
    m_ready = spinUntil([&] { return serverAnswers(environment()); }, std::chrono::seconds(10));
}

PrivateSoundServer::~PrivateSoundServer()
{
    // A restarted daemon is no child of ours: it is ended by the process id its folder keeps.
    if (!m_restarted)
        return;
    QFile pidFile(m_folder + QStringLiteral("/daemon.pid"));
    if (pidFile.open(QIODevice::ReadOnly)) {
        bool ok = false;
        const pid_t pid = pid_t(pidFile.readAll().trimmed().toLongLong(&ok));
        // A failed parse gives 0, and kill() takes 0 as the caller's whole process group, which
        // would end the test program itself.
        if (ok && pid > 0)
            ::kill(pid, SIGTERM);
    }
}

bool PrivateSoundServer::restart(std::chrono::milliseconds pause)
{
    // Set before the attempt, so that the destructor looks for the pid file even when the restart
    // fails halfway.
    m_restarted = true;
    ChildProcess restarting;
    // The pause is handed over in seconds: 1500 ms becomes "1.5".
    if (!restarting.start(testDataPath(QStringLiteral("../support/sound-server")),
                          {QStringLiteral("restart"), QString::number(double(pause.count()) / 1000.0)}, environment(),
                          m_folder + QStringLiteral("/restart.log")))
        return false;
    // The pause is added to the limit so that a long one does not use up the time for the restart
    // itself: 1500 ms gives 31500.
    return restarting.finish(int(pause.count()) + 30000) == 0;
}

QStringList PrivateSoundServer::environment() const
{
    return {QStringLiteral("PULSE_SERVER=unix:") + m_folder + QStringLiteral("/native"),
            QStringLiteral("PULSE_CLIENTCONFIG=") + m_folder + QStringLiteral("/client.conf"),
            QStringLiteral("SLIDOVIA_TEST_SOUND_SERVER=") + m_folder};
}

SpeakerRecording::SpeakerRecording(const QStringList &environment)
    : m_file(temporaryFolder() + QStringLiteral("/speakers.raw"))
{
    // The readers of the file rely on this format: two channels of 4-byte floats make 8 bytes a
    // frame.
    const QStringList arguments{QStringLiteral("--raw"),
                                QStringLiteral("--format=float32le"),
                                QStringLiteral("--rate=%1").arg(sampleRate),
                                QStringLiteral("--channels=2"),
                                QStringLiteral("--latency-msec=5"),
                                QStringLiteral("--device=speakers.monitor"),
                                m_file};
    if (!m_recorder.start(QStringLiteral("/usr/bin/parec"), arguments, environment, m_file + QStringLiteral(".log")))
        return;
    // The largest value lets the first reading replace it. This and the flag below are set before
    // the thread starts, since its loop would end at once on a false flag.
    m_frameZeroNanoseconds = std::numeric_limits<int64_t>::max();
    m_watching = true;
    m_watcher = std::thread([this] {
        while (m_watching) {
            const auto frames = int64_t(QFileInfo(m_file).size() / (2 * sizeof(float)));
            // Read after the file size: frames arriving between the two readings then make the
            // estimate late, never early, and the minimum below discards late ones.
            const auto now = Clock::now();
            if (frames > 0) {
                // With 4801 frames in the file, frame 0 lies 4800 frames, or 100 ms, before now.
                const int64_t lastFrame = nanosecondsOf(now) - (frames - 1) * 1'000'000'000 / sampleRate;
                if (lastFrame < m_frameZeroNanoseconds)
                    m_frameZeroNanoseconds = lastFrame;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // The recording runs once its first frames are there.
    spinUntil([&] { return QFileInfo(m_file).size() > 0; }, std::chrono::seconds(10));
}

SpeakerRecording::~SpeakerRecording()
{
    stop();
}

void SpeakerRecording::stop()
{
    // Makes a second call do nothing, such as the destructor's after an explicit stop(), and also
    // covers a recorder that did not start.
    if (!m_watching)
        return;
    m_recorder.kill();
    m_watching = false;
    // Destroying a std::thread that is still joinable ends the program.
    if (m_watcher.joinable())
        m_watcher.join();
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    const size_t frames = size_t(bytes.size()) / (2 * sizeof(float));
    m_left.resize(frames);
    // Samples alternate left and right, so the left one of frame i starts at byte 8 * i.
    for (size_t i = 0; i < frames; ++i)
        std::memcpy(&m_left[i], bytes.constData() + i * 2 * sizeof(float), sizeof(float));
}

double SpeakerRecording::at(Clock::time_point moment) const
{
    // Negative for a moment before frame 0; the measurements clip that to the start.
    return double(nanosecondsOf(moment) - m_frameZeroNanoseconds.load()) / 1e9;
}

namespace {

// Turns seconds into a half-open range of sample indexes. With 48000 samples at 48000 Hz, 0.5 to
// 2.0 gives 24000 to 48000; a `to` before `from` gives an empty range, so end - begin cannot wrap
// around.
std::pair<size_t, size_t> span(const std::vector<float> &samples, double from, double to, int rate)
{
    const auto index = [&](double seconds) {
        return size_t(std::clamp(std::llround(seconds * rate), 0LL, (long long)samples.size()));
    };
    const size_t begin = index(from);
    return {begin, std::max(begin, index(to))};
}

} // namespace

double SpeakerRecording::level(double from, double to) const
{
    const auto [begin, end] = span(m_left, from, to, sampleRate);
    if (begin == end)
        return 0.0;
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i)
        sum += double(m_left[i]) * m_left[i];
    return std::sqrt(sum / double(end - begin));
}

double SpeakerRecording::peak(double from, double to) const
{
    const auto [begin, end] = span(m_left, from, to, sampleRate);
    float highest = 0.0f;
    for (size_t i = begin; i < end; ++i)
        highest = std::max(highest, std::abs(m_left[i]));
    return highest;
}

double SpeakerRecording::toneAmplitude(double frequency, double from, double to) const
{
    const auto [begin, end] = span(m_left, from, to, sampleRate);
    if (begin == end)
        return 0.0;
    // The recurrence below needs just this factor and its last two values to pick out one
    // frequency; at 12000 Hz the factor is practically 0.
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * frequency / sampleRate);
    double previous = 0.0;
    double beforePrevious = 0.0;
    for (size_t i = begin; i < end; ++i) {
        const double current = m_left[i] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double power =
        previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    // A sine of amplitude A over n frames, in whole periods, has the magnitude A * n / 2, hence
    // the 2 / n. Rounding can push the power just below zero, where the root would be NaN.
    return 2.0 * std::sqrt(std::max(0.0, power)) / double(end - begin);
}

std::vector<double> SpeakerRecording::onsets(double threshold, double quiet) const
{
    std::vector<double> found;
    const auto quietFrames = int64_t(quiet * sampleRate);
    // Starts as if the quiet time had already passed, so a sound at frame 0 counts as an onset.
    int64_t sinceLoud = quietFrames;
    for (size_t i = 0; i < m_left.size(); ++i) {
        if (std::abs(m_left[i]) >= threshold) {
            if (sinceLoud >= quietFrames)
                found.push_back(double(i) / sampleRate);
            // Each loud sample restarts the count, so a wave's own zero crossings do not split one
            // sound into many: the default 0.1 s asks for 4800 quiet frames in a row.
            sinceLoud = 0;
        } else {
            ++sinceLoud;
        }
    }
    return found;
}

} // namespace testsupport
