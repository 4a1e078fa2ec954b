#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QImage;

// Writes the files of a package and of a working folder whole or not at all: the bytes go to a fresh
// temporary file beside the target (created exclusively, so never through a link), are flushed to disk and
// only then renamed over the target. A link at the target is replaced, never written through. Every step is
// checked: a full disk fails the write with the system's own error ("No space left on device"), the file
// that was there stays as it was, and no temporary file is left behind. Any thread.
class SVDocumentFileWriter {
public:
    // Throws platform::FileError with the errno of the step that failed.
    static void write(const QString &path, const QByteArray &data);
    // Hands over the bytes as they are made.
    using Sink = std::function<void(const char *bytes, qsizetype count)>;
    // The same for bytes made while they are written: `produce` hands them to the sink it is given (which
    // throws platform::FileError when a write fails). Whatever `produce` throws leaves the file that was
    // there as it was, and is thrown on.
    static void write(const QString &path, const std::function<void(const Sink &sink)> &produce);
    // The image encoded in Qt's format ("PNG", "JPEG"); throws platform::FileError (EINVAL) when it cannot
    // be encoded.
    static QByteArray encodeImage(const QImage &image, const char *format, int quality = -1);
    // encodeImage(), then write().
    static void writeImage(const QString &path, const QImage &image, const char *format, int quality = -1);

    // Copies the file's bytes into a new file at `target` (which must not exist; the caller puts the copy in
    // place). Throws platform::FileError with the errno of the step that failed (ENOSPC on a full disk) and
    // leaves no partial copy behind.
    static void copyFile(const QString &source, const QString &target);

    // A real folder at the path, with its parents: a symbolic link found there is removed first, so that
    // nothing is written through it to the link's target. Throws platform::FileError.
    static void makeRealFolder(const QString &path);

    // For tests: asked with the target path before each write and copy; an errno other than 0 makes it fail
    // as the system would have failed it. None restores ordinary writing.
    using FaultInjector = std::function<int(const QString &path)>;
    static void setFaultInjector(FaultInjector injector);
};
