#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace platform::media {

// Encodes pictures and sound into a movie file with FFmpeg, on threads of its own, so that the caller
// renders the next frame while the last one is converted and the one before it encoded. Pictures come as BGRA rows and
// are turned into the codec's YUV format with the colour matrix the file is tagged with (primaries and transfer
// BT.709), or, for the codecs that take them (takesPlanes()), as 4:2:0 planes already made with that matrix; sound
// comes as interleaved float samples and is converted to the codec's rate, layout and sample format.
// Frame n is presented at n frame durations, exactly; the file holds as many frames as were appended.
//
// Threads: one producer thread appends and finishes; the writer's conversion thread turns pictures into the
// codec's format and its encoder thread encodes and writes, in the order they were appended.
class MovieWriter {
public:
    enum class VideoCodec { h264, hevc, mjpeg, prores422, prores422hq, prores4444 };
    enum class AudioCodec { pcm, aac, mp3, ac3 };
    enum class ColorMatrix { bt601, bt709 };

    struct VideoSettings {
        VideoCodec codec = VideoCodec::h264;
        int width = 1920;
        int height = 1080;
        // One frame lasts value / timescale seconds.
        int64_t frameDurationValue = 100;
        int32_t frameDurationTimescale = 3000;
        double horizontalSpacing = 1.0;
        double verticalSpacing = 1.0;
        // H.264 only: "baseline", "main" or "high" (empty: the encoder's choice) and the level times ten
        // (0: the encoder's choice).
        QString h264Profile;
        int h264Level = 0;
        // Bits per second; none: constant quality (crf).
        std::optional<int64_t> averageBitRate;
        std::optional<int64_t> maxKeyFrameInterval;
        // Motion-JPEG's picture quality, 0 … 1.
        std::optional<double> quality;
        ColorMatrix matrix = ColorMatrix::bt709;
        // H.264 and HEVC: the encoder's speed preset and constant-quality level.
        QString preset = QStringLiteral("medium");
        int crf = 20;
        // H.264 and HEVC: the encoder's worker threads; 0 leaves them to the encoder's own choice for the
        // cores this process may use (x264: one and a half a core).
        int encoderThreads = 0;
        // The threads that turn BGRA pictures into the codec's YUV format; 0 picks them as
        // conversionThreads() says. Any count gives the same pictures.
        int conversionThreads = 0;
        // H.264: the most frames the rate control looks ahead, 0 for the preset's own (medium: 40); never
        // more than the preset's.
        int lookaheadFrames = 0;
    };
    struct AudioSettings {
        AudioCodec codec = AudioCodec::aac;
        int sampleRate = 48000;
        int channelCount = 2;
        int64_t bitRate = 256000;
        // PCM only: 16, 24 or 32 bits, big-endian.
        int bitDepth = 16;
        // What appendAudio() is given.
        int inputSampleRate = 48000;
        int inputChannelCount = 2;
    };
    struct Settings {
        QString path;
        // "mov" or "mp4" (m4v files use the MPEG-4 layout).
        QString container = QStringLiteral("mov");
        // The index in front, so that players can start before the whole file has arrived.
        bool fastStart = true;
        VideoSettings video;
        std::optional<AudioSettings> audio;
        // Pictures appended and not yet converted before appendVideoFrame() blocks (the one the conversion
        // has passed on waits for the encoder in a queue of one). Two keep the producer drawing while a
        // picture is converted and one encoded; each more holds another picture (8 MB at 1080p) for no speed.
        int queueDepth = 2;
    };

    // Opens the file and both encoders; throws MovieWriterError with the reason when any refuses.
    explicit MovieWriter(const Settings &settings);
    // Cancels when neither finished nor cancelled.
    ~MovieWriter();
    MovieWriter(const MovieWriter &) = delete;
    MovieWriter &operator=(const MovieWriter &) = delete;

    // One picture of width × height BGRA pixels, `stride` bytes a row; `bottomUp` when the first row is
    // the picture's bottom (as GL reads it). Waits while the queue is full. False once the writer failed or
    // was cancelled.
    bool appendVideoFrame(QByteArray bgra, int stride, bool bottomUp);
    // A picture in the 4:2:0 planes in limited range (luma 16 … 235) that H.264 and HEVC encode, made with
    // the settings' matrix: plane 0 luma, 1 blue and 2 red chroma (half width and height), each starting at
    // its offset in the bytes, rows top first and `strides` apart. Handed to the encoder without a copy.
    struct Planes {
        QByteArray bytes;
        std::array<int, 3> offsets{};
        std::array<int, 3> strides{};
    };
    // Whether the video codec takes Planes (H.264 and HEVC).
    bool takesPlanes() const;
    // As appendVideoFrame(); throws MovieWriterError for planes that do not fit their bytes or a codec
    // that does not take them.
    bool appendVideoPlanes(Planes planes);
    // Interleaved samples of the input channel count at the input rate. False once the writer failed.
    bool appendAudio(const float *interleaved, int frames);
    // Encodes what waits, flushes the encoders and closes the file; throws MovieWriterError with the first
    // failure (the file is then incomplete).
    void finish();
    // Stops at once; the file stays incomplete.
    void cancel();
    int64_t videoFramesWritten() const;
    // Where the pictures' time went so far, in seconds of the clock: the producer blocked on a full queue;
    // the conversion's thread waiting for a job, turning pictures into the codec's format and blocked on
    // the encoder's queue; the encoder's thread waiting for a picture and in the encoder.
    struct Waits {
        double producerBlocked = 0;
        double conversionIdle = 0;
        double converting = 0;
        double conversionBlocked = 0;
        double encoderIdle = 0;
        double encoding = 0;
    };
    Waits waits() const;
    // The first failure, once there is one.
    std::optional<QString> failure() const;

    // The threads the H.264/HEVC encoder is given: the settings' count, 0 for the encoder's own choice and
    // for the other codecs.
    int encoderThreads() const;

    // The threads that convert BGRA pictures: the settings' count, else one for 8-bit 4:2:0 (the writer's
    // own loops) and automaticConversionThreads() for the other formats.
    int conversionThreads() const;
    // The scaler takes some 12 ms of one core for a 1080p picture of the other formats, on the conversion's
    // thread beside the encoder, which could take a picture every 10 ms or less: a quarter of the cores this
    // process may use, at most 4, share it; pictures smaller than 640 × 360 are converted on the
    // conversion's thread alone.
    static int automaticConversionThreads(int width, int height, int cores);

    // How many frames x264's speed preset looks ahead (medium: 40); 0 for a name it does not know.
    static int presetLookahead(const QString &preset);

    // The names of the video encoders this FFmpeg has.
    static QStringList availableVideoEncoders();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace platform::media
