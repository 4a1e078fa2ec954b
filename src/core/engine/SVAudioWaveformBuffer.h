#pragma once

#include "SVAudioWaveformBufferDelegate.h"
#include "audio/SVEngineError.h"
#include "platform/foundation/Subject.h"

#include <QUrl>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The waveform of an audio file for drawing: per waveform sample (a fixed slice of audio time) the
// smallest and the largest 8-bit amplitude of the audio mixed down to one channel. Filled in the
// background; the newest load wins and older readings stop and deliver nothing. Main thread only, and
// held in a shared_ptr (readings hold it weakly).
class SVAudioWaveformBuffer : public std::enable_shared_from_this<SVAudioWaveformBuffer> {
public:
    using CompletionHandler = std::function<void(const std::optional<SVEngineError> &error)>;

    explicit SVAudioWaveformBuffer(const QUrl &url, std::weak_ptr<SVAudioWaveformBufferDelegate> delegate = {});

    // Fills the buffer at `sampleRate` waveform samples per second (positive and finite), from the shared
    // cache at once when it holds the file at that rate, otherwise by reading the file. The completion
    // gets no error on success; a file that cannot be read to its end, or holds no audio track, ends
    // with an error. Throws SVEngineError (invalidSampleRate) for a rate that is not positive and finite.
    void load(double sampleRate, CompletionHandler completionHandler = {});

    const QUrl &url() const { return m_url; }
    std::weak_ptr<SVAudioWaveformBufferDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<SVAudioWaveformBufferDelegate> delegate) { m_delegate = std::move(delegate); }

    double sampleRate() const { return m_sampleRate; }
    int64_t sampleCount() const { return m_sampleCount; }
    const std::vector<int8_t> &sampleMinimumBuffer() const { return m_sampleMinimumBuffer; }
    const std::vector<int8_t> &sampleMaximumBuffer() const { return m_sampleMaximumBuffer; }
    // Of the last reading of the file; a fill from the cache leaves it as it was.
    int8_t maxAmplitude() const { return m_maxAmplitude; }

    // Sent on the main queue before the sample count, either list or the maximum amplitude changes.
    platform::Publisher<> &objectWillChange() { return m_objectWillChange; }
    void publishObjectWillChange();

private:
    struct Reading;
    void deliver(double sampleRate, std::vector<int8_t> minimums, std::vector<int8_t> maximums,
                 std::optional<int8_t> maxAmplitude);
    void deliverFailure(const SVEngineError &error, const CompletionHandler &completionHandler);

    QUrl m_url;
    std::weak_ptr<SVAudioWaveformBufferDelegate> m_delegate;
    double m_sampleRate = 0.0;
    int64_t m_sampleCount = 0;
    std::vector<int8_t> m_sampleMinimumBuffer;
    std::vector<int8_t> m_sampleMaximumBuffer;
    int8_t m_maxAmplitude = 0;
    // Written here, read by the reading thread for every block.
    std::shared_ptr<std::atomic<int64_t>> m_loadSessionCounter = std::make_shared<std::atomic<int64_t>>(0);
    platform::Subject<> m_objectWillChange;
};
