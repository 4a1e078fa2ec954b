/*
 * Builds the exception from a failure code and its text.
 */
#include "GpuError.h"

namespace platform::gpu {

// toStdString() encodes UTF-8, which message() decodes from what().
GpuError::GpuError(Code code, const QString &message) : std::runtime_error(message.toStdString()), code_(code)
{
}

} // namespace platform::gpu
