/*
 * Keeps a running minimum and maximum and closes a slice when the frame count reaches the next
 * boundary. The state lives across calls, so blocks may be cut anywhere.
 */
#include "SVAudioWaveformReduction.h"

#include <algorithm>
#include <cstdlib>

SVAudioWaveformReduction::SVAudioWaveformReduction(double ratio) : m_ratio(ratio), m_nextBoundary(boundary(0))
{
}

int64_t SVAudioWaveformReduction::boundary(size_t slices) const
{
    // With a ratio of 2.5 the boundaries are 3, 5 and 8, giving slices of 3, 2 and 3 frames.
    return std::max<int64_t>(1, static_cast<int64_t>(static_cast<double>(slices + 1) * m_ratio + 0.5));
}

void SVAudioWaveformReduction::push(const int8_t *frames, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const int v = frames[i];
        m_minimum = std::min(m_minimum, v);
        m_maximum = std::max(m_maximum, v);
        if (++m_frames < m_nextBoundary)
            continue;
        // Without -128 the absolute value below always fits into 8 bits.
        const int8_t minimum = int8_t(std::max(m_minimum, -127));
        const int8_t maximum = int8_t(std::max(m_maximum, -127));
        m_minimums.push_back(minimum);
        m_maximums.push_back(maximum);
        m_maxAmplitude = int8_t(std::max({int(m_maxAmplitude), std::abs(int(minimum)), std::abs(int(maximum))}));
        m_nextBoundary = boundary(m_minimums.size());
        // Reversed extremes, so that the next frame replaces both.
        m_minimum = 127;
        m_maximum = -127;
    }
}
