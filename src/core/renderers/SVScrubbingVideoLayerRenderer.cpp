#include "SVScrubbingVideoLayerRenderer.h"

#include "platform/foundation/SharedQueues.h"
#include "platform/media/VideoFrameReader.h"

// What the serial queue's work needs, kept apart from the renderer so that work still queued when the
// renderer goes away finds it alive but detached.
struct SVScrubbingVideoLayerRenderer::Decoding {
    std::mutex lock;
    std::unique_ptr<platform::media::VideoFrameReader> reader;
    double time = 0.0;
    std::optional<double> pending;
    bool running = false;
    SVScrubbingVideoLayerRenderer *renderer = nullptr;
};

SVScrubbingVideoLayerRenderer::SVScrubbingVideoLayerRenderer(const SVSettings::Values &settingsValues)
    : SVMetalVideoLayerRenderer(settingsValues), m_decoding(std::make_shared<Decoding>())
{
    m_decoding->renderer = this;
}

SVScrubbingVideoLayerRenderer::~SVScrubbingVideoLayerRenderer()
{
    std::lock_guard lock(m_decoding->lock);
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
            std::lock_guard lock(decoding->lock);
            if (!decoding->pending || !decoding->reader || !decoding->renderer) {
                decoding->running = false;
                return;
            }
            const double wanted = *decoding->pending;
            decoding->pending.reset();
            // A frame that cannot be decoded is dropped; the picture shown stays.
            if (std::optional<platform::media::VideoFrameReader::Frame> frame = decoding->reader->frameAt(wanted))
                decoding->renderer->showFrame(std::move(frame->image), frame->time);
        }
    });
}

bool SVScrubbingVideoLayerRenderer::loadMedia()
{
    std::unique_ptr<platform::media::VideoFrameReader> reader = beginLoading();
    if (!reader)
        return false;
    setPicture(std::nullopt, QSizeF(reader->naturalSize()));
    setStatus(Status::prerolling);
    std::lock_guard lock(m_decoding->lock);
    if (std::optional<platform::media::VideoFrameReader::Frame> frame = reader->frameAt(m_decoding->time))
        showFrame(std::move(frame->image), frame->time);
    m_decoding->reader = std::move(reader);
    m_decoding->pending.reset();
    setStatus(Status::ready);
    return true;
}

void SVScrubbingVideoLayerRenderer::unloadMedia()
{
    setStatus(Status::unloading);
    {
        std::lock_guard lock(m_decoding->lock);
        m_decoding->reader.reset();
        m_decoding->pending.reset();
    }
    SVMetalVideoLayerRenderer::unloadMedia();
}
