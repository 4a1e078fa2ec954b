/*
 * Collects playback figures (frame durations, slideshow time, media objects and a message log) for
 * observers to read. Duration samples go to a serial working queue, which keeps a ring of recent
 * values and sends their mean on to the main queue. Observed state changes through publish(),
 * which notifies first and then writes under the mutex the getters take. Queued work is wrapped by
 * guarded(), so that it does nothing once the controller is gone.
 */
#include "SVPlaybackDiagnosticsController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"

#include <algorithm>
#include <cmath>
#include <numeric>

// ---- Log ----

QStringList SVPlaybackDiagnosticsController::Log::messages() const
{
    std::lock_guard lock(m_mutex);
    return m_messages;
}

void SVPlaybackDiagnosticsController::Log::setMessages(const QStringList &messages)
{
    // Observers are notified on the main thread only; a change from another thread is stored
    // without a notification. The signal goes out before the lock is taken, so the mutex is free
    // and the old list still in place at that moment.
    if (platform::DispatchQueue::isMainThread())
        m_objectWillChange.send();
    std::lock_guard lock(m_mutex);
    m_messages = messages;
}

void SVPlaybackDiagnosticsController::Log::clear()
{
    setMessages({});
}

void SVPlaybackDiagnosticsController::Log::append(const QString &message)
{
    if (platform::DispatchQueue::isMainThread())
        m_objectWillChange.send();
    std::lock_guard lock(m_mutex);
    m_messages.append(message);
}

void SVPlaybackDiagnosticsController::Log::print() const
{
    // Iterates over the copy messages() returns, so the log's mutex is not held while printing.
    for (const QString &message : messages())
        platform::logPlayback().print(platform::HVLogger::Level::debug, false, false, QString(),
                                      QStringLiteral("print()"), 0, message);
}

// ---- Controller ----

SVPlaybackDiagnosticsController &SVPlaybackDiagnosticsController::shared()
{
    // Lives as long as the process; queued work may still reach it while the process ends.
    static auto *controller = new SVPlaybackDiagnosticsController;
    return *controller;
}

SVPlaybackDiagnosticsController::SVPlaybackDiagnosticsController()
    : m_workingQueue(platform::DispatchQueue::create(QStringLiteral("com.halvorn.SVPlaybackDiagnosticsController"),
                                                     platform::DispatchQueue::Kind::serial,
                                                     platform::DispatchQueue::QualityOfService::userInitiated))
{
}

SVPlaybackDiagnosticsController::~SVPlaybackDiagnosticsController()
{
    // Waits for guarded work that is already running on another thread; work that starts later
    // finds the flag cleared and returns.
    std::lock_guard lock(m_life->mutex);
    m_life->alive = false;
}

std::function<void()> SVPlaybackDiagnosticsController::guarded(std::function<void()> work) const
{
    // The closure keeps its own hold on the life record, so the flag can be read after the
    // controller is destroyed. The lock is held for the whole of the work, which keeps destruction
    // from happening halfway through; guarded work on the two queues therefore also excludes each
    // other and should stay short.
    return [life = m_life, work = std::move(work)] {
        std::lock_guard lock(life->mutex);
        if (life->alive)
            work();
    };
}

void SVPlaybackDiagnosticsController::publish(const std::function<void()> &change)
{
    // The change runs with m_mutex held, so it should assign members directly and not call the
    // getters, which lock the same mutex.
    m_objectWillChange.send();
    std::lock_guard lock(m_mutex);
    change();
}

void SVPlaybackDiagnosticsController::resetFrameDuration()
{
    // The ring's fields are reset and filled on this serial queue alone, so they need no lock of
    // their own. Samples queued before the reset are finished before it, and their means reach the
    // main queue ahead of the zero.
    m_workingQueue->async(guarded([this] {
        m_lowPassIndex = 0;
        m_lowPassCount = 0;
        m_lowPassFilter.fill(0.0);
        platform::DispatchQueue::main().async(guarded([this] { publish([this] { m_averageFrameDuration = 0.0; }); }));
    }));
}

void SVPlaybackDiagnosticsController::start()
{
    // Leaves the slideshow time as it is, whereas stop() resets the time but keeps the log for
    // reading afterwards.
    platform::DispatchQueue::main().asyncIfNeeded(guarded([this] {
        resetFrameDuration();
        publish([this] {
            m_currentMediaObjects.clear();
            m_upcomingRequiredMediaObjects.clear();
        });
        m_log.clear();
    }));
}

