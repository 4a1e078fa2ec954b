#include "SVExportRenderQueue.h"

#include "platform/gpu/Device.h"
#include "platform/gpu/EglContext.h"

SVExportRenderQueue::SVExportRenderQueue() : m_thread([this] { run(); })
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_started; });
}

SVExportRenderQueue::~SVExportRenderQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

std::shared_ptr<platform::gpu::Context> SVExportRenderQueue::device() const
{
    std::lock_guard lock(m_mutex);
    return m_device;
}

void SVExportRenderQueue::run()
{
    std::shared_ptr<platform::gpu::Context> device;
    try {
        device = platform::gpu::Device::shared().makeContext();
        device->makeCurrent();
    } catch (...) {
        device.reset();
        std::lock_guard lock(m_mutex);
        m_deviceFailure = std::current_exception();
    }
    {
        std::lock_guard lock(m_mutex);
        m_device = device;
        m_started = true;
    }
    m_changed.notify_all();
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stopping || !m_work.empty(); });
            if (m_work.empty())
                break;
            work = std::move(m_work.front());
            m_work.pop_front();
        }
        work();
    }
    {
        std::lock_guard lock(m_mutex);
        m_device.reset();
    }
    if (device)
        device->doneCurrent();
}

void SVExportRenderQueue::sync(const std::function<void()> &work)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_deviceFailure)
            std::rethrow_exception(m_deviceFailure);
    }
    if (isRenderThread()) {
        work();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneChanged;
    bool done = false;
    std::exception_ptr failure;
    {
        std::lock_guard lock(m_mutex);
        m_work.push_back([&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            std::lock_guard doneLock(doneMutex);
            done = true;
            doneChanged.notify_all();
        });
    }
    m_changed.notify_all();
    std::unique_lock doneLock(doneMutex);
    doneChanged.wait(doneLock, [&] { return done; });
    if (failure)
        std::rethrow_exception(failure);
}
