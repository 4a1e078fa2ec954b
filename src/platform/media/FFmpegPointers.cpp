#include "FFmpegPointers.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/display.h>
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

} // namespace platform::media
