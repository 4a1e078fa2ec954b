#include "AssetReader.h"
#include "FFmpegPointers.h"

#include <cmath>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace platform::media {

namespace {

// A damaged file could otherwise keep us reading packets that never decode.
constexpr int maxPacketsForFirstFrame = 500;

// A sound announced at a rate we refuse to convert counts as no audio track.
bool isMediaStream(const AVStream *stream)
{
    const AVMediaType type = stream->codecpar->codec_type;
    const int rate = stream->codecpar->sample_rate;
    return type == AVMEDIA_TYPE_VIDEO || (type == AVMEDIA_TYPE_AUDIO && (rate == 0 || isUsableSampleRate(rate)));
}

// Pictures over the cap are never handed to a decoder.
bool isDecodable(const AVStream *stream)
{
    const AVCodecParameters &parameters = *stream->codecpar;
    return avcodec_find_decoder(parameters.codec_id) &&
           (parameters.codec_type != AVMEDIA_TYPE_VIDEO || isWithinPictureCap(parameters.width, parameters.height));
}

// Start plus length in seconds; 0 when the stream does not know its length.
double streamEndTime(const AVStream *stream)
{
    if (stream->duration == AV_NOPTS_VALUE || stream->duration <= 0)
        return 0.0;
    const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    const double seconds = static_cast<double>(start + stream->duration) * av_q2d(stream->time_base);
    return std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
}

// Whether the stream's decoder opens and gives at least one frame.
bool decodesFirstFrame(AVFormatContext *format, int streamIndex)
{
    const CodecContext codec = openDecoder(*format->streams[streamIndex]);
    if (!codec)
        return false;

    Packet packet(av_packet_alloc());
    Frame frame(av_frame_alloc());
    if (!packet || !frame)
        return false;
    for (int packets = 0; packets < maxPacketsForFirstFrame; ++packets) {
        const int read = av_read_frame(format, packet.get());
        if (read < 0) {
            avcodec_send_packet(codec.get(), nullptr);
            return avcodec_receive_frame(codec.get(), frame.get()) >= 0;
        }
        const bool ours = packet->stream_index == streamIndex;
        const int sent = ours ? avcodec_send_packet(codec.get(), packet.get()) : 0;
        av_packet_unref(packet.get());
        if (!ours || (sent < 0 && sent != AVERROR(EAGAIN)))
            continue;
        if (avcodec_receive_frame(codec.get(), frame.get()) >= 0)
            return true;
    }
    return false;
}

} // namespace

AssetFacts AssetReader::facts(const QString &path)
{
    AssetFacts facts;
    facts.error = fileAccessError(path);
    if (facts.error)
        return facts;

    FormatContext format = openLocalInput(path);
    if (!format) {
        facts.error = MediaError::unsupportedFormat;
        return facts;
    }

    int firstVideo = -1;
    int firstAudio = -1;
    bool everyStreamDecodable = true;
    for (unsigned index = 0; index < format->nb_streams; ++index) {
        const AVStream *stream = format->streams[index];
        if (!isMediaStream(stream) || (stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        const double end = streamEndTime(stream);
        facts.duration = std::max(facts.duration, end);
        if (!isDecodable(stream))
            everyStreamDecodable = false;
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && firstVideo < 0) {
            firstVideo = static_cast<int>(index);
            facts.videoEndTime = end;
            facts.naturalSize = QSizeF(std::max(stream->codecpar->width, 0), std::max(stream->codecpar->height, 0));
            facts.rotationDegrees = displayRotation(stream);
        } else if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && firstAudio < 0) {
            firstAudio = static_cast<int>(index);
            facts.audioEndTime = end;
        }
    }
    facts.hasVideo = firstVideo >= 0;
    facts.hasAudio = firstAudio >= 0;
    if (!facts.hasVideo && !facts.hasAudio) {
        facts.error = MediaError::noMediaStreams;
        return facts;
    }
    if (facts.duration <= 0.0 && format->duration != AV_NOPTS_VALUE && format->duration > 0)
        facts.duration = static_cast<double>(format->duration) / AV_TIME_BASE;

    facts.isPlayable =
        everyStreamDecodable && decodesFirstFrame(format.get(), facts.hasVideo ? firstVideo : firstAudio);
    return facts;
}

} // namespace platform::media
