#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// The core library's own resources as files. Until the library ships a resource folder, the pictures it
// needs are drawn once and kept in a folder of the user's cache.
class SVCoreBundle {
public:
    static constexpr const char *missingMediaFileName = "missing-media-file.png";

    // The file URL of the named resource; none when there is no such resource or it cannot be written.
    static std::optional<QUrl> urlForResource(const QString &name);
};
