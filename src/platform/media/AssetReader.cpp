/*
 * Surveys a movie or sound file through FFmpeg: stream times, picture size, whether a first frame
 * really decodes, and whether the audio is encrypted. The full survey walks the stream headers
 * first, then makes one pass over the opening packets that serves both the decoding test and the
 * encryption test. The narrower encryption query goes through the same helpers but asks for no
 * decoding. Nothing is kept between calls, and a file that cannot be opened ends either query
 * early.
 */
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
    // A rate of 0 means the header gave none, so the stream is kept; a rate that is given must be
    // usable. A sound announced at 100 Hz is therefore passed over by both queries below.
    return type == AVMEDIA_TYPE_VIDEO || (type == AVMEDIA_TYPE_AUDIO && (rate == 0 || isUsableSampleRate(rate)));
}

// Pictures over the cap are never handed to a decoder.
bool isDecodable(const AVStream *stream)
{
    const AVCodecParameters &parameters = *stream->codecpar;
    // The size cap concerns pictures alone: audio passes as soon as FFmpeg has a decoder for its
    // codec. Nothing is opened here, so a pass does not yet mean that the stream decodes.
    return avcodec_find_decoder(parameters.codec_id) &&
           (parameters.codec_type != AVMEDIA_TYPE_VIDEO || isWithinPictureCap(parameters.width, parameters.height));
}

// Start plus length in seconds; 0 when the stream does not know its length.
double streamEndTime(const AVStream *stream)
{
    if (stream->duration == AV_NOPTS_VALUE || stream->duration <= 0)
        return 0.0;
    const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    // Both values count in time base units: start 48000 and duration 96000 at 1/48000 give 144000
    // / 48000 = 3 seconds. A broken time base can make the product infinite or NaN, which the next
    // line turns into 0.
    const double seconds = static_cast<double>(start + stream->duration) * av_q2d(stream->time_base);
    return std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
}

// Sample entries that the demuxer keeps under their own tag whatever codec they hide: protected songs
// and encrypted audio.
bool hasProtectedSampleEntry(const AVStream *stream)
{
    const uint32_t tag = stream->codecpar->codec_tag;
    // These tags mark the whole track as protected, so no packet needs to be read. Side data
    // attached to the stream is the second sign, for files whose tag says nothing.
    return tag == MKTAG('d', 'r', 'm', 's') || tag == MKTAG('d', 'r', 'm', 'i') || tag == MKTAG('e', 'n', 'c', 'a') ||
           av_stream_get_side_data(stream, AV_PKT_DATA_ENCRYPTION_INIT_INFO, nullptr) != nullptr;
}

struct FirstPackets {
    bool decodedFrame = false;
    bool encryptedAudio = false;
};

// Decodes the first frame of the stream `decodeIndex` (none when negative) and looks at the first packet
// of the stream `audioIndex` (none when negative) for the demuxer's encryption info, reading no further
// than both need.
FirstPackets readFirstPackets(AVFormatContext *format, int decodeIndex, int audioIndex)
{
    FirstPackets found;
    // A null codec, from a negative index or a decoder that would not open, counts as decoding
    // done from the start. The loop then reads for the audio packet alone, or not at all when
    // neither is wanted.
    const CodecContext codec = decodeIndex >= 0 ? openDecoder(*format->streams[decodeIndex]) : CodecContext();
    Packet packet(av_packet_alloc());
    Frame frame(av_frame_alloc());
    if (!packet || !frame)
        return found;
    bool decodingDone = !codec;
    bool audioSeen = audioIndex < 0;
    // Packets of unrelated streams count towards the limit too.
    for (int packets = 0; packets < maxPacketsForFirstFrame && !(decodingDone && audioSeen); ++packets) {
        if (av_read_frame(format, packet.get()) < 0) {
            if (!decodingDone) {
                // The null packet starts draining: a decoder may hold frames back for reordering,
                // and a very short file can end before the first one comes out.
                avcodec_send_packet(codec.get(), nullptr);
                found.decodedFrame = avcodec_receive_frame(codec.get(), frame.get()) >= 0;
            }
            break;
        }
        if (!audioSeen && packet->stream_index == audioIndex) {
            audioSeen = true;
            found.encryptedAudio =
                av_packet_get_side_data(packet.get(), AV_PKT_DATA_ENCRYPTION_INFO, nullptr) != nullptr;
        }
        if (!decodingDone && packet->stream_index == decodeIndex) {
            const int sent = avcodec_send_packet(codec.get(), packet.get());
            // EAGAIN means that the decoder wants its output taken before more input, so a frame
            // may be ready even though this packet was refused. After other errors the packet is
            // passed over and the next one is tried.
            if ((sent >= 0 || sent == AVERROR(EAGAIN)) && avcodec_receive_frame(codec.get(), frame.get()) >= 0)
                found.decodedFrame = decodingDone = true;
        }
        // The packet is reused on each round, so its data must be released before the next read.
        av_packet_unref(packet.get());
    }
    return found;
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
        // Cover art shows up as a video stream; counting it would turn a song with a picture into
        // a movie.
        if (!isMediaStream(stream) || (stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        const double end = streamEndTime(stream);
        facts.duration = std::max(facts.duration, end);
        // One undecodable stream is enough to make the file unplayable, but the loop goes on to
        // collect the remaining times and sizes.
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
    // The container's length is in microseconds: 2500000 becomes 2.5 seconds.
    if (facts.duration <= 0.0 && format->duration != AV_NOPTS_VALUE && format->duration > 0)
        facts.duration = static_cast<double>(format->duration) / AV_TIME_BASE;

    facts.hasEncryptedAudio = facts.hasAudio && hasProtectedSampleEntry(format->streams[firstAudio]);
    // The picture is the decoding test when there is one, otherwise the sound. With an undecodable
    // stream the first index is -1, as the answer is already no; the second is -1 when there is no
    // audio or its header already showed encryption. If both are -1, no packet is read.
    const FirstPackets first =
        readFirstPackets(format.get(), everyStreamDecodable ? (facts.hasVideo ? firstVideo : firstAudio) : -1,
                         facts.hasAudio && !facts.hasEncryptedAudio ? firstAudio : -1);
    facts.isPlayable = everyStreamDecodable && first.decodedFrame;
    facts.hasEncryptedAudio = facts.hasEncryptedAudio || first.encryptedAudio;
    return facts;
}

bool AssetReader::hasEncryptedAudio(const QString &path)
{
    if (fileAccessError(path))
        return false;
    FormatContext format = openLocalInput(path);
    if (!format)
        return false;
    for (unsigned index = 0; index < format->nb_streams; ++index) {
        const AVStream *stream = format->streams[index];
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO || !isMediaStream(stream) ||
            (stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        // The first usable audio stream decides, and later ones are not looked at. Packets are
        // read only if the header shows no protection, and the -1 keeps a decoder from being
        // opened.
        return hasProtectedSampleEntry(stream) ||
               readFirstPackets(format.get(), -1, static_cast<int>(index)).encryptedAudio;
    }
    return false;
}

bool AssetReader::hasProtectedAudioExtension(const QString &fileName)
{
    return fileName.endsWith(QStringLiteral(".m4p"), Qt::CaseInsensitive);
}

bool AssetReader::isProtectedAudioFile(const QString &path)
{
    // The name is tested first: it needs no file access and still answers when the demuxer cannot
    // open the song.
    return hasProtectedAudioExtension(path) || hasEncryptedAudio(path);
}

} // namespace platform::media
