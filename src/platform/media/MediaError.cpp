/*
 * Turns error values into their names and tests whether a path leads to a file that can be read.
 */
#include "MediaError.h"

#include <QFileInfo>

namespace platform::media {

QString toString(MediaError error)
{
    switch (error) {
    case MediaError::missingFile:
        return QStringLiteral("missingFile");
    case MediaError::unreadableFile:
        return QStringLiteral("unreadableFile");
    case MediaError::unsupportedFormat:
        return QStringLiteral("unsupportedFormat");
    case MediaError::noMediaStreams:
        return QStringLiteral("noMediaStreams");
    }
    return QString();
}

std::optional<MediaError> fileAccessError(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return MediaError::missingFile;
    // A directory exists but is no file, so it ends here as unreadable and not as missing.
    if (!info.isFile() || !info.isReadable())
        return MediaError::unreadableFile;
    return std::nullopt;
}

} // namespace platform::media
