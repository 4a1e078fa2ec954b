#include "VideoPicture.h"

#include "FFmpegPointers.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace platform::media {

namespace {

// FFmpeg hands on the numbers a file gives, which may lie outside the enumeration: read as a number, since
// a load of such a value as the enumeration is undefined.
template <class Enumeration> std::underlying_type_t<Enumeration> rawValue(const Enumeration &field)
{
    std::underlying_type_t<Enumeration> raw;
    std::memcpy(&raw, &field, sizeof raw);
    return raw;
}

VideoPicture::Matrix matrixOf(const AVFrame &frame)
{
    switch (rawValue(frame.colorspace)) {
    case AVCOL_SPC_BT709:
        return VideoPicture::Matrix::bt709;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return VideoPicture::Matrix::bt2020;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
    case AVCOL_SPC_FCC:
        return VideoPicture::Matrix::bt601;
    default:
        // Unlabelled movies follow the convention of their size: HD and above were made for BT.709.
        return frame.height > 576 ? VideoPicture::Matrix::bt709 : VideoPicture::Matrix::bt601;
    }
}

int quarterTurnsOf(double degrees)
{
    if (!std::isfinite(degrees))
        return 0;
    const long turns = std::lround(degrees / 90.0) % 4;
    return int(turns < 0 ? turns + 4 : turns);
}

} // namespace

VideoPicture VideoPicture::fromImage(QImage image)
{
    VideoPicture picture;
    if (image.isNull())
        return picture;
    picture.layout_ = Layout::rgba;
    picture.codedSize_ = image.size();
    picture.image_ = std::move(image);
    return picture;
}

bool VideoPicture::takesLayoutOf(const AVFrame &frame)
{
    return (frame.format == AV_PIX_FMT_YUV420P || frame.format == AV_PIX_FMT_YUVJ420P) && frame.width > 0 &&
           frame.height > 0 && frame.data[0] && frame.data[1] && frame.data[2] && frame.linesize[0] > 0 &&
           frame.linesize[1] > 0 && frame.linesize[2] > 0;
}

VideoPicture VideoPicture::fromFrame(const AVFrame &frame, double rotationDegrees)
{
    VideoPicture picture;
    if (!takesLayoutOf(frame))
        return picture;
    AVFrame *reference = av_frame_clone(&frame);
    if (!reference)
        return picture;
    picture.keepAlive_ = std::shared_ptr<const void>(reference, [](const void *held) {
        AVFrame *frame = static_cast<AVFrame *>(const_cast<void *>(held));
        av_frame_free(&frame);
    });
    picture.layout_ = Layout::yuv420;
    picture.codedSize_ = QSize(reference->width, reference->height);
    picture.quarterTurns_ = quarterTurnsOf(rotationDegrees);
    picture.matrix_ = matrixOf(*reference);
    picture.fullRange_ =
        reference->format == AV_PIX_FMT_YUVJ420P || rawValue(reference->color_range) == AVCOL_RANGE_JPEG;
    for (int i = 0; i < 3; ++i) {
        picture.planes_[std::size_t(i)] = reference->data[i];
        picture.strides_[std::size_t(i)] = reference->linesize[i];
    }
    return picture;
}

QSize VideoPicture::planeSize(QSize codedSize, int index)
{
    return index == 0 ? codedSize : QSize((codedSize.width() + 1) / 2, (codedSize.height() + 1) / 2);
}

QImage VideoPicture::image() const
{
    if (layout_ == Layout::rgba)
        return image_;
    if (layout_ != Layout::yuv420)
        return {};
    FrameConverter converter;
    const auto *frame = static_cast<const AVFrame *>(keepAlive_.get());
    const std::optional<QImage> converted =
        converter.convert(*frame, std::max(codedSize_.width(), codedSize_.height()));
    return converted ? turnedUpright(*converted, 90.0 * quarterTurns_) : QImage();
}

