#include "MediaFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace mediafixtures {

namespace {

void check(int result, const char *what)
{
    if (result < 0)
        throw std::runtime_error(std::string("fixture: ") + what + " failed");
}

struct Output {
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    AVStream *stream = nullptr;
    AVFrame *frame = nullptr;
    AVPacket *packet = nullptr;
    ~Output()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format && format->pb)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }

    void drain(bool flush)
    {
        check(avcodec_send_frame(codec, flush ? nullptr : frame), "send frame");
        while (avcodec_receive_packet(codec, packet) >= 0) {
            // Without it the container cannot tell how long the last picture lasts.
            if (codec->codec_type == AVMEDIA_TYPE_VIDEO && packet->duration == 0)
                packet->duration = 1;
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            check(av_interleaved_write_frame(format, packet), "write packet");
        }
    }
};

// Opens the file, lets `configure` set up the encoder, writes `count` frames filled by `fill`, closes.
void writeStream(const QString &path, AVCodecID codecId, const std::function<void(AVCodecContext &)> &configure,
                 const std::function<void(AVStream &)> &decorate, int count,
                 const std::function<void(AVFrame &, int)> &fill)
{
    Output out;
    const QByteArray name = QFile::encodeName(path);
    check(avformat_alloc_output_context2(&out.format, nullptr, nullptr, name.constData()), "output");
    const AVCodec *encoder = avcodec_find_encoder(codecId);
    if (!encoder)
        throw std::runtime_error("fixture: no encoder");
    out.stream = avformat_new_stream(out.format, nullptr);
    out.codec = avcodec_alloc_context3(encoder);
    configure(*out.codec);
    if (out.format->oformat->flags & AVFMT_GLOBALHEADER)
        out.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    check(avcodec_open2(out.codec, encoder, nullptr), "open encoder");
    check(avcodec_parameters_from_context(out.stream->codecpar, out.codec), "parameters");
    out.stream->time_base = out.codec->time_base;
    decorate(*out.stream);
    check(avio_open(&out.format->pb, name.constData(), AVIO_FLAG_WRITE), "open file");
    check(avformat_write_header(out.format, nullptr), "header");

    out.frame = av_frame_alloc();
    out.packet = av_packet_alloc();
    if (out.codec->codec_type == AVMEDIA_TYPE_VIDEO) {
        out.frame->format = out.codec->pix_fmt;
        out.frame->width = out.codec->width;
        out.frame->height = out.codec->height;
    } else {
        out.frame->format = out.codec->sample_fmt;
        out.frame->sample_rate = out.codec->sample_rate;
        check(av_channel_layout_copy(&out.frame->ch_layout, &out.codec->ch_layout), "layout");
        out.frame->nb_samples = out.codec->frame_size > 0 ? out.codec->frame_size : 800;
    }
    check(av_frame_get_buffer(out.frame, 0), "frame buffer");
    for (int index = 0; index < count; ++index) {
        check(av_frame_make_writable(out.frame), "writable");
        fill(*out.frame, index);
        out.drain(false);
    }
    out.drain(true);
    check(av_write_trailer(out.format), "trailer");
}

} // namespace

void writeMovie(const QString &path, int frames, int width, int height, int a, int b, int c, int d)
{
    const auto configure = [&](AVCodecContext &codec) {
        codec.width = width;
        codec.height = height;
        codec.time_base = AVRational{1, 10};
        codec.framerate = AVRational{10, 1};
        codec.pix_fmt = AV_PIX_FMT_YUV420P;
        codec.gop_size = 5;
    };
    const auto decorate = [&](AVStream &stream) {
        if (a == 1 && b == 0 && c == 0 && d == 1)
            return;
        auto *matrix = reinterpret_cast<int32_t *>(
            av_stream_new_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
        std::fill(matrix, matrix + 9, 0);
        matrix[0] = a * 65536;
        matrix[1] = b * 65536;
        matrix[3] = c * 65536;
        matrix[4] = d * 65536;
        matrix[8] = 1 << 30;
    };
    const auto fill = [](AVFrame &frame, int index) {
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                frame.data[0][y * frame.linesize[0] + x] = static_cast<uint8_t>(x * 4 + y * 2 + index * 8);
        for (int y = 0; y < frame.height / 2; ++y)
            for (int x = 0; x < frame.width / 2; ++x) {
                frame.data[1][y * frame.linesize[1] + x] = 128;
                frame.data[2][y * frame.linesize[2] + x] = static_cast<uint8_t>(64 + index * 4);
            }
        frame.pts = index;
    };
    writeStream(path, AV_CODEC_ID_MPEG4, configure, decorate, frames, fill);
}

void writeTone(const QString &path, double seconds)
{
    constexpr int rate = 8000;
    constexpr int samplesPerFrame = 800;
    const auto configure = [](AVCodecContext &codec) {
        codec.sample_rate = rate;
        codec.sample_fmt = AV_SAMPLE_FMT_S16;
        av_channel_layout_default(&codec.ch_layout, 1);
        codec.time_base = AVRational{1, rate};
    };
    const int frames = static_cast<int>(std::lround(seconds * rate / samplesPerFrame));
    const auto fill = [](AVFrame &frame, int index) {
        auto *samples = reinterpret_cast<int16_t *>(frame.data[0]);
        for (int i = 0; i < frame.nb_samples; ++i) {
            const double t = static_cast<double>(index * frame.nb_samples + i) / rate;
            samples[i] = static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * 440.0 * t));
        }
        frame.pts = static_cast<int64_t>(index) * frame.nb_samples;
    };
    writeStream(
        path, AV_CODEC_ID_PCM_S16LE, configure, [](AVStream &) {}, frames, fill);
}

QByteArray jpegWithOrientation(int width, int height, int orientation)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    if (orientation == 0)
        return jpeg;

    // APP1 "Exif": a big-endian TIFF header and one IFD with the single orientation entry.
    QByteArray tiff;
    const auto put16 = [&tiff](quint16 value) { tiff.append(char(value >> 8)).append(char(value & 0xff)); };
    const auto put32 = [&](quint32 value) {
        put16(quint16(value >> 16));
        put16(quint16(value & 0xffff));
    };
    tiff.append("MM");
    put16(42);
    put32(8);      // first IFD right after the header
    put16(1);      // one entry
    put16(0x0112); // Orientation
    put16(3);      // SHORT
    put32(1);
    put16(quint16(orientation));
    put16(0);
    put32(0); // no next IFD
    QByteArray segment = QByteArrayLiteral("Exif") + QByteArray(2, '\0') + tiff;
    const quint16 length = quint16(segment.size() + 2);
    QByteArray app1;
    app1.append(char(0xff)).append(char(0xe1)).append(char(length >> 8)).append(char(length & 0xff)).append(segment);
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("fixture: cannot write file");
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("fixture: cannot read file");
    return file.readAll();
}

} // namespace mediafixtures
