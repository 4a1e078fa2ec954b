/*
 * Runs jobs one at a time, in order, on a thread that holds a GPU context current. The constructor
 * returns once that thread has made its context or stored the reason it could not. From then on
 * sync() queues a job and blocks its caller until the job has run, passing on what it throws. The
 * queue, the flags and the device pointer are shared under m_mutex, and m_changed signals both
 * start-up and new work.
 */
#include "SVExportRenderQueue.h"

#include "platform/gpu/Device.h"
#include "platform/gpu/EglContext.h"

// The thread uses the mutex, the queue and the flags at once, so those members must be declared
// before m_thread.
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
            // Woken with nothing queued means stopping; jobs still waiting at shutdown are run
            // first.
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
    // A job that calls sync() again runs its work directly, since waiting here would block the one
    // thread able to run it.
    if (isRenderThread()) {
        work();
        return;
    }
    // What the job reports back lives as long as either side holds it: the render thread's last touch of
    // it (the unlock after the notification) may come after this call has returned.
    struct Completion {
        std::mutex mutex;
        std::condition_variable changed;
        bool done = false;
        std::exception_ptr failure;
    };
    const auto completion = std::make_shared<Completion>();
    {
        std::lock_guard lock(m_mutex);
        // Holding the work by reference suffices, because the caller stays in sync() until done is
        // set, after the work's last use.
        m_work.push_back([&work, completion] {
            std::exception_ptr failure;
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            std::lock_guard doneLock(completion->mutex);
            completion->failure = failure;
            completion->done = true;
            completion->changed.notify_all();
        });
    }
    m_changed.notify_all();
    std::unique_lock doneLock(completion->mutex);
    completion->changed.wait(doneLock, [&] { return completion->done; });
    if (completion->failure)
        std::rethrow_exception(completion->failure);
}
