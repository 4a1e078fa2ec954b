#pragma once

// What the fuzz targets share: the Qt application object that images, fonts and documents need, a file
// holding the input for readers that take a path, and an event loop that runs until work is done.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace fuzzsupport {

// Makes the application object on the first call (offscreen, test-mode paths, decoder logs quiet).
void ensureApplication();

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// Writes the input to a file of this name in the process's own temporary folder and answers its path.
QString inputFile(const uint8_t *data, size_t size, const QString &name);

// Writes the bytes to the path, its folders made first; a file that cannot be written ends the process.
void placeFile(const QString &path, const QByteArray &bytes);

// A folder of the process's own that lives as long as the process.
QString temporaryFolder();

// A file of fixed path, contents and modification time (seconds since 1970) under the system's temporary
// folder, <temp>/slidovia-fuzz/<name>, for readers that compare what they read with a file's path and time
// (seeds can then match it); made again when missing or changed. Answers its path.
QString fixedFile(const QString &name, const QByteArray &contents, qint64 modified);

// Runs `work` on a thread of its own and waits for it. The thread ends with the application object, so that
// what Qt keeps per thread (the font faces of text drawn there) is freed before the process's leak check;
// the main thread's is never freed.
void runOnWorker(const std::function<void()> &work);

// Runs the event loop until `done` answers true or the events run out for good; answers `done()`.
bool runEventsUntil(const std::function<bool()> &done);

// For a target's LLVMFuzzerInitialize: libFuzzer's options with the bound on a single allocation put first,
// so that a bound given by hand still wins (libFuzzer's own bound is the whole memory limit).
void boundEachAllocation(int *argc, char ***argv, int megabytes);

} // namespace fuzzsupport
