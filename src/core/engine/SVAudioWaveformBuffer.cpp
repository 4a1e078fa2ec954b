/*
 * Fills a waveform buffer either at once from the shared cache or by decoding the file on a
 * background queue. The reading thread folds decoded blocks into minimums and maximums and touches
 * the buffer only through a weak pointer; the result goes back to the main queue, where deliver()
 * or deliverFailure() handles it. A session number taken by each reading lets a newer one make it
 * stop.
 */
#include "SVAudioWaveformBuffer.h"

#include "SVAudioWaveformBufferCache.h"
#include "SVAudioWaveformReduction.h"
#include "audio/SVAudioPlayer.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/SharedQueues.h"
#include "platform/media/AudioFileDecoder.h"

#include <cmath>

SVAudioWaveformBuffer::SVAudioWaveformBuffer(const QUrl &url, std::weak_ptr<SVAudioWaveformBufferDelegate> delegate)
    : m_url(url), m_delegate(std::move(delegate))
{
}

void SVAudioWaveformBuffer::publishObjectWillChange()
{
    // On the main thread the signal goes out at once, so that it comes before the change that
    // follows the call. From another thread it is queued, and dropped if the buffer is gone by
    // then.
    if (platform::DispatchQueue::isMainThread()) {
        m_objectWillChange.send();
        return;
    }
    std::weak_ptr<SVAudioWaveformBuffer> weak = weak_from_this();
    platform::DispatchQueue::main().async([weak] {
        if (auto buffer = weak.lock())
            buffer->m_objectWillChange.send();
    });
}

void SVAudioWaveformBuffer::load(double sampleRate, CompletionHandler completionHandler)
{
    if (!std::isfinite(sampleRate) || sampleRate <= 0.0)
        throw SVEngineError(SVEngineError::Code::invalidSampleRate,
                            QStringLiteral("A waveform needs a positive, finite sample rate, not %1").arg(sampleRate));
    if (auto delegate = m_delegate.lock())
        delegate->willLoadAudioWaveformBuffer(*this);

    if (const auto entry = SVAudioWaveformBufferCache::shared().load(m_url, sampleRate)) {
        // A cache hit finishes inside this call: the delegate and the completion handler run
        // before load() returns.
        deliver(entry->sampleRate, entry->sampleMinimumBuffer, entry->sampleMaximumBuffer, std::nullopt);
        if (auto delegate = m_delegate.lock())
            delegate->didLoadAudioWaveformBuffer(*this, sampleRate);
        if (completionHandler)
            completionHandler(std::nullopt);
        return;
    }

    const int64_t session = ++*m_loadSessionCounter;
    // The counter is shared, so the reading thread can still compare numbers after the buffer has
    // been destroyed.
    const auto counter = m_loadSessionCounter;
    const QString path = m_url.toLocalFile();
    std::weak_ptr<SVAudioWaveformBuffer> weak = weak_from_this();
    platform::SharedQueues::async(
        platform::SharedQueues::concurrent(), platform::SharedQueues::Option::limitThreads,
        [weak, session, counter, path, sampleRate, completionHandler] {
            // A reading that waited in the queue longer than its buffer lived doesn't open the
            // file at all.
            if (weak.expired())
                return;
            std::optional<SVAudioWaveformReduction> reduction;
            std::optional<SVEngineError> failure;
            try {
                // A damaged file must not be drawn as if it were whole.
                platform::AudioFileDecoder decoder(path, {0, 1, platform::AudioFileDecoder::SampleFormat::signed8},
                                                   platform::AudioFileDecoder::DamagedPackets::fail);
                // The ratio is the number of audio frames per waveform sample: 44100 Hz at 100
                // waveform samples a second gives 441.
                reduction.emplace(decoder.sourceSampleRate() / sampleRate);
                std::vector<int8_t> block(1 << 16);
                for (;;) {
                    const int read = decoder.read(block.data(), int(block.size()));
                    // Zero marks the end of the file; damage is thrown as an AudioFileError and so
                    // cannot pass for the end.
                    if (read == 0)
                        break;
                    // A newer load makes this one stop and deliver nothing.
                    if (counter->load() > session || weak.expired())
                        return;
                    reduction->push(block.data(), size_t(read));
                }
            } catch (const platform::AudioFileError &error) {
                // The error is kept and carried to the main queue, because the delegate and the
                // completion handler are called there.
                failure = SVEngineError(error);
            }
            platform::DispatchQueue::main().async([weak, session, counter, sampleRate, completionHandler, failure,
                                                   reduction = std::move(reduction)] {
                auto buffer = weak.lock();
                // The session is checked once more, since a newer reading may have begun while
                // this result was waiting in the main queue.
                if (!buffer || counter->load() != session)
                    return;
                if (failure) {
                    buffer->deliverFailure(*failure, completionHandler);
                    return;
                }
                // The lists are complete before anything is delivered, so a drawing never shows a
                // half-read file.
                buffer->deliver(sampleRate, reduction->minimums(), reduction->maximums(), reduction->maxAmplitude());
                if (auto delegate = buffer->m_delegate.lock())
                    delegate->didLoadAudioWaveformBuffer(*buffer, sampleRate);
                if (completionHandler)
                    completionHandler(std::nullopt);
            });
        });
}

void SVAudioWaveformBuffer::deliver(double sampleRate, std::vector<int8_t> minimums, std::vector<int8_t> maximums,
                                    std::optional<int8_t> maxAmplitude)
{
    m_sampleRate = sampleRate;
    // Each announcement precedes its own change, so an observer that reads at that moment still
    // sees the old value of what is about to change.
    publishObjectWillChange();
    m_sampleMinimumBuffer = std::move(minimums);
    publishObjectWillChange();
    m_sampleMaximumBuffer = std::move(maximums);
    if (maxAmplitude) {
        publishObjectWillChange();
        m_maxAmplitude = *maxAmplitude;
    }
    publishObjectWillChange();
    // The count comes last and is taken from the minimums, so it never runs ahead of the lists.
    m_sampleCount = int64_t(m_sampleMinimumBuffer.size());
}

void SVAudioWaveformBuffer::deliverFailure(const SVEngineError &error, const CompletionHandler &completionHandler)
{
    // The lists, rate and count of an earlier load stay as they were; a failure is only logged and
    // reported.
    SVAudioPlayer::log().error(QStringLiteral("Failed to load audio waveform: ") +
                               QString::fromStdString(error.what()));
    if (auto delegate = m_delegate.lock())
        delegate->didLoadAudioWaveformBuffer(*this, error);
    if (completionHandler)
        completionHandler(error);
}
