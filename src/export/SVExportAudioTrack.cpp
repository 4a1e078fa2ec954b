/*
 * Maps a movie position to a gain and to a source sample, without keeping state between calls.
 */
#include "SVExportAudioTrack.h"

#include <algorithm>

float SVExportAudioTrack::volumeAt(int64_t position) const
{
    // Finds the first point beyond the position; the one before it holds, and before the first
    // point the gain is 0.
    const auto after = std::upper_bound(volumes.begin(), volumes.end(), position,
                                        [](int64_t p, const VolumePoint &point) { return p < point.position; });
    return after == volumes.begin() ? 0.0f : std::prev(after)->volume;
}

int64_t SVExportAudioTrack::sourcePosition(int64_t position) const
{
    if (position < destinationIn || position >= destinationOut || pieceDuration <= 0)
        return -1;
    const int64_t offset = position - destinationIn;
    if (!loops && offset >= pieceDuration)
        return -1;
    // With a piece of 100, offset 250 gives sourceIn + 50.
    return sourceIn + offset % pieceDuration;
}
