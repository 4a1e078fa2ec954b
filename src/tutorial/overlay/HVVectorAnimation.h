#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstddef>
#include <memory>

namespace rlottie {
class Animation;
}

// A vector animation document (the JSON form of the common animation format), rendered frame by frame into
// images. A document that is not well-formed JSON, lacks the format's frame and size fields, or refers to
// image files outside itself is refused before it reaches the renderer.
class HVVectorAnimation {
public:
    ~HVVectorAnimation();

    // None, with one log line, when the data is no usable animation.
    static std::shared_ptr<HVVectorAnimation> fromData(const QByteArray &json, const QString &name);
    // The program's own animation of that name (":/slidovia/bundle/<name>.json"); none, with one log line,
    // when there is none or it is no usable animation.
    static std::shared_ptr<HVVectorAnimation> named(const QString &name);

    std::size_t frameCount() const;
    double frameRate() const;
    // Its own size, in points.
    QSize size() const;
    // Frame `index` (from 0; the last one past the end) drawn to fill `size`, keeping its aspect ratio.
    QImage frame(std::size_t index, QSize size) const;

    // Documents larger than this are refused.
    static constexpr qsizetype maximumDataSize = 4 * 1024 * 1024;
    static constexpr int maximumSide = 4096;

private:
    explicit HVVectorAnimation(std::unique_ptr<rlottie::Animation> animation);
    std::unique_ptr<rlottie::Animation> m_animation;
};
