#include "SVScrubbingVideoLayerRenderer.h"

#include "platform/foundation/SharedQueues.h"
#include "platform/media/VideoFrameReader.h"

#include <algorithm>
#include <cmath>

// What the serial queue's work needs, kept apart from the renderer so that work still queued when the
// renderer goes away finds it alive but detached.
struct SVScrubbingVideoLayerRenderer::Decoding {
    // Held while a frame is decoded; `reader` and `renderer` change only under both locks (this one first),
    // so either lock is enough to look at them.
    std::mutex readerLock;
    // Held only briefly, so that setting the time never waits for a decode.
    std::mutex lock;
    std::unique_ptr<platform::media::VideoFrameReader> reader;
    double time = 0.0;
    std::optional<double> pending;
    // Of the frame shown; kept across unloads, so a reload shows a frame once the time moves on.
    QString timecode;
    bool running = false;
    SVScrubbingVideoLayerRenderer *renderer = nullptr;
};

SVScrubbingVideoLayerRenderer::SVScrubbingVideoLayerRenderer(const SVStageSettingsValues &settingsValues)
    : SVMetalVideoLayerRenderer(settingsValues), m_decoding(std::make_shared<Decoding>())
{
    m_decoding->renderer = this;
}

SVScrubbingVideoLayerRenderer::~SVScrubbingVideoLayerRenderer()
{
    const std::scoped_lock lock(m_decoding->readerLock, m_decoding->lock);
    m_decoding->renderer = nullptr;
    m_decoding->reader.reset();
}

double SVScrubbingVideoLayerRenderer::time() const
{
    std::lock_guard lock(m_decoding->lock);
    return m_decoding->time;
}

void SVScrubbingVideoLayerRenderer::setTime(double seconds)
{
    {
        std::lock_guard lock(m_decoding->lock);
        m_decoding->time = seconds;
        if (!m_decoding->reader)
            return;
        m_decoding->pending = seconds;
    }
    requestFrame();
}

QString SVScrubbingVideoLayerRenderer::timecode() const
{
    std::lock_guard lock(m_decoding->lock);
    return m_decoding->timecode;
}

QString SVScrubbingVideoLayerRenderer::timecodeText(double seconds)
{
    const auto frames = static_cast<long long>(std::floor(std::max(0.0, seconds) * 60.0 + 1e-9));
    const long long totalSeconds = frames / 60;
    return QStringLiteral("%1:%2:%3:%4")
        .arg(totalSeconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(totalSeconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(totalSeconds % 60, 2, 10, QLatin1Char('0'))
        .arg(frames % 60, 2, 10, QLatin1Char('0'));
}

void SVScrubbingVideoLayerRenderer::requestFrame()
{
    {
        std::lock_guard lock(m_decoding->lock);
        if (m_decoding->running)
            return; // the running work picks up the newest time
        m_decoding->running = true;
    }
    platform::SharedQueues::serial().async([decoding = m_decoding] {
        for (;;) {
            std::lock_guard readerLock(decoding->readerLock);
            double wanted = 0.0;
            {
                std::lock_guard lock(decoding->lock);
                if (!decoding->pending || !decoding->reader || !decoding->renderer) {
                    decoding->running = false;
                    return;
                }
                wanted = *decoding->pending;
                decoding->pending.reset();
            }
            const double duration = decoding->reader->duration();
            wanted = std::max(0.0, wanted);
            if (std::isfinite(duration) && duration > 0.0)
                wanted = std::min(wanted, duration);
            const QString timecode = timecodeText(wanted);
            {
                std::lock_guard lock(decoding->lock);
                if (timecode == decoding->timecode)
                    continue;
            }
            // A frame that cannot be decoded is dropped; the picture shown stays.
            if (std::optional<platform::media::VideoFrameReader::Frame> frame = decoding->reader->frameAt(wanted)) {
                decoding->renderer->showFrame(std::move(frame->picture), frame->time);
                std::lock_guard lock(decoding->lock);
                decoding->timecode = timecode;
            }
        }
    });
}

bool SVScrubbingVideoLayerRenderer::loadMedia()
{
    std::unique_ptr<platform::media::VideoFrameReader> reader = beginLoading();
    if (!reader)
        return false;
    setPictureSize(QSizeF(reader->naturalSize()));
    setStatus(Status::prerolling);
    // The reader is not shared yet, so the first frame is decoded without holding the time's lock.
    const double start = time();
    const QString startTimecode = timecodeText(std::max(0.0, start));
    if (std::optional<platform::media::VideoFrameReader::Frame> frame = reader->frameAt(std::max(0.0, start))) {
        segmentFrame(frame->picture);
        showFrame(std::move(frame->picture), frame->time);
        std::lock_guard lock(m_decoding->lock);
        m_decoding->timecode = startTimecode;
    }
    bool moved = false;
    {
        const std::scoped_lock lock(m_decoding->readerLock, m_decoding->lock);
        m_decoding->reader = std::move(reader);
        // A time set while the first frame was decoded found no movie yet: its frame is asked for now.
        moved = m_decoding->time != start;
        if (moved)
            m_decoding->pending = m_decoding->time;
        else
            m_decoding->pending.reset();
    }
    setStatus(Status::ready);
    if (moved)
        requestFrame();
    return true;
}

void SVScrubbingVideoLayerRenderer::unloadMedia()
{
    setStatus(Status::unloading);
    {
        const std::scoped_lock lock(m_decoding->readerLock, m_decoding->lock);
        m_decoding->reader.reset();
        m_decoding->pending.reset();
    }
    SVMetalVideoLayerRenderer::unloadMedia();
}