VideoPicture VideoPicture::convertedToRgba(std::vector<QImage> *recycled) const
{
    if (layout_ != Layout::yuv420)
        return *this;
    // The pass's arithmetic: luma and chroma offset and scaled by the range, then the matrix's coefficients
    // (red from red chroma, green from both, blue from blue chroma), clamped and rounded.
    float lumaOffset = 16.0f, lumaScale = 1.0f / 219.0f, chromaScale = 1.0f / 224.0f;
    if (fullRange_) {
        lumaOffset = 0.0f;
        lumaScale = 1.0f / 255.0f;
        chromaScale = 1.0f / 255.0f;
    }
    float redFromCr = 1.402f, greenFromCb = 0.344136f, greenFromCr = 0.714136f, blueFromCb = 1.772f;
    if (matrix_ == Matrix::bt709) {
        redFromCr = 1.5748f;
        greenFromCb = 0.187324f;
        greenFromCr = 0.468124f;
        blueFromCb = 1.8556f;
    } else if (matrix_ == Matrix::bt2020) {
        redFromCr = 1.4746f;
        greenFromCb = 0.164553f;
        greenFromCr = 0.571353f;
        blueFromCb = 1.8814f;
    }
    // Fixed point with 16 bits of fraction, in 8-bit steps: luma and chroma times their factors, one
    // multiplication and addition a term, which the compiler runs over many texels at once. The rounding
    // of the factors moves a result by one step only where the exact value lies within 1/100 of a half step.
    constexpr int fraction = 16;
    constexpr std::int32_t one = 255 << fraction;
    const auto fixed = [](double steps) { return std::int32_t(std::lround(steps * 255.0 * (1 << fraction))); };
    const std::int32_t lumaFactor = fixed(lumaScale);
    // Half a step added once, with the luma, rounds the sum to the nearest step.
    const std::int32_t lumaBase = fixed(-lumaOffset * lumaScale) + (1 << (fraction - 1));
    const std::int32_t redCr = fixed(redFromCr * chromaScale);
    const std::int32_t greenCb = fixed(-greenFromCb * chromaScale);
    const std::int32_t greenCr = fixed(-greenFromCr * chromaScale);
    const std::int32_t blueCb = fixed(blueFromCb * chromaScale);
    const auto step = [](std::int32_t value) {
        return std::uint32_t(std::clamp(value, std::int32_t(0), std::int32_t(one)) >> fraction);
    };
    QImage converted;
    if (recycled) {
        for (auto it = recycled->begin(); it != recycled->end(); ++it) {
            // Only the list holds a detached image: no picture shows it any more.
            if (it->isDetached() && it->size() == codedSize_ && it->format() == QImage::Format_RGBA8888_Premultiplied) {
                converted = std::move(*it);
                recycled->erase(it);
                break;
            }
        }
    }
    if (converted.isNull())
        converted = QImage(codedSize_, QImage::Format_RGBA8888_Premultiplied);
    if (converted.isNull())
        return {};
    const int width = codedSize_.width();
    const int pairs = width / 2;
    for (int row = 0; row < codedSize_.height(); ++row) {
        const std::uint8_t *lumaRow = planes_[0] + std::ptrdiff_t(row) * strides_[0];
        const std::uint8_t *blueRow = planes_[1] + std::ptrdiff_t(row / 2) * strides_[1];
        const std::uint8_t *redRow = planes_[2] + std::ptrdiff_t(row / 2) * strides_[2];
        auto *out = reinterpret_cast<std::uint32_t *>(converted.scanLine(row));
        const auto texel = [&](int x, int chroma) {
            const std::int32_t y = std::int32_t(lumaRow[x]) * lumaFactor + lumaBase;
            const std::int32_t cb = std::int32_t(blueRow[chroma]) - 128;
            const std::int32_t cr = std::int32_t(redRow[chroma]) - 128;
            // Bytes red, green, blue, alpha in memory.
            out[x] = qToLittleEndian(step(y + cr * redCr) | (step(y + cb * greenCb + cr * greenCr) << 8) |
                                     (step(y + cb * blueCb) << 16) | (0xffu << 24));
        };
        // Two texels share one chroma sample.
        for (int j = 0; j < pairs; ++j) {
            texel(2 * j, j);
            texel(2 * j + 1, j);
        }
        if (width % 2)
            texel(width - 1, pairs);
    }
    if (recycled) {
        recycled->push_back(converted);
        if (recycled->size() > recycledLimit)
            recycled->erase(recycled->begin());
    }
    return fromImage(turnedUpright(std::move(converted), 90.0 * quarterTurns_));
}

} // namespace platform::media
