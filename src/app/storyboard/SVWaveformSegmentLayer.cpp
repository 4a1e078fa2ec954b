#include "SVWaveformSegmentLayer.h"

#include "engine/SVAudioWaveformBuffer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A file time as a sample index at the rate, within 0 … limit; none for a time that is no number.
std::optional<int64_t> sampleIndex(double seconds, double rate, int64_t limit)
{
    const double position = seconds * rate;
    if (std::isnan(position))
        return std::nullopt;
    return int64_t(std::clamp(position, 0.0, double(limit)));
}

} // namespace

SVWaveformSegmentLayer::SVWaveformSegmentLayer()
{
    setFillColor(Qt::black);
    setOpacity(0.35);
}

void SVWaveformSegmentLayer::setSegment(const Segment &segment)
{
    m_segment = segment;
    rebuildPath();
}

void SVWaveformSegmentLayer::rebuildPath()
{
    if (!needsRebuild || audioWaveform.expired())
        return;
    const QRectF rect = m_segment.rect;
    setTransform(QTransform());
    setBounds(QRectF(QPointF(0.0, 0.0), rect.size()));
    setPosition(rect.center());
    m_pathBounds = rect;
    setPath(audioWaveformPath());
    setTransform(pathTransform());
    needsRebuild = false;
}

QPainterPath SVWaveformSegmentLayer::audioWaveformPath() const
{
    const auto buffer = audioWaveform.lock();
    const QRectF rect = m_segment.rect;
    const int64_t first = m_segment.imin;
    const int64_t count = m_segment.imax - m_segment.imin;
    if (!buffer || count <= 0 || !(rect.width() > 0.0) || !(rect.height() > 0.0))
        return {};
    const std::vector<int8_t> &minimums = buffer->sampleMinimumBuffer();
    const std::vector<int8_t> &maximums = buffer->sampleMaximumBuffer();
    const int64_t n = std::min({buffer->sampleCount(), int64_t(minimums.size()), int64_t(maximums.size())});
    const double rate = buffer->sampleRate();
    if (n <= 0 || !(rate > 0.0))
        return {};
    // The samples the item plays: from the in point to the out point (the file's end for an out point past
    // it), again and again while it loops.
    const int64_t in = sampleIndex(inPoint, rate, n).value_or(0);
    const int64_t out = std::max(in, sampleIndex(outPoint, rate, n).value_or(n));
    const auto played = [&](int64_t i) -> std::optional<int64_t> {
        if (loops && out > in && i >= out)
            i = in + (i - in) % (out - in);
        if (i < 0 || i >= out)
            return std::nullopt;
        return i;
    };
    // y grows downwards here; the largest value is drawn above the middle.
    const double middle = rect.height() * 0.5;
    const double k = rect.height() * 0.49 / 128.0;
    const double dx = rect.width() / double(count);
    QPainterPath path;
    std::vector<QPointF> lower;
    const auto closeRun = [&] {
        for (auto point = lower.rbegin(); point != lower.rend(); ++point)
            path.lineTo(*point);
        if (!lower.empty())
            path.closeSubpath();
        lower.clear();
    };
    for (int64_t j = 0; j < count; ++j) {
        const std::optional<int64_t> i = played(first + j);
        if (!i) {
            closeRun();
            continue;
        }
        const double left = double(j) * dx;
        const double right = left + dx;
        const double top = middle - double(maximums[size_t(*i)]) * k;
        const double bottom = middle - double(minimums[size_t(*i)]) * k;
        if (lower.empty())
            path.moveTo(left, top);
        else
            path.lineTo(left, top);
        path.lineTo(right, top);
        lower.emplace_back(left, bottom);
        lower.emplace_back(right, bottom);
    }
    closeRun();
    return path;
}

QTransform SVWaveformSegmentLayer::pathTransform() const
{
    const QRectF rect = m_segment.rect;
    const double sx = m_pathBounds.width() != 0.0 ? rect.width() / m_pathBounds.width() : 1.0;
    const double sy = m_pathBounds.height() != 0.0 ? rect.height() / m_pathBounds.height() : 1.0;
    return QTransform::fromScale(sx, sy);
}

void SVWaveformSegmentLayer::place()
{
    setPosition(m_segment.rect.center());
    setTransform(pathTransform());
}

double SVWaveformSegmentLayer::alpha(ViewMode mode) const
{
    if (mode == ViewMode::storyboard)
        return 0.0;
    return m_segment.isExpanded ? 0.33 : 0.2;
}
