#include "FFmpegPointers.h"

#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavutil/dict.h>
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

} // namespace platform::media
