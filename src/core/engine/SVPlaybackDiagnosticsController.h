#pragma once

#include "SVEngineMediaObjectSet.h"
#include "SVTime.h"
#include "platform/foundation/Subject.h"

#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class SVEngineMediaObject;
namespace platform {
class DispatchQueue;
}

// The process-wide collector of playback figures for a diagnostics display: the mean of the last (up to) 15 frame
// durations and the frames per second from it, the slideshow time of the last frame, the engine's current
// media objects, the media the next slide requires, and free-form messages. Frame durations and media
// lists are taken in only while enabled. Published values change on the main queue, after objectWillChange.
class SVPlaybackDiagnosticsController {
public:
    class Log {
    public:
        QStringList messages() const;
        void setMessages(const QStringList &messages);
        // On the caller's thread.
        void clear();
        void append(const QString &message);
        // Each message as one debug line on the playback log.
        void print() const;
        platform::Publisher<> &objectWillChange() { return m_objectWillChange; }

    private:
        mutable std::mutex m_mutex;
        QStringList m_messages;
        platform::Subject<> m_objectWillChange;
    };

    static constexpr int filterLength = 15;

    static SVPlaybackDiagnosticsController &shared();
    SVPlaybackDiagnosticsController();
    // Waits for queued work that is running on another thread; work still waiting in a queue finds the
    // controller gone and does nothing.
    ~SVPlaybackDiagnosticsController();
    SVPlaybackDiagnosticsController(const SVPlaybackDiagnosticsController &) = delete;
    SVPlaybackDiagnosticsController &operator=(const SVPlaybackDiagnosticsController &) = delete;

    bool isEnabled() const { return m_isEnabled.load(); }
    void setEnabled(bool enabled) { m_isEnabled = enabled; }

    // A run begins: frame timing reset, both media lists emptied, the log cleared (whether or not enabled).
    void start();
    // A run ended: frame timing reset, both media lists emptied, the slideshow time back to 0. Always queued.
    void stop();

    double frameDuration() const;
    // Stores the duration; when enabled, adds it to the filter on the working queue.
    void setFrameDuration(double seconds);
    double averageFrameDuration() const;
    // 1 / the mean + 0.5, truncated; 0 for a mean that is not positive.
    int fps() const;

    SVTime currentSlideshowTime() const;
    void setCurrentSlideshowTime(const SVTime &time);

    std::vector<std::shared_ptr<SVEngineMediaObject>> currentMediaObjects() const;
    std::vector<std::shared_ptr<SVEngineMediaObject>> upcomingRequiredMediaObjects() const;
    // When enabled: the lists become the set's members on the main queue (empty for none).
    void setCurrentMediaObjects(const std::optional<SVEngineMediaObjectSet> &objects);
    void setUpcomingRequiredMediaObjects(const std::optional<SVEngineMediaObjectSet> &objects);

    Log &log() { return m_log; }
    platform::Publisher<> &objectWillChange() { return m_objectWillChange; }

private:
    // Held by all work queued on the working and main queues: the work runs under its lock only while the
    // controller is alive.
    struct Life {
        std::recursive_mutex mutex;
        bool alive = true;
    };

    void resetFrameDuration();
    void publish(const std::function<void()> &change);
    // `work` wrapped to run only while the controller lives.
    std::function<void()> guarded(std::function<void()> work) const;

    std::shared_ptr<Life> m_life = std::make_shared<Life>();
    std::atomic<bool> m_isEnabled{false};
    std::shared_ptr<platform::DispatchQueue> m_workingQueue;
    mutable std::mutex m_mutex;
    SVTime m_currentSlideshowTime;
    double m_frameDuration = 0.0;
    double m_averageFrameDuration = 0.0;
    std::vector<std::shared_ptr<SVEngineMediaObject>> m_currentMediaObjects;
    std::vector<std::shared_ptr<SVEngineMediaObject>> m_upcomingRequiredMediaObjects;
    // Touched only on the working queue.
    std::array<double, filterLength> m_lowPassFilter{};
    int m_lowPassIndex = 0;
    // How many slots hold a duration since the last reset (the others are zero).
    int m_lowPassCount = 0;
    Log m_log;
    platform::Subject<> m_objectWillChange;
};
