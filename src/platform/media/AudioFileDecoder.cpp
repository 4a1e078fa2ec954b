#include "AudioFileDecoder.h"

#include "AudioFileError.h"
#include "FFmpegPointers.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libswresample/swresample.h>
}

namespace platform {

namespace {

[[noreturn]] void failReading(const QString &path, int code)
{
    throw AudioFileError(AudioFileError::Code::cannotRead,
                         QStringLiteral("Reading the audio of %1 failed: %2").arg(path, media::errorText(code)));
}

std::mutex readObserverLock;
std::shared_ptr<const AudioFileDecoder::ReadObserver> readObserver;
std::atomic<bool> observingReads{false};

void observeRead(const QString &path)
{
    if (!observingReads.load(std::memory_order_relaxed))
        return;
    std::shared_ptr<const AudioFileDecoder::ReadObserver> observer;
    {
        std::lock_guard lock(readObserverLock);
        observer = readObserver;
    }
    if (observer)
        (*observer)(path);
}

// A frame far below the output rate is converted in pieces, so that one packet never becomes more than
// about this many output frames at once.
constexpr int maxFramesPerConversion = 1 << 16;

// The layout, sample format and rate of decoded audio: what the converter is set up for.
struct InputShape {
    AVChannelLayout layout{};
    int sampleFormat = AV_SAMPLE_FMT_NONE;
    int sampleRate = 0;

    InputShape() = default;
    InputShape(const AVChannelLayout &source, int format, int rate) : sampleFormat(format), sampleRate(rate)
    {
        // A layout that names no channels is read in the usual order for its count.
        if (source.order == AV_CHANNEL_ORDER_UNSPEC || source.nb_channels <= 0)
            av_channel_layout_default(&layout, source.nb_channels);
        else if (av_channel_layout_copy(&layout, &source) < 0)
            layout = AVChannelLayout{};
    }
    InputShape(const InputShape &) = delete;
    InputShape(InputShape &&other) noexcept : sampleFormat(other.sampleFormat), sampleRate(other.sampleRate)
    {
        std::swap(layout, other.layout);
    }
    InputShape &operator=(InputShape &&other) noexcept
    {
        std::swap(layout, other.layout);
        sampleFormat = other.sampleFormat;
        sampleRate = other.sampleRate;
        return *this;
    }
    ~InputShape() { av_channel_layout_uninit(&layout); }

    bool operator==(const InputShape &other) const
    {
        return sampleFormat == other.sampleFormat && sampleRate == other.sampleRate &&
               av_channel_layout_compare(&layout, &other.layout) == 0;
    }
};

} // namespace

struct AudioFileDecoder::Private {
    QString path;
    Format format;
    DamagedPackets damagedPackets = DamagedPackets::skip;
    media::FormatContext container;
    media::CodecContext codec;
    media::Resampler resampler;
    InputShape resamplerInput;
    media::Packet packet{av_packet_alloc()};
    media::Frame frame{av_frame_alloc()};
    int streamIndex = -1;
    int bytesPerFrame = 0;
    double duration = 0.0;

    // Converted frames not handed out yet; the first of them is frame `pendingStart` of the output.
    std::vector<uint8_t> pending;
    size_t pendingOffset = 0;
    int64_t pendingStart = 0;
    int64_t position = 0;  // output frame of the next read
    bool aligning = false; // after a seek: the next decoded frame tells where the pending frames start
    bool demuxerDone = false;
    bool decoderDone = false;
    bool resamplerDrained = false;
    // Samples of the decoded `frame` already converted; it is being converted while `converting`.
    int frameOffset = 0;
    bool converting = false;

