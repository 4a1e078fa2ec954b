/*
 * Encodes pictures and sound into a movie file through FFmpeg, away from the caller's thread.
 * Opening sets up the encoders, the tracks and the file header before two threads start; appended
 * pictures and sound then travel as jobs through one queue to the conversion thread and through a
 * second to the encoder thread, which alone encodes and muxes until it is joined. One mutex and
 * one condition variable guard the queues, counters and end states. An end job sent by finish()
 * flushes the encoders and writes the trailer, while an error or cancel() empties both queues and
 * lets the threads leave.
 */
#include "MovieWriter.h"

#include "FFmpegPointers.h"
#include "MovieWriterError.h"
#include "YuvConversion.h"
#include "platform/foundation/FreedMemory.h"
#include "platform/foundation/ThreadSplit.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <variant>
#include <vector>

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

namespace platform::media {

namespace {

// Closes the file if it is still open, then frees the context with its streams. After finishFile()
// or cancel() `pb` is already null, so nothing is closed twice.
struct OutputFormatDeleter {
    void operator()(AVFormatContext *context) const
    {
        if (!context)
            return;
        if (context->pb && !(context->oformat->flags & AVFMT_NOFILE))
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};
struct FifoDeleter {
    void operator()(AVAudioFifo *fifo) const { av_audio_fifo_free(fifo); }
};
using OutputFormat = std::unique_ptr<AVFormatContext, OutputFormatDeleter>;
using Fifo = std::unique_ptr<AVAudioFifo, FifoDeleter>;

[[noreturn]] void fail(const QString &what, int code)
{
    throw MovieWriterError(what + QStringLiteral(": ") + errorText(code));
}

// FFmpeg reports errors as negative codes; zero and positive results, such as a count of rows or
// samples, pass.
void check(int code, const QString &what)
{
    if (code < 0)
        fail(what, code);
}

const char *encoderName(MovieWriter::VideoCodec codec)
{
    switch (codec) {
    case MovieWriter::VideoCodec::h264:
        return "libx264";
    case MovieWriter::VideoCodec::hevc:
        return "libx265";
    case MovieWriter::VideoCodec::mjpeg:
        return "mjpeg";
    case MovieWriter::VideoCodec::prores422:
    case MovieWriter::VideoCodec::prores422hq:
    case MovieWriter::VideoCodec::prores4444:
        return "prores_ks";
    }
    // Reached only by a value outside the enumeration; no encoder has an empty name, so
    // openVideo() then throws.
    return "";
}

// The one place that ties a codec to its picture layout. The encoder, the conversion's frames, the
// wrapped planes and takesPlanes() all ask here, so they agree on it.
AVPixelFormat pixelFormat(MovieWriter::VideoCodec codec)
{
    switch (codec) {
    case MovieWriter::VideoCodec::h264:
    case MovieWriter::VideoCodec::hevc:
        return AV_PIX_FMT_YUV420P;
    case MovieWriter::VideoCodec::mjpeg:
        return AV_PIX_FMT_YUVJ420P;
    case MovieWriter::VideoCodec::prores422:
    case MovieWriter::VideoCodec::prores422hq:
        return AV_PIX_FMT_YUV422P10LE;
    case MovieWriter::VideoCodec::prores4444:
        return AV_PIX_FMT_YUV444P10LE;
    }
    return AV_PIX_FMT_NONE;
}

const char *audioEncoderName(const MovieWriter::AudioSettings &audio)
{
    switch (audio.codec) {
    case MovieWriter::AudioCodec::aac:
        return "aac";
    case MovieWriter::AudioCodec::mp3:
        return "libmp3lame";
    case MovieWriter::AudioCodec::ac3:
        return "ac3";
    // The depth is rounded up to the next sample size there is: 20 bits are stored as 24, and
    // anything above 24 as 32.
    case MovieWriter::AudioCodec::pcm:
        if (audio.bitDepth <= 8)
            return "pcm_s8";
        if (audio.bitDepth <= 16)
            return "pcm_s16be";
        if (audio.bitDepth <= 24)
            return "pcm_s24be";
        return "pcm_s32be";
    }
    return "";
}

// The first of the encoder's sample formats, planar float preferred (what the resampler makes best).
AVSampleFormat sampleFormatFor(const AVCodec &codec)
{
    if (!codec.sample_fmts)
        return AV_SAMPLE_FMT_FLTP;
    for (const AVSampleFormat *format = codec.sample_fmts; *format != AV_SAMPLE_FMT_NONE; ++format) {
        if (*format == AV_SAMPLE_FMT_FLTP)
            return *format;
    }
    // The encoder has no planar float, so its own first choice is taken; openAudio() has the
    // resampler produce exactly this format.
    return codec.sample_fmts[0];
}

// How far libx264's presets look ahead; unknown names leave the choice to the encoder.
int x264Lookahead(const QString &preset)
{
    static const std::pair<const char *, int> presets[] = {
        {"ultrafast", 0}, {"superfast", 0}, {"veryfast", 10}, {"faster", 20},   {"fast", 30},
        {"medium", 40},   {"slow", 50},     {"slower", 60},   {"veryslow", 60}, {"placebo", 60},
    };
    for (const auto &[name, frames] : presets)
        if (preset == QLatin1String(name))
            return frames;
    return 0;
}

// `stride` is the number of bytes from one row to the next in memory. With `bottomUp` the first
// row in memory is the picture's lowest.
struct VideoJob {
    QByteArray bytes;
    int stride = 0;
    bool bottomUp = false;
};
struct PlanesJob {
    MovieWriter::Planes planes;
};
// A picture in the codec's format, on its way from the conversion to the encoder.
struct FrameJob {
    Frame frame;
};
// Interleaved samples at the input's rate and channel count. An empty job is used at the end to
// draw out what the resampler still holds.
struct AudioJob {
    std::vector<float> samples;
};
// Marks the end of the input. It queues behind the pictures and sound already appended, so those
// are encoded before the file is finished.
struct EndJob {};
using Job = std::variant<VideoJob, PlanesJob, FrameJob, AudioJob, EndJob>;

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// The codec and conversion members are filled by open() before the threads exist. After that the
// scaler, `yuv` and `source` belong to the conversion thread, and the encoders, resampler, FIFO,
// packet and timestamps to the encoder thread, so they need no lock. What both threads and the
// caller touch, from `jobs` down to `waits`, is guarded by `mutex`.
struct MovieWriter::Private {
    // x264 pads every large buffer to whole huge pages and asks for huge pages on them: backed whole, the
    // padding came to some 40 MiB of a 1080p export's 1 GiB on 15 cores. Held from before the encoder is opened
    // until the writer is gone; the export took no longer for it. The other encoders ask for no huge pages.
    std::optional<platform::NoHugePages> ordinaryPages;
    Settings settings;
    OutputFormat format;
    CodecContext video;
    CodecContext audio;
    AVStream *videoStream = nullptr;
    AVStream *audioStream = nullptr;
    Scaler scaler;
    // The converter of our own for BGRA to 8-bit 4:2:0, where it applies; the scaler for every other case.
    std::optional<YuvConversion> yuv;
    int conversionThreads = 1;
    // An empty shell that is pointed at a job's bytes for one scaler call and cleared right after
    // it.
    Frame source;
    Resampler resampler;
    Fifo fifo;
    Frame sound;
    Packet packet;
    // Counts pictures, because the encoder's time base is one frame duration; `audioPts` counts
    // samples for the same reason.
    int64_t videoPts = 0;
    int64_t audioPts = 0;
    int threads = 0;
    bool headerWritten = false;

