#include "SVDocumentFileWriter.h"

#include "platform/foundation/FileError.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex &injectorLock()
{
    static std::mutex lock;
    return lock;
}

SVDocumentFileWriter::FaultInjector &injector()
{
    static SVDocumentFileWriter::FaultInjector installed;
    return installed;
}

int injectedFault(const QString &path)
{
    const std::lock_guard lock(injectorLock());
    return injector() ? injector()(path) : 0;
}

[[noreturn]] void fail(int code, const QString &operation, const QString &path)
{
    throw platform::FileError::fromErrno(code ? code : EIO, operation, path);
}

// Writes every byte, or answers the errno of the write that fell short.
int writeAll(int descriptor, const char *data, qsizetype size)
{
    qsizetype written = 0;
    while (written < size) {
        const ssize_t wrote = ::write(descriptor, data + written, std::size_t(size - written));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0)
            return errno;
        if (wrote == 0)
            return ENOSPC;
        written += wrote;
    }
    return 0;
}

} // namespace

void SVDocumentFileWriter::write(const QString &path, const QByteArray &data)
{
    write(path, [&data](const Sink &sink) { sink(data.constData(), data.size()); });
}

void SVDocumentFileWriter::write(const QString &path, const std::function<void(const Sink &sink)> &produce)
{
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    QByteArray temporary =
        QFile::encodeName(folder + QStringLiteral("/tmp-") + target.fileName() + QStringLiteral(".XXXXXX"));
    // mkostemp creates the file exclusively: a link planted under the temporary name is never followed.
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        fail(errno, QStringLiteral("Cannot create a temporary file for"), path);
    // Held until the file has its final name: a sweep of what killed saves left (SVWorkingFolderSweep) takes
    // only temporary files that nobody holds. A second descriptor keeps the lock past the checked close.
    ::flock(descriptor, LOCK_EX);
    const int holder = ::dup(descriptor);
    const auto release = [holder] {
        if (holder >= 0)
            ::close(holder);
    };
    const auto discard = [&] {
        ::close(descriptor);
        ::unlink(temporary.constData());
        release();
    };
    const auto abandon = [&](int code, const QString &operation) {
        discard();
        fail(code, operation, path);
    };
    if (const int code = injectedFault(path))
        abandon(code, QStringLiteral("Cannot write"));
    // A failed write, or anything the producer throws, removes the temporary file before it goes on.
    const Sink sink = [&](const char *bytes, qsizetype count) {
        if (const int code = writeAll(descriptor, bytes, count))
            fail(code, QStringLiteral("Cannot write"), path);
    };
    try {
        produce(sink);
    } catch (...) {
        discard();
        throw;
    }
    // The bytes are on the disk before the name points at them, so a crash leaves the old or the new file.
    if (::fsync(descriptor) != 0)
        abandon(errno, QStringLiteral("Cannot flush"));
    // The temporary file is made 0600; the stored file gets the usual rights.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(descriptor, 0666 & ~mask);
    if (::close(descriptor) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        release();
        fail(code, QStringLiteral("Cannot write"), path);
    }
    // rename() replaces a link at the target with the file itself.
    if (::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        release();
        fail(code, QStringLiteral("Cannot move into place"), path);
    }
    release();
    if (const int directory = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
}

void SVDocumentFileWriter::copyFile(const QString &source, const QString &target)
{
    const int from = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (from < 0)
        fail(errno, QStringLiteral("Cannot read"), source);
    const QByteArray encodedTarget = QFile::encodeName(target);
    const int to = ::open(encodedTarget.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (to < 0) {
        const int code = errno;
        ::close(from);
        fail(code, QStringLiteral("Cannot create"), target);
    }
    const auto abandon = [&](int code, const QString &operation, const QString &path) {
        ::close(from);
        ::close(to);
        ::unlink(encodedTarget.constData());
        fail(code, operation, path);
    };
    const auto finish = [&] {
        ::close(from);
        if (::close(to) != 0) {
            const int code = errno;
            ::unlink(encodedTarget.constData());
            fail(code, QStringLiteral("Cannot write"), target);
        }
    };
    if (const int code = injectedFault(target))
        abandon(code, QStringLiteral("Cannot write"), target);
    // The kernel copies (and may share the blocks) where it can; where it cannot between these two files at
    // all, the bytes go through here.
    bool copiedSome = false;
    for (;;) {
        const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, std::size_t(1) << 30, 0);
        if (copied < 0 && errno == EINTR)
            continue;
        if (copied < 0 && !copiedSome && (errno == ENOSYS || errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP))
            break;
        if (copied < 0)
            abandon(errno, QStringLiteral("Cannot write"), target);
        if (copied == 0)
            return finish();
        copiedSome = true;
    }
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), std::size_t(buffer.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            abandon(errno, QStringLiteral("Cannot read"), source);
        if (got == 0)
            return finish();
        if (const int code = writeAll(to, buffer.constData(), got))
            abandon(code, QStringLiteral("Cannot write"), target);
    }
}

QByteArray SVDocumentFileWriter::encodeImage(const QImage &image, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (image.isNull() || !writer.write(image) || bytes.isEmpty())
        throw platform::FileError(EINVAL, QStringLiteral("Cannot encode the image as ") + QString::fromLatin1(format) +
                                              QStringLiteral(": ") + writer.errorString());
    return bytes;
}

void SVDocumentFileWriter::writeImage(const QString &path, const QImage &image, const char *format, int quality)
{
    write(path, encodeImage(image, format, quality));
}

void SVDocumentFileWriter::makeRealFolder(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat status {};
    if (::lstat(encoded.constData(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            return;
        if (!S_ISLNK(status.st_mode))
            fail(ENOTDIR, QStringLiteral("Cannot create the folder"), path);
        if (::unlink(encoded.constData()) != 0)
            fail(errno, QStringLiteral("Cannot remove the link"), path);
    }
    errno = 0;
    if (!QDir().mkpath(path))
        fail(errno, QStringLiteral("Cannot create the folder"), path);
}

void SVDocumentFileWriter::setFaultInjector(FaultInjector faultInjector)
{
    const std::lock_guard lock(injectorLock());
    injector() = std::move(faultInjector);
}
