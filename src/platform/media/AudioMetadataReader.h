#pragma once

#include <QMap>
#include <QString>
#include <optional>

namespace platform::media {

// Everything a sound file says about itself: its tags by lower-case name (the container's first, then
// those of its first audio stream for names the container lacks) and the facts of that stream.
struct AudioFileMetadata {
    // Frames the demuxer names keep their common names ("title", "artist", "album_artist", "composer",
    // "comment", "genre", "copyright"); others keep their frame names in lower case ("tbpm", "woaf").
    QMap<QString, QString> tags;
    std::optional<double> durationSeconds;
    std::optional<qint64> sampleRate;
    std::optional<qint64> bitRate;
    std::optional<qint64> channels;
};

// Reads a local sound or movie file's tags and stream facts. Never throws: a file that cannot be opened
// gives nothing. Any thread.
class AudioMetadataReader {
public:
    static AudioFileMetadata metadata(const QString &path);
};

} // namespace platform::media
