/*
 * Gathers the libraries' names, versions and licences into one table, from which the text lines
 * are derived, so that both tell the same. Qt and FFmpeg report their own versions at run time;
 * the others' were fixed at compile time, by llhttp's header or by macros. The order of the
 * entries is the order callers get.
 */
#include "SVLibraryVersions.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <llhttp.h>
}
#include <QtGlobal>

namespace {

// FFmpeg packs a version into one integer, the major number from bit 16 up and eight bits each for
// minor and micro: 0x3C1F66 gives 60.31.102.
QString ffmpegVersion(unsigned version)
{
    return QStringLiteral("%1.%2.%3")
        .arg(AV_VERSION_MAJOR(version))
        .arg(AV_VERSION_MINOR(version))
        .arg(AV_VERSION_MICRO(version));
}

// FFmpeg says how it was configured: "GPL version 2 or later" where Debian enables its GPL parts.
QString ffmpegLicence()
{
    // Only a text that begins with LGPL or GPL gets the prefix; "LGPL version 2.1 or later"
    // becomes "GNU LGPL version 2.1 or later", and other wording passes unchanged.
    const QString licence = QString::fromUtf8(avformat_license());
    return licence.startsWith(QLatin1String("LGPL")) || licence.startsWith(QLatin1String("GPL"))
               ? QStringLiteral("GNU ") + licence
               : licence;
}

} // namespace

std::vector<SVLibraryVersions::Library> SVLibraryVersions::libraries()
{
    std::vector<Library> libraries{
        {QStringLiteral("Qt"), QString::fromLatin1(qVersion()), QStringLiteral("GNU LGPL version 3")},
        {QStringLiteral("FFmpeg (libavformat, libavcodec, libavutil)"),
         QStringLiteral("%1, %2, %3")
             .arg(ffmpegVersion(avformat_version()), ffmpegVersion(avcodec_version()), ffmpegVersion(avutil_version())),
         ffmpegLicence()},
        {QStringLiteral("llhttp"),
         QStringLiteral("%1.%2.%3").arg(LLHTTP_VERSION_MAJOR).arg(LLHTTP_VERSION_MINOR).arg(LLHTTP_VERSION_PATCH),
         QStringLiteral("MIT")},
    };
    // The others as the build found them (pkg-config's and CMake's versions, which the build passes in).
    const struct {
        const char *name;
        // The build has to define each of these macros as a string, else this does not compile.
        const char *version;
        const char *licence;
    } built[] = {
        {"Exiv2", SLIDOVIA_VERSION_EXIV2, "GNU GPL version 2 or later"},
        {"KissFFT", SLIDOVIA_VERSION_KISSFFT, "BSD 3-Clause"},
        {"libepoxy", SLIDOVIA_VERSION_EPOXY, "MIT"},
        {"libplist", SLIDOVIA_VERSION_PLIST, "GNU LGPL version 2.1 or later"},
        {"libpulse", SLIDOVIA_VERSION_PULSE, "GNU LGPL version 2.1 or later"},
        {"libqrencode", SLIDOVIA_VERSION_QRENCODE, "GNU LGPL version 2.1 or later"},
        {"libzip", SLIDOVIA_VERSION_LIBZIP, "BSD 3-Clause"},
        {"OpenCV", SLIDOVIA_VERSION_OPENCV, "Apache 2.0"},
        {"Poppler", SLIDOVIA_VERSION_POPPLER, "GNU GPL version 2 or later"},
        {"rlottie", SLIDOVIA_VERSION_RLOTTIE, "MIT"},
        {"SQLite", SLIDOVIA_VERSION_SQLITE, "public domain"},
    };
    for (const auto &library : built)
        libraries.push_back(
            {QString::fromUtf8(library.name), QString::fromUtf8(library.version), QString::fromUtf8(library.licence)});
    return libraries;
}

QStringList SVLibraryVersions::lines()
{
    QStringList lines;
    // The arg() with three texts fills the markers in one pass, so a "%1" inside a version or
    // licence would stay as it is.
    for (const Library &library : libraries())
        lines << QStringLiteral("%1 %2 (%3)").arg(library.name, library.version, library.licence);
    return lines;
}
