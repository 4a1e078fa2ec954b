#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <vector>

// An ideal resample of a picture into a frame, on the CPU, to judge the stage's pictures against: Lanczos-3
// straight from the whole picture (its kernel widened by the shrink where it shrinks, so that every picture
// pixel counts), premultiplied by the share of each frame pixel the picture's rectangle covers. Values are
// gamma-encoded as the stage composites them, in 0 … 255, four floats a pixel (RGBA, premultiplied).
namespace referenceresample {

struct Frame {
    QSize size;
    std::vector<float> rgba;

    static Frame blank(QSize size) { return {size, std::vector<float>(std::size_t(size.width()) * size.height() * 4)}; }
    float *pixel(int x, int y) { return rgba.data() + (std::size_t(y) * size.width() + x) * 4; }
    const float *pixel(int x, int y) const { return rgba.data() + (std::size_t(y) * size.width() + x) * 4; }
};

// Where the picture lies in the frame, without rotation: a point u, v of the picture (pixel i spanning i …
// i + 1) lies at x = left + scale * u, y = top + scale * v of the frame.
struct Placement {
    double scale = 1.0;
    double left = 0.0;
    double top = 0.0;
};

Frame placed(const QImage &picture, QSize frame, const Placement &placement);
// The picture under a Gaussian of `sigma` of its pixels (edges clamp), as a layer's deflicker pre-blurs it.
QImage blurred(const QImage &picture, double sigma);
// `top` over `under`: under * (1 - top's alpha) + top (premultiplied over).
void over(Frame &under, const Frame &top);
// `sum` + weight * `part`, as a dissolve adds its two slides.
void add(Frame &sum, const Frame &part, double weight);
// A frame of one opaque colour.
Frame filled(QSize size, QColor colour);

// Peak signal to noise ratio over the red, green and blue of the pixels in `area`, in dB (the frame read
// back is opaque); infinite for equal pictures, 0 for pictures of different sizes.
double psnr(const QImage &image, const Frame &reference, const QRect &area);
// The mean structural similarity of the luma in `area`, with the usual 11-pixel Gaussian window (sigma 1.5).
double ssim(const QImage &image, const Frame &reference, const QRect &area);

} // namespace referenceresample
