/*
 * Reads facts about a media file through FFmpeg's demuxer, without decoding a picture or a sound.
 * One function walks the stream headers once and fills a summary, while the other goes through the
 * packets of one video stream and notes the time and size of each. Both open the file anew and
 * share no state, so neither call depends on the other. An empty optional means that the file did
 * not open or, for the packets, that no video stream or packet memory was to be had.
 */
#include "StreamFacts.h"

#include "FFmpegPointers.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <cmath>

namespace platform::media {

std::optional<StreamFacts> readStreamFacts(const QString &path)
{
    const FormatContext context = openLocalInput(path);
    if (!context)
        return std::nullopt;
    StreamFacts facts;
    // FFmpeg counts the duration in microseconds, so 2500000 becomes 2.5 seconds. Its mark for an
    // unknown duration is negative and leaves the 0 in place.
    if (context->duration > 0)
        facts.duration = double(context->duration) / AV_TIME_BASE;
    for (unsigned index = 0; index < context->nb_streams; ++index) {
        const AVCodecParameters *parameters = context->streams[index]->codecpar;
        if (parameters->codec_type != AVMEDIA_TYPE_VIDEO && parameters->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        const QString codec = QString::fromLatin1(avcodec_get_name(parameters->codec_id));
        facts.codecNames << codec;
        if (parameters->codec_type == AVMEDIA_TYPE_VIDEO && facts.videoCodec.isEmpty()) {
            facts.videoCodec = codec;
            if (const char *profile = avcodec_profile_name(parameters->codec_id, parameters->profile))
                facts.videoProfile = QString::fromLatin1(profile);
        }
        if (parameters->codec_type == AVMEDIA_TYPE_AUDIO && facts.audioCodec.isEmpty())
            facts.audioCodec = codec;
        if (parameters->codec_type == AVMEDIA_TYPE_VIDEO && facts.pixelSize.isEmpty()) {
            facts.pixelSize = QSize(parameters->width, parameters->height);
            const AVRational rate = context->streams[index]->avg_frame_rate;
            // A rate is a fraction: 30000/1001 gives about 29.97. An unknown one is often 0/0,
            // which the test of the denominator keeps out of the division.
            const double frames = rate.den > 0 ? av_q2d(rate) : 0.0;
            facts.frameRate = std::isfinite(frames) && frames > 0 ? frames : 0.0;
        }
        // The layout's name doubles as the mark that a sound stream was taken, so later ones add
        // only their codec name.
        if (parameters->codec_type == AVMEDIA_TYPE_AUDIO && facts.channelLayout.isEmpty()) {
            facts.sampleRate = std::max(0, parameters->sample_rate);
            facts.channelCount = std::max(0, parameters->ch_layout.nb_channels);
            facts.bitRate = std::max<qint64>(0, parameters->bit_rate);
            // A file that does not say how its channels stand is played in the usual arrangement of as many.
            AVChannelLayout layout{};
            if (parameters->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
                av_channel_layout_default(&layout, parameters->ch_layout.nb_channels);
            else
                av_channel_layout_copy(&layout, &parameters->ch_layout);
            char name[64] = {};
            if (av_channel_layout_describe(&layout, name, sizeof name) > 0)
                facts.channelLayout = QString::fromLatin1(name);
            else if (facts.channelCount > 0)
                facts.channelLayout = QStringLiteral("%1 channels").arg(facts.channelCount);
            // A copied layout may own an allocated channel map, which is released here.
            av_channel_layout_uninit(&layout);
        }
    }
    // A stream that does not tell its own rate: the container's over all its streams.
    if (facts.bitRate == 0 && !facts.channelLayout.isEmpty() && facts.pixelSize.isEmpty())
        facts.bitRate = std::max<qint64>(0, context->bit_rate);
    return facts;
}

std::optional<std::vector<CodedPicture>> readCodedPictures(const QString &path)
{
    const FormatContext context = openLocalInput(path);
    if (!context)
        return std::nullopt;
    const int video = av_find_best_stream(context.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video < 0)
        return std::nullopt;
    const Packet packet(av_packet_alloc());
    if (!packet)
        return std::nullopt;
    const AVRational timeBase = context->streams[video]->time_base;
    std::vector<CodedPicture> pictures;
    while (av_read_frame(context.get(), packet.get()) >= 0) {
        if (packet->stream_index == video) {
            // Packets without a presentation stamp fall back to the decoding stamp. With a time
            // base of 1/12800, a stamp of 6400 is 0.5 seconds; with neither stamp the time is 0.
            const int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            pictures.push_back({stamp != AV_NOPTS_VALUE ? double(stamp) * av_q2d(timeBase) : 0.0, packet->size});
        }
        // The packet is used again for each read, so its data is let go first, for skipped streams
        // too.
        av_packet_unref(packet.get());
    }
    return pictures;
}

} // namespace platform::media
