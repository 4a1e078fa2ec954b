#include "ExportTestSupport.h"

#include "platform/foundation/FreedMemory.h"
#include "platform/media/FFmpegPointers.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/MovieWriterError.h"
#include "platform/media/VideoFrameReader.h"
#include "support/TestSupport.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

using platform::media::MovieWriter;

// A BGRA picture of one colour, as GL reads it (bottom row first makes no difference for one colour).
QByteArray solid(int width, int height, const QColor &colour)
{
    QByteArray bytes(width * height * 4, Qt::Uninitialized);
    for (int i = 0; i < width * height; ++i) {
        bytes[i * 4 + 0] = char(colour.blue());
        bytes[i * 4 + 1] = char(colour.green());
        bytes[i * 4 + 2] = char(colour.red());
        bytes[i * 4 + 3] = char(255);
    }
    return bytes;
}

MovieWriter::Settings tinyMovie(const QString &path, MovieWriter::VideoCodec codec, const QString &container)
{
    MovieWriter::Settings settings;
    settings.path = path;
    settings.container = container;
    settings.video.codec = codec;
    settings.video.width = 160;
    settings.video.height = 90;
    settings.video.frameDurationValue = 1001;
    settings.video.frameDurationTimescale = 30000;
    settings.video.preset = "veryfast";
    settings.video.matrix = MovieWriter::ColorMatrix::bt601;
    return settings;
}

void writeFrames(MovieWriter &writer, int frames, const QColor &colour)
{
    for (int i = 0; i < frames; ++i)
        ASSERT_TRUE(writer.appendVideoFrame(solid(160, 90, colour), 160 * 4, true));
}

struct CodecRow {
    MovieWriter::VideoCodec codec;
    const char *container;
    const char *extension;
    const char *codecName;
    const char *profile; // ffprobe's words; empty: not checked
    int tolerance;
};

// Every codec and container: the right stream, the exact count and rate of frames, the colour coming back.
TEST(MovieWriter, eachCodecWritesExactFramesThatDecodeToTheirColour)
{
    const CodecRow rows[] = {
        {MovieWriter::VideoCodec::h264, "mov", "mov", "h264", "High", 6},
        {MovieWriter::VideoCodec::h264, "mp4", "mp4", "h264", "High", 6},
        {MovieWriter::VideoCodec::h264, "mp4", "m4v", "h264", "High", 6},
        {MovieWriter::VideoCodec::hevc, "mov", "mov", "hevc", "Main", 6},
        {MovieWriter::VideoCodec::mjpeg, "mov", "mov", "mjpeg", "", 8},
        {MovieWriter::VideoCodec::prores422, "mov", "mov", "prores", "Standard", 4},
        {MovieWriter::VideoCodec::prores422hq, "mov", "mov", "prores", "HQ", 4},
        {MovieWriter::VideoCodec::prores4444, "mov", "mov", "prores", "4444", 4},
    };
    const QString folder = testsupport::temporaryFolder();
    const QColor colour(200, 60, 30);
    for (const CodecRow &row : rows) {
        const QString path =
            QDir(folder).filePath(QStringLiteral("%1-%2.%3").arg(row.codecName, row.profile, row.extension));
        SCOPED_TRACE(path.toStdString());
        auto settings = tinyMovie(path, row.codec, row.container);
        if (row.codec == MovieWriter::VideoCodec::h264)
            settings.video.h264Profile = "high";
        // Each codec's pixel format converted in bands of rows.
        settings.video.conversionThreads = 3;
        {
            MovieWriter writer(settings);
            writeFrames(writer, 12, colour);
            writer.finish();
            EXPECT_EQ(writer.videoFramesWritten(), 12);
        }
        const exporttest::Probe probe = exporttest::probe(path);
        ASSERT_TRUE(probe.ok);
        EXPECT_EQ(probe.video.value("codec_name").toString(), row.codecName);
        if (*row.profile) {
            EXPECT_EQ(probe.video.value("profile").toString(), row.profile);
        }
        EXPECT_EQ(probe.video.value("width").toInt(), 160);
        EXPECT_EQ(probe.video.value("height").toInt(), 90);
        EXPECT_EQ(probe.video.value("r_frame_rate").toString(), "30000/1001");
        EXPECT_EQ(probe.video.value("nb_read_frames").toString(), "12");
        EXPECT_NEAR(probe.video.value("duration").toString().toDouble(), 12 * 1001.0 / 30000.0, 0.002);
        // Every track carries its colour tags, ProRes included.
        EXPECT_EQ(probe.video.value("color_primaries").toString(), "bt709");
        // BT.601 either way: JPEG names the same matrix bt470bg.
        EXPECT_TRUE(QStringList({"smpte170m", "bt470bg"}).contains(probe.video.value("color_space").toString()));
        EXPECT_TRUE(probe.audio.isEmpty());
        const QImage frame = exporttest::decodedFrame(path, 11);
        ASSERT_FALSE(frame.isNull());
        EXPECT_TRUE(exporttest::near(frame.pixelColor(80, 45), colour, row.tolerance))
            << frame.pixelColor(80, 45).name().toStdString();
    }
}

