#include "MediaFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace mediafixtures {

namespace {

void check(int result, const char *what)
{
    if (result < 0)
        throw std::runtime_error(std::string("fixture: ") + what + " failed");
}

// One stream of a fixture file: its encoder's settings, what it adds to the stream and what each frame holds.
struct StreamPlan {
    AVCodecID codecId;
    std::function<void(AVCodecContext &)> configure;
    std::function<void(AVStream &)> decorate;
    std::function<void(AVFrame &, int)> fill;
};

struct Encoder {
    AVCodecContext *codec = nullptr;
    AVStream *stream = nullptr;
    AVFrame *frame = nullptr;
};

struct Output {
    AVFormatContext *format = nullptr;
    std::vector<Encoder> encoders;
    AVPacket *packet = nullptr;
    ~Output()
    {
        av_packet_free(&packet);
        for (Encoder &encoder : encoders) {
            av_frame_free(&encoder.frame);
            avcodec_free_context(&encoder.codec);
        }
        if (format && format->pb)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }

    void drain(const Encoder &encoder, bool flush)
    {
        check(avcodec_send_frame(encoder.codec, flush ? nullptr : encoder.frame), "send frame");
        while (avcodec_receive_packet(encoder.codec, packet) >= 0) {
            // Without it the container cannot tell how long the last picture lasts.
            if (encoder.codec->codec_type == AVMEDIA_TYPE_VIDEO && packet->duration == 0)
                packet->duration = 1;
            av_packet_rescale_ts(packet, encoder.codec->time_base, encoder.stream->time_base);
            packet->stream_index = encoder.stream->index;
            check(av_interleaved_write_frame(format, packet), "write packet");
        }
    }
};

// Opens the file in `container` (or the one its name suggests), sets up one encoder per plan in order, writes
// `count` frames of every stream, frame by frame in the plans' order, and closes. `muxerOptions` go to the
// container's writer.
using MuxerOptions = std::vector<std::pair<const char *, const char *>>;

// The MPEG-4 writer's common encryption (AES in counter mode) under a fixed test key.
MuxerOptions commonEncryption()
{
    return {{"encryption_scheme", "cenc-aes-ctr"},
            {"encryption_key", "00112233445566778899aabbccddeeff"},
            {"encryption_kid", "a0a1a2a3a4a5a6a7a8a9aaabacadaeaf"}};
}

void writeStreams(const QString &path, const char *container, const std::vector<StreamPlan> &plans, int count,
                  const MuxerOptions &muxerOptions = {})
{
    Output out;
    const QByteArray name = QFile::encodeName(path);
    check(avformat_alloc_output_context2(&out.format, nullptr, container, name.constData()), "output");
    out.encoders.reserve(plans.size());
    for (const StreamPlan &plan : plans) {
        const AVCodec *codec = avcodec_find_encoder(plan.codecId);
        if (!codec)
            throw std::runtime_error("fixture: no encoder");
        Encoder &encoder = out.encoders.emplace_back();
        encoder.stream = avformat_new_stream(out.format, nullptr);
        encoder.codec = avcodec_alloc_context3(codec);
        plan.configure(*encoder.codec);
        if (out.format->oformat->flags & AVFMT_GLOBALHEADER)
            encoder.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        check(avcodec_open2(encoder.codec, codec, nullptr), "open encoder");
        check(avcodec_parameters_from_context(encoder.stream->codecpar, encoder.codec), "parameters");
        encoder.stream->time_base = encoder.codec->time_base;
        if (plan.decorate)
            plan.decorate(*encoder.stream);
    }
    check(avio_open(&out.format->pb, name.constData(), AVIO_FLAG_WRITE), "open file");
    AVDictionary *options = nullptr;
    for (const auto &[key, value] : muxerOptions)
        av_dict_set(&options, key, value, 0);
    const int header = avformat_write_header(out.format, &options);
    av_dict_free(&options);
    check(header, "header");

    out.packet = av_packet_alloc();
    for (Encoder &encoder : out.encoders) {
        encoder.frame = av_frame_alloc();
        AVFrame &frame = *encoder.frame;
        const AVCodecContext &codec = *encoder.codec;
        if (codec.codec_type == AVMEDIA_TYPE_VIDEO) {
            frame.format = codec.pix_fmt;
            frame.width = codec.width;
            frame.height = codec.height;
        } else {
            frame.format = codec.sample_fmt;
            frame.sample_rate = codec.sample_rate;
            check(av_channel_layout_copy(&frame.ch_layout, &codec.ch_layout), "layout");
            frame.nb_samples = codec.frame_size > 0 ? codec.frame_size : 800;
        }
        check(av_frame_get_buffer(&frame, 0), "frame buffer");
    }
    for (int index = 0; index < count; ++index)
        for (std::size_t i = 0; i < plans.size(); ++i) {
            check(av_frame_make_writable(out.encoders[i].frame), "writable");
            plans[i].fill(*out.encoders[i].frame, index);
            out.drain(out.encoders[i], false);
        }
    for (const Encoder &encoder : out.encoders)
        out.drain(encoder, true);
    check(av_write_trailer(out.format), "trailer");
}

constexpr int toneRate = 8000;

// Both chroma planes of a 4:2:0 picture at their middle value: the picture is grey.
void fillNeutralChroma(AVFrame &frame)
{
    for (int plane = 1; plane < 3; ++plane)
        for (int y = 0; y < frame.height / 2; ++y)
            std::fill_n(frame.data[plane] + y * frame.linesize[plane], frame.width / 2, uint8_t(128));
}

// MPEG-4 pictures at 10 a second.
StreamPlan pictures(int width, int height, std::function<void(AVStream &)> decorate,
                    std::function<void(AVFrame &, int)> fill)
{
    const auto configure = [width, height](AVCodecContext &codec) {
        codec.width = width;
        codec.height = height;
        codec.time_base = AVRational{1, 10};
        codec.framerate = AVRational{10, 1};
        codec.pix_fmt = AV_PIX_FMT_YUV420P;
        codec.gop_size = 5;
    };
    return {AV_CODEC_ID_MPEG4, configure, std::move(decorate), std::move(fill)};
}

// A 440 Hz tone in 16-bit samples (`format` packed or planar), the same in every channel, in frames of the
// encoder's size or else of 800 samples.
StreamPlan toneOf(AVCodecID codecId, AVSampleFormat format, int rate, int channels)
{
    const auto configure = [=](AVCodecContext &codec) {
        codec.sample_rate = rate;
        codec.sample_fmt = format;
        av_channel_layout_default(&codec.ch_layout, channels);
        codec.time_base = AVRational{1, rate};
        codec.bit_rate = 64000;
    };
    const auto fill = [=](AVFrame &frame, int index) {
        const bool planar = av_sample_fmt_is_planar(format);
        for (int channel = 0; channel < channels; ++channel) {
            auto *samples = reinterpret_cast<int16_t *>(frame.data[planar ? channel : 0]);
            for (int i = 0; i < frame.nb_samples; ++i) {
                const double t = static_cast<double>(index * frame.nb_samples + i) / rate;
                samples[planar ? i : i * channels + channel] =
                    static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * 440.0 * t));
            }
        }
        frame.pts = static_cast<int64_t>(index) * frame.nb_samples;
    };
    return {codecId, configure, nullptr, fill};
}

