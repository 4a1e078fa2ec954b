/*
 * Grabs one picture by seeking backward from the wanted time and decoding forward until a frame's
 * time stamp reaches the target. The newest decoded frame is kept throughout, so a movie that ends
 * earlier yields its last one. That frame is then scaled, converted and turned upright; a failure
 * at any checked step comes back as text in the result.
 */
#include "FrameGrabber.h"

#include "FFmpegPointers.h"

#include <memory>

namespace platform::media {

namespace {

// A damaged file could otherwise keep us reading packets that never decode.
constexpr int maxPacketsPerGrab = 5000;

} // namespace

FrameGrabber::Result FrameGrabber::frameAt(const QString &path, double seconds, int maxPixels)
{
    Result result;
    OpenedVideoTrack movie = openVideoTrack(path);
    if (!movie.error.isEmpty()) {
        result.error = movie.error;
        return result;
    }
    AVFormatContext *format = movie.format.get();
    const AVStream *stream = format->streams[movie.stream];
    CodecContext &codec = movie.codec;

    const int64_t target = seekTarget(*stream, seconds).timestamp;
    // Seeking can fail on streams without an index; decoding from the start still finds the frame.
    av_seek_frame(format, movie.stream, target, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(codec.get());

    Packet packet(av_packet_alloc());
    Frame frame(av_frame_alloc());
    Frame kept(av_frame_alloc());
    if (!packet || !frame || !kept) {
        result.error = QStringLiteral("Out of memory");
        return result;
    }
    bool haveFrame = false;
    bool reached = false;
    bool draining = false;
    for (int packets = 0; packets < maxPacketsPerGrab && !reached; ++packets) {
        if (!draining) {
            const int read = av_read_frame(format, packet.get());
            if (read < 0) {
                draining = true;
                // A null packet starts the drain, in which the decoder hands out the frames it
                // still holds back.
                avcodec_send_packet(codec.get(), nullptr);
            } else {
                if (packet->stream_index == movie.stream)
                    avcodec_send_packet(codec.get(), packet.get());
                av_packet_unref(packet.get());
            }
        }
        int received = 0;
        while (!reached && (received = avcodec_receive_frame(codec.get(), frame.get())) >= 0) {
            // Moving a reference does not free what the destination held, so the former picture is
            // released first.
            av_frame_unref(kept.get());
            av_frame_move_ref(kept.get(), frame.get());
            haveFrame = true;
            const int64_t pts = kept->best_effort_timestamp;
            // With a target of 3000, frames at 2960 and 3000 stop at the second; one without a
            // time stamp never ends the search.
            reached = pts != AV_NOPTS_VALUE && pts >= target;
        }
        // Outside the drain a negative result may just ask for another packet.
        if (draining && received < 0)
            break;
    }
    if (!haveFrame) {
        result.error = QStringLiteral("No frame could be decoded");
        return result;
    }
    std::optional<QImage> image = FrameConverter().convert(*kept, maxPixels);
    if (!image) {
        result.error = QStringLiteral("The frame cannot be converted");
        return result;
    }
    result.image = turnedUpright(std::move(*image), displayRotation(stream));
    return result;
}

} // namespace platform::media
