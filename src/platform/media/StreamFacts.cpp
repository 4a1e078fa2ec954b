#include "StreamFacts.h"

#include "FFmpegPointers.h"

namespace platform::media {

std::optional<StreamFacts> readStreamFacts(const QString &path)
{
    const FormatContext context = openLocalInput(path);
    if (!context)
        return std::nullopt;
    StreamFacts facts;
    if (context->duration > 0)
        facts.duration = double(context->duration) / AV_TIME_BASE;
    for (unsigned index = 0; index < context->nb_streams; ++index) {
        const AVCodecParameters *parameters = context->streams[index]->codecpar;
        if (parameters->codec_type != AVMEDIA_TYPE_VIDEO && parameters->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        facts.codecNames << QString::fromLatin1(avcodec_get_name(parameters->codec_id));
        if (parameters->codec_type == AVMEDIA_TYPE_VIDEO && facts.pixelSize.isEmpty())
            facts.pixelSize = QSize(parameters->width, parameters->height);
    }
    return facts;
}

} // namespace platform::media
