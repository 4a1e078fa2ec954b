/*
 * Keeps copies of filled waveforms by file URL, all for one truncated sample rate. Each store
 * restarts the countdown to a purge of the whole cache, and the purge puts itself off while a
 * mouse button is down.
 */
#include "SVAudioWaveformBufferCache.h"

#include "SVAudioWaveformBuffer.h"
#include "platform/foundation/DelayedPerform.h"

#include <QGuiApplication>
#include <chrono>
#include <cmath>

namespace {

// Rates are compared as whole numbers, so 99.2 and 99.9 both count as 99. Values that don't fit
// into 64 bits are caught first, because converting them is undefined.
int64_t truncatedRate(double sampleRate)
{
    if (!std::isfinite(sampleRate) || std::fabs(sampleRate) >= 9.0e18)
        return -1; // matches no entry
    return static_cast<int64_t>(sampleRate);
}

} // namespace

SVAudioWaveformBufferCache &SVAudioWaveformBufferCache::shared()
{
    static SVAudioWaveformBufferCache cache;
    return cache;
}

void SVAudioWaveformBufferCache::store(const std::shared_ptr<SVAudioWaveformBuffer> &buffer)
{
    if (!buffer)
        return;
    // A purge already pending must not take away the entry about to be stored.
    platform::cancelAllDelayedPerforms(this);
    const int64_t rate = truncatedRate(buffer->sampleRate());
    if (rate != m_sampleRate)
        purge();
    m_sampleRate = rate;
    m_cache.insert(buffer->url(), Cache{buffer->sampleRate(), buffer->sampleCount(), buffer->sampleMinimumBuffer(),
                                        buffer->sampleMaximumBuffer()});
    purgeLater();
}

std::optional<SVAudioWaveformBufferCache::Cache> SVAudioWaveformBufferCache::load(const QUrl &url,
                                                                                  double sampleRate) const
{
    if (truncatedRate(sampleRate) != m_sampleRate)
        return std::nullopt;
    const auto found = m_cache.constFind(url);
    if (found == m_cache.constEnd())
        return std::nullopt;
    return *found;
}

void SVAudioWaveformBufferCache::purgeLater()
{
    // Seconds become whole milliseconds, 10.0 giving 10000; a negative delay counts as zero.
    const auto delay = std::chrono::milliseconds(std::llround(std::max(0.0, m_purgeDelay) * 1000.0));
    // Calls under this one key replace each other, so a single purge is pending at most.
    platform::performCoalesced(this, QStringLiteral("_purgeLater"), delay, [this] { _purgeLater(); });
}

void SVAudioWaveformBufferCache::_purgeLater()
{
    // The user may be dragging through the storyboard: keep the waveforms while a button is held.
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        purgeLater();
    else
        purge();
}

void SVAudioWaveformBufferCache::purge()
{
    m_cache.clear();
}
