#pragma once

#include "SVExportAudioTrack.h"
#include "engine/SVFrameRate.h"

#include <memory>
#include <vector>

class SVDocument;
class SVExportPreflightEngine;

// The movie's sound: every audio item and every video's sound as one track at the time it sounds in the
// show, cut between its in and out points (repeated back to back when it loops) and given the gains the
// preflight run recorded, one per frame. Mixed down by our audio mixer at `sampleRate`.
class SVExportAudioComposition {
public:
    static constexpr int sampleRate = 48000;
    static constexpr int channelCount = 2;

    // Runs the preflight engine over the frames of the export and builds the tracks. Throws SVExportError
    // (prepareFailed) for a sound file that cannot be read, a piece or a time in the show that is empty;
    // an item whose file has no sound adds no track. Errors of making the engine are thrown unchanged.
    static SVExportAudioComposition create(const std::shared_ptr<SVDocument> &document, SVFrameRate framerate,
                                           double fadeDuration);

    const std::vector<SVExportAudioTrack> &tracks() const { return m_tracks; }
    bool hasAudio() const { return !m_tracks.empty(); }
    // The position after the last sounding sample.
    int64_t length() const;

private:
    std::vector<SVExportAudioTrack> m_tracks;
};
