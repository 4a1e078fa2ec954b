#pragma once

#include <QString>
#include <stdexcept>

namespace platform::gpu {

// What went wrong in the GPU layer. The message carries the details (a driver's compile log, a size).
class GpuError : public std::runtime_error {
public:
    enum class Code {
        noContext,             // no display, no GL 3.3 core context or the context cannot be made current
        missingShader,         // no shader source of that name among the resources
        compileFailed,         // a shader stage did not compile; the message holds the compile log
        linkFailed,            // a program did not link; the message holds the link log
        invalidSize,           // zero, negative or over the context's texture limit
        framebufferIncomplete, // the driver refuses to draw into the given attachment
        readbackFailed,        // a pixel transfer could not be mapped or was never started
        imageTooLarge,         // a picture over the decode pixel cap
        unreadableImage,       // a picture that cannot be decoded
    };

    GpuError(Code code, const QString &message);
    Code code() const { return code_; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    Code code_;
};

} // namespace platform::gpu