// A 440 Hz tone in planar float samples, the same in every channel, in AAC frames of 1024 samples.
StreamPlan aacTone(int rate, int channels)
{
    const auto configure = [=](AVCodecContext &codec) {
        codec.sample_rate = rate;
        codec.sample_fmt = AV_SAMPLE_FMT_FLTP;
        av_channel_layout_default(&codec.ch_layout, channels);
        codec.time_base = AVRational{1, rate};
        codec.bit_rate = 32000 * channels;
    };
    const auto fill = [=](AVFrame &frame, int index) {
        for (int channel = 0; channel < channels; ++channel) {
            auto *samples = reinterpret_cast<float *>(frame.data[channel]);
            for (int i = 0; i < frame.nb_samples; ++i) {
                const double t = static_cast<double>(index * frame.nb_samples + i) / rate;
                samples[i] = static_cast<float>(0.25 * std::sin(2.0 * M_PI * 440.0 * t));
            }
        }
        frame.pts = static_cast<int64_t>(index) * frame.nb_samples;
    };
    return {AV_CODEC_ID_AAC, configure, nullptr, fill};
}

// The tone, mono 16-bit PCM at toneRate, in frames of 800 samples (a tenth of a second).
StreamPlan tone()
{
    return toneOf(AV_CODEC_ID_PCM_S16LE, AV_SAMPLE_FMT_S16, toneRate, 1);
}

