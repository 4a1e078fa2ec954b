#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// The program's own resources as files, kept in a folder of the user's cache: the pictures the core library
// draws once, and the files compiled into the program under ":/slidovia/bundle/" (copied out when missing
// or changed).
class SVCoreBundle {
public:
    static constexpr const char *missingMediaFileName = "missing-media-file.png";

    // The file URL of the named resource; none when there is no such resource or it cannot be written.
    static std::optional<QUrl> urlForResource(const QString &name);
};
