#pragma once

#include "Buffer.h"
#include "Texture.h"

#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::gpu {

// Reads texture levels back without stalling the caller: start() queues a copy into a pixel-buffer
// object behind a fence and returns at once; finish() maps the buffer once the GPU has passed the fence.
// Several reads may be in flight; their buffers are reused once finished. One context (the one current at
// start()) serves a reader.
class PixelReadback {
public:
    using Ticket = std::uint64_t;

    struct Pixels {
        int width = 0;
        int height = 0;
        PixelFormat format = PixelFormat::rgba8;
        QByteArray bytes; // tightly packed rows, top row first, in the format's client order
        // An image over the bytes (RGBA8888 / ARGB32 premultiplied, Grayscale8, RGBA32FPx4).
        QImage image() const;
    };

    PixelReadback() = default;
    ~PixelReadback();
    PixelReadback(const PixelReadback &) = delete;
    PixelReadback &operator=(const PixelReadback &) = delete;

    Ticket start(const Texture &texture, int level = 0);
    // Whether the GPU has finished the copy (never waits).
    bool isReady(Ticket ticket) const;
    // Waits for the copy if needed and hands its pixels over; the ticket is spent. Throws
    // GpuError::readbackFailed for a ticket that is not in flight or a buffer that cannot be mapped.
    Pixels finish(Ticket ticket);
    int inFlight() const;

private:
    struct Slot {
        std::unique_ptr<Buffer> buffer;
        GLsync fence = nullptr;
        Ticket ticket = 0;
        int width = 0;
        int height = 0;
        PixelFormat format = PixelFormat::rgba8;
    };
    const Slot *find(Ticket ticket) const;

    std::vector<Slot> slots_;
    Ticket next_ = 1;
};

} // namespace platform::gpu
