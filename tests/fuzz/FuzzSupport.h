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

// A folder of the process's own that lives as long as the process.
QString temporaryFolder();

// Runs the event loop until `done` answers true or the events run out for good; answers `done()`.
bool runEventsUntil(const std::function<bool()> &done);

} // namespace fuzzsupport