    // Sets the converter up for `input`; false when that audio cannot be converted.
    bool openResampler(InputShape input)
    {
        resampler.reset();
        resamplerInput = InputShape();
        if (!media::isUsableSampleRate(input.sampleRate) || input.layout.nb_channels <= 0)
            return false;
        AVChannelLayout outLayout;
        av_channel_layout_default(&outLayout, format.channelCount);
        const AVSampleFormat outFormat = format.sampleFormat == SampleFormat::float32    ? AV_SAMPLE_FMT_FLT
                                         : format.sampleFormat == SampleFormat::signed16 ? AV_SAMPLE_FMT_S16
                                                                                         : AV_SAMPLE_FMT_U8;
        SwrContext *made = nullptr;
        const int result =
            swr_alloc_set_opts2(&made, &outLayout, outFormat, format.sampleRate, &input.layout,
                                static_cast<AVSampleFormat>(input.sampleFormat), input.sampleRate, 0, nullptr);
        av_channel_layout_uninit(&outLayout);
        resampler.reset(made);
        if (result < 0 || swr_init(resampler.get()) < 0) {
            resampler.reset();
            return false;
        }
        resamplerInput = std::move(input);
        return true;
    }

    // Readies the converter for a decoded frame, first handing out what the converter holds of audio in
    // another shape; false when the frame cannot be converted.
    bool prepareResampler(const AVFrame &decoded)
    {
        InputShape input(decoded.ch_layout, decoded.format, decoded.sample_rate);
        if (resampler && input == resamplerInput)
            return true;
        if (resampler)
            append(nullptr, 0);
        return openResampler(std::move(input));
    }

    size_t pendingFrames() const { return (pending.size() - pendingOffset) / size_t(bytesPerFrame); }

    void append(const uint8_t **input, int inputFrames)
    {
        const int capacity = swr_get_out_samples(resampler.get(), inputFrames);
        if (capacity <= 0)
            return;
        if (pendingOffset > 0) {
            pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(pendingOffset));
            pendingOffset = 0;
        }
        const size_t oldSize = pending.size();
        pending.resize(oldSize + size_t(capacity) * size_t(bytesPerFrame));
        uint8_t *out = pending.data() + oldSize;
        const int converted = swr_convert(resampler.get(), &out, capacity, input, inputFrames);
        if (converted < 0)
            failReading(path, converted);
        pending.resize(oldSize + size_t(converted) * size_t(bytesPerFrame));
        if (format.sampleFormat == SampleFormat::signed8) {
            // The converter speaks unsigned 8-bit; flipping the top bit gives the signed value.
            for (size_t i = oldSize; i < pending.size(); ++i)
                pending[i] ^= 0x80;
        }
    }

    // Converts the next piece of the decoded frame; the frame is let go once it is all converted.
    void convertPiece()
    {
        const int rate = resamplerInput.sampleRate;
        const int channels = frame->ch_layout.nb_channels;
        const int piece = int(std::clamp<int64_t>(int64_t(maxFramesPerConversion) * rate / format.sampleRate, 1,
                                                  frame->nb_samples - frameOffset));
        const auto sampleFormat = static_cast<AVSampleFormat>(frame->format);
        const bool planar = av_sample_fmt_is_planar(sampleFormat);
        const size_t step = size_t(av_get_bytes_per_sample(sampleFormat)) * size_t(planar ? 1 : channels);
        std::vector<const uint8_t *> planes(size_t(planar ? channels : 1));
        for (size_t plane = 0; plane < planes.size(); ++plane)
            planes[plane] = frame->extended_data[plane] + size_t(frameOffset) * step;
        append(planes.data(), piece);
        frameOffset += piece;
        if (frameOffset >= frame->nb_samples) {
            converting = false;
            av_frame_unref(frame.get());
        }
    }

    // Where a decoded frame starts in the output, from its time stamp.
    int64_t outputFrameOf(const AVFrame &decoded) const
    {
        const AVStream *stream = container->streams[streamIndex];
        int64_t stamp = decoded.best_effort_timestamp;
        if (stamp == AV_NOPTS_VALUE)
            return position;
        if (stream->start_time != AV_NOPTS_VALUE)
            stamp -= stream->start_time;
        return std::llround(static_cast<double>(stamp) * av_q2d(stream->time_base) * format.sampleRate);
    }

