#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// What every file reference answers about its file. References are made from a URL by their own make()
// functions, which answer null for anything but a file URL.
class SVFileRefProtocol {
public:
    virtual ~SVFileRefProtocol() = default;

    // Computed on each call; none rather than failing when something is missing.
    virtual std::optional<QUrl> url() const = 0;
    virtual std::optional<QString> path() const = 0;
    virtual bool exists() const = 0;
    virtual bool isReadable() const = 0;
    virtual bool isWritable() const = 0;
    // The file's uniform type identifier, asked of the file itself.
    virtual std::optional<QString> uti() const = 0;
};
