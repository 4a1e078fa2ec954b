#include "SVWaveformSegmentLayer.h"

#include "engine/SVAudioWaveformBuffer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A file time as a sample index at the rate: truncated, within 0 … limit; 0 for a time that is no number.
int64_t sampleIndex(double position, int64_t limit)
{
    if (std::isnan(position))
        return 0;
    return int64_t(std::clamp(std::trunc(position), 0.0, double(limit)));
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
    if (!buffer)
        return {};
    const std::vector<int8_t> &minimums = buffer->sampleMinimumBuffer();
    const std::vector<int8_t> &maximums = buffer->sampleMaximumBuffer();
    const int64_t n = std::min({buffer->sampleCount(), int64_t(minimums.size()), int64_t(maximums.size())});
    const double rate = buffer->sampleRate();
    const double window = outPoint - inPoint;
    // An item whose window is empty or reversed plays nothing.
    if (n <= 0 || !std::isfinite(rate) || !(rate > 0.0) || !(window > 0.0))
        return {};

    // The window in samples, and the fractions of a sample its ends lie past whole samples.
    const double inPos = rate * inPoint;
    const double outPos = rate * outPoint;
    const int64_t inIndex = sampleIndex(inPos, n);
    const int64_t outIndex = sampleIndex(outPos, n);
    const double fracIn = std::isfinite(inPos) ? inPos - double(inIndex) : 0.0;
    const double fracOut = std::isfinite(outPos) ? outPos - double(outIndex) : 0.0;
    // A window of less than one whole sample has nothing to repeat: it is drawn as playing once.
    const bool wraps = loops && outIndex > inIndex;

    const int64_t first = m_segment.imin;
    const int64_t last = m_segment.imax;
    const double count = double(last - first);
    // Where in the window the segment starts: a start past the window is folded back by whole windows.
    double d = m_segment.tmin - inPoint;
    if (std::isfinite(d) && d >= window)
        d = std::fmod(d, window);
    const int64_t startIndex = sampleIndex(rate * (inPoint + d), n);

    // y grows downwards here: the envelope rises from the bottom edge.
    const double width = std::max(0.0, m_segment.rect.width());
    const double height = m_segment.rect.height();
    QPainterPath path;
    path.moveTo(0.0, height);
    double lastY = 0.0;
    if (last > first) {
        bool silent = !loops && first >= n;
        double phase = -fracIn;
        int64_t i = startIndex;
        for (int64_t j = first; j < last; ++j) {
            if (i >= outIndex) {
                if (wraps) {
                    phase = phase - fracIn + fracOut;
                    i = inIndex;
                } else {
                    silent = true;
                }
            }
            const double x = std::clamp((double(j - first) + phase) * width / count, 0.0, width);
            double y = 0.0;
            if (!silent && i >= 0 && i < n) {
                const int peak = std::max(std::abs(int(minimums[size_t(i)])), std::abs(int(maximums[size_t(i)])));
                y = double(peak) / 127.0 * 0.95 * height;
            }
            path.lineTo(x, height - y);
            lastY = y;
            ++i;
        }
    }
    path.lineTo(width, height - lastY);
    path.lineTo(width, height);
    path.closeSubpath();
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
