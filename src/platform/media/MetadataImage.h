#pragma once

#include <QString>
#include <exiv2/exiv2.hpp>

namespace platform::media {

// The still image in the local file at `path` opened through the metadata library with its metadata read;
// null when the library does not know the file or its content is not a still image (a movie, whatever its
// name). Damaged metadata throws the library's exceptions. Any thread.
Exiv2::Image::AutoPtr openMetadataImage(const QString &path);

} // namespace platform::media