    // Decodes until more frames are pending; false at the end of the track.
    bool decodeMore()
    {
        for (;;) {
            if (converting) {
                const size_t before = pendingFrames();
                convertPiece();
                if (pendingFrames() > before)
                    return true;
                continue;
            }
            if (decoderDone) {
                if (resamplerDrained || !resampler)
                    return false;
                resamplerDrained = true;
                const size_t before = pendingFrames();
                append(nullptr, 0);
                return pendingFrames() > before;
            }
            const int received = avcodec_receive_frame(codec.get(), frame.get());
            if (received == 0) {
                if (frame->nb_samples <= 0 || !prepareResampler(*frame)) {
                    av_frame_unref(frame.get());
                    if (damagedPackets == DamagedPackets::fail)
                        failReading(path, AVERROR_INVALIDDATA);
                    continue;
                }
                if (aligning) {
                    aligning = false;
                    // Pending is empty after a seek; the converter's delay is ignored at this point.
                    pendingStart = outputFrameOf(*frame);
                }
                frameOffset = 0;
                converting = true;
                continue;
            }
            if (received == AVERROR_EOF) {
                decoderDone = true;
                continue;
            }
            if (received == AVERROR_INVALIDDATA && damagedPackets == DamagedPackets::skip)
                continue;
            if (received != AVERROR(EAGAIN))
                failReading(path, received);
            if (demuxerDone) {
                // Flushing already; the decoder must answer EOF next.
                decoderDone = true;
                continue;
            }
            observeRead(path);
            const int read = av_read_frame(container.get(), packet.get());
            if (read == AVERROR_EOF) {
                demuxerDone = true;
                avcodec_send_packet(codec.get(), nullptr);
                continue;
            }
            if (read < 0)
                failReading(path, read);
            if (packet->stream_index == streamIndex) {
                // A packet the container could not read whole (a file cut short) is damage too.
                if ((packet->flags & AV_PKT_FLAG_CORRUPT) && damagedPackets == DamagedPackets::fail) {
                    av_packet_unref(packet.get());
                    failReading(path, AVERROR_INVALIDDATA);
                }
                const int sent = avcodec_send_packet(codec.get(), packet.get());
                const bool skippable = sent == AVERROR_INVALIDDATA && damagedPackets == DamagedPackets::skip;
                if (sent < 0 && !skippable && sent != AVERROR(EAGAIN))
                    failReading(path, sent);
            }
            av_packet_unref(packet.get());
        }
    }
};

AudioFileDecoder::AudioFileDecoder(const QString &path, const Format &format, DamagedPackets damagedPackets)
    : d(std::make_unique<Private>())
{
    d->path = path;
    d->format = format;
    d->damagedPackets = damagedPackets;
    d->container = media::openLocalInput(path);
    if (!d->container)
        throw AudioFileError(AudioFileError::Code::cannotOpen,
                             QStringLiteral("Cannot open the audio file %1").arg(path));
    AVFormatContext *opened = d->container.get();
    for (unsigned i = 0; i < opened->nb_streams; ++i) {
        if (opened->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            d->streamIndex = int(i);
            break;
        }
    }
    const auto noTrack = [&path] {
        return AudioFileError(AudioFileError::Code::noAudioTrack,
                              QStringLiteral("%1 holds no audio track that can be decoded").arg(path));
    };
    if (d->streamIndex < 0)
        throw noTrack();
    const AVStream *stream = opened->streams[d->streamIndex];
    d->codec = media::openDecoder(*stream);
    if (!d->codec || !media::isUsableSampleRate(d->codec->sample_rate))
        throw noTrack();
    for (unsigned i = 0; i < opened->nb_streams; ++i) {
        if (int(i) != d->streamIndex)
            opened->streams[i]->discard = AVDISCARD_ALL;
    }

    if (d->format.sampleRate <= 0)
        d->format.sampleRate = d->codec->sample_rate;
    d->format.channelCount = std::max(1, d->format.channelCount);
    const int bytesPerSample = d->format.sampleFormat == SampleFormat::float32    ? int(sizeof(float))
                               : d->format.sampleFormat == SampleFormat::signed16 ? int(sizeof(int16_t))
                                                                                  : 1;
    d->bytesPerFrame = d->format.channelCount * bytesPerSample;
    // The track's announced shape must convert; each decoded frame's own shape is checked as it comes.
    InputShape announced(d->codec->ch_layout, d->codec->sample_fmt, d->codec->sample_rate);
    if (announced.layout.nb_channels <= 0)
        av_channel_layout_default(&announced.layout, 1);
    if (!d->openResampler(std::move(announced)))
        throw AudioFileError(AudioFileError::Code::noAudioTrack,
                             QStringLiteral("The audio of %1 cannot be converted").arg(path));

    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        d->duration = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    else if (opened->duration != AV_NOPTS_VALUE && opened->duration > 0)
        d->duration = static_cast<double>(opened->duration) / AV_TIME_BASE;
    if (!std::isfinite(d->duration) || d->duration < 0.0)
        d->duration = 0.0;
}

