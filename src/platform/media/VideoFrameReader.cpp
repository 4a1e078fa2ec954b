/*
 * Demuxes and decodes one video track on demand. open() fills a Private with the demuxer, the
 * decoder and the track's timing, and each readFrame() pulls pictures through decodeNext() until
 * one reaches the seek target, then converts it to a VideoPicture. seek() only repositions and
 * stores that target; the dropping happens in the following readFrame(). The flags in Private
 * steer the loop: a seek clears `draining` and `ended`, while `failed` stays set for the reader's
 * life.
 */
#include "VideoFrameReader.h"

#include "FFmpegPointers.h"

#include <algorithm>
#include <cmath>

namespace platform::media {

namespace {

// A damaged file could otherwise keep us reading packets that never give a picture.
constexpr int maxPacketsPerFrame = 2000;

} // namespace

struct VideoFrameReader::Private {
    FormatContext format;
    CodecContext codec;
    FrameConverter converter;
    Packet packet{av_packet_alloc()};
    platform::media::Frame decoded{av_frame_alloc()};
    platform::media::Frame lastDropped{av_frame_alloc()};
    int stream = -1;
    double timeBase = 0.0;
    int64_t startTime = 0;
    double duration = 0.0;
    double frameDuration = 1.0 / 25.0;
    double rotation = 0.0;
    // The picture size the stream announces, until the first picture is converted.
    QSize announcedPictureSize;
    QSize naturalSize;
    // The limit for each side of a picture, not for its area.
    int maxPixels = 0;
    bool planesToRgba = false;
    // The RGBA images handed out, for reuse once every picture of them is gone.
    std::vector<QImage> recycled;
    bool draining = false;
    bool ended = false;
    bool failed = false;
    QString failure;
    // Frames that end before this time are dropped (after a seek).
    std::optional<double> dropBefore;

    VideoPicture convert(const AVFrame &frame)
    {
        // Both sides must fit for the planes to be passed on; a larger 4:2:0 frame takes the
        // converter route below, which scales it down. There the pixels themselves are turned,
        // while fromFrame() only records the turn.
        if (VideoPicture::takesLayoutOf(frame) && frame.width <= maxPixels && frame.height <= maxPixels) {
            VideoPicture picture = VideoPicture::fromFrame(frame, rotation);
            return planesToRgba ? picture.convertedToRgba(&recycled) : picture;
        }
        std::optional<QImage> image = converter.convert(frame, maxPixels);
        if (!image)
            return {};
        return VideoPicture::fromImage(turnedUpright(std::move(*image), rotation));
    }

    // The next decoded picture, or none at the end or on a failure.
    bool decodeNext()
    {
        for (int packets = 0; packets < maxPacketsPerFrame; ++packets) {
            // The decoder is asked before it is fed, since one packet may yield several pictures
            // or none; EAGAIN means it needs more input.
            const int received = avcodec_receive_frame(codec.get(), decoded.get());
            if (received >= 0)
                return true;
            if (received == AVERROR_EOF) {
                ended = true;
                return false;
            }
            if (received != AVERROR(EAGAIN)) {
                fail(QStringLiteral("Decoding failed: ") + errorText(received));
                return false;
            }
            if (draining) {
                ended = true;
                return false;
            }
            const int read = av_read_frame(format.get(), packet.get());
            if (read < 0) {
                // A read error is recorded, yet the decoder is still drained as at a normal end,
                // so pictures it holds back can come out.
                if (read != AVERROR_EOF)
                    fail(QStringLiteral("Reading failed: ") + errorText(read));
                draining = true;
                // A null packet tells the decoder that no more input follows; it then gives up its
                // delayed pictures and finally reports EOF.
                avcodec_send_packet(codec.get(), nullptr);
                continue;
            }
            // A damaged packet is skipped as players do; a file of nothing but damage ends by the count.
            if (packet->stream_index == stream)
                avcodec_send_packet(codec.get(), packet.get());
            // Releases packets of other streams too, as each successful read hands over a
            // reference.
            av_packet_unref(packet.get());
        }
        fail(QStringLiteral("No picture in the data read"));
        return false;
    }

