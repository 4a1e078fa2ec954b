#pragma once

#include <QString>
#include <cstdint>
#include <vector>

// One sounding item of the movie as plain values: which file, which piece of it, where it sounds in the
// movie and how loud, frame by frame. Positions are sample frames at the composition's rate.
struct SVExportAudioTrack {
    struct VolumePoint {
        int64_t position = 0;
        float volume = 0.0f;
    };

    QString path;
    int64_t sourceIn = 0;
    int64_t pieceDuration = 0;
    int64_t destinationIn = 0;
    int64_t destinationOut = 0;
    bool loops = false;
    // The gain holds from each point to the next; it starts at 0 and ends at 0.
    std::vector<VolumePoint> volumes;

    // The gain at a movie position.
    float volumeAt(int64_t position) const;
    // The sample of the piece that sounds at a movie position; -1 where the track is silent.
    int64_t sourcePosition(int64_t position) const;
};
