#include "FileFacts.h"

#include "FileError.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {

namespace {

std::optional<QString> localPath(const QUrl &url)
{
    if (!url.isValid() || !url.isLocalFile())
        return std::nullopt;
    const QString path = url.toLocalFile();
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

bool hasAccess(const QUrl &url, int mode)
{
    const std::optional<QString> path = localPath(url);
    return path && ::access(QFile::encodeName(*path).constData(), mode) == 0;
}

// Linux keeps attributes of ordinary programs in the "user." namespace.
QByteArray attributeName(const QString &name)
{
    return QByteArrayLiteral("user.") + name.toUtf8();
}

QString requiredPath(const QUrl &url, const QString &operation)
{
    const std::optional<QString> path = localPath(url);
    if (!path)
        throw FileError(EINVAL, operation + QStringLiteral(": not a file URL: ") + url.toString());
    return *path;
}

} // namespace

bool FileFacts::exists(const QUrl &url)
{
    return hasAccess(url, F_OK);
}

bool FileFacts::isReadable(const QUrl &url)
{
    return hasAccess(url, R_OK);
}

bool FileFacts::isWritable(const QUrl &url)
{
    return hasAccess(url, W_OK);
}

bool FileFacts::isDirectory(const QUrl &url)
{
    const std::optional<QString> path = localPath(url);
    return path && QFileInfo(*path).isDir();
}

std::optional<QDateTime> FileFacts::modificationDate(const QUrl &url)
{
    const std::optional<QString> path = localPath(url);
    if (!path)
        return std::nullopt;
    const QFileInfo info(*path);
    if (!info.exists())
        return std::nullopt;
    return info.lastModified().toUTC();
}

void FileFacts::repairAccessRightsIfNeeded(const QUrl &url, const QString &label)
{
    const QString path = requiredPath(url, label);
    const QByteArray encoded = QFile::encodeName(path);
    struct stat status {};
    if (::stat(encoded.constData(), &status) != 0)
        throw FileError::fromErrno(errno, label + QStringLiteral(": cannot read the rights of"), path);
    const mode_t needed = S_ISDIR(status.st_mode) ? (S_IRUSR | S_IWUSR | S_IXUSR) : S_IRUSR;
    if ((status.st_mode & needed) == needed)
        return;
    if (::chmod(encoded.constData(), (status.st_mode & 07777) | needed) != 0)
        throw FileError::fromErrno(errno, label + QStringLiteral(": cannot repair the rights of"), path);
}

void FileFacts::updateFileContents(const QUrl &url, qint64 offset, qint64 length,
                                   const std::function<void(QByteArray &)> &change)
{
    const QString path = requiredPath(url, QStringLiteral("updateFileContents"));
    if (offset < 0 || length < 0)
        throw FileError(EINVAL, QStringLiteral("updateFileContents: negative range for ") + path);
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (descriptor < 0)
        throw FileError::fromErrno(errno, QStringLiteral("Cannot open"), path);
    const auto fail = [&](const QString &operation) {
        const int code = errno;
        ::close(descriptor);
        throw FileError::fromErrno(code, operation, path);
    };
    QByteArray block(static_cast<qsizetype>(length), Qt::Uninitialized);
    qint64 filled = 0;
    while (filled < length) {
        const ssize_t read = ::pread(descriptor, block.data() + filled, std::size_t(length - filled), offset + filled);
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            fail(QStringLiteral("Cannot read"));
        if (read == 0)
            break;
        filled += read;
    }
    block.truncate(static_cast<qsizetype>(filled));
    change(block);
    if (block.size() != filled) {
        ::close(descriptor);
        throw FileError(EINVAL, QStringLiteral("updateFileContents: the change resized the block of ") + path);
    }
    qint64 written = 0;
    while (written < filled) {
        const ssize_t wrote =
            ::pwrite(descriptor, block.constData() + written, std::size_t(filled - written), offset + written);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            fail(QStringLiteral("Cannot write"));
        written += wrote;
    }
    if (::close(descriptor) != 0)
        throw FileError::fromErrno(errno, QStringLiteral("Cannot close"), path);
}

void FileFacts::xorBytes(QByteArray &bytes, const QByteArray &key, int maximumRepeatCount)
{
    if (key.isEmpty() || maximumRepeatCount <= 0)
        return;
    const qsizetype covered = std::min<qsizetype>(bytes.size(), key.size() * qsizetype(maximumRepeatCount));
    char *data = bytes.data();
    for (qsizetype index = 0; index < covered; ++index)
        data[index] = char(data[index] ^ key.at(index % key.size()));
}

std::optional<QString> FileFacts::relativePath(const QString &path, const QString &base)
{
    const QString cleanPath = QDir::cleanPath(path);
    QString cleanBase = QDir::cleanPath(base);
    if (!cleanBase.endsWith(u'/'))
        cleanBase += u'/';
    if (!cleanPath.startsWith(cleanBase) || cleanPath.size() == cleanBase.size())
        return std::nullopt;
    return cleanPath.mid(cleanBase.size());
}

std::optional<bool> FileFacts::booleanAttribute(const QUrl &url, const QString &name)
{
    const std::optional<QString> path = localPath(url);
    if (!path)
        return std::nullopt;
    char value[8] = {};
    const ssize_t size =
        ::getxattr(QFile::encodeName(*path).constData(), attributeName(name).constData(), value, sizeof value);
    if (size != 1)
        return std::nullopt;
    if (value[0] == '1')
        return true;
    if (value[0] == '0')
        return false;
    return std::nullopt;
}

void FileFacts::setBooleanAttribute(const QUrl &url, const QString &name, bool value)
{
    const QString path = requiredPath(url, QStringLiteral("setExtendedAttribute"));
    const char stored = value ? '1' : '0';
    if (::setxattr(QFile::encodeName(path).constData(), attributeName(name).constData(), &stored, 1, 0) != 0)
        throw FileError::fromErrno(errno, QStringLiteral("Cannot set the attribute ") + name + QStringLiteral(" of"),
                                   path);
}

void FileFacts::removeAttribute(const QUrl &url, const QString &name)
{
    const QString path = requiredPath(url, QStringLiteral("removeExtendedAttribute"));
    if (::removexattr(QFile::encodeName(path).constData(), attributeName(name).constData()) != 0 && errno != ENODATA)
        throw FileError::fromErrno(errno, QStringLiteral("Cannot remove the attribute ") + name + QStringLiteral(" of"),
                                   path);
}

std::optional<QString> FileFacts::textAttribute(const QUrl &url, const QString &name)
{
    const std::optional<QString> path = localPath(url);
    if (!path)
        return std::nullopt;
    const QByteArray file = QFile::encodeName(*path);
    const QByteArray attribute = attributeName(name);
    const ssize_t size = ::getxattr(file.constData(), attribute.constData(), nullptr, 0);
    if (size < 0 || size > 65536)
        return std::nullopt;
    QByteArray value(qsizetype(size), '\0');
    const ssize_t read = ::getxattr(file.constData(), attribute.constData(), value.data(), std::size_t(size));
    if (read != size)
        return std::nullopt;
    return QString::fromUtf8(value);
}

void FileFacts::setTextAttribute(const QUrl &url, const QString &name, const QString &value)
{
    const QString path = requiredPath(url, QStringLiteral("setExtendedAttribute"));
    const QByteArray bytes = value.toUtf8();
    if (::setxattr(QFile::encodeName(path).constData(), attributeName(name).constData(), bytes.constData(),
                   std::size_t(bytes.size()), 0) != 0)
        throw FileError::fromErrno(errno, QStringLiteral("Cannot set the attribute ") + name + QStringLiteral(" of"),
                                   path);
}

} // namespace platform