    // Keeps the first message, so later failures don't hide the cause.
    void fail(const QString &message)
    {
        if (!failed) {
            failed = true;
            failure = message;
        }
    }
};

std::unique_ptr<VideoFrameReader> VideoFrameReader::open(const QString &path, int maxPixels, QString *error)
{
    const auto refuse = [error](const QString &why) -> std::unique_ptr<VideoFrameReader> {
        if (error)
            *error = why;
        return nullptr;
    };
    OpenedVideoTrack track = openVideoTrack(path);
    if (!track.error.isEmpty())
        return refuse(track.error);
    auto d = std::make_unique<Private>();
    d->maxPixels = std::max(1, maxPixels);
    d->format = std::move(track.format);
    d->stream = track.stream;
    d->codec = std::move(track.codec);
    const AVStream *stream = d->format->streams[d->stream];
    if (!d->packet || !d->decoded || !d->lastDropped)
        return refuse(QStringLiteral("Out of memory"));
    d->timeBase = av_q2d(stream->time_base);
    // In time base units, like the timestamps it is subtracted from.
    d->startTime = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        d->duration = static_cast<double>(stream->duration) * d->timeBase;
    else if (d->format->duration > 0)
        d->duration = static_cast<double>(d->format->duration) / AV_TIME_BASE;
    // An unknown rate of 0/0 becomes NaN and 0/1 becomes zero; both leave the 1/25 default in
    // place.
    const double rate = av_q2d(stream->avg_frame_rate);
    if (std::isfinite(rate) && rate > 0.0)
        d->frameDuration = 1.0 / rate;
    d->rotation = displayRotation(stream);
    const QSize natural(stream->codecpar->width, stream->codecpar->height);
    d->naturalSize = natural;
    // Limiting the box to the natural size prevents enlarging: 1920x1080 with a limit of 1280
    // gives a box of 1280x1080 and so 1280x720.
    d->announcedPictureSize = natural.scaled(std::min(d->maxPixels, natural.width()),
                                             std::min(d->maxPixels, natural.height()), Qt::KeepAspectRatio);
    return std::unique_ptr<VideoFrameReader>(new VideoFrameReader(std::move(d)));
}

VideoFrameReader::VideoFrameReader(std::unique_ptr<Private> d) : d(std::move(d))
{
}

// Defined here because destroying the unique_ptr needs the complete Private.
VideoFrameReader::~VideoFrameReader() = default;

double VideoFrameReader::duration() const
{
    return d->duration;
}

double VideoFrameReader::frameDuration() const
{
    return d->frameDuration;
}

QSize VideoFrameReader::pictureSize() const
{
    QSize size = d->converter.outputSize().isValid() ? d->converter.outputSize() : d->announcedPictureSize;
    // Turns of 90, -90 or 270 degrees swap the sides; 0 and 180 keep them.
    if (std::lround(std::abs(d->rotation)) % 180 == 90)
        size.transpose();
    return size;
}

QSize VideoFrameReader::naturalSize() const
{
    QSize size = d->naturalSize;
    if (std::lround(std::abs(d->rotation)) % 180 == 90)
        size.transpose();
    return size;
}

void VideoFrameReader::setConvertsPlanesToRgba(bool converts)
{
    d->planesToRgba = converts;
}

bool VideoFrameReader::convertsPlanesToRgba() const
{
    return d->planesToRgba;
}

std::optional<VideoFrameReader::Frame> VideoFrameReader::readFrame()
{
    const auto timeOf = [this](const AVFrame &frame) {
        // With a time base of 1/12800 and a start of 512, timestamp 1024 gives 512/12800 = 0.04 s.
        // A frame without a timestamp counts as 0.
        const int64_t pts = frame.best_effort_timestamp;
        return pts == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(pts - d->startTime) * d->timeBase;
    };
    const auto deliver = [this](AVFrame &frame, double time) -> std::optional<Frame> {
        VideoPicture picture = d->convert(frame);
        // A picture made of planes holds its own reference, so the frame can be released for the
        // next decode.
        av_frame_unref(&frame);
        if (picture.isNull()) {
            d->fail(QStringLiteral("A picture cannot be converted"));
            return std::nullopt;
        }
        return Frame{std::move(picture), time};
    };
    while (!d->ended && !d->failed && d->decodeNext()) {
        const double time = timeOf(*d->decoded);
        // At 25 frames a second and a target of 1.01, the frame at 0.96 ends at 1.00 and is
        // dropped; the one at 1.00 lasts until 1.04 and is delivered.
        if (d->dropBefore && time + d->frameDuration <= *d->dropBefore) {
            // Kept in case the movie ends before the target: its last frame shows then.
            av_frame_unref(d->lastDropped.get());
            // Moving overwrites the destination without releasing it, hence the unref before.
            av_frame_move_ref(d->lastDropped.get(), d->decoded.get());
            continue;
        }
        d->dropBefore.reset();
        av_frame_unref(d->lastDropped.get());
        return deliver(*d->decoded, time);
    }
    // A set buf[0] shows that a dropped frame is held. Clearing the target makes the next call
    // return none instead of repeating it.
    if (d->dropBefore && d->lastDropped->buf[0]) {
        d->dropBefore.reset();
        return deliver(*d->lastDropped, timeOf(*d->lastDropped));
    }
    return std::nullopt;
}

void VideoFrameReader::seek(double seconds)
{
    const SeekTarget target = seekTarget(*d->format->streams[d->stream], seconds);
    // Streams without an index may refuse; reading from where we are still finds the frame.
    av_seek_frame(d->format.get(), d->stream, target.timestamp, AVSEEK_FLAG_BACKWARD);
    // Without the flush, pictures from before the jump would still come out, and a decoder already
    // drained would take no new packets.
    avcodec_flush_buffers(d->codec.get());
    d->draining = false;
    d->ended = false;
    d->dropBefore = target.seconds;
    av_frame_unref(d->lastDropped.get());
}

std::optional<VideoFrameReader::Frame> VideoFrameReader::frameAt(double seconds)
{
    seek(seconds);
    return readFrame();
}

bool VideoFrameReader::failed() const
{
    return d->failed;
}

const QString &VideoFrameReader::failure() const
{
    return d->failure;
}

} // namespace platform::media