// Pictures pass the conversion and the encoder on threads of their own: whatever the queue's depth, each
// picture comes out once, in the order appended, at its own time, BGRA rows and planes mixed with sound.
TEST(MovieWriter, picturesComeOutOnceEachInTheirOrderWhateverTheQueue)
{
    constexpr int frames = 16;
    const auto grey = [](int index) { return 24 + index * 13; };
    const QString folder = testsupport::temporaryFolder();
    for (const int depth : {1, 3}) {
        const QString path = QDir(folder).filePath(QStringLiteral("order%1.mp4").arg(depth));
        SCOPED_TRACE(path.toStdString());
        auto settings = tinyMovie(path, MovieWriter::VideoCodec::h264, "mp4");
        settings.video.crf = 0;
        settings.queueDepth = depth;
        settings.audio = MovieWriter::AudioSettings{};
        const std::vector<float> silence(1601 * 2, 0.0f);
        {
            MovieWriter writer(settings);
            for (int i = 0; i < frames; ++i) {
                const int level = grey(i);
                if (i % 2 == 0) {
                    ASSERT_TRUE(writer.appendVideoFrame(solid(160, 90, QColor(level, level, level)), 160 * 4, false));
                } else {
                    // The limited-range luma of the same grey, neutral chroma.
                    QByteArray packed(160 * 90 * 3 / 2, char(128));
                    std::fill_n(packed.data(), 160 * 90, char(16 + (level * 219 + 127) / 255));
                    ASSERT_TRUE(writer.appendVideoPlanes({packed, {0, 160 * 90, 160 * 90 + 80}, {160, 160, 160}}));
                }
                ASSERT_TRUE(writer.appendAudio(silence.data(), 1601));
            }
            writer.finish();
            EXPECT_EQ(writer.videoFramesWritten(), frames);
        }
        const exporttest::Probe probe = exporttest::probe(path);
        ASSERT_TRUE(probe.ok);
        EXPECT_EQ(probe.video.value("nb_read_frames").toString(), QString::number(frames));
        EXPECT_NEAR(probe.video.value("duration").toString().toDouble(), frames * 1001.0 / 30000.0, 0.002);
        const auto reader = platform::media::VideoFrameReader::open(path, 160 * 90);
        ASSERT_TRUE(reader);
        int index = 0;
        for (; auto frame = reader->readFrame(); ++index) {
            const platform::media::VideoPicture &picture = frame->picture;
            ASSERT_EQ(picture.layout(), platform::media::VideoPicture::Layout::yuv420);
            const int luma = picture.plane(0)[45 * picture.stride(0) + 80];
            EXPECT_NEAR(luma, 16 + (grey(index) * 219 + 127) / 255, 2) << "frame " << index;
        }
        EXPECT_EQ(index, frames);
    }
}

// The picture's top stays on top: rows read bottom first are turned over.
TEST(MovieWriter, bottomUpRowsComeOutUpright)
{
    const QString path = QDir(testsupport::temporaryFolder()).filePath("upright.mp4");
    MovieWriter writer(tinyMovie(path, MovieWriter::VideoCodec::h264, "mp4"));
    // The first rows in memory (the bottom of the picture) blue, the rest red.
    QByteArray bytes = solid(160, 90, Qt::red);
    const QByteArray blue = solid(160, 30, Qt::blue);
    bytes.replace(0, blue.size(), blue);
    ASSERT_TRUE(writer.appendVideoFrame(bytes, 160 * 4, true));
    writer.finish();
    const QImage frame = exporttest::decodedFrame(path, 0);
    ASSERT_FALSE(frame.isNull());
    EXPECT_TRUE(exporttest::near(frame.pixelColor(80, 10), Qt::red, 20));
    EXPECT_TRUE(exporttest::near(frame.pixelColor(80, 80), Qt::blue, 20));
}

