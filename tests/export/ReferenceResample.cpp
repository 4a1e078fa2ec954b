/*
 * Computes in floating point what a scaled, blurred or blended picture should look like, and
 * measures how close a rendered image comes to it. placed() resamples a picture into a Frame with
 * Lanczos weights from taps(); over(), add() and filled() combine frames, and psnr() and ssim()
 * compare an 8-bit image with the result. Colours are premultiplied RGBA on a 0 to 255 scale
 * throughout, and frames are not rounded to whole steps. Frames that are combined must have the
 * same size, as the loops do not check it.
 */
#include "ReferenceResample.h"

#include <QColor>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace referenceresample {

namespace {

// sinc(x) times sinc(x / 3), cut off at 3. It is 1 at 0 and 0 at the other whole numbers, about
// 0.61 at 0.5 and about -0.14 at 1.5; the negative parts are what makes results overshoot.
double lanczos3(double x)
{
    x = std::abs(x);
    // The formula below would be 0 / 0 at the centre.
    if (x < 1e-9)
        return 1.0;
    if (x >= 3.0)
        return 0.0;
    const double px = std::numbers::pi * x;
    return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

// The taps of one output pixel along one axis: picture pixels from `first` on, normalised weights.
struct Taps {
    int first = 0;
    std::vector<double> weights;
};

// Per output pixel o of `count`, its taps over `length` picture pixels, and the share of it the picture covers.
std::vector<Taps> taps(int count, int length, double scale, double start, std::vector<double> &coverage)
{
    // Needs a scale above 0 and a length of at least 1. `start` is where the picture begins on the
    // output axis and may be negative or fractional.
    std::vector<Taps> result(static_cast<std::size_t>(count));
    coverage.assign(std::size_t(count), 0.0);
    // Shrinking widens the kernel so that every picture pixel still counts: scale 0.5 gives
    // stretch 2 and a reach of 6 picture pixels to each side. Enlarging keeps the reach at 3.
    const double stretch = std::max(1.0 / scale, 1.0);
    const double end = start + scale * length;
    for (int o = 0; o < count; ++o) {
        // The overlap of output pixel [o, o + 1] with the picture. With start 2.25 and an end
        // further on, pixel 2 gets 0.75 and pixel 3 gets 1.
        coverage[std::size_t(o)] = std::clamp(std::min(o + 1.0, end) - std::max(double(o), start), 0.0, 1.0);
        // The middle of the output pixel in picture coordinates. With scale 0.5 and start 0, pixel
        // 3 has its centre at 7 and takes taps 1 to 13.
        const double centre = (o + 0.5 - start) / scale;
        const int first = std::max(0, int(std::floor(centre - 3.0 * stretch)));
        const int last = std::min(length - 1, int(std::ceil(centre + 3.0 * stretch)));
        Taps &t = result[std::size_t(o)];
        t.first = first;
        double total = 0;
        for (int i = first; i <= last; ++i) {
            t.weights.push_back(lanczos3((i + 0.5 - centre) / stretch));
            total += t.weights.back();
        }
        if (t.weights.empty() || std::abs(total) < 1e-12) {
            // A frame pixel beyond the picture: the nearest edge pixel (its coverage is 0 anyway).
            t.first = std::clamp(int(std::floor(centre)), 0, length - 1);
            t.weights.assign(1, 1.0);
            continue;
        }
        // At the picture's edge some taps are cut off; dividing by the total brings the rest back
        // to a sum of 1, so a flat colour stays flat up to the border.
        for (double &w : t.weights)
            w /= total;
    }
    return result;
}

double luma(const float *p)
{
    return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
}

} // namespace

Frame placed(const QImage &source, QSize frame, const Placement &placement)
{
    // Premultiplied, so that the colour of transparent pixels does not bleed into their
    // neighbours.
    const QImage picture = source.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const int w = picture.width();
    const int h = picture.height();
    std::vector<double> coverX, coverY;
    const std::vector<Taps> across = taps(frame.width(), w, placement.scale, placement.left, coverX);
    const std::vector<Taps> down = taps(frame.height(), h, placement.scale, placement.top, coverY);
    // Across first, for every picture row some frame row needs.
    int firstRow = h, lastRow = -1;
    for (const Taps &t : down) {
        firstRow = std::min(firstRow, t.first);
        lastRow = std::max(lastRow, t.first + int(t.weights.size()) - 1);
    }
    // No frame rows leave lastRow below firstRow, and the max turns that into 0 rows.
    const int rows = std::max(0, lastRow - firstRow + 1);
    // Holds only the rows from firstRow on, so the second pass subtracts firstRow from its index.
    // Values stay unclamped between the passes.
    std::vector<double> wide(std::size_t(rows) * frame.width() * 4);
    for (int r = 0; r < rows; ++r) {
        const uchar *line = picture.constScanLine(firstRow + r);
        for (int x = 0; x < frame.width(); ++x) {
            const Taps &t = across[std::size_t(x)];
            double *out = &wide[(std::size_t(r) * frame.width() + x) * 4];
            for (std::size_t k = 0; k < t.weights.size(); ++k) {
                const uchar *p = line + (t.first + int(k)) * 4;
                for (int c = 0; c < 4; ++c)
                    out[c] += t.weights[k] * p[c];
            }
        }
    }
    Frame result = Frame::blank(frame);
    for (int y = 0; y < frame.height(); ++y) {
        const Taps &t = down[std::size_t(y)];
        for (int x = 0; x < frame.width(); ++x) {
            double sum[4] = {0, 0, 0, 0};
            for (std::size_t k = 0; k < t.weights.size(); ++k) {
                const double *p = &wide[(std::size_t(t.first + int(k) - firstRow) * frame.width() + x) * 4];
                for (int c = 0; c < 4; ++c)
                    sum[c] += t.weights[k] * p[c];
            }
            // Partly covered edges fade by area: a corner pixel covered by half on both axes keeps
            // a quarter, so an opaque one gets alpha 63.75.
            const double cover = coverX[std::size_t(x)] * coverY[std::size_t(y)];
            float *out = result.pixel(x, y);
            // Lanczos rings past 0 … 255 at hard edges; the stage's 8-bit textures cannot hold that either.
            const double alpha = std::clamp(sum[3], 0.0, 255.0);
            // Clamped to alpha and not to 255, because a premultiplied colour may not exceed its
            // alpha.
            for (int c = 0; c < 3; ++c)
                out[c] = float(std::clamp(sum[c], 0.0, alpha) * cover);
            out[3] = float(alpha * cover);
        }
    }
    return result;
}

QImage blurred(const QImage &source, double sigma)
{
    QImage picture = source.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    // Written as a negation so that NaN also returns the picture unblurred.
    if (!(sigma > 0))
        return picture;
    // Three sigmas to each side: sigma 1.5 gives radius 5 and 11 weights, normalised below to keep
    // the brightness.
    const int radius = int(std::ceil(3 * sigma));
    std::vector<double> kernel(std::size_t(2 * radius + 1));
    double total = 0;
    for (int i = -radius; i <= radius; ++i)
        total += kernel[std::size_t(i + radius)] = std::exp(-i * i / (2 * sigma * sigma));
    for (double &k : kernel)
        k /= total;
    const int w = picture.width();
    const int h = picture.height();
    // Across into floats, then down back into the picture.
    std::vector<float> wide(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const uchar *line = picture.constScanLine(y);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                // Beyond the border the edge pixel is repeated, so edges do not darken.
                double sum = 0;
                for (int i = -radius; i <= radius; ++i)
                    sum += kernel[std::size_t(i + radius)] * line[std::clamp(x + i, 0, w - 1) * 4 + c];
                wide[(std::size_t(y) * w + x) * 4 + std::size_t(c)] = float(sum);
            }
    }
    for (int y = 0; y < h; ++y) {
        // Writing in place is fine because this pass reads only from `wide`. The non-const
        // scanLine() detaches, so `source` keeps its pixels even where the conversion shared them.
        uchar *line = picture.scanLine(y);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                double sum = 0;
                for (int i = -radius; i <= radius; ++i)
                    sum += kernel[std::size_t(i + radius)] *
                           wide[(std::size_t(std::clamp(y + i, 0, h - 1)) * w + x) * 4 + std::size_t(c)];
                line[x * 4 + c] = uchar(std::clamp(std::lround(sum), 0L, 255L));
            }
    }
    return picture;
}

