#include "VideoPicture.h"

#include "FFmpegPointers.h"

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

} // namespace platform::media