// Planes as the GPU packs them (both chroma rows side by side under the luma) reach the file as they are;
// planes that do not fit their bytes, or a codec of another layout, are refused before anything is queued.
TEST(MovieWriter, planesAreEncodedAsTheyLieAndPlanesThatDoNotFitAreRefused)
{
    const QString folder = testsupport::temporaryFolder();
    const QString path = QDir(folder).filePath("planes.mp4");
    auto settings = tinyMovie(path, MovieWriter::VideoCodec::h264, "mp4");
    settings.video.crf = 0;
    const int luma = 160 * 90;
    // Luma 81, blue chroma 90 and red chroma 240: BT.601's red.
    QByteArray packed(luma * 3 / 2, char(81));
    for (int row = 0; row < 45; ++row) {
        std::fill_n(packed.data() + luma + row * 160, 80, char(90));
        std::fill_n(packed.data() + luma + row * 160 + 80, 80, char(240));
    }
    const MovieWriter::Planes planes{packed, {0, luma, luma + 80}, {160, 160, 160}};
    {
        MovieWriter writer(settings);
        ASSERT_TRUE(writer.takesPlanes());
        const struct {
            const char *name;
            MovieWriter::Planes planes;
        } wrong[] = {
            {"too few bytes", {packed.left(luma), {0, luma, luma + 80}, {160, 160, 160}}},
            {"red chroma past the end", {packed, {0, luma, luma + 81}, {160, 160, 160}}},
            {"rows shorter than the plane", {packed, {0, luma, luma + 80}, {160, 79, 160}}},
            {"a negative offset", {packed, {-1, luma, luma + 80}, {160, 160, 160}}},
        };
        for (const auto &row : wrong)
            EXPECT_THROW(writer.appendVideoPlanes(row.planes), MovieWriterError) << row.name;
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(writer.appendVideoPlanes(planes));
        writer.finish();
        EXPECT_EQ(writer.videoFramesWritten(), 3);
    }
    const QImage frame = exporttest::decodedFrame(path, 2);
    ASSERT_FALSE(frame.isNull());
    EXPECT_TRUE(exporttest::near(frame.pixelColor(80, 45), QColor(255, 0, 0), 3))
        << frame.pixelColor(80, 45).name().toStdString();

    MovieWriter prores(tinyMovie(QDir(folder).filePath("planes.mov"), MovieWriter::VideoCodec::prores422, "mov"));
    EXPECT_FALSE(prores.takesPlanes());
    EXPECT_THROW(prores.appendVideoPlanes(planes), MovieWriterError);
}

TEST(MovieWriter, soundIsEncodedWithTheLayoutOfItsChannelCount)
{
    const struct {
        MovieWriter::AudioCodec codec;
        int channels;
        int rate;
        const char *name;
        const char *layout;
    } rows[] = {
        {MovieWriter::AudioCodec::aac, 2, 48000, "aac", "stereo"},
        {MovieWriter::AudioCodec::aac, 1, 44100, "aac", "mono"},
        {MovieWriter::AudioCodec::mp3, 2, 48000, "mp3", "stereo"},
        {MovieWriter::AudioCodec::ac3, 6, 48000, "ac3", "5.1(side)"},
        {MovieWriter::AudioCodec::pcm, 2, 48000, "pcm_s24be", "stereo"},
    };
    const QString folder = testsupport::temporaryFolder();
    for (const auto &row : rows) {
        const QString path = QDir(folder).filePath(QStringLiteral("%1-%2.mov").arg(row.name).arg(row.channels));
        SCOPED_TRACE(path.toStdString());
        auto settings = tinyMovie(path, MovieWriter::VideoCodec::h264, "mov");
        MovieWriter::AudioSettings audio;
        audio.codec = row.codec;
        audio.channelCount = row.channels;
        audio.sampleRate = row.rate;
        audio.bitDepth = 24;
        audio.bitRate = 192000;
        settings.audio = audio;
        {
            MovieWriter writer(settings);
            std::vector<float> tone(48000 * 2);
            for (size_t i = 0; i < tone.size() / 2; ++i)
                tone[i * 2] = tone[i * 2 + 1] = 0.5f * float(std::sin(double(i) * 2.0 * M_PI * 440.0 / 48000.0));
            writeFrames(writer, 30, Qt::gray);
            ASSERT_TRUE(writer.appendAudio(tone.data(), 48000));
            writer.finish();
        }
        const exporttest::Probe probe = exporttest::probe(path);
        ASSERT_TRUE(probe.ok);
        EXPECT_EQ(probe.audio.value("codec_name").toString(), row.name);
        EXPECT_EQ(probe.audio.value("channels").toInt(), row.channels);
        EXPECT_EQ(probe.audio.value("channel_layout").toString(), row.layout);
        EXPECT_EQ(probe.audio.value("sample_rate").toString(), QString::number(row.rate));
        EXPECT_NEAR(probe.audio.value("duration").toString().toDouble(), 1.0, 0.08);
    }
}

