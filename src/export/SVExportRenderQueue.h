#pragma once

#include <QString>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform::gpu {
class Context;
}

// The export's render thread ("com.halvorn.Slidovia.export.renderVideoQueue"): one thread, on which the
// export's GL context is current for its whole life, so the engine, its stage and every texture of the
// export are made, drawn and released there. Work runs in order, one item at a time.
class SVExportRenderQueue {
public:
    static constexpr const char *label = "com.halvorn.Slidovia.export.renderVideoQueue";

    SVExportRenderQueue();
    // Finishes the work already queued, then lets the context go.
    ~SVExportRenderQueue();
    SVExportRenderQueue(const SVExportRenderQueue &) = delete;
    SVExportRenderQueue &operator=(const SVExportRenderQueue &) = delete;

    // Runs the work on the render thread and waits for it; what it throws is thrown here. Throws the
    // context's failure when the thread has no GL context.
    void sync(const std::function<void()> &work);
    // The context current on the render thread; none when it could not be made.
    std::shared_ptr<platform::gpu::Context> device() const;
    bool isRenderThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

private:
    void run();

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_work;
    bool m_stopping = false;
    bool m_started = false;
    std::shared_ptr<platform::gpu::Context> m_device;
    std::exception_ptr m_deviceFailure;
    std::thread m_thread;
};