// The CRC-32 that PNG chunks end with.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void appendBigEndian(QByteArray &bytes, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xff));
}

QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray chunk;
    appendBigEndian(chunk, quint32(data.size()));
    const QByteArray body = QByteArray(type) + data;
    chunk.append(body);
    appendBigEndian(chunk, crc32(body));
    return chunk;
}

} // namespace

void writeMovie(const QString &path, int frames, int width, int height, int a, int b, int c, int d)
{
    const auto decorate = [=](AVStream &stream) {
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
    writeStreams(path, nullptr, {pictures(width, height, decorate, fill)}, frames);
}

void writeH264Movie(const QString &path, int frames, int width, int height, int fps, int channels, bool encrypted)
{
    const auto configure = [=](AVCodecContext &codec) {
        codec.width = width;
        codec.height = height;
        codec.time_base = AVRational{1, fps};
        codec.framerate = AVRational{fps, 1};
        codec.pix_fmt = AV_PIX_FMT_YUV420P;
        codec.gop_size = fps;
        av_opt_set(codec.priv_data, "preset", "ultrafast", 0);
    };
    const auto fill = [](AVFrame &frame, int index) {
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                frame.data[0][y * frame.linesize[0] + x] = static_cast<uint8_t>(x + y + index * 4);
        for (int plane = 1; plane < 3; ++plane)
            for (int y = 0; y < frame.height / 2; ++y)
                for (int x = 0; x < frame.width / 2; ++x)
                    frame.data[plane][y * frame.linesize[plane] + x] = static_cast<uint8_t>(plane * 60 + x / 8);
        frame.pts = index;
    };
    std::vector<StreamPlan> plans{StreamPlan{AV_CODEC_ID_H264, configure, nullptr, fill}};
    if (channels > 0)
        plans.push_back(aacTone(48000, channels));
    writeStreams(path, nullptr, plans, frames, encrypted ? commonEncryption() : MuxerOptions());
}

void writeAacTone(const QString &path, int frames, int channels, bool encrypted)
{
    writeStreams(path, "mp4", {aacTone(48000, channels)}, frames, encrypted ? commonEncryption() : MuxerOptions());
}

void writeNumberedMovie(const QString &path, int frames, int width, int height)
{
    const auto fill = [](AVFrame &frame, int index) {
        const int block = std::max(2, frame.height / 4);
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                frame.data[0][y * frame.linesize[0] + x] =
                    static_cast<uint8_t>(x < block && y < block ? 235 : 36 + 20 * index);
        fillNeutralChroma(frame);
        frame.pts = index;
    };
    writeStreams(path, nullptr, {pictures(width, height, nullptr, fill)}, frames);
}

void writeTone(const QString &path, double seconds)
{
    constexpr int samplesPerFrame = 800;
    const int frames = static_cast<int>(std::lround(seconds * toneRate / samplesPerFrame));
    writeStreams(path, nullptr, {tone()}, frames);
}

void writeMovieWithTone(const QString &path, int frames)
{
    const auto fill = [](AVFrame &frame, int index) {
        for (int y = 0; y < frame.height; ++y)
            std::fill_n(frame.data[0] + y * frame.linesize[0], frame.width, static_cast<uint8_t>(16 + index * 8));
        fillNeutralChroma(frame);
        frame.pts = index;
    };
    writeStreams(path, "matroska", {pictures(64, 48, nullptr, fill), tone()}, frames);
}

void writeMp3Tone(const QString &path, double seconds, int channels, int sampleRate)
{
    // MPEG-2 audio (the rates below 32 kHz) has half as many samples in a frame.
    const int samplesPerFrame = sampleRate < 32000 ? 576 : 1152;
    const int frames = std::max(1, static_cast<int>(std::lround(seconds * sampleRate / samplesPerFrame)));
    // Without tags and the summary frame, files joined end to end are one plain stream of frames.
    writeStreams(path, "mp3", {toneOf(AV_CODEC_ID_MP3, AV_SAMPLE_FMT_S16P, sampleRate, channels)}, frames,
                 {{"id3v2_version", "0"}, {"write_xing", "0"}});
}

QByteArray pngHeaderOnly(int width, int height)
{
    QByteArray header;
    appendBigEndian(header, quint32(width));
    appendBigEndian(header, quint32(height));
    header.append(char(16)).append(char(2)).append(char(0)).append(char(0)).append(char(0)); // 16-bit RGB
    // Two rows of zeros: enough to start decoding, far from the whole picture.
    const qsizetype row = 1 + qsizetype(width) * 6;
    const QByteArray compressed = qCompress(QByteArray(2 * row, '\0')).mid(4); // without Qt's length prefix
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", compressed) +
           pngChunk("IEND", QByteArray());
}

void writeMovieOfPicture(const QString &path, const QByteArray &png, int width, int height)
{
    AVFormatContext *format = nullptr;
    const QByteArray name = QFile::encodeName(path);
    check(avformat_alloc_output_context2(&format, nullptr, nullptr, name.constData()), "output");
    const std::unique_ptr<AVFormatContext, void (*)(AVFormatContext *)> owned(format, [](AVFormatContext *f) {
        if (f->pb)
            avio_closep(&f->pb);
        avformat_free_context(f);
    });
    AVStream *stream = avformat_new_stream(format, nullptr);
    stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    stream->codecpar->codec_id = AV_CODEC_ID_PNG;
    stream->codecpar->width = width;
    stream->codecpar->height = height;
    stream->codecpar->format = AV_PIX_FMT_RGB48BE;
    stream->time_base = AVRational{1, 10};
    check(avio_open(&format->pb, name.constData(), AVIO_FLAG_WRITE), "open file");
    check(avformat_write_header(format, nullptr), "header");
    AVPacket *packet = av_packet_alloc();
    check(av_new_packet(packet, int(png.size())), "packet");
    std::copy(png.begin(), png.end(), packet->data);
    packet->pts = packet->dts = 0;
    packet->duration = av_rescale_q(1, AVRational{1, 10}, stream->time_base);
    packet->flags |= AV_PKT_FLAG_KEY;
    const int written = av_interleaved_write_frame(format, packet);
    av_packet_free(&packet);
    check(written, "write packet");
    check(av_write_trailer(format), "trailer");
}

QByteArray withWavSampleRate(QByteArray wav, quint32 rate)
{
    if (wav.mid(12, 4) != "fmt ")
        throw std::runtime_error("fixture: the WAV file does not start with its format chunk");
    const quint16 blockAlign = qFromLittleEndian<quint16>(wav.constData() + 32);
    qToLittleEndian<quint32>(rate, wav.data() + 24);
    qToLittleEndian<quint32>(quint32(quint64(rate) * blockAlign), wav.data() + 28);
    return wav;
}

QByteArray withAudioSampleEntry(QByteArray mp4, const QByteArray &fourcc)
{
    const qsizetype descriptions = mp4.indexOf("stsd");
    const qsizetype entry = descriptions < 0 ? -1 : mp4.indexOf("mp4a", descriptions);
    if (entry < 0 || fourcc.size() != 4)
        throw std::runtime_error("fixture: no AAC sample entry to rename");
    mp4.replace(entry, 4, fourcc);
    return mp4;
}

namespace {

// A plain JPEG of a cyan picture.
QByteArray cyanJpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return jpeg;
}

// The JPEG with an APP1 "Exif" segment holding the TIFF data, right after its start marker.
QByteArray withExif(const QByteArray &jpeg, const QByteArray &tiff)
{
    const QByteArray segment = QByteArrayLiteral("Exif") + QByteArray(2, '\0') + tiff;
    const quint16 length = quint16(segment.size() + 2);
    QByteArray app1;
    app1.append(char(0xff)).append(char(0xe1)).append(char(length >> 8)).append(char(length & 0xff)).append(segment);
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

} // namespace

QByteArray busyJpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7 + y * 13) % 256, (x * y) % 256, (x ^ y) % 256));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return jpeg;
}

