#include "FileError.h"

#include <cstring>

namespace platform {

FileError FileError::fromErrno(int code, const QString &operation, const QString &path)
{
    return FileError(code,
                     operation + u' ' + path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(code)));
}

} // namespace platform
