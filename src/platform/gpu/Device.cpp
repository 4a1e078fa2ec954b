#include "Device.h"

#include <mutex>

namespace platform::gpu {

Device::Device(std::unique_ptr<EglContext> root)
    : root_(std::move(root))
{
}

Device &Device::shared()
{
    static std::mutex mutex;
    static std::unique_ptr<Device> device;
    const std::lock_guard lock(mutex);
    if (!device)
        device.reset(new Device(EglContext::create()));
    return *device;
}

std::unique_ptr<EglContext> Device::makeContext() const
{
    return EglContext::create(root_.get());
}

} // namespace platform::gpu
