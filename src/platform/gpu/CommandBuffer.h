#pragma once

#include "RenderCommandEncoder.h"

#include <QString>

#include <epoxy/gl.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::gpu {

// One frame's GPU work. GL issues every command at once on the current context, so a command buffer only
// marks where the frame ends: commit() flushes the context and puts a fence behind the frame's commands.
// Completed handlers run once the GPU has passed that fence, on the thread that notices it first
// (waitUntilCompleted() or poll()), with the context current. Used on the thread that renders the frame.
class CommandBuffer {
public:
    enum class Status { notCommitted, committed, completed };

    explicit CommandBuffer(QString label = {});
    ~CommandBuffer();
    CommandBuffer(const CommandBuffer &) = delete;
    CommandBuffer &operator=(const CommandBuffer &) = delete;

    const QString &label() const { return label_; }
    void setLabel(const QString &label) { label_ = label; }
    Status status() const;

    // An encoder for a pass of this frame; none once committed, without a texture or when the driver
    // cannot draw into it.
    RenderCommandEncoderPtr makeRenderCommandEncoder(const RenderPassDescriptor &pass);

    // Told when the frame's work has completed; a handler added after completion runs at once.
    void addCompletedHandler(std::function<void()> handler);
    // Flushes and fences; a second commit does nothing.
    void commit();
    // Blocks until the GPU has passed the fence (commits first when that has not happened), then runs the
    // completed handlers.
    void waitUntilCompleted();
    // Runs the completed handlers when the GPU has passed the fence; never waits. True once completed.
    bool poll();

private:
    void complete();

    QString label_;
    mutable std::mutex mutex_;
    Status status_ = Status::notCommitted;
    GLsync fence_ = nullptr;
    std::vector<std::function<void()>> handlers_;
};

using CommandBufferPtr = std::shared_ptr<CommandBuffer>;

} // namespace platform::gpu
