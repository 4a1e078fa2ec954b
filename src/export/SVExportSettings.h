#pragma once

#include "engine/SVFrameRate.h"
#include "gpustage/SVRenderMode.h"
#include "platform/media/MovieWriter.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <array>
#include <cstdint>
#include <optional>

// Everything one movie export needs to know: where the movie and its working files go, how frames are
// rendered, how the picture and the sound are encoded. A plain value; its coded form is a JSON object.
struct SVExportSettings {
    struct File {
        std::optional<QUrl> srcFileURL;
        std::optional<QUrl> dstFileURL;
        std::optional<QUrl> tmpFolderURL;
        std::optional<QUrl> tmpFileURL;
        bool keepTmpFiles = false;
        bool operator==(const File &) const = default;
    };

    struct Render {
        int64_t width = 1920;
        int64_t height = 1080;
        double pixelAspectRatio = 1.0;
        SVRenderMode mode = SVRenderMode::letterbox;
        SVFrameRate framerate = SVFrameRate::fromHundredths(3000);
        double fadeDuration = 1.0;
        bool reduceAliasingArtefacts = true;

        // Width × pixel aspect ratio by height.
        QSizeF displaySize() const;
        // "1920×1080 Pixels @ 30fps".
        QString description() const;
        bool operator==(const Render &) const = default;
    };

    struct Video {
        enum class Codec { HEVC, H264, JPEG, ProRes422, ProRes422HQ, ProRes444 };
        enum class FileFormat { mov, m4v, mp4 };
        enum class ProfileLevel {
            baselineProfile30,
            baselineProfile31,
            baselineProfile41,
            baselineProfileAuto,
            mainProfile30,
            mainProfile31,
            mainProfile32,
            mainProfile41,
            mainProfileAuto,
            highProfile40,
            highProfile41,
            highProfile42,
            highProfile50,
            highProfile51,
            highProfile52,
            highProfileAuto,
        };

        Codec codec = Codec::H264;
        FileFormat fileFormat = FileFormat::mov;
        ProfileLevel profileLevel = ProfileLevel::highProfileAuto;
        bool automaticBitrate = true;
        int64_t bitrate = 16000; // kbit/s
        bool automaticKeyframeInterval = true;
        int64_t keyframeInterval = 30;
        double quality = 1.0;
        // The H.264/HEVC encoder's worker threads, 0 for the writer's choice. A property of the machine,
        // not of the movie: never stored.
        int encoderThreads = 0;
        // The threads that convert the frames to the encoder's format, 0 for the writer's choice; never
        // stored either.
        int conversionThreads = 0;

        QString description() const;
        bool operator==(const Video &) const = default;
    };

    struct Audio {
        enum class Codec { linearPCM, AAC, MP3, AC3 };

        Codec codec = Codec::AAC;
        int64_t numberOfChannels = 2;
        int64_t samplingRate = 48000;
        int64_t bitrate = 256; // kbit/s
        int64_t bitdepth = 16;

        QString description() const;
        bool operator==(const Audio &) const = default;
    };

    File file;
    Render render;
    Video video;
    Audio audio;

    bool operator==(const SVExportSettings &) const = default;

    // ---- Coded form ----
    // The JSON object; none when a number cannot be written (not finite).
    std::optional<QByteArray> data() const;
    // The decoded record. Every member that is missing or unusable keeps its default while the members
    // that decode well are kept, so one bad stored value does not throw away the user's other choices.
    static SVExportSettings fromData(const QByteArray &data);

    // ---- What the movie writer gets ----
    QString videoUTI() const;
    QString videoExtension() const;
    QString audioUTI() const;
    QString audioExtension() const;
    // The container FFmpeg writes: "mov" or "mp4".
    QString containerFormat() const;
    // The extensions a movie of the codec may be named with, the chosen file format's first: H.264 and HEVC
    // go into any of the three, the other codecs into QuickTime only.
    QStringList movieExtensions() const;
    // The file format a name's extension stands for (in any case), none for another.
    static std::optional<Video::FileFormat> fileFormatForExtension(const QString &extension);
    platform::media::MovieWriter::VideoSettings videoSettings() const;
    platform::media::MovieWriter::AudioSettings audioSettings() const;

    // ---- Render size, data rates ----
    // Snaps the height to 480, 720, 1080 or 2160 and derives the width from the aspect ratio a:b, rounded
    // to the nearest even number (4:2:0 pictures need even sides: 16:9 at 480 lines is 854 wide).
    void validateRenderSize(int64_t a, int64_t b);
    // Height h, width h × a / b to the nearest even number.
    void setRenderHeight(int64_t h, int64_t a, int64_t b);
    int64_t validatedRenderHeight() const;
    int64_t videoDataRate() const;
    int64_t audioDataRate() const;
    int64_t totalDataRate() const;
    int64_t estimatedFileSize(double seconds) const;

    // ---- Names of the choices ----
    static QString localizedName(Video::Codec codec);
    static QString localizedName(Video::FileFormat format);
    static QString localizedName(Video::ProfileLevel level);
    static QString localizedName(Audio::Codec codec);
    static QString localizedName(SVRenderMode mode);
    static QString fileExtension(Video::FileFormat format);
    static QString uti(Video::FileFormat format);
    // The four-character code of the codec ("apch" for ProRes 422 HQ).
    static QString codecType(Video::Codec codec);
    static uint32_t audioFormatID(Audio::Codec codec);
    // 44100 or 48000, the nearer; 44100 at a tie.
    static int64_t roundToClosestValidAACSampleRate(int64_t rate);
    // Every case of each choice, in order (their raw values are their positions).
    static constexpr std::array<Video::Codec, 6> allVideoCodecs{Video::Codec::HEVC,        Video::Codec::H264,
                                                                Video::Codec::JPEG,        Video::Codec::ProRes422,
                                                                Video::Codec::ProRes422HQ, Video::Codec::ProRes444};
    static constexpr int profileLevelCount = 16;
    static constexpr int fileFormatCount = 3;
    static constexpr int audioCodecCount = 4;
};

// How the writer scales a picture of another aspect: letterbox fits it whole, crop fills the frame.
QString scalingModeName(SVRenderMode mode);