TEST(MovieWriter, settingsAndPlacesItCannotUseAreClearErrors)
{
    const QString folder = testsupport::temporaryFolder();
    auto odd = tinyMovie(QDir(folder).filePath("odd.mp4"), MovieWriter::VideoCodec::h264, "mp4");
    odd.video.width = 853;
    odd.video.height = 480;
    try {
        MovieWriter writer(odd);
        FAIL() << "an odd width was accepted";
    } catch (const MovieWriterError &error) {
        EXPECT_NE(QString::fromUtf8(error.what()).indexOf("even"), -1) << error.what();
    }
    EXPECT_FALSE(QFileInfo::exists(odd.path));
    const auto nowhere =
        tinyMovie(QDir(folder).filePath("missing/folder/movie.mov"), MovieWriter::VideoCodec::h264, "mov");
    EXPECT_THROW(MovieWriter writer(nowhere), MovieWriterError);
}

// Writing to a full disk fails at finish() with the file system's words; the writer never hangs.
TEST(MovieWriter, aFullDiskIsReported)
{
    ASSERT_TRUE(QFileInfo::exists("/dev/full")) << "Linux always has /dev/full";
    auto settings = tinyMovie("/dev/full", MovieWriter::VideoCodec::prores422, "mov");
    settings.fastStart = false;
    try {
        MovieWriter writer(settings);
        for (int i = 0; i < 60; ++i)
            if (!writer.appendVideoFrame(solid(160, 90, Qt::white), 160 * 4, true))
                break;
        writer.finish();
        FAIL() << "a full disk went unnoticed";
    } catch (const MovieWriterError &error) {
        EXPECT_FALSE(QString::fromUtf8(error.what()).isEmpty());
    }
}
// The conversion spread over threads makes the pictures one thread makes: noisy frames (rows top first and
// bottom first) written losslessly decode to the same planes, every sample within 1. Automatic counts
// follow the cores and leave small pictures to one thread.
TEST(MovieWriter, picturesConvertedOnSeveralThreadsAreThoseOfOne)
{
    constexpr int width = 640;
    constexpr int height = 360;
    std::vector<QByteArray> frames;
    QRandomGenerator random(46);
    for (int i = 0; i < 2; ++i) {
        QByteArray bytes(width * height * 4, Qt::Uninitialized);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // A ramp under noise, so that chroma changes from row to row across the bands' edges.
                uchar *pixel = reinterpret_cast<uchar *>(bytes.data()) + (y * width + x) * 4;
                for (int c = 0; c < 3; ++c)
                    pixel[c] = uchar(std::clamp(int((x + y * (c + 1)) % 256) + int(random.bounded(64)) - 32, 0, 255));
                pixel[3] = 255;
            }
        frames.push_back(bytes);
    }
    const QString folder = testsupport::temporaryFolder();
    const auto planesOf = [&](int threads) {
        const QString path = QDir(folder).filePath(QStringLiteral("slices%1.mp4").arg(threads));
        auto settings = tinyMovie(path, MovieWriter::VideoCodec::h264, "mp4");
        settings.video.width = width;
        settings.video.height = height;
        settings.video.crf = 0;
        // Not the scaler's own default matrix: every band must be told it.
        settings.video.matrix = MovieWriter::ColorMatrix::bt709;
        settings.video.conversionThreads = threads;
        {
            MovieWriter writer(settings);
            EXPECT_EQ(writer.conversionThreads(), threads);
            for (size_t i = 0; i < frames.size(); ++i)
                EXPECT_TRUE(writer.appendVideoFrame(frames[i], width * 4, i % 2 == 1));
            writer.finish();
        }
        std::vector<std::vector<uint8_t>> planes;
        const auto reader = platform::media::VideoFrameReader::open(path, width * height);
        if (!reader)
            return planes;
        while (auto frame = reader->readFrame()) {
            const platform::media::VideoPicture &picture = frame->picture;
            if (picture.layout() != platform::media::VideoPicture::Layout::yuv420)
                break;
            for (int plane = 0; plane < 3; ++plane) {
                const QSize size = platform::media::VideoPicture::planeSize(picture.codedSize(), plane);
                std::vector<uint8_t> samples;
                for (int row = 0; row < size.height(); ++row) {
                    const uint8_t *line = picture.plane(plane) + ptrdiff_t(row) * picture.stride(plane);
                    samples.insert(samples.end(), line, line + size.width());
                }
                planes.push_back(std::move(samples));
            }
        }
        return planes;
    };
    const auto one = planesOf(1);
    ASSERT_EQ(one.size(), 6u);
    for (const int threads : {2, 4, 7}) {
        SCOPED_TRACE(threads);
        const auto several = planesOf(threads);
        ASSERT_EQ(several.size(), one.size());
        for (size_t plane = 0; plane < one.size(); ++plane) {
            ASSERT_EQ(several[plane].size(), one[plane].size());
            int worst = 0;
            for (size_t i = 0; i < one[plane].size(); ++i)
                worst = std::max(worst, std::abs(int(several[plane][i]) - int(one[plane][i])));
            EXPECT_LE(worst, 1) << "plane " << plane % 3 << " of frame " << plane / 3;
        }
    }

    struct Machine {
        int width, height, cores, threads;
    };
    const Machine machines[] = {
        {1920, 1080, 16, 4}, {1920, 1080, 64, 4}, {1920, 1080, 8, 2}, {1920, 1080, 2, 1},
        {1920, 1080, 0, 1},  {640, 360, 16, 4},   {320, 180, 16, 1},  {3840, 2160, 12, 3},
    };
    for (const Machine &m : machines)
        EXPECT_EQ(MovieWriter::automaticConversionThreads(m.width, m.height, m.cores), m.threads)
            << m.width << " x " << m.height << " on " << m.cores << " cores";
}