// Source-over for premultiplied colours, alpha included: a top alpha of 127.5 keeps half of what
// lies under it.
void over(Frame &under, const Frame &top)
{
    for (std::size_t i = 0; i < under.rgba.size(); i += 4) {
        const float keep = 1.0f - top.rgba[i + 3] / 255.0f;
        for (std::size_t c = 0; c < 4; ++c)
            under.rgba[i + c] = under.rgba[i + c] * keep + top.rgba[i + c];
    }
}

// Does not clamp, so an average comes from weights that sum to 1, such as four parts at 0.25.
void add(Frame &sum, const Frame &part, double weight)
{
    for (std::size_t i = 0; i < sum.rgba.size(); ++i)
        sum.rgba[i] += float(weight) * part.rgba[i];
}

// The colour's own alpha is ignored; the frame is opaque, so nothing needs premultiplying.
Frame filled(QSize size, QColor colour)
{
    Frame result = Frame::blank(size);
    for (std::size_t i = 0; i < result.rgba.size(); i += 4) {
        result.rgba[i] = float(colour.redF() * 255);
        result.rgba[i + 1] = float(colour.greenF() * 255);
        result.rgba[i + 2] = float(colour.blueF() * 255);
        result.rgba[i + 3] = 255.0f;
    }
    return result;
}

