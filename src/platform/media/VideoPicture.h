#pragma once

#include <QImage>
#include <QSize>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

struct AVFrame;

namespace platform::media {

// One decoded movie picture as the decoder gave it. Most movies decode to 8-bit 4:2:0 luma and chroma
// planes, which are handed on as they are (the GPU converts them while drawing); pictures of other layouts,
// or larger than the reader's cap, arrive converted to an upright RGBA image.
class VideoPicture {
public:
    enum class Layout { none, yuv420, rgba };
    // The colour matrix of luma and chroma.
    enum class Matrix { bt601, bt709, bt2020 };

    VideoPicture() = default;
    static VideoPicture fromImage(QImage image);
    // A 4:2:0 picture sharing the frame's planes (a new reference, no copy), turned upright by the stream's
    // rotation in degrees clockwise; null for any other layout.
    static VideoPicture fromFrame(const AVFrame &frame, double rotationDegrees);
    // Whether fromFrame() takes the frame's layout.
    static bool takesLayoutOf(const AVFrame &frame);

    Layout layout() const { return layout_; }
    bool isNull() const { return layout_ == Layout::none; }
    // The stored planes' size, before the quarter turns.
    QSize codedSize() const { return codedSize_; }
    // Clockwise quarter turns that make the stored planes upright (0 to 3).
    int quarterTurns() const { return quarterTurns_; }
    // The upright size.
    QSize size() const { return quarterTurns_ % 2 ? codedSize_.transposed() : codedSize_; }
    Matrix matrix() const { return matrix_; }
    // Luma 0 ... 255 rather than 16 ... 235 (chroma 16 ... 240).
    bool fullRange() const { return fullRange_; }

    // Planes 0 (luma), 1 (blue chroma) and 2 (red chroma) of yuv420: the chroma planes have half the width
    // and height, rounded up. Rows are `stride` bytes apart.
    const std::uint8_t *plane(int index) const { return planes_[std::size_t(index)]; }
    int stride(int index) const { return strides_[std::size_t(index)]; }
    static QSize planeSize(QSize codedSize, int index);

    // The upright picture in RGBA, converted on the CPU for the yuv420 layout; null when there is none.
    QImage image() const;
    // A yuv420 picture as an rgba picture, converted with the arithmetic of the GPU's conversion pass (colour
    // matrix, range, nearest chroma, rounding to the nearest step), so that the two agree within one step
    // per channel; any other picture as it is. For a GPU that draws on the CPU: there this loop costs a
    // fraction of the pass, and it runs on the decoding thread instead of the frame's. An image of the
    // picture's coded size in `recycled` that nobody else holds any more is written into instead of a new
    // one (a fresh image of 8 MB costs the kernel's clearing of its pages); the image made or reused is
    // added to `recycled`, which keeps at most `recycledLimit` images.
    VideoPicture convertedToRgba(std::vector<QImage> *recycled = nullptr) const;
    // A reader's queue of frames, the one shown, the one being made and two more.
    static constexpr std::size_t recycledLimit = 8;

private:
    Layout layout_ = Layout::none;
    QSize codedSize_;
    int quarterTurns_ = 0;
    Matrix matrix_ = Matrix::bt601;
    bool fullRange_ = false;
    std::array<const std::uint8_t *, 3> planes_{};
    std::array<int, 3> strides_{};
    QImage image_;
    // Keeps the decoder's reference-counted planes alive without copying them.
    std::shared_ptr<const void> keepAlive_;
};

} // namespace platform::media
