#include "FFmpegPointers.h"

#include "MediaError.h"

#include <QFile>
#include <QFileInfo>
#include <QTransform>
#include <algorithm>
#include <cmath>

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/display.h>
#include <libavutil/error.h>
}

namespace platform::media {

FormatContext openLocalInput(const QString &path)
{
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext *rawFormat = nullptr;
    const QByteArray location = QByteArrayLiteral("file:") + QFile::encodeName(QFileInfo(path).absoluteFilePath());
    const int opened = avformat_open_input(&rawFormat, location.constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return nullptr;
    FormatContext format(rawFormat);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return nullptr;
    return format;
}

OpenedVideoTrack openVideoTrack(const QString &path)
{
    OpenedVideoTrack track;
    if (const std::optional<MediaError> access = fileAccessError(path)) {
        track.error = toString(*access);
        return track;
    }
    track.format = openLocalInput(path);
    if (!track.format) {
        track.error = toString(MediaError::unsupportedFormat);
        return track;
    }
    track.stream = av_find_best_stream(track.format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (track.stream < 0) {
        track.error = QStringLiteral("The file holds no video track");
        return track;
    }
    const AVStream *stream = track.format->streams[track.stream];
    const AVCodec *decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    track.codec.reset(decoder ? avcodec_alloc_context3(decoder) : nullptr);
    if (!track.codec || avcodec_parameters_to_context(track.codec.get(), stream->codecpar) < 0 ||
        avcodec_open2(track.codec.get(), decoder, nullptr) < 0)
        track.error = QStringLiteral("The video track cannot be decoded");
    return track;
}

SeekTarget seekTarget(const AVStream &stream, double seconds)
{
    const double timeBase = av_q2d(stream.time_base);
    const int64_t startTime = stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
    SeekTarget target;
    target.seconds = std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
    target.timestamp = static_cast<int64_t>(std::llround(std::min(target.seconds / timeBase, 9.0e15))) + startTime;
    return target;
}

QString errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

double displayRotation(const AVStream *stream)
{
    size_t size = 0;
    const uint8_t *data = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!data || size < 9 * sizeof(int32_t))
        return 0.0;
    const auto *matrix = reinterpret_cast<const int32_t *>(data);
    // The matrix is stored in 16.16 fixed point; the scale cancels out in atan2.
    const double degrees = std::atan2(static_cast<double>(matrix[1]), static_cast<double>(matrix[0])) * 180.0 / M_PI;
    return std::isfinite(degrees) ? degrees : 0.0;
}

QImage turnedUpright(QImage picture, double degrees)
{
    if (std::lround(degrees) % 360 == 0)
        return picture;
    return picture.transformed(QTransform().rotate(degrees));
}

std::optional<QImage> FrameConverter::convert(const AVFrame &frame, int maxPixels)
{
    if (frame.width <= 0 || frame.height <= 0)
        return std::nullopt;
    const QSize source(frame.width, frame.height);
    if (!m_scaler || source != m_sourceSize || frame.format != m_sourceFormat || maxPixels != m_maxPixels) {
        m_outputSize =
            source.scaled(std::min(maxPixels, frame.width), std::min(maxPixels, frame.height), Qt::KeepAspectRatio)
                .expandedTo(QSize(1, 1));
        m_scaler.reset(sws_getContext(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format),
                                      m_outputSize.width(), m_outputSize.height(), AV_PIX_FMT_RGBA, SWS_BILINEAR,
                                      nullptr, nullptr, nullptr));
        m_sourceSize = source;
        m_sourceFormat = frame.format;
        m_maxPixels = maxPixels;
    }
    if (!m_scaler)
        return std::nullopt;
    QImage image(m_outputSize, QImage::Format_RGBA8888);
    if (image.isNull())
        return std::nullopt;
    uint8_t *planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    if (sws_scale(m_scaler.get(), frame.data, frame.linesize, 0, frame.height, planes, strides) <= 0)
        return std::nullopt;
    return image;
}

} // namespace platform::media
