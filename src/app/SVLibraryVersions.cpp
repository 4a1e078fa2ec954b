/*
 * Formats three lines of version text for Qt, the FFmpeg libraries and llhttp. Qt and FFmpeg are
 * asked while the program runs, whereas the "built against" number and llhttp's digits were fixed
 * at compile time.
 */
#include "SVLibraryVersions.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <llhttp.h>
}
#include <QtGlobal>

QStringList SVLibraryVersions::lines()
{
    auto ff = [](unsigned v) {
        return QStringLiteral("%1.%2.%3").arg(AV_VERSION_MAJOR(v)).arg(AV_VERSION_MINOR(v)).arg(AV_VERSION_MICRO(v));
    };
    return {
        QStringLiteral("Qt %1 (built against %2)").arg(qVersion(), QT_VERSION_STR),
        QStringLiteral("libavformat %1, libavcodec %2, libavutil %3")
            .arg(ff(avformat_version()), ff(avcodec_version()), ff(avutil_version())),
        QStringLiteral("llhttp %1.%2.%3").arg(LLHTTP_VERSION_MAJOR).arg(LLHTTP_VERSION_MINOR).arg(LLHTTP_VERSION_PATCH),
    };
}
