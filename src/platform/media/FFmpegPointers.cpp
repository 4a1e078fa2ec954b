/*
 * Opens local media files and their decoders through FFmpeg, and turns decoded frames into upright
 * pictures. openVideoTrack() chains the steps: access check, openLocalInput(), choice of stream,
 * size check, openDecoder(). The picture cap is applied during probing, before a video decoder is
 * opened, and in the decoder itself. Failures come back as null pointers, empty optionals or an
 * error text.
 */
#include "FFmpegPointers.h"

#include "MediaError.h"

#include <QFile>
#include <QFileInfo>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <vector>

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/display.h>
#include <libavutil/error.h>
}

namespace platform::media {

// Multiplied in 64 bits, as 65536 x 65536 would overflow an int. Negative sides count as 0 and so
// pass; callers that need a real size must check for it.
bool isWithinPictureCap(int width, int height)
{
    return int64_t(std::max(width, 0)) * int64_t(std::max(height, 0)) <= maxPicturePixels;
}

bool isUsableSampleRate(int rate)
{
    return rate >= minAudioSampleRate && rate <= maxAudioSampleRate;
}

FormatContext openLocalInput(const QString &path)
{
    AVDictionary *options = nullptr;
    // Holds for inputs the file itself refers to as well, so a playlist cannot make the demuxer
    // open network addresses.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext *rawFormat = nullptr;
    // With the protocol spelled out, a colon in the file's name is not taken for one.
    const QByteArray location = QByteArrayLiteral("file:") + QFile::encodeName(QFileInfo(path).absoluteFilePath());
    const int opened = avformat_open_input(&rawFormat, location.constData(), nullptr, &options);
    // FFmpeg leaves the options it did not use in the dictionary, so it is freed whether opening
    // worked or not. A failed open has already freed the format context.
    av_dict_free(&options);
    if (opened < 0)
        return nullptr;
    FormatContext format(rawFormat);
    // Reading the stream facts may decode a first picture; the cap applies to those decoders too.
    std::vector<AVDictionary *> streamOptions(format->nb_streams, nullptr);
    // Taken before the probing, which may clear the sizes. Probing may also add streams, so the
    // later loop runs over this count and not the new one.
    std::vector<QSize> announced(format->nb_streams);
    for (unsigned index = 0; index < format->nb_streams; ++index) {
        av_dict_set_int(&streamOptions[index], "max_pixels", maxPicturePixels, 0);
        const AVCodecParameters &parameters = *format->streams[index]->codecpar;
        announced[index] = QSize(parameters.width, parameters.height);
    }
    const int found = avformat_find_stream_info(format.get(), streamOptions.empty() ? nullptr : streamOptions.data());
    for (AVDictionary *&streamOption : streamOptions)
        av_dict_free(&streamOption);
    if (found < 0)
        return nullptr;
    // A decoder that the cap refuses leaves its stream without a size; the announced one stays, so that
    // the stream is refused by it.
    for (unsigned index = 0; index < announced.size(); ++index) {
        AVCodecParameters &parameters = *format->streams[index]->codecpar;
        if (!isWithinPictureCap(announced[index].width(), announced[index].height()) && parameters.width == 0 &&
            parameters.height == 0) {
            parameters.width = announced[index].width();
            parameters.height = announced[index].height();
        }
    }
    return format;
}

// The parameters, time base and cap must be set before avcodec_open2(), as the decoder may rely on
// them while it opens. Null when no decoder is known for the codec or any step fails.
CodecContext openDecoder(const AVStream &stream)
{
    const AVCodec *decoder = avcodec_find_decoder(stream.codecpar->codec_id);
    CodecContext codec(decoder ? avcodec_alloc_context3(decoder) : nullptr);
    if (!codec || avcodec_parameters_to_context(codec.get(), stream.codecpar) < 0)
        return nullptr;
    codec->pkt_timebase = stream.time_base;
    codec->max_pixels = maxPicturePixels;
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return nullptr;
    return codec;
}

// Success shows in a set codec and an empty error. After a late failure the format and stream are
// still filled in, so they alone do not tell that the track can be used.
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
    const AVCodecParameters &parameters = *track.format->streams[track.stream]->codecpar;
    if (!isWithinPictureCap(parameters.width, parameters.height)) {
        track.error = QStringLiteral("The video track's pictures of %1 x %2 pixels are too large to decode")
                          .arg(parameters.width)
                          .arg(parameters.height);
        return track;
    }
    track.codec = openDecoder(*track.format->streams[track.stream]);
    if (!track.codec)
        track.error = QStringLiteral("The video track cannot be decoded");
    return track;
}

// Stream timestamps count from the stream's own start time: 2.5 seconds at a time base of 1/90000
// with a start of 9000 gives 225000 + 9000 = 234000. Negative, infinite and NaN times become 0,
// and the limit keeps the rounded value well inside 64 bits.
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

// Degrees clockwise, the direction in which turnedUpright() rotates: a first row of 0, 65536 gives
// 90. A missing or short matrix counts as no rotation.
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
    // Angles that round to a full turn, such as 0.3 or 359.8, skip the resampling.
    if (std::lround(degrees) % 360 == 0)
        return picture;
    return picture.transformed(QTransform().rotate(degrees));
}

std::optional<QImage> FrameConverter::convert(const AVFrame &frame, int maxPixels)
{
    if (frame.width <= 0 || frame.height <= 0)
        return std::nullopt;
    const QSize source(frame.width, frame.height);
    // The scaler is kept while size, pixel format and limit stay the same. One that could not be
    // made is null, so the next frame tries again.
    if (!m_scaler || source != m_sourceSize || frame.format != m_sourceFormat || maxPixels != m_maxPixels) {
        // The limit is per side and never enlarges: 1920 x 1080 with 480 fits a 480 x 480 box as
        // 480 x 270. A very flat picture could round to a height of 0, hence the minimum of 1.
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
    // The scaler's vector code writes whole blocks of 16 pixels and may run past a line's end: it draws
    // into lines padded to such blocks, with a spare line below, and the picture is cut out of that.
    constexpr int block = 16;
    // Rounds up to the next multiple: 270 becomes 272, and 480 stays.
    const int paddedWidth = (m_outputSize.width() + block - 1) / block * block;
    QImage padded(paddedWidth, m_outputSize.height() + 1, QImage::Format_RGBA8888);
    if (padded.isNull())
        return std::nullopt;
    uint8_t *planes[4] = {padded.bits(), nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(padded.bytesPerLine()), 0, 0, 0};
    if (sws_scale(m_scaler.get(), frame.data, frame.linesize, 0, frame.height, planes, strides) <= 0)
        return std::nullopt;
    // A deep copy, so the result carries neither the padding nor the spare line.
    return padded.copy(QRect(QPoint(0, 0), m_outputSize));
}

} // namespace platform::media
