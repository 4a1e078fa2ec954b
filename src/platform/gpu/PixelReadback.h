#pragma once

#include "Buffer.h"
#include "Texture.h"

#include <QByteArray>
#include <QImage>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::gpu {

class Passes;
class ShaderLibrary;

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

    PixelReadback();
    ~PixelReadback();
    PixelReadback(const PixelReadback &) = delete;
    PixelReadback &operator=(const PixelReadback &) = delete;

    Ticket start(const Texture &texture, int level = 0);
    // Reads the level straight into memory and waits for it: on a GPU that draws on the CPU a readback
    // waits for the drawing however it is made, and this way the pixels are copied once, into `reuse`
    // when it has their size and no other owner.
    Pixels read(const Texture &texture, int level = 0, QByteArray reuse = {});

    // How an RGB frame becomes a video encoder's 4:2:0 planes in limited range (luma 16 … 235, chroma
    // 16 … 240), as the CPU scaler made them: luma texel by texel; chroma of each two texels side by side
    // averaged, then halved in height by a bicubic kernel (B 0, C 0.6) over the four rows each way of the
    // pair's centre. The defaults are BT.709's luma weights.
    struct Yuv420 {
        double redWeight = 0.2126;
        double blueWeight = 0.0722;
        // The kernel's eight row weights, from three rows above the pair to four below, summing to 1.
        static std::array<float, 8> rowWeights();
    };
    // Converts level 0 of an RGB texture of even width and height into 4:2:0 planes on the GPU and queues
    // their readback, 1.5 bytes a pixel: finish() gives r8 pixels of the frame's width and 1.5 times its
    // height, the luma rows top first, then each chroma row with blue chroma in its left half and red
    // chroma in its right half. Throws GpuError::invalidSize for an odd size.
    Ticket startYuv420(const Texture &texture, ShaderLibrary &library, const Yuv420 &conversion);
    Ticket startYuv420(const Texture &texture, ShaderLibrary &library);
    // Whether the GPU has finished the copy (never waits).
    bool isReady(Ticket ticket) const;
    // Waits for the copy if needed and hands its pixels over; the ticket is spent. Throws
    // GpuError::readbackFailed for a ticket that is not in flight or a buffer that cannot be mapped.
    Pixels finish(Ticket ticket);
    // The same, the pixels written into `reuse` when it has their size and no other owner: a reader of
    // frame after frame then keeps its buffers instead of taking fresh pages from the system for each.
    Pixels finish(Ticket ticket, QByteArray reuse);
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
    // glReadPixels of the level into `destination`: client memory, or an offset in the bound pack buffer.
    static void readPixels(const Texture &texture, int level, void *destination);
    Ticket queue(const Texture &texture, int level);

    std::vector<Slot> slots_;
    // The conversion's target and passes, made at its first use (on the reader's context).
    std::unique_ptr<Passes> passes_;
    ShaderLibrary *passesLibrary_ = nullptr;
    TexturePtr planes_;
    Ticket next_ = 1;
};

} // namespace platform::gpu
