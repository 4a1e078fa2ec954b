#pragma once

#include <QString>
#include <optional>

// Where an audio player stands; states order by their raw values.
enum class SVAudioPlayerState {
    initializing = 0,
    requestedToPlay = 1,
    loaded = 2,
    seeking = 3,
    readyToPlay = 4,
    playing = 5,
    paused = 6,
    stopped = 7,
};

// None outside 0 … 7.
std::optional<SVAudioPlayerState> audioPlayerStateFromRaw(int raw);
QString toString(SVAudioPlayerState state);