QByteArray jpegWithOrientation(int width, int height, int orientation)
{
    const QByteArray jpeg = cyanJpeg(width, height);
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
    return withExif(jpeg, tiff);
}

QByteArray jpegWithExif(int width, int height, const QByteArray &make, const QByteArray &model,
                        const QByteArray &takenAt, quint32 fNumberTenths, quint32 exposureDivisor)
{
    const QByteArray jpeg = cyanJpeg(width, height);

    // A big-endian TIFF: IFD0 with the make, the model and the pointer to the EXIF IFD, which holds the
    // exposure time, the f-number and the capture date. Values over four bytes follow both IFDs.
    struct Entry {
        quint16 tag;
        quint16 type;
        quint32 count;
        QByteArray bytes;
    };
    const auto big32 = [](quint32 value) {
        QByteArray bytes;
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.append(char((value >> shift) & 0xff));
        return bytes;
    };
    const auto ascii = [](quint16 tag, const QByteArray &text) {
        return Entry{tag, 2, quint32(text.size() + 1), text + QByteArray(1, '\0')};
    };
    const auto rational = [&](quint16 tag, quint32 numerator, quint32 denominator) {
        return Entry{tag, 5, 1, big32(numerator) + big32(denominator)};
    };
    const auto ifdSize = [](std::size_t entries) { return quint32(2 + entries * 12 + 4); };
    std::vector<Entry> first{ascii(0x010F, make), ascii(0x0110, model), Entry{0x8769, 4, 1, QByteArray()}};
    const std::vector<Entry> exif{rational(0x829A, 1, exposureDivisor), rational(0x829D, fNumberTenths, 10),
                                  ascii(0x9003, takenAt)};
    const quint32 exifOffset = 8 + ifdSize(first.size());
    first[2].bytes = big32(exifOffset);
    quint32 dataOffset = exifOffset + ifdSize(exif.size());
    QByteArray tiff("MM\x00\x2a", 4);
    tiff += big32(8);
    QByteArray data;
    const auto writeIfd = [&](const std::vector<Entry> &entries) {
        tiff.append(char(entries.size() >> 8)).append(char(entries.size() & 0xff));
        for (const Entry &entry : entries) {
            tiff.append(char(entry.tag >> 8)).append(char(entry.tag & 0xff));
            tiff.append(char(entry.type >> 8)).append(char(entry.type & 0xff));
            tiff += big32(entry.count);
            if (entry.bytes.size() <= 4) {
                tiff += entry.bytes + QByteArray(4 - entry.bytes.size(), '\0');
            } else {
                tiff += big32(dataOffset + quint32(data.size()));
                data += entry.bytes;
                if (data.size() % 2)
                    data.append('\0');
            }
        }
        tiff += big32(0);
    };
    writeIfd(first);
    writeIfd(exif);
    tiff += data;
    return withExif(jpeg, tiff);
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
