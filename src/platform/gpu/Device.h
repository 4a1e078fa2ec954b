#pragma once

#include "EglContext.h"

#include <QString>
#include <memory>

namespace platform::gpu {

// The process's GPU as a share group: one headless root context that is never made current, and every
// headless context made from it shares its textures, buffers and programs. Helpers that own their own
// "device and queue" (mipmaps, shadows, thumbnail filters) take a context from here, so textures made
// by a loader or the export stage are theirs to read and write.
class Device {
public:
    // The one device, made on first use (thread-safe). Throws GpuError::noContext, on every call, when
    // the platform has no headless GL 3.3 core context.
    static Device &shared();

    // A new context in the share group; GpuError::noContext when it cannot be made.
    std::unique_ptr<EglContext> makeContext() const;
    QString name() const { return root_->renderer(); }
    int maxTextureSize() const { return root_->maxTextureSize(); }

private:
    explicit Device(std::unique_ptr<EglContext> root);
    std::unique_ptr<EglContext> root_;
};

} // namespace platform::gpu