void SVPlaybackDiagnosticsController::stop()
{
    platform::DispatchQueue::main().async(guarded([this] {
        resetFrameDuration();
        publish([this] {
            m_currentMediaObjects.clear();
            m_upcomingRequiredMediaObjects.clear();
            m_currentSlideshowTime = SVTime();
        });
    }));
}

double SVPlaybackDiagnosticsController::frameDuration() const
{
    std::lock_guard lock(m_mutex);
    return m_frameDuration;
}

void SVPlaybackDiagnosticsController::setFrameDuration(double seconds)
{
    {
        // The latest duration is kept even while diagnostics are disabled; only the averaging is
        // skipped.
        std::lock_guard lock(m_mutex);
        m_frameDuration = seconds;
    }
    if (!isEnabled())
        return;
    m_workingQueue->async(guarded([this, seconds] {
        const int i = std::clamp(m_lowPassIndex, 0, filterLength - 1);
        m_lowPassIndex = (i + 1) % filterLength;
        m_lowPassFilter[size_t(i)] = seconds;
        // Over the slots filled since the reset: the first frame of a run at 60 Hz reads 60 fps, not 900.
        m_lowPassCount = std::min(m_lowPassCount + 1, filterLength);
        // Slots not yet filled hold 0.0 from the reset, so summing the whole ring is right while
        // dividing by the filled count: after 0.016 and 0.018 the mean is 0.034 / 2 = 0.017.
        double mean = std::accumulate(m_lowPassFilter.begin(), m_lowPassFilter.end(), 0.0) / double(m_lowPassCount);
        // One non-finite sample would spoil the mean until the ring overwrites it, so the newest
        // sample stands in meanwhile.
        if (!std::isfinite(mean))
            mean = seconds;
        platform::DispatchQueue::main().async(
            guarded([this, mean] { publish([this, mean] { m_averageFrameDuration = mean; }); }));
    }));
}

double SVPlaybackDiagnosticsController::averageFrameDuration() const
{
    std::lock_guard lock(m_mutex);
    return m_averageFrameDuration;
}

int SVPlaybackDiagnosticsController::fps() const
{
    const double mean = averageFrameDuration();
    // Written as a negation so that not-a-number gives 0 as well, like the 0.0 that follows a
    // reset.
    if (!(mean > 0.0))
        return 0;
    // Adding 0.5 before truncating rounds to the nearest: 0.0167 s gives 59.88, then 60.38, so 60.
    return static_cast<int>(1.0 / mean + 0.5);
}

SVTime SVPlaybackDiagnosticsController::currentSlideshowTime() const
{
    std::lock_guard lock(m_mutex);
    return m_currentSlideshowTime;
}

void SVPlaybackDiagnosticsController::setCurrentSlideshowTime(const SVTime &time)
{
    // Runs on the caller's thread and whether or not diagnostics are enabled, unlike the media
    // object setters.
    publish([this, time] { m_currentSlideshowTime = time; });
}

std::vector<std::shared_ptr<SVEngineMediaObject>> SVPlaybackDiagnosticsController::currentMediaObjects() const
{
    std::lock_guard lock(m_mutex);
    return m_currentMediaObjects;
}

std::vector<std::shared_ptr<SVEngineMediaObject>> SVPlaybackDiagnosticsController::upcomingRequiredMediaObjects() const
{
    std::lock_guard lock(m_mutex);
    return m_upcomingRequiredMediaObjects;
}

void SVPlaybackDiagnosticsController::setCurrentMediaObjects(const std::optional<SVEngineMediaObjectSet> &objects)
{
    if (!isEnabled())
        return;
    // The members are taken on the calling thread, before the hop to the main queue; no set at all
    // publishes an empty list.
    auto members = objects ? objects->members() : std::vector<std::shared_ptr<SVEngineMediaObject>>();
    platform::DispatchQueue::main().asyncIfNeeded(
        guarded([this, members = std::move(members)] { publish([&] { m_currentMediaObjects = members; }); }));
}

void SVPlaybackDiagnosticsController::setUpcomingRequiredMediaObjects(
    const std::optional<SVEngineMediaObjectSet> &objects)
{
    // While disabled the previous list stays until start() or stop() clears it.
    if (!isEnabled())
        return;
    auto members = objects ? objects->members() : std::vector<std::shared_ptr<SVEngineMediaObject>>();
    platform::DispatchQueue::main().asyncIfNeeded(
        guarded([this, members = std::move(members)] { publish([&] { m_upcomingRequiredMediaObjects = members; }); }));
}
