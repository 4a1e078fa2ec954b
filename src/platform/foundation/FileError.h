#pragma once

#include <QString>
#include <stdexcept>

namespace platform {

// A failed file-system operation: the system's error number and a message naming the operation and path.
class FileError : public std::runtime_error {
public:
    FileError(int code, const QString &message) : std::runtime_error(message.toStdString()), m_code(code) {}

    // The error number (errno) of the failure.
    int code() const { return m_code; }

    // "<operation> <path>: <system message>".
    static FileError fromErrno(int code, const QString &operation, const QString &path);

private:
    int m_code;
};

} // namespace platform
