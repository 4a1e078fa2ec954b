#pragma once

#include "SVExportSoftwareFrameSource.h"

#include "platform/foundation/VectorLoops.h"
#include "platform/gpu/Texture.h"

#include <QByteArray>
#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

struct SVFramePass;
class SVStageRendererProtocol;
namespace platform::gpu {
class PixelReadback;
}

// Draws the plainest frames of an export on the CPU, straight into BGRA rows (top row first, as a frame is
// read back for the encoder), with no draw and no readback on the GPU: a settled slide whose top layer is a
// picture covering the frame opaquely, and a cross-fade between two such slides (the frame pass's one-pass
// forms, layersIntoFrame and crossFadeIntoFrame, narrowed to pictures drawn from one prefiltered texture
// without any effect the layer's program would add). So are the frames of the show's first and last
// cross-fades, from and to the background colour with nothing on the other side: the first slide's picture
// laid over the colour at its opacity, the last slide's stage texture (its covering picture) weighted over
// the colour, and the bare colour before and after them. So is a cross-fade's first frame, where the incoming
// side adds nothing yet whatever it holds: the outgoing slide as it settled, or the bare colour before the
// first slide. So are those frames where a slide's one picture covers all of the frame but the outer pixels
// its soft edge reaches into (a pan that starts with the picture's edge on the frame's edge): the edge is
// drawn a pixel at a time as the picture's full program lays it over the clear colour, and in a dissolve as
// the passes mix the two stage textures over it. On a software rasteriser these frames cost a fraction of
// their drawing and readback there. Every other frame is left to the passes.
//
// The pixels are those of the GPU's draw, rounded as the software rasteriser rounds them: the layer's own
// transform to the frame, bilinear look-ups at texel centres clamped to the edge with 8-bit weights (rounded
// once for a settled slide, row by row as the layer's full program does in a cross-fade), the incoming
// picture weighted by its opacity before it is rounded, as the rasteriser weighs the program's colour, and
// laid over what lies beneath (another picture or the background colour) as the 8-bit blend lays it. A
// settled frame comes within 1 step of the GPU's, a cross-fade's within 1 at all but about 0.2 % of its
// pixels (within 2 at those), a fade from or to the background within 1 at all but a handful (within 2 at
// those), the bare colour exactly. With a soft edge in the frame a settled slide comes within 2 steps at a
// handful of pixels; a dissolve within 2 at up to 1 %, since the passes take such a frame through the stage
// textures and the CPU draws all but its edge in the cross-fade's form. Each picture's texture is read back once and
// kept while frames still draw it. Use on one thread, with the GL context current (for those readbacks).
class SVExportSoftwareFrame {
public:
    SVExportSoftwareFrame();
    ~SVExportSoftwareFrame();
    SVExportSoftwareFrame(const SVExportSoftwareFrame &) = delete;
    SVExportSoftwareFrame &operator=(const SVExportSoftwareFrame &) = delete;

    // How many threads draw a frame, each a band of its rows (at least 1), read at every frame. Two unless
    // set: with one the encoder waits on the render thread more often, four cost CPU time for no gain.
    static std::atomic<int> bandThreads;

    // Draws the frame into `bgra` (made width × height × 4 bytes where it has another size or other owners)
    // when it qualifies; false, and `bgra` untouched, otherwise. `stage` tells what covers the frame, and
    // `clearColour` (red, green, blue, alpha, 0 … 1) is what the frame is cleared to before its draws.
    bool draw(const SVFramePass &frame, const SVStageRendererProtocol &stage, const std::array<double, 4> &clearColour,
              int width, int height, QByteArray &bgra);
    // Lets go of the pictures' pixels kept; with the GL context current.
    void clear();

    // One layer as the CPU samples it (SVExportSoftwareFrameSource.h).
    using Source = SVExportSoftwareFrameSource;
    // The loops that draw the rows: one look-up at a time (the reference the others match bit for bit), four
    // pixels a step in 128-bit vectors, eight in 256-bit ones (where the processor has them), or the fastest
    // of those the processor runs.
    using Loops = platform::VectorLoops;
    static bool supports(Loops loops) { return platform::supportsVectorLoops(loops); }
    // Rows `first` to `last` (exclusive) of a frame `width` wide: the bottom source, and where there is one the
    // top source weighted by `overOpacity` (0 … 1) and laid over it, as the rasteriser weighs the program's
    // colour and the GPU's blend lays it over in 8 bits.
    static void drawRows(const Source &bottom, const Source *top, double overOpacity, quint32 *frame, int width,
                         int first, int last, Loops loops = Loops::fastest);
    // Rows `first` to `last` of the source laid at `opacity` (0 … 1) over a frame of one opaque colour (BGRA):
    // a picture fading in over the background, or a slide's stage texture fading out to it. Each look-up is
    // made as the layer's full program makes it, weighted by the opacity before it is rounded to 8 bits, and
    // laid over as the 8-bit blend lays it.
    static void drawRowsOverColour(const Source &source, double opacity, quint32 colour, quint32 *frame, int width,
                                   int first, int last, Loops loops = Loops::fastest);

private:
    struct Kept;
    std::vector<std::unique_ptr<Kept>> m_kept;
    std::unique_ptr<platform::gpu::PixelReadback> m_readback;

    // The texels of a picture's texture, read back at its first use.
    const Kept *texels(const platform::gpu::TexturePtr &texture);
};
