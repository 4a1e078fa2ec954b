#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace platform::media {

// What the container of a movie or sound file says about it, as a file's information shows it: its length,
// the codec of every video and audio stream in stream order, the first video stream's stored size and frame
// rate, and the first audio stream's sample rate, channels and bit rate.
struct StreamFacts {
    // Seconds; 0 when the container does not say.
    double duration = 0.0;
    QStringList codecNames;
    // The decoder names of the first video and the first audio stream; empty without one. The video
    // profile's name ("HQ", "4444") where the codec names its profiles.
    QString videoCodec;
    QString videoProfile;
    QString audioCodec;
    // Empty without a video stream.
    QSize pixelSize;
    // Frames a second; 0 without a video stream or when it does not say.
    double frameRate = 0.0;
    // Samples a second, the number of channels and the bits a second of the sound; 0 when unknown.
    int sampleRate = 0;
    int channelCount = 0;
    qint64 bitRate = 0;
    // The arrangement of the channels as the decoder names it ("mono", "stereo", "5.1", "6 channels"); empty
    // without a sound.
    QString channelLayout;
};

// None when the file cannot be opened as a movie or sound.
std::optional<StreamFacts> readStreamFacts(const QString &path);

// One coded picture of a movie: when it shows (seconds) and its bytes.
struct CodedPicture {
    double time = 0.0;
    qint64 bytes = 0;
};
// The coded pictures of the first video stream, read through the whole file, in the order they are stored;
// none when the file cannot be opened or has no video stream.
std::optional<std::vector<CodedPicture>> readCodedPictures(const QString &path);

} // namespace platform::media