    // Two threads in a row: the conversion takes the jobs in order, turns BGRA pictures into the codec's
    // format and passes them on with everything else; the encoder takes what it passes on. Each waits only
    // for its own queue, so a picture is converted while the one before is encoded.
    std::thread converter;
    std::thread worker;
    mutable std::mutex mutex;
    // Shared by the caller and both threads, each waiting for a condition of its own, so changes
    // are announced with notify_all: notify_one might wake a thread that cannot go on.
    std::condition_variable changed;
    std::deque<Job> jobs;
    // Pictures appended and not yet fully converted, including the one being converted. Sound is
    // not counted.
    int queuedPictures = 0;
    std::deque<Job> encoderJobs;
    int queuedFrames = 0;
    // Converted pictures the encoder is done with (it copies each into frames of its own), taken by the next
    // conversions instead of fresh pages for every picture.
    std::vector<Frame> spareFrames;
    // Converted pictures waiting for the encoder. The encoder takes pictures in bursts (several at once while
    // its look-ahead fills, then none while its threads catch up): with one waiting it idled some 5 s on a
    // 1080p job of 2,430 frames, with four under 1 s, at 3 MB of 4:2:0 planes each.
    static constexpr int convertedDepth = 4;
    // Makes both threads leave without finishing the file; set by cancel() and, after an error, by
    // stop().
    bool cancelled = false;
    // No more input is taken because the end job is queued.
    bool ended = false;
    // Set once the trailer is written and the file closed; finish() succeeds only then.
    bool finished = false;
    std::optional<QString> failure;
    int64_t written = 0;
    MovieWriter::Waits waits;