// Over red, green and blue, without alpha; `area` must lie inside the image. A difference of 1
// everywhere gives about 48.1 dB, no difference gives infinity, and a size mismatch or empty area
// gives 0, which fails a lower bound.
double psnr(const QImage &image, const Frame &reference, const QRect &area)
{
    const QImage x = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (x.size() != reference.size || area.isEmpty())
        return 0;
    double sum = 0;
    for (int row = area.top(); row <= area.bottom(); ++row) {
        const uchar *p = x.constScanLine(row);
        for (int column = area.left(); column <= area.right(); ++column)
            for (int c = 0; c < 3; ++c) {
                const double d = p[column * 4 + c] - reference.pixel(column, row)[c];
                sum += d * d;
            }
    }
    const double mse = sum / (3.0 * area.width() * area.height());
    return mse > 0 ? 10.0 * std::log10(255.0 * 255.0 / mse) : std::numeric_limits<double>::infinity();
}

// Mean structural similarity of the luma, with an 11 by 11 Gaussian window. Flat areas of 100 and
// 110 score about 0.995, as only their means differ.
double ssim(const QImage &image, const Frame &reference, const QRect &area)
{
    const QImage x = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (x.size() != reference.size || area.isEmpty())
        return 0;
    const int w = area.width();
    const int h = area.height();
    std::vector<double> a(std::size_t(w) * h), b(a.size());
    for (int row = 0; row < h; ++row) {
        const uchar *p = x.constScanLine(area.top() + row);
        for (int column = 0; column < w; ++column) {
            const int c = area.left() + column;
            const float q[3] = {float(p[c * 4]), float(p[c * 4 + 1]), float(p[c * 4 + 2])};
            a[std::size_t(row) * w + column] = luma(q);
            b[std::size_t(row) * w + column] = luma(reference.pixel(c, area.top() + row));
        }
    }
    constexpr int radius = 5;
    double kernel[2 * radius + 1];
    double total = 0;
    for (int i = -radius; i <= radius; ++i)
        total += kernel[i + radius] = std::exp(-i * i / (2 * 1.5 * 1.5));
    for (double &k : kernel)
        k /= total;
    // These keep the division defined where both windows are black or flat.
    const double c1 = (0.01 * 255) * (0.01 * 255);
    const double c2 = (0.03 * 255) * (0.03 * 255);
    double sum = 0;
    int count = 0;
    // Only windows that lie wholly inside the area count: 20 by 20 pixels give 100 of them, and a
    // side under 11 gives none and a result of 0.
    for (int y = radius; y < h - radius; ++y)
        for (int xx = radius; xx < w - radius; ++xx) {
            double ma = 0, mb = 0, aa = 0, bb = 0, ab = 0;
            for (int j = -radius; j <= radius; ++j)
                for (int i = -radius; i <= radius; ++i) {
                    const double k = kernel[i + radius] * kernel[j + radius];
                    const double u = a[std::size_t(y + j) * w + xx + i];
                    const double v = b[std::size_t(y + j) * w + xx + i];
                    ma += k * u;
                    mb += k * v;
                    aa += k * u * u;
                    bb += k * v * v;
                    ab += k * u * v;
                }
            // Mean of squares minus square of the mean; this holds because the window's weights
            // sum to 1.
            const double va = aa - ma * ma, vb = bb - mb * mb, cov = ab - ma * mb;
            sum += ((2 * ma * mb + c1) * (2 * cov + c2)) / ((ma * ma + mb * mb + c1) * (va + vb + c2));
            ++count;
        }
    return count ? sum / count : 0;
}

} // namespace referenceresample
