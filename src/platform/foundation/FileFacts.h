#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace platform {

// Facts about the file behind a file URL, asked of the file system on every call. Every answer is false
// or none for a URL that is not a file URL.
class FileFacts {
public:
    static bool exists(const QUrl &url);
    static bool isReadable(const QUrl &url);
    static bool isWritable(const QUrl &url);
    static bool isDirectory(const QUrl &url);
    static std::optional<QDateTime> modificationDate(const QUrl &url);

    // Gives the owner read access (and write access to a folder) when the file lacks it; throws FileError
    // when the rights cannot be changed. `label` names the caller in the error.
    static void repairAccessRightsIfNeeded(const QUrl &url, const QString &label);

    // Reads up to `length` bytes from `offset`, lets `change` alter them in place (without changing their
    // number) and writes them back to the same place. A shorter file gives a shorter block; the file's
    // length never changes. Throws FileError.
    static void updateFileContents(const QUrl &url, qint64 offset, qint64 length,
                                   const std::function<void(QByteArray &)> &change);

    // Each byte combined with the key's byte at the same position, the key repeated at most
    // `maximumRepeatCount` times; bytes beyond that stay as they are.
    static void xorBytes(QByteArray &bytes, const QByteArray &key, int maximumRepeatCount);

    // The path of `url` relative to the folder `base` ("Files/a.jpg"); none when it does not lie below it.
    static std::optional<QString> relativePath(const QString &path, const QString &base);

    // Extended attributes holding a Boolean (stored as "1" or "0"); none when absent or of another form.
    static std::optional<bool> booleanAttribute(const QUrl &url, const QString &name);
    // Throws FileError.
    static void setBooleanAttribute(const QUrl &url, const QString &name, bool value);
    // A missing attribute is no error; throws FileError otherwise.
    static void removeAttribute(const QUrl &url, const QString &name);
    // Extended attributes holding a text (its UTF-8 bytes); none when absent or unreadable.
    static std::optional<QString> textAttribute(const QUrl &url, const QString &name);
    // Throws FileError, also where the file system keeps no user attributes (ENOTSUP).
    static void setTextAttribute(const QUrl &url, const QString &name, const QString &value);
};

} // namespace platform
