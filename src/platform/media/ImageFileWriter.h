#pragma once

#include <QImage>
#include <QString>

namespace platform::media {

// Writes an image to `path` through a temporary file in the same folder that then takes the file's place,
// so that readers never find the file missing or half written, and a failed write leaves the file that was
// there untouched. `format` is Qt's image format name ("PNG", "JPEG"). Any thread.
bool writeImageFile(const QImage &image, const QString &path, const char *format, int quality);

} // namespace platform::media
