#pragma once

#include "VolumeAtTime.h"
#include "engine/SVEngineSound.h"
#include "engine/SVTime.h"
#include "layers/SVMediaObject.h"
#include "slideshow/SVAudioObject.h"

#include <vector>

// What the audio composition reads of an item that sounds in the movie (an audio item or a video's sound),
// after the preflight run has recorded its gain at every frame.
class SVExportPreflightEngineAudibleObject {
public:
    virtual ~SVExportPreflightEngineAudibleObject() = default;

    virtual const SVMediaObject::MediaValues &audibleMediaValues() const = 0;
    virtual const SVEngineSound &audibleAudioValues() const = 0;
    virtual bool loops() const = 0;
    virtual SVTime audibleIncomingSlideshowTime() const = 0;
    virtual SVTime audibleUnloadingSlideshowTime() const = 0;
    const std::vector<VolumeAtTime> &volumeEnvelope() const { return m_volumeEnvelope; }
    void setVolumeEnvelope(std::vector<VolumeAtTime> envelope) { m_volumeEnvelope = std::move(envelope); }

    // One debug line on the export log: name, time in the show, span and count of the recording.
    void logVolumeEnvelope() const;

protected:
    // Appends volume^1.2 at the time while the item is on (incoming, active or outgoing). The core scales
    // by the user's master volume, which a movie must not carry: it is taken out again.
    void recordVolume(bool sounding, double volume, const SVTime &time);

private:
    std::vector<VolumeAtTime> m_volumeEnvelope;
};