AudioFileDecoder::~AudioFileDecoder() = default;

const AudioFileDecoder::Format &AudioFileDecoder::format() const
{
    return d->format;
}

int AudioFileDecoder::sourceSampleRate() const
{
    return d->codec->sample_rate;
}

int AudioFileDecoder::sourceChannelCount() const
{
    return d->codec->ch_layout.nb_channels;
}

double AudioFileDecoder::duration() const
{
    return d->duration;
}

int AudioFileDecoder::bytesPerFrame() const
{
    return d->bytesPerFrame;
}

int64_t AudioFileDecoder::position() const
{
    return d->position;
}

int AudioFileDecoder::read(void *destination, int frames)
{
    auto *out = static_cast<uint8_t *>(destination);
    int written = 0;
    while (written < frames) {
        if (d->pendingFrames() == 0 && !d->decodeMore())
            break;
        // Frames before the position (after a seek that landed early) are dropped.
        const int64_t early = d->position - d->pendingStart;
        if (early > 0) {
            const size_t drop = std::min<size_t>(size_t(early), d->pendingFrames());
            d->pendingOffset += drop * size_t(d->bytesPerFrame);
            d->pendingStart += int64_t(drop);
            continue;
        }
        // A seek that landed late leaves a gap; the position follows the decoded frames then.
        d->position = d->pendingStart;
        const int take = int(std::min<size_t>(d->pendingFrames(), size_t(frames - written)));
        std::memcpy(out + size_t(written) * size_t(d->bytesPerFrame), d->pending.data() + d->pendingOffset,
                    size_t(take) * size_t(d->bytesPerFrame));
        d->pendingOffset += size_t(take) * size_t(d->bytesPerFrame);
        d->pendingStart += take;
        d->position += take;
        written += take;
    }
    return written;
}

void AudioFileDecoder::setReadObserver(ReadObserver observer)
{
    std::lock_guard lock(readObserverLock);
    readObserver = observer ? std::make_shared<const ReadObserver>(std::move(observer)) : nullptr;
    observingReads = readObserver != nullptr;
}

void AudioFileDecoder::seek(int64_t frame)
{
    frame = std::max<int64_t>(0, frame);
    if (frame == d->position && !d->aligning)
        return;
    // Forward within what is already converted: just skip.
    if (frame >= d->pendingStart && frame <= d->pendingStart + int64_t(d->pendingFrames()) && !d->aligning) {
        d->position = frame;
        return;
    }
    const AVStream *stream = d->container->streams[d->streamIndex];
    const double seconds = static_cast<double>(frame) / d->format.sampleRate;
    int64_t stamp = static_cast<int64_t>(std::floor(seconds / av_q2d(stream->time_base)));
    if (stream->start_time != AV_NOPTS_VALUE)
        stamp += stream->start_time;
    av_seek_frame(d->container.get(), d->streamIndex, stamp, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(d->codec.get());
    // The converter's delay belongs to the old place; the next decoded frame sets up a fresh one.
    d->resampler.reset();
    av_frame_unref(d->frame.get());
    d->converting = false;
    d->pending.clear();
    d->pendingOffset = 0;
    d->pendingStart = frame;
    d->position = frame;
    d->aligning = true;
    d->demuxerDone = false;
    d->decoderDone = false;
    d->resamplerDrained = false;
}

} // namespace platform
