#include "CommandBuffer.h"

#include "GpuError.h"

namespace platform::gpu {

CommandBuffer::CommandBuffer(QString label) : label_(std::move(label))
{
}

CommandBuffer::~CommandBuffer()
{
    if (fence_)
        glDeleteSync(fence_);
}

CommandBuffer::Status CommandBuffer::status() const
{
    const std::lock_guard lock(mutex_);
    return status_;
}

RenderCommandEncoderPtr CommandBuffer::makeRenderCommandEncoder(const RenderPassDescriptor &pass)
{
    if (status() != Status::notCommitted || !pass.texture)
        return nullptr;
    try {
        return std::make_shared<RenderCommandEncoder>(pass);
    } catch (const GpuError &) {
        return nullptr;
    }
}

void CommandBuffer::addCompletedHandler(std::function<void()> handler)
{
    if (!handler)
        return;
    {
        const std::lock_guard lock(mutex_);
        if (status_ != Status::completed) {
            handlers_.push_back(std::move(handler));
            return;
        }
    }
    handler();
}

void CommandBuffer::commit()
{
    const std::lock_guard lock(mutex_);
    if (status_ != Status::notCommitted)
        return;
    fence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    status_ = Status::committed;
}

void CommandBuffer::waitUntilCompleted()
{
    commit();
    {
        const std::lock_guard lock(mutex_);
        if (status_ == Status::completed)
            return;
        if (fence_) {
            // Waits in slices, flushing on the first, so that a context that stops answering cannot hang
            // the caller inside one call for ever.
            GLbitfield flags = GL_SYNC_FLUSH_COMMANDS_BIT;
            for (;;) {
                const GLenum result = glClientWaitSync(fence_, flags, 100'000'000);
                if (result != GL_TIMEOUT_EXPIRED)
                    break;
                flags = 0;
            }
        } else {
            glFinish();
        }
    }
    complete();
}

bool CommandBuffer::poll()
{
    {
        const std::lock_guard lock(mutex_);
        if (status_ == Status::completed)
            return true;
        if (status_ == Status::notCommitted)
            return false;
        if (fence_) {
            GLint value = GL_UNSIGNALED;
            glGetSynciv(fence_, GL_SYNC_STATUS, sizeof(value), nullptr, &value);
            if (value != GL_SIGNALED)
                return false;
        }
    }
    complete();
    return true;
}

void CommandBuffer::complete()
{
    std::vector<std::function<void()>> handlers;
    {
        const std::lock_guard lock(mutex_);
        if (status_ == Status::completed)
            return;
        status_ = Status::completed;
        if (fence_) {
            glDeleteSync(fence_);
            fence_ = nullptr;
        }
        handlers.swap(handlers_);
    }
    // Outside the lock: a handler may look at this buffer.
    for (auto &handler : handlers)
        handler();
}

} // namespace platform::gpu
