#pragma once

#include <QHash>
#include <QUrl>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class SVAudioWaveformBuffer;

// A short-lived cache of filled waveforms by file, for one waveform sample rate at a time: a new buffer
// for a file shown again shortly fills without reading it. Every entry goes `purgeDelay` seconds after the
// last store, later while a mouse button is held. Main thread only.
class SVAudioWaveformBufferCache {
public:
    struct Cache {
        double sampleRate = 0.0;
        int64_t sampleCount = 0;
        std::vector<int8_t> sampleMinimumBuffer;
        std::vector<int8_t> sampleMaximumBuffer;
    };

    static SVAudioWaveformBufferCache &shared();

    double purgeDelay() const { return m_purgeDelay; }
    void setPurgeDelay(double seconds) { m_purgeDelay = seconds; }

    // Keeps the buffer's contents; a buffer at another rate than the entries held empties the cache first.
    void store(const std::shared_ptr<SVAudioWaveformBuffer> &buffer);
    // The entry for the file when the rate (truncated) is the one held.
    std::optional<Cache> load(const QUrl &url, double sampleRate) const;
    // Purges after the delay; a later call replaces a pending one.
    void purgeLater();
    void purge();

    SVAudioWaveformBufferCache(const SVAudioWaveformBufferCache &) = delete;
    SVAudioWaveformBufferCache &operator=(const SVAudioWaveformBufferCache &) = delete;

private:
    SVAudioWaveformBufferCache() = default;
    void _purgeLater();

    double m_purgeDelay = 10.0;
    int64_t m_sampleRate = 0;
    QHash<QUrl, Cache> m_cache;
};
