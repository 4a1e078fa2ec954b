/*
 * Encodes into a QSaveFile, whose commit replaces the target; after a failed encode the write is
 * cancelled, so commit discards it.
 */
#include "ImageFileWriter.h"

#include <QSaveFile>

namespace platform::media {

bool writeImageFile(const QImage &image, const QString &path, const char *format, int quality)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!image.save(&file, format, quality)) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}

} // namespace platform::media