    void open();
    void openVideo();
    void openAudio();
    // Waits for the first job of the queue and moves it into `job`, the wait counted in `idle`; false once
    // the writer is cancelled.
    bool take(std::deque<Job> &queue, double &idle, Job &job);
    void runConversion();
    void runEncoder();
    void stop(const MovieWriterError &error);
    Frame convertPicture(const VideoJob &job);
    void convertOwn(const VideoJob &job, AVFrame &picture) const;
    Frame wrapPlanes(PlanesJob &job);
    void encodeFrame(AVFrame &frame);
    void recycle(Frame frame);
    bool enqueuePicture(Job job);
    void encodeSound(const AudioJob &job);
    void drainSound(bool flush);
    void sendFrame(AVCodecContext &codec, AVStream &stream, const AVFrame *frame);
    void finishFile();
    bool isCancelled() const
    {
        std::lock_guard lock(mutex);
        return cancelled;
    }
};

// The order matters: the encoders need the container to know whether it wants global headers, and
// the file header can be written only when the tracks are described. A failure throws from the
// constructor, before there is a thread to stop.
void MovieWriter::Private::open()
{
    const QByteArray container = settings.container.toLatin1();
    AVFormatContext *raw = nullptr;
    check(avformat_alloc_output_context2(&raw, nullptr, container.constData(), nullptr),
          QStringLiteral("The container %1 is not available").arg(settings.container));
    format.reset(raw);
    openVideo();
    if (settings.audio)
        openAudio();
    // Only the file protocol: the path is a file name, whatever it looks like.
    const QByteArray location =
        QByteArrayLiteral("file:") + QFile::encodeName(QFileInfo(settings.path).absoluteFilePath());
    // The muxer opens the file again by this name to move the index to the front.
    av_freep(&format->url);
    format->url = av_strdup(location.constData());
    check(avio_open2(&format->pb, location.constData(), AVIO_FLAG_WRITE, nullptr, nullptr),
          QStringLiteral("Cannot create the movie file %1").arg(settings.path));
    AVDictionary *options = nullptr;
    // Colour tags in the container too, so that every player reads the matrix the pictures were made with.
    av_dict_set(&options, "movflags", settings.fastStart ? "+faststart+write_colr" : "+write_colr", 0);
    // Writing the header may change the tracks' time bases, which is why sendFrame() reads them
    // again for each packet. The options are freed before the check because it may throw.
    const int header = avformat_write_header(format.get(), &options);
    av_dict_free(&options);
    check(header, QStringLiteral("Cannot start the movie file %1").arg(settings.path));
    headerWritten = true;
    packet.reset(av_packet_alloc());
}

// Checks the settings, opens the encoder, adds its track and prepares one of two ways to convert
// BGRA pictures. Values set on the context must be in place before avcodec_open2(), which fixes
// them.
void MovieWriter::Private::openVideo()
{
    const VideoSettings &v = settings.video;
    const AVCodec *codec = avcodec_find_encoder_by_name(encoderName(v.codec));
    if (!codec)
        throw MovieWriterError(QStringLiteral("The video encoder %1 is not available").arg(encoderName(v.codec)));
    const AVPixelFormat pixels = pixelFormat(v.codec);
    // 4:2:0 keeps one chroma sample for two columns and two rows, so an odd size such as 1921 x
    // 1080 would leave half a sample over.
    const bool halvesChroma = pixels == AV_PIX_FMT_YUV420P || pixels == AV_PIX_FMT_YUVJ420P;
    if (v.width <= 0 || v.height <= 0 || (halvesChroma && (v.width % 2 != 0 || v.height % 2 != 0)))
        throw MovieWriterError(QStringLiteral("The frame size %1 x %2 cannot be encoded with %3: width and height "
                                              "must be positive%4")
                                   .arg(v.width)
                                   .arg(v.height)
                                   .arg(encoderName(v.codec))
                                   .arg(halvesChroma ? QStringLiteral(" and even") : QString()));
    if (v.frameDurationValue <= 0 || v.frameDurationTimescale <= 0)
        throw MovieWriterError(QStringLiteral("The frame duration must be positive"));
    video.reset(avcodec_alloc_context3(codec));
    AVCodecContext &c = *video;
    c.width = v.width;
    c.height = v.height;
    c.pix_fmt = pixels;
    int num = 0;
    int den = 0;
    // The time base is one frame duration in lowest terms: 2002/60000 becomes 1001/30000, and the
    // frame rate is its inverse, 30000/1001. Picture n then simply has timestamp n.
    av_reduce(&num, &den, v.frameDurationValue, v.frameDurationTimescale, INT32_MAX);
    c.time_base = AVRational{num, den};
    c.framerate = AVRational{den, num};
    // Pixels that are not square: a horizontal spacing of 2 over a vertical one of 1 gives 2:1.
    // Neither term of the ratio exceeds 1000.
    c.sample_aspect_ratio = av_d2q(v.horizontalSpacing / v.verticalSpacing, 1000);
    c.color_primaries = AVCOL_PRI_BT709;
    c.color_trc = AVCOL_TRC_BT709;
    c.colorspace = v.matrix == ColorMatrix::bt709 ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
    // The range must match what the conversion produces, since both conversion paths below read it
    // back from the context.
    c.color_range = pixels == AV_PIX_FMT_YUVJ420P ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    if (v.maxKeyFrameInterval && *v.maxKeyFrameInterval > 0)
        c.gop_size = static_cast<int>(*v.maxKeyFrameInterval);
    // Such containers keep the encoder's parameter sets in the track description and not in the
    // packets, so the encoder has to be told before it is opened.
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary *options = nullptr;
    switch (v.codec) {
    case VideoCodec::h264:
    case VideoCodec::hevc:
        // 0 leaves the threads to the encoder, which picks them for the cores this process may run on.
        threads = std::max(v.encoderThreads, 0);
        av_dict_set(&options, "preset", v.preset.toLatin1().constData(), 0);
        // A bit rate replaces constant quality; the crf value is used only without one.
        if (v.averageBitRate)
            c.bit_rate = *v.averageBitRate;
        else
            av_dict_set_int(&options, "crf", v.crf, 0);
        if (v.codec == VideoCodec::h264) {
            if (!v.h264Profile.isEmpty())
                av_dict_set(&options, "profile", v.h264Profile.toLatin1().constData(), 0);
            if (v.h264Level > 0)
                c.level = v.h264Level;
            // The baseline profile has no B-frames, so the encoder must not be asked for them.
            if (v.h264Profile == QLatin1String("baseline"))
                c.max_b_frames = 0;
            c.thread_count = threads;
            // The look-ahead is only ever shortened: with "medium", which looks 40 frames ahead,
            // 20 is passed on and 60 is ignored. For an unknown preset the limit is 0 and nothing
            // is passed.
            if (v.lookaheadFrames > 0 && v.lookaheadFrames < x264Lookahead(v.preset))
                av_dict_set(&options, "x264-params",
                            QByteArray("rc-lookahead=" + QByteArray::number(v.lookaheadFrames)).constData(), 0);
        } else {
            QByteArray x265 = "log-level=error";
            // x265 runs a thread pool of its own, so the count goes in as a parameter and not
            // through `thread_count`.
            if (threads > 0)
                x265 += ":pools=" + QByteArray::number(threads);
            av_dict_set(&options, "x265-params", x265.constData(), 0);
            // QuickTime players look for the hvc1 tag.
            c.codec_tag = MKTAG('h', 'v', 'c', '1');
        }
        break;
    case VideoCodec::mjpeg: {
        const double quality = std::clamp(v.quality.value_or(1.0), 0.0, 1.0);
        c.flags |= AV_CODEC_FLAG_QSCALE;
        // Quality 1 gives quantiser scale 2, the finest used, and quality 0 gives 31; 0.5 lies
        // between at 16.5. FFmpeg expects the scale multiplied by its lambda factor.
        c.global_quality = static_cast<int>(FF_QP2LAMBDA * (2.0 + (1.0 - quality) * 29.0));
        break;
    }
    case VideoCodec::prores422:
        av_dict_set(&options, "profile", "standard", 0);
        break;
    case VideoCodec::prores422hq:
        av_dict_set(&options, "profile", "hq", 0);
        break;
    case VideoCodec::prores4444:
        av_dict_set(&options, "profile", "4444", 0);
        break;
    }
    // The encoder removes the options it knows from the dictionary and leaves the rest, so it has
    // to be freed on success and on failure alike.
    const int opened = avcodec_open2(&c, codec, &options);
    av_dict_free(&options);
    check(opened, QStringLiteral("The video encoder %1 refused the settings").arg(encoderName(v.codec)));
    videoStream = avformat_new_stream(format.get(), nullptr);
    if (!videoStream)
        throw MovieWriterError(QStringLiteral("Cannot add a video track"));
    // A wish only: the muxer may pick another time base when the header is written.
    videoStream->time_base = c.time_base;
    videoStream->avg_frame_rate = c.framerate;
    videoStream->sample_aspect_ratio = c.sample_aspect_ratio;
    check(avcodec_parameters_from_context(videoStream->codecpar, &c),
          QStringLiteral("Cannot describe the video track"));

    // Our own loops give the scaler's bytes for 8-bit 4:2:0 at a fraction of its time: some 1.5 ms of one
    // core a 1080p picture, 6 ms a 2160p one, against the encoder's 10 ms or more, so unless the settings
    // say otherwise they run on the conversion's thread alone.
    const bool ownLoops = halvesChroma && YuvConversion::handles(v.width, v.height);
    // The conversion runs on a thread of its own beside the encoder and may be spread over slice threads:
    // bands of rows, each computed as the whole picture's would be.
    conversionThreads = v.conversionThreads > 0 ? v.conversionThreads
                        : ownLoops              ? 1
                                   : automaticConversionThreads(v.width, v.height, platform::usableCores());
    // Needed by the scaler's path in convertPicture(); the own loops read the job's bytes
    // directly.
    source.reset(av_frame_alloc());
    if (!source)
        throw MovieWriterError(QStringLiteral("Cannot allocate a picture"));
    if (ownLoops) {
        yuv.emplace(v.width, v.height,
                    v.matrix == ColorMatrix::bt709 ? YuvConversion::Matrix::bt709 : YuvConversion::Matrix::bt601,
                    c.color_range == AVCOL_RANGE_JPEG);
        // From here on `yuv` being set is what tells convertPicture() to leave the scaler alone,
        // which stays null.
        return;
    }
    scaler.reset(sws_alloc_context());
    // Answers false for a scaler that could not be allocated too, so the chain of tests below
    // covers that case.
    const auto set = [&](const char *name, int64_t value) {
        return scaler && av_opt_set_int(scaler.get(), name, value, 0) >= 0;
    };
    if (!set("srcw", v.width) || !set("srch", v.height) || !set("src_format", AV_PIX_FMT_BGRA) ||
        !set("dstw", v.width) || !set("dsth", v.height) || !set("dst_format", pixels) ||
        !set("sws_flags", SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT) || !set("threads", conversionThreads) ||
        sws_init_context(scaler.get(), nullptr, nullptr) < 0)
        throw MovieWriterError(QStringLiteral("Cannot convert pictures for %1").arg(encoderName(v.codec)));
    // RGB is full range; the YUV side uses the matrix and range the track is tagged with.
    const int *coefficients = sws_getCoefficients(v.matrix == ColorMatrix::bt709 ? SWS_CS_ITU709 : SWS_CS_ITU601);
    // The first 1 marks the BGRA side as full range; the YUV side is full range for Motion JPEG
    // and limited for the other codecs. Brightness, contrast and saturation stay neutral: 0 and
    // twice 1 in 16.16 fixed point.
    sws_setColorspaceDetails(scaler.get(), coefficients, 1, coefficients, c.color_range == AVCOL_RANGE_JPEG ? 1 : 0, 0,
                             1 << 16, 1 << 16);
}

// Opens the sound encoder and its track, then the chain that feeds it: the resampler turns
// interleaved float input into the encoder's rate, layout and format, and the FIFO cuts the result
// into frames of the size the encoder wants.
void MovieWriter::Private::openAudio()
{
    const AudioSettings &a = *settings.audio;
    const char *name = audioEncoderName(a);
    const AVCodec *codec = avcodec_find_encoder_by_name(name);
    if (!codec)
        throw MovieWriterError(QStringLiteral("The audio encoder %1 is not available").arg(name));
    if (a.channelCount < 1 || a.channelCount > 8 || a.sampleRate < 8000 || a.inputChannelCount < 1 ||
        a.inputSampleRate <= 0)
        throw MovieWriterError(
            QStringLiteral("%1 channels at %2 Hz cannot be encoded").arg(a.channelCount).arg(a.sampleRate));
    audio.reset(avcodec_alloc_context3(codec));
    AVCodecContext &c = *audio;
    c.sample_rate = a.sampleRate;
    c.sample_fmt = sampleFormatFor(*codec);
    // The layout follows the channel count: mono, stereo, or the usual layout of more channels.
    av_channel_layout_default(&c.ch_layout, a.channelCount);
    // The rate of uncompressed sound follows from its sample rate, depth and channels, so there is
    // nothing to set.
    if (a.codec != AudioCodec::pcm)
        c.bit_rate = a.bitRate;
    // One tick is one sample, so a frame's timestamp is the number of samples before it.
    c.time_base = AVRational{1, a.sampleRate};
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    check(avcodec_open2(&c, codec, nullptr), QStringLiteral("The audio encoder %1 refused %2 channels at %3 Hz")
                                                 .arg(name)
                                                 .arg(a.channelCount)
                                                 .arg(a.sampleRate));
    audioStream = avformat_new_stream(format.get(), nullptr);
    if (!audioStream)
        throw MovieWriterError(QStringLiteral("Cannot add a sound track"));
    audioStream->time_base = c.time_base;
    check(avcodec_parameters_from_context(audioStream->codecpar, &c),
          QStringLiteral("Cannot describe the sound track"));

    AVChannelLayout input;
    av_channel_layout_default(&input, a.inputChannelCount);
    SwrContext *raw = nullptr;
    check(swr_alloc_set_opts2(&raw, &c.ch_layout, c.sample_fmt, c.sample_rate, &input, AV_SAMPLE_FMT_FLT,
                              a.inputSampleRate, 0, nullptr),
          QStringLiteral("Cannot convert the sound"));
    resampler.reset(raw);
    check(swr_init(resampler.get()), QStringLiteral("Cannot convert the sound"));
    // 4096 samples is a starting size; the FIFO grows when more are written.
    fifo.reset(av_audio_fifo_alloc(c.sample_fmt, a.channelCount, 4096));
    sound.reset(av_frame_alloc());
}

// Hands one frame to the encoder and writes whatever packets are ready, which may be none or
// several. A null frame tells the encoder that no more will come and draws out what it still
// holds. Emptying it after each frame keeps it ready to accept the next.
void MovieWriter::Private::sendFrame(AVCodecContext &codec, AVStream &stream, const AVFrame *frame)
{
    check(avcodec_send_frame(&codec, frame), QStringLiteral("Encoding failed"));
    for (;;) {
        const int received = avcodec_receive_packet(&codec, packet.get());
        // The first code means that the encoder wants another frame, the second that it has been
        // flushed completely.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return;
        check(received, QStringLiteral("Encoding failed"));
        // One tick of the video time base is one frame, so 1 is the true length of a picture whose
        // encoder gave none.
        if (packet->duration == 0 && &codec == video.get())
            packet->duration = 1;
        // Encoder ticks become track ticks: at 25 frames a second in a track of 12800 ticks,
        // timestamp 3 becomes 1536.
        av_packet_rescale_ts(packet.get(), codec.time_base, stream.time_base);
        packet->stream_index = stream.index;
        // The muxer takes over the packet's reference and leaves it blank, so the same packet
        // serves the next round. It may hold packets back to interleave the tracks by time.
        check(av_interleaved_write_frame(format.get(), packet.get()),
              QStringLiteral("Writing the movie file %1 failed").arg(settings.path));
    }
}

// Turns a BGRA job into a frame of the codec's format, in a spare frame if there is one and a new
// one otherwise. Runs on the conversion thread.
Frame MovieWriter::Private::convertPicture(const VideoJob &job)
{
    const VideoSettings &v = settings.video;
    Frame picture;
    {
        // The lock covers only the list, as the encoder thread returns frames to it; the
        // conversion itself runs unlocked.
        std::lock_guard lock(mutex);
        if (!spareFrames.empty()) {
            picture = std::move(spareFrames.back());
            spareFrames.pop_back();
        }
    }
    if (!picture) {
        picture.reset(av_frame_alloc());
        if (!picture)
            throw MovieWriterError(QStringLiteral("Cannot allocate a picture"));
        picture->format = pixelFormat(v.codec);
        picture->width = v.width;
        picture->height = v.height;
        check(av_frame_get_buffer(picture.get(), 0), QStringLiteral("Cannot allocate a picture"));
    }
    if (yuv) {
        convertOwn(job, *picture);
        return picture;
    }
    // The rows are wrapped where they lie (the job outlives the conversion), so that the scaler takes a
    // reference to them instead of a copy.
    auto *bytes = reinterpret_cast<uint8_t *>(const_cast<char *>(job.bytes.constData()));
    // The release function does nothing because the job keeps owning the bytes.
    source->buf[0] = av_buffer_create(
        bytes, int(job.bytes.size()), [](void *, uint8_t *) {}, nullptr, AV_BUFFER_FLAG_READONLY);
    if (!source->buf[0])
        throw MovieWriterError(QStringLiteral("Cannot allocate a picture"));
    source->format = AV_PIX_FMT_BGRA;
    source->width = v.width;
    source->height = v.height;
    // Bottom-up pictures are read from their last row with a negative stride, which turns them
    // over without a copy. At 1080 rows of 7680 bytes reading starts at byte 8,286,720.
    source->data[0] = job.bottomUp ? bytes + int64_t(job.stride) * (v.height - 1) : bytes;
    source->linesize[0] = job.bottomUp ? -job.stride : job.stride;
    const int converted = sws_scale_frame(scaler.get(), picture.get(), source.get());
    // Released before the result is checked, so that an error cannot leave `source` pointing into
    // bytes that go away with the job.
    av_frame_unref(source.get());
    check(converted, QStringLiteral("Cannot convert a picture"));
    return picture;
}

// The same turning over as for the scaler, done with the own loops. `picture` must be writable and
// in 8-bit 4:2:0, which convertPicture() sees to.
void MovieWriter::Private::convertOwn(const VideoJob &job, AVFrame &picture) const
{
    // The height is even, as openVideo() insists for 4:2:0, so halving it gives the exact number
    // of chroma rows.
    const int height = yuv->height();
    const auto *bytes = reinterpret_cast<const uint8_t *>(job.bytes.constData());
    const uint8_t *top = job.bottomUp ? bytes + int64_t(job.stride) * (height - 1) : bytes;
    const ptrdiff_t stride = job.bottomUp ? -ptrdiff_t(job.stride) : ptrdiff_t(job.stride);
    uint8_t *const planes[3] = {picture.data[0], picture.data[1], picture.data[2]};
    const int strides[3] = {picture.linesize[0], picture.linesize[1], picture.linesize[2]};
    // Bands of chroma rows as the scaler's slice threads take them, the first on this thread; each band gives
    // the bytes the whole picture's conversion would.
    platform::splitOverThreads(height / 2, conversionThreads,
                               [&](int first, int last) { yuv->convert(top, stride, planes, strides, first, last); });
}

// Makes a frame around planes the caller has already converted, without copying them. The job's
// bytes move into the frame's buffer.
Frame MovieWriter::Private::wrapPlanes(PlanesJob &job)
{
    const VideoSettings &v = settings.video;
    // The encoder holds a reference to the bytes for as long as it needs them (it copies them into frames
    // of its own as it takes them); the buffer's owner lets them go with the last reference.
    auto *owner = new QByteArray(std::move(job.planes.bytes));
    AVBufferRef *buffer = av_buffer_create(
        reinterpret_cast<uint8_t *>(owner->data()), int(owner->size()),
        [](void *opaque, uint8_t *) { delete static_cast<QByteArray *>(opaque); }, owner, AV_BUFFER_FLAG_READONLY);
    // Without a buffer nothing would ever run the release function, so the bytes are deleted by
    // hand; once it exists, dropping its reference does that.
    if (!buffer) {
        delete owner;
        throw MovieWriterError(QStringLiteral("Cannot allocate a picture"));
    }
    Frame frame(av_frame_alloc());
    if (!frame) {
        av_buffer_unref(&buffer);
        throw MovieWriterError(QStringLiteral("Cannot allocate a picture"));
    }
    frame->buf[0] = buffer;
    frame->format = pixelFormat(v.codec);
    frame->width = v.width;
    frame->height = v.height;
    for (int i = 0; i < 3; ++i) {
        // The offsets and strides are used unchecked here because appendVideoPlanes() has tested
        // them against the size of the bytes.
        frame->data[i] = buffer->data + job.planes.offsets[size_t(i)];
        frame->linesize[i] = job.planes.strides[size_t(i)];
    }
    return frame;
}

// Tags the picture as the track is tagged, numbers it and encodes it. Timestamps follow the order
// of the queue, so pictures have no gaps between them.
void MovieWriter::Private::encodeFrame(AVFrame &frame)
{
    frame.color_primaries = video->color_primaries;
    frame.color_trc = video->color_trc;
    frame.colorspace = video->colorspace;
    frame.color_range = video->color_range;
    frame.pts = videoPts++;
    const auto start = std::chrono::steady_clock::now();
    // Runs without the lock: encoding can take long, and appending and converting go on meanwhile.
    sendFrame(*video, *videoStream, &frame);
    std::lock_guard lock(mutex);
    waits.encoding += secondsSince(start);
    // Counts pictures the encoder has accepted; some may still sit in its look-ahead with no
    // packet written yet.
    ++written;
}

// Gives a frame back to convertPicture(). An encoder that still holds a reference makes the frame
// unwritable, and reusing it then would alter a picture not yet encoded.
void MovieWriter::Private::recycle(Frame frame)
{
    // Only pictures of the conversion's own buffers that nothing else holds; planes handed in stay their
    // owner's.
    if (!frame || !av_frame_is_writable(frame.get()))
        return;
    std::lock_guard lock(mutex);
    // No more than can be in flight at once: one being converted, those waiting and the one encoded.
    if (spareFrames.size() < size_t(convertedDepth + 2))
        spareFrames.push_back(std::move(frame));
}

// Resamples one job into the FIFO and encodes the full frames that gives.
void MovieWriter::Private::encodeSound(const AudioJob &job)
{
    const int inputChannels = settings.audio->inputChannelCount;
    // Samples per channel: 2048 floats of stereo are 1024 frames.
    const int frames = static_cast<int>(job.samples.size() / size_t(inputChannels));
    // An upper bound that includes what the resampler kept from earlier calls, so the output
    // buffer is large enough for both.
    const int capacity = swr_get_out_samples(resampler.get(), frames);
    if (capacity <= 0)
        return;
    uint8_t **converted = nullptr;
    check(av_samples_alloc_array_and_samples(&converted, nullptr, audio->ch_layout.nb_channels, capacity,
                                             audio->sample_fmt, 0),
          QStringLiteral("Cannot allocate sound"));
    const auto *in = reinterpret_cast<const uint8_t *>(job.samples.data());
    // A null input asks the resampler for its remaining samples; that is how the empty job of
    // finishFile() works.
    const int made = swr_convert(resampler.get(), converted, capacity, frames > 0 ? &in : nullptr, frames);
    if (made > 0)
        av_audio_fifo_write(fifo.get(), reinterpret_cast<void **>(converted), made);
    // Two allocations: the samples, then the array of channel pointers. Both are freed before the
    // check so that a failed conversion does not leak them.
    av_freep(&converted[0]);
    av_freep(&converted);
    check(made, QStringLiteral("Cannot convert the sound"));
    drainSound(false);
}

// Cuts the FIFO into encoder frames. Without `flush` a remainder waits for more sound: of 2500
// samples at a frame size of 1024, two frames go out and 452 stay. With `flush` the remainder goes
// out too.
void MovieWriter::Private::drainSound(bool flush)
{
    AVCodecContext &c = *audio;
    // Encoders that take any number of samples, such as PCM, report 0; 1024 is then just a
    // convenient portion.
    const int frameSize = c.frame_size > 0 ? c.frame_size : 1024;
    while (av_audio_fifo_size(fifo.get()) >= frameSize || (flush && av_audio_fifo_size(fifo.get()) > 0)) {
        const int available = std::min(av_audio_fifo_size(fifo.get()), frameSize);
        // Encoders with a fixed frame size take a short last frame only when they say so; pad it with silence.
        const bool padded = available < frameSize && c.frame_size > 0 &&
                            !(c.codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) &&
                            !(c.codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
        // Fresh buffers for each frame, since the encoder may still hold a reference to the
        // previous ones.
        av_frame_unref(sound.get());
        sound->nb_samples = padded ? frameSize : available;
        sound->format = c.sample_fmt;
        sound->sample_rate = c.sample_rate;
        check(av_channel_layout_copy(&sound->ch_layout, &c.ch_layout), QStringLiteral("Cannot allocate sound"));
        check(av_frame_get_buffer(sound.get(), 0), QStringLiteral("Cannot allocate sound"));
        if (padded)
            av_samples_set_silence(sound->data, 0, frameSize, c.ch_layout.nb_channels, c.sample_fmt);
        // Overwrites the start of a padded frame and leaves the silence behind it: 452 samples of
        // sound, then 572 of silence.
        av_audio_fifo_read(fifo.get(), reinterpret_cast<void **>(sound->data), available);
        sound->pts = audioPts;
        audioPts += sound->nb_samples;
        sendFrame(c, *audioStream, sound.get());
    }
}

// Runs on the encoder thread once all jobs before the end job are done. Both encoders must be
// emptied before the trailer, which writes the index of the packets and cannot be followed by
// more.
void MovieWriter::Private::finishFile()
{
    if (audio) {
        // What the resampler still holds, then the last short frame.
        AudioJob tail;
        encodeSound(tail);
        drainSound(true);
        // Only after the last sound frame: an encoder that has been flushed accepts no further
        // frames.
        sendFrame(*audio, *audioStream, nullptr);
    }
    sendFrame(*video, *videoStream, nullptr);
    check(av_write_trailer(format.get()), QStringLiteral("Finishing the movie file %1 failed").arg(settings.path));
    // Closing writes out what is still buffered, so a full disk may show only here; the result is
    // checked for that reason.
    check(avio_closep(&format->pb), QStringLiteral("Closing the movie file %1 failed").arg(settings.path));
}

// Called by whichever thread failed. It does not join, as a thread cannot wait for itself;
// finish() and cancel() do that.
void MovieWriter::Private::stop(const MovieWriterError &error)
{
    {
        std::lock_guard lock(mutex);
        // The first error is kept, since later ones may only follow from it.
        if (!failure)
            failure = QString::fromUtf8(error.what());
        cancelled = true;
        jobs.clear();
        encoderJobs.clear();
        queuedPictures = 0;
        queuedFrames = 0;
    }
    // Wakes the other thread and a caller blocked in enqueuePicture(), who then see `cancelled`.
    changed.notify_all();
}

// Shared by both threads, each with its own queue and its own idle counter.
bool MovieWriter::Private::take(std::deque<Job> &queue, double &idle, Job &job)
{
    std::unique_lock lock(mutex);
    const auto start = std::chrono::steady_clock::now();
    changed.wait(lock, [&] { return cancelled || !queue.empty(); });
    idle += secondsSince(start);
    // Cancelling wins over jobs that are still queued.
    if (cancelled)
        return false;
    job = std::move(queue.front());
    queue.pop_front();
    return true;
}

// The first of the two threads. Because it alone takes from `jobs` and adds to `encoderJobs`,
// pictures and sound reach the encoder in the order they were appended.
void MovieWriter::Private::runConversion()
{
    for (;;) {
        Job job;
        if (!take(jobs, waits.conversionIdle, job))
            return;
        try {
            const auto start = std::chrono::steady_clock::now();
            if (auto *picture = std::get_if<VideoJob>(&job))
                job = FrameJob{convertPicture(*picture)};
            else if (auto *planes = std::get_if<PlanesJob>(&job))
                job = FrameJob{wrapPlanes(*planes)};
            // Taken after the conversion, so the caller can append while a picture is being
            // converted.
            std::lock_guard lock(mutex);
            waits.converting += secondsSince(start);
        } catch (const MovieWriterError &error) {
            stop(error);
            return;
        }
        // Noted now because the job is moved away before the end of the loop.
        const bool isFrame = std::holds_alternative<FrameJob>(job);
        const bool isEnd = std::holds_alternative<EndJob>(job);
        if (isFrame) {
            // The picture's place in the queue is given up only now, with its bytes let go.
            std::lock_guard lock(mutex);
            --queuedPictures;
        }
        // A caller waiting for a free place can go on now, even if this thread has to wait for the
        // encoder below.
        changed.notify_all();
        {
            std::unique_lock lock(mutex);
            const auto blocked = std::chrono::steady_clock::now();
            // Only pictures wait for room. Sound and the end job pass at once, as they take none
            // of the four places.
            changed.wait(lock, [&] { return cancelled || !isFrame || queuedFrames < convertedDepth; });
            waits.conversionBlocked += secondsSince(blocked);
            if (cancelled)
                return;
            if (isFrame)
                ++queuedFrames;
            encoderJobs.push_back(std::move(job));
        }
        changed.notify_all();
        // Nothing can follow the end job, so the thread leaves after handing it on.
        if (isEnd)
            return;
    }
}

// The second thread: encodes and writes what the conversion hands on, and finishes the file when
// the end job arrives.
void MovieWriter::Private::runEncoder()
{
    for (;;) {
        Job job;
        if (!take(encoderJobs, waits.encoderIdle, job))
            return;
        if (std::holds_alternative<FrameJob>(job)) {
            std::lock_guard lock(mutex);
            // The place is given up before encoding, so the conversion can prepare another picture
            // meanwhile.
            --queuedFrames;
        }
        changed.notify_all();
        try {
            if (auto *frame = std::get_if<FrameJob>(&job)) {
                encodeFrame(*frame->frame);
                recycle(std::move(frame->frame));
            } else if (auto *sound = std::get_if<AudioJob>(&job)) {
                // Without a sound track there is no encoder or resampler to use.
                if (audio)
                    encodeSound(*sound);
            } else {
                const auto start = std::chrono::steady_clock::now();
                finishFile();
                std::lock_guard lock(mutex);
                waits.encoding += secondsSince(start);
                // Set only if finishFile() did not throw, so a file without its trailer never
                // counts as finished.
                finished = true;
                return;
            }
        } catch (const MovieWriterError &error) {
            // Also ends the conversion thread, which could otherwise wait forever for room in the
            // encoder's queue.
            stop(error);
            return;
        }
    }
}

// Opens everything on the caller's thread and starts the two threads last. If opening throws, no
// thread exists and the members clean up after themselves.
MovieWriter::MovieWriter(const Settings &settings) : d(std::make_unique<Private>())
{
    if (settings.video.codec == VideoCodec::h264)
        d->ordinaryPages.emplace();
    d->settings = settings;
    // With a depth of 0 the test `queuedPictures < queueDepth` could never hold and the first
    // picture would block forever.
    d->settings.queueDepth = std::max(1, settings.queueDepth);
    d->open();
    d->converter = std::thread([this] { d->runConversion(); });
    d->worker = std::thread([this] { d->runEncoder(); });
}

// After finish() the threads are joined and the file is closed, so this changes nothing; without
// it the movie is abandoned.
MovieWriter::~MovieWriter()
{
    cancel();
}

// Takes over the picture's bytes and may block while the queue is full. False means that the
// writer was cancelled, failed or has been finished.
bool MovieWriter::appendVideoFrame(QByteArray bgra, int stride, bool bottomUp)
{
    const VideoSettings &v = d->settings.video;
    // Four bytes a pixel: 1920 x 1080 needs a stride of at least 7680 and, at that stride,
    // 8,294,400 bytes. The conversion relies on this test and makes none of its own.
    if (stride < v.width * 4 || bgra.size() < int64_t(stride) * v.height)
        throw MovieWriterError(QStringLiteral("A picture of %1 bytes is too small for %2 x %3")
                                   .arg(bgra.size())
                                   .arg(v.width)
                                   .arg(v.height));
    return d->enqueuePicture(VideoJob{std::move(bgra), stride, bottomUp});
}

// Holds the caller back while `queueDepth` pictures wait or are being converted, which bounds the
// memory they take.
bool MovieWriter::Private::enqueuePicture(Job job)
{
    std::unique_lock lock(mutex);
    const auto blocked = std::chrono::steady_clock::now();
    changed.wait(lock, [&] { return cancelled || queuedPictures < settings.queueDepth; });
    waits.producerBlocked += secondsSince(blocked);
    // Tested after the wait, as both states can change during it.
    if (cancelled || ended)
        return false;
    jobs.push_back(std::move(job));
    ++queuedPictures;
    // Unlocked first, so that the woken threads do not run straight into a held lock.
    lock.unlock();
    changed.notify_all();
    return true;
}

// Holds for H.264 and HEVC. Motion JPEG uses 4:2:0 as well but in full range, which is a separate
// format here.
bool MovieWriter::takesPlanes() const
{
    return pixelFormat(d->settings.video.codec) == AV_PIX_FMT_YUV420P;
}

// Skips the conversion: the planes must already have the track's size, matrix and limited range,
// of which only the size can be checked.
bool MovieWriter::appendVideoPlanes(Planes planes)
{
    const VideoSettings &v = d->settings.video;
    if (!takesPlanes())
        throw MovieWriterError(QStringLiteral("The video encoder %1 does not take 4:2:0 planes")
                                   .arg(QString::fromLatin1(encoderName(v.codec))));
    for (int i = 0; i < 3; ++i) {
        const int64_t width = i == 0 ? v.width : v.width / 2;
        const int64_t rows = i == 0 ? v.height : v.height / 2;
        const int64_t offset = planes.offsets[size_t(i)];
        const int64_t stride = planes.strides[size_t(i)];
        // The last row needs just its visible width, not a whole stride. For tightly packed 1920 x
        // 1080 the second chroma plane starts at 2,592,000, and 960 x 539 + 960 more bytes end it
        // at 3,110,400.
        if (offset < 0 || stride < width || offset + stride * (rows - 1) + width > planes.bytes.size())
            throw MovieWriterError(QStringLiteral("Plane %1 of a %2 x %3 picture does not fit its %4 bytes")
                                       .arg(i)
                                       .arg(v.width)
                                       .arg(v.height)
                                       .arg(planes.bytes.size()));
    }
    return d->enqueuePicture(PlanesJob{std::move(planes)});
}

// Copies the samples, so the caller may reuse its buffer at once. Unlike a picture, sound does not
// wait for room in the queue. No frames is a success if there is a sound track.
bool MovieWriter::appendAudio(const float *interleaved, int frames)
{
    if (!d->settings.audio || frames <= 0)
        return d->settings.audio.has_value();
    AudioJob job;
    job.samples.assign(interleaved, interleaved + int64_t(frames) * d->settings.audio->inputChannelCount);
    std::lock_guard lock(d->mutex);
    if (d->cancelled || d->ended)
        return false;
    d->jobs.push_back(std::move(job));
    d->changed.notify_all();
    return true;
}

// Blocks until everything appended is encoded and the file is closed, and throws if that did not
// succeed. A second call queues nothing and reports the same result.
void MovieWriter::finish()
{
    {
        std::lock_guard lock(d->mutex);
        // One end job at most, and none after cancelling, when nobody would take it.
        if (!d->ended && !d->cancelled) {
            d->ended = true;
            d->jobs.push_back(EndJob{});
        }
    }
    d->changed.notify_all();
    // Joined outside the lock, which both threads need in order to come to an end.
    for (std::thread *thread : {&d->converter, &d->worker})
        if (thread->joinable())
            thread->join();
    std::lock_guard lock(d->mutex);
    // Comes before the test of `finished`, so that the cause is reported and not just that the
    // movie is incomplete.
    if (d->failure)
        throw MovieWriterError(*d->failure);
    if (!d->finished)
        throw MovieWriterError(QStringLiteral("The movie was cancelled before it was finished"));
}

// Drops what is queued and waits for the threads; a picture being encoded is completed first. What
// has been written stays on disk without a trailer. May be called again, and after finish().
void MovieWriter::cancel()
{
    {
        std::lock_guard lock(d->mutex);
        d->cancelled = true;
        d->jobs.clear();
        d->queuedPictures = 0;
        d->encoderJobs.clear();
        d->queuedFrames = 0;
    }
    d->changed.notify_all();
    for (std::thread *thread : {&d->converter, &d->worker})
        if (thread->joinable())
            thread->join();
    // Only after joining, because the encoder thread writes through this handle.
    if (d->format && d->format->pb)
        avio_closep(&d->format->pb);
}

int64_t MovieWriter::videoFramesWritten() const
{
    std::lock_guard lock(d->mutex);
    return d->written;
}

MovieWriter::Waits MovieWriter::waits() const
{
    std::lock_guard lock(d->mutex);
    return d->waits;
}

// Lets a caller whose append returned false learn the cause without calling finish(); empty after
// a plain cancel().
std::optional<QString> MovieWriter::failure() const
{
    std::lock_guard lock(d->mutex);
    return d->failure;
}

// Set while opening and constant afterwards, so it is read without the lock. 0 means that the
// encoder chooses, or that the codec takes no such setting here.
int MovieWriter::encoderThreads() const
{
    return d->threads;
}

int MovieWriter::conversionThreads() const
{
    return d->conversionThreads;
}

// A quarter of the cores, between 1 and 4, leaves the rest to the encoder: 3 cores give 1, 8 give
// 2, 16 or more give 4. Below 640 x 360 one thread is used whatever the cores.
int MovieWriter::automaticConversionThreads(int width, int height, int cores)
{
    const int64_t pixels = int64_t(std::max(width, 1)) * std::max(height, 1);
    if (pixels < 640 * 360)
        return 1;
    return std::clamp(cores / 4, 1, 4);
}

int MovieWriter::presetLookahead(const QString &preset)
{
    return x264Lookahead(preset);
}

// Walks the encoders registered in the linked FFmpeg library, so the answer depends on how that
// was built.
QStringList MovieWriter::availableVideoEncoders()
{
    QStringList names;
    void *state = nullptr;
    while (const AVCodec *codec = av_codec_iterate(&state)) {
        if (av_codec_is_encoder(codec) && codec->type == AVMEDIA_TYPE_VIDEO)
            names << QString::fromLatin1(codec->name);
    }
    return names;
}

} // namespace platform::media