// The thread count and the look-ahead reach the encoder: both encoders write the options they ran with
// into the stream, and the writer reports what it gave. Automatic counts follow the cores, capped by the
// frame size.
TEST(MovieWriter, theEncoderRunsWithTheThreadsItIsGiven)
{
    struct Row {
        MovieWriter::VideoCodec codec;
        const char *preset;
        int threads;
        int lookahead;
        const char *written;
        const char *lookaheadWritten;
    };
    const Row rows[] = {
        {MovieWriter::VideoCodec::h264, "medium", 3, 20, " threads=3 ", " rc_lookahead=20 "},
        // 0: the preset's own; a preset that looks less far keeps its own.
        {MovieWriter::VideoCodec::h264, "medium", 7, 0, " threads=7 ", " rc_lookahead=40 "},
        {MovieWriter::VideoCodec::h264, "veryfast", 5, 20, " threads=5 ", " rc_lookahead=10 "},
        {MovieWriter::VideoCodec::hevc, "veryfast", 3, 20, "numa-pools=3 ", ""},
    };
    const QString folder = testsupport::temporaryFolder();
    for (const Row &row : rows) {
        const QString path =
            QDir(folder).filePath(QStringLiteral("threads%1-%2.mov").arg(int(row.codec)).arg(row.threads));
        SCOPED_TRACE(path.toStdString());
        auto settings = tinyMovie(path, row.codec, "mov");
        settings.video.encoderThreads = row.threads;
        settings.video.lookaheadFrames = row.lookahead;
        settings.video.preset = row.preset;
        {
            MovieWriter writer(settings);
            EXPECT_EQ(writer.encoderThreads(), row.threads);
            writeFrames(writer, 4, Qt::gray);
            writer.finish();
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.contains(row.written));
        EXPECT_TRUE(bytes.contains(row.lookaheadWritten));
        EXPECT_TRUE(exporttest::probe(path).ok);
    }

    auto prores = tinyMovie(QDir(folder).filePath("prores.mov"), MovieWriter::VideoCodec::prores422, "mov");
    prores.video.encoderThreads = 5;
    EXPECT_EQ(MovieWriter(prores).encoderThreads(), 0);
}

// The value of one of the options x264 writes into its stream ("threads", "rc_lookahead"); empty when absent.
QByteArray x264Option(const QByteArray &stream, const QByteArray &name)
{
    const QByteArray key = " " + name + "=";
    const qsizetype at = stream.indexOf(key);
    if (at < 0)
        return {};
    const qsizetype start = at + key.size();
    return stream.mid(start, stream.indexOf(' ', start) - start);
}

