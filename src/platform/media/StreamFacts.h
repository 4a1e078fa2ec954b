#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform::media {

// What the container of a movie or sound file says about it, as a file's information shows it: its length,
// the codec of every video and audio stream in stream order, and the first video stream's stored size.
struct StreamFacts {
    // Seconds; 0 when the container does not say.
    double duration = 0.0;
    QStringList codecNames;
    // Empty without a video stream.
    QSize pixelSize;
};

// None when the file cannot be opened as a movie or sound.
std::optional<StreamFacts> readStreamFacts(const QString &path);

} // namespace platform::media
