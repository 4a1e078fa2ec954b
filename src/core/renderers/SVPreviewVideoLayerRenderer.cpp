/*
 * Loads a single still: the reader decodes the frame at m_time and is destroyed on return, and
 * segmentFrame() must read the picture before showFrame() receives it by move.
 */
#include "SVPreviewVideoLayerRenderer.h"

#include "platform/media/VideoFrameReader.h"

bool SVPreviewVideoLayerRenderer::loadMedia()
{
    std::unique_ptr<platform::media::VideoFrameReader> reader = beginLoading();
    std::optional<platform::media::VideoFrameReader::Frame> frame;
    if (reader)
        frame = reader->frameAt(m_time);
    if (!frame) {
        setStatus(Status::initializing);
        return false;
    }
    setPictureSize(QSizeF(reader->naturalSize()));
    segmentFrame(frame->picture);
    showFrame(std::move(frame->picture), frame->time);
    setStatus(Status::ready);
    return true;
}
