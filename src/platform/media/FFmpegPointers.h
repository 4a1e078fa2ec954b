#pragma once

#include <QImage>
#include <QString>
#include <memory>
#include <optional>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace platform::media {

// FFmpeg's objects in owning pointers, each freed by its own call.
struct FormatContextDeleter {
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};
struct CodecContextDeleter {
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
struct PacketDeleter {
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
struct FrameDeleter {
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
struct ResamplerDeleter {
    void operator()(SwrContext *context) const { swr_free(&context); }
};
struct ScalerDeleter {
    void operator()(SwsContext *context) const { sws_freeContext(context); }
};

using FormatContext = std::unique_ptr<AVFormatContext, FormatContextDeleter>;
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;
using Resampler = std::unique_ptr<SwrContext, ResamplerDeleter>;
using Scaler = std::unique_ptr<SwsContext, ScalerDeleter>;

// Pictures above this many pixels are refused before a decoder allocates them: one frame of a hostile
// movie could otherwise take gigabytes. An 8K movie stays well within it.
constexpr int64_t maxPicturePixels = int64_t(8192) * 8192;
bool isWithinPictureCap(int width, int height);

// Sample rates outside this range count as no audio: at the extremes the converter's tables, or what it
// makes of a single packet, run to gigabytes.
constexpr int minAudioSampleRate = 1000;
constexpr int maxAudioSampleRate = 768000;
bool isUsableSampleRate(int rate);

// The one way we open media files. Opens the local file at `path` with its stream facts read (any decoder
// that reading them opens has the picture cap); null when FFmpeg cannot read it. Only the file protocol is
// allowed, so a playlist inside a document cannot make us fetch anything.
FormatContext openLocalInput(const QString &path);

// The stream's decoder, opened with the picture cap; null when there is none or it does not open.
CodecContext openDecoder(const AVStream &stream);

// A movie's best video track with its decoder opened; `error` tells why not when it is not empty.
struct OpenedVideoTrack {
    FormatContext format;
    int stream = -1;
    CodecContext codec;
    QString error;
};
OpenedVideoTrack openVideoTrack(const QString &path);

// Where to seek in `stream` for `seconds` from its start (not finite or negative is the start): those seconds
// and the stream's time stamp of them.
struct SeekTarget {
    double seconds = 0.0;
    int64_t timestamp = 0;
};
SeekTarget seekTarget(const AVStream &stream, double seconds);

// FFmpeg's own words for an error code.
QString errorText(int code);

// Degrees, counter-clockwise as the stream's display matrix gives them, that turn the stored picture
// upright; 0 without a matrix.
double displayRotation(const AVStream *stream);

// The picture turned by the display rotation; unchanged when that is a whole number of turns.
QImage turnedUpright(QImage picture, double degrees);

// Converts decoded pictures to RGBA images at most `maxPixels` on either side, keeping their aspect ratio.
// The scaler is made again only when a picture's size or format differs from the one before.
class FrameConverter {
public:
    // None for an empty picture or when the picture cannot be scaled.
    std::optional<QImage> convert(const AVFrame &frame, int maxPixels);
    // The size of the images of the last conversion; not valid before the first.
    QSize outputSize() const { return m_outputSize; }

private:
    Scaler m_scaler;
    QSize m_sourceSize;
    int m_sourceFormat = -1;
    int m_maxPixels = 0;
    QSize m_outputSize;
};

} // namespace platform::media
