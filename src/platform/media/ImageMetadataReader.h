#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

namespace platform::media {

// Reads an image file's metadata into the dictionary layers keep: "{Exif}", "{TIFF}" and "{IPTC}" with
// their entries named as image files name them (rationals as doubles, ISO ratings as a list of numbers,
// dates as the EXIF text), and the top-level authors, copyright, where-froms and capture-date entries of
// platform/foundation/MetadataKeys.h. IPTC entries a file lacks are taken from its XMP where XMP has them.
// Values that are not finite numbers, and rationals with a zero denominator, are left out.
//
// Never throws: a missing, unreadable or damaged file gives an empty dictionary, and damaged entries are
// skipped. Any thread.
class ImageMetadataReader {
public:
    static QVariantMap metadata(const QString &path);
    // The extended attributes downloaders leave on a file: the origin address, then the referring page.
    static QStringList whereFroms(const QString &path);
    // The embedded ICC colour profile as stored; empty when there is none or the file cannot be read.
    static QByteArray iccProfile(const QString &path);
};

} // namespace platform::media
