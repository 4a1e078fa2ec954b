#include "FrameGrabber.h"

#include "FFmpegPointers.h"
#include "MediaError.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace platform::media {

namespace {

// A damaged file could otherwise keep us reading packets that never decode.
constexpr int maxPacketsPerGrab = 5000;

struct OpenedMovie {
    FormatContext format;
    int videoStream = -1;
    QString error;
};

OpenedMovie openMovie(const QString &path)
{
    OpenedMovie movie;
    if (const std::optional<MediaError> access = fileAccessError(path)) {
        movie.error = toString(*access);
        return movie;
    }
    movie.format = openLocalInput(path);
    if (!movie.format) {
        movie.error = toString(MediaError::unsupportedFormat);
        return movie;
    }
    movie.videoStream = av_find_best_stream(movie.format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (movie.videoStream < 0)
        movie.error = QStringLiteral("The file holds no video track");
    return movie;
}

} // namespace

FrameGrabber::Result FrameGrabber::frameAt(const QString &path, double seconds, int maxPixels)
{
    Result result;
    OpenedMovie movie = openMovie(path);
    if (!movie.error.isEmpty()) {
        result.error = movie.error;
        return result;
    }
    AVFormatContext *format = movie.format.get();
    const AVStream *stream = format->streams[movie.videoStream];
    const AVCodec *decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    CodecContext codec(decoder ? avcodec_alloc_context3(decoder) : nullptr);
    if (!codec || avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0 ||
        avcodec_open2(codec.get(), decoder, nullptr) < 0) {
        result.error = QStringLiteral("The video track cannot be decoded");
        return result;
    }

    const double base = av_q2d(stream->time_base);
    const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    const double wanted = std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
    const auto target = static_cast<int64_t>(std::llround(std::min(wanted / base, 9.0e15))) + start;
    // Seeking can fail on streams without an index; decoding from the start still finds the frame.
    av_seek_frame(format, movie.videoStream, target, AVSEEK_FLAG_BACKWARD);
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
                avcodec_send_packet(codec.get(), nullptr);
            } else {
                if (packet->stream_index == movie.videoStream)
                    avcodec_send_packet(codec.get(), packet.get());
                av_packet_unref(packet.get());
            }
        }
        int received = 0;
        while (!reached && (received = avcodec_receive_frame(codec.get(), frame.get())) >= 0) {
            av_frame_unref(kept.get());
            av_frame_move_ref(kept.get(), frame.get());
            haveFrame = true;
            const int64_t pts = kept->best_effort_timestamp;
            reached = pts != AV_NOPTS_VALUE && pts >= target;
        }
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
