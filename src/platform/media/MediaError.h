#pragma once

#include <QString>
#include <optional>

namespace platform::media {

// Why the facts of a media file could not be learned.
enum class MediaError {
    missingFile,       // nothing exists at the path
    unreadableFile,    // the file exists but cannot be opened for reading
    unsupportedFormat, // the contents are not a media format we can read (foreign or truncated)
    noMediaStreams,    // a container without video or audio
};

QString toString(MediaError error);

// missingFile or unreadableFile when the path names no readable file, none when it does.
std::optional<MediaError> fileAccessError(const QString &path);

} // namespace platform::media
