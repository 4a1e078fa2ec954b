#pragma once

#include "platform/gpu/Context.h"
#include "platform/gpu/Device.h"

#include <memory>

// The headless GL context of a benchmark program, made current on first use and kept for the whole run.
inline std::shared_ptr<platform::gpu::Context> &benchGpuContext()
{
    static std::shared_ptr<platform::gpu::Context> context = [] {
        std::shared_ptr<platform::gpu::Context> made = platform::gpu::Device::shared().makeContext();
        made->makeCurrent();
        return made;
    }();
    return context;
}