// Without a count the encoder's threads and look-ahead are x264's own choice for the cores this process may
// use, exactly what libavcodec leaves it when asked for automatic threads: the same options in the stream as
// a plain encoding of the same pictures.
TEST(MovieWriter, withoutACountTheEncoderChoosesItsThreadsAndLookAhead)
{
    const QString folder = testsupport::temporaryFolder();
    const QString path = QDir(folder).filePath("automatic.mp4");
    auto settings = tinyMovie(path, MovieWriter::VideoCodec::h264, "mp4");
    settings.video.preset = "medium";
    {
        MovieWriter writer(settings);
        EXPECT_EQ(writer.encoderThreads(), 0);
        writeFrames(writer, 4, Qt::gray);
        writer.finish();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();

    const AVCodec *codec = avcodec_find_encoder_by_name("libx264");
    ASSERT_NE(codec, nullptr);
    platform::media::CodecContext context(avcodec_alloc_context3(codec));
    context->width = 160;
    context->height = 90;
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->time_base = AVRational{1001, 30000};
    context->thread_count = 0;
    AVDictionary *options = nullptr;
    av_dict_set(&options, "preset", "medium", 0);
    const int opened = avcodec_open2(context.get(), codec, &options);
    av_dict_free(&options);
    ASSERT_GE(opened, 0);
    platform::media::Frame picture(av_frame_alloc());
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = 160;
    picture->height = 90;
    ASSERT_GE(av_frame_get_buffer(picture.get(), 0), 0);
    for (int plane = 0; plane < 3; ++plane)
        std::fill_n(picture->data[plane], picture->linesize[plane] * (plane == 0 ? 90 : 45), uint8_t(128));
    platform::media::Packet packet(av_packet_alloc());
    QByteArray plain;
    for (int64_t pts = 0; pts <= 1; ++pts) {
        picture->pts = pts;
        ASSERT_GE(avcodec_send_frame(context.get(), pts == 0 ? picture.get() : nullptr), 0);
        while (avcodec_receive_packet(context.get(), packet.get()) == 0) {
            plain.append(reinterpret_cast<const char *>(packet->data), packet->size);
            av_packet_unref(packet.get());
        }
    }

    for (const char *name : {"threads", "lookahead_threads", "rc_lookahead"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(x264Option(plain, name).isEmpty());
        EXPECT_EQ(x264Option(written, name), x264Option(plain, name));
    }
}

// x264 pads its large buffers to whole huge pages and asks for huge pages on them. While an H.264 writer lives,
// the process takes ordinary pages only; the last of two gives back what the process had, and a process that
// had turned huge pages off itself keeps them off. The writers of other codecs leave the pages alone.
TEST(MovieWriter, anH264WriterKeepsTheProcessOffHugePagesWhileItLives)
{
    using platform::NoHugePages;
    const QDir folder(testsupport::temporaryFolder());
    ASSERT_FALSE(NoHugePages::inEffect()) << "the test process starts with huge pages allowed";
    {
        MovieWriter first(tinyMovie(folder.filePath("first.mp4"), MovieWriter::VideoCodec::h264, "mp4"));
        EXPECT_TRUE(NoHugePages::inEffect());
        {
            MovieWriter second(tinyMovie(folder.filePath("second.mp4"), MovieWriter::VideoCodec::h264, "mp4"));
            EXPECT_TRUE(NoHugePages::inEffect());
        }
        EXPECT_TRUE(NoHugePages::inEffect()) << "the first writer still lives";
        writeFrames(first, 2, Qt::gray);
        first.finish();
    }
    EXPECT_FALSE(NoHugePages::inEffect());
    for (const auto codec : {MovieWriter::VideoCodec::hevc, MovieWriter::VideoCodec::prores422}) {
        MovieWriter other(tinyMovie(folder.filePath("other.mov"), codec, "mov"));
        EXPECT_FALSE(NoHugePages::inEffect()) << int(codec);
    }

    ASSERT_EQ(prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0), 0);
    {
        MovieWriter writer(tinyMovie(folder.filePath("third.mp4"), MovieWriter::VideoCodec::h264, "mp4"));
        EXPECT_TRUE(NoHugePages::inEffect());
    }
    EXPECT_TRUE(NoHugePages::inEffect()) << "the process had them off before";
    ASSERT_EQ(prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0), 0);
}

} // namespace
