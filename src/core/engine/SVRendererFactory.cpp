/*
 * Keeps one process-wide factory behind a mutex; installed() returns its own shared pointer, so a
 * factory in use outlives its replacement.
 */
#include "SVRendererFactory.h"

#include <mutex>

namespace {

std::mutex &factoryLock()
{
    static std::mutex lock;
    return lock;
}

std::shared_ptr<SVRendererFactory> &installedFactory()
{
    // Built on first use, so it exists however early install() is called.
    static std::shared_ptr<SVRendererFactory> factory;
    return factory;
}

} // namespace

std::shared_ptr<SVRendererFactory> SVRendererFactory::installed()
{
    std::lock_guard lock(factoryLock());
    return installedFactory();
}

void SVRendererFactory::install(std::shared_ptr<SVRendererFactory> factory)
{
    std::lock_guard lock(factoryLock());
    installedFactory() = std::move(factory);
}
