/*
 * Copies an audio item's values into a plain record, flattening the envelope and the markers,
 * which are held through pointers, into values of their own.
 */
#include "SVEngineSound.h"

SVEngineSound SVEngineSound::of(const SVAudioObject::Values &values)
{
    SVEngineSound sound;
    sound.volume = values.volume;
    // Without an envelope the optional stays empty, which readers can tell apart from a curve.
    if (values.volumeEnvelope)
        sound.volumeEnvelope = values.volumeEnvelope->curve();
    sound.duckingEnabled = values.duckingEnabled;
    sound.duckingFactor = values.duckingFactor;
    sound.fadeinAutomatic = values.fadeinAutomatic;
    sound.fadeinOffset = values.fadeinOffset;
    sound.fadeinDuration = values.fadeinDuration;
    sound.fadeoutAutomatic = values.fadeoutAutomatic;
    sound.fadeoutOffset = values.fadeoutOffset;
    sound.fadeoutDuration = values.fadeoutDuration;
    sound.inPoint = values.inPoint;
    sound.outPoint = values.outPoint;
    sound.playbackSpeed = values.playbackSpeed;
    sound.audioMarkers.reserve(values.audioMarkers.size());
    for (const auto &marker : values.audioMarkers) {
        // Skipping empty slots shifts positions: of three slots with the middle one empty, the
        // third marker lands at index 1.
        if (marker)
            sound.audioMarkers.push_back(marker->values());
    }
    return sound;
}
