/*
 * Routes the engine's volume calls into the shared envelope recorder and answers the audible
 * interface from the engine object's own values.
 */
#pragma once

#include "SVExportPreflightEngineAudibleObject.h"
#include "engine/SVEngineAudioObject.h"

// An audio item of the preflight run: never loaded, it records its gain at every frame it sounds in.
class SVExportPreflightEngineAudioObject : public SVEngineAudioObject, public SVExportPreflightEngineAudibleObject {
public:
    using SVEngineAudioObject::SVEngineAudioObject;

    // Hands the unconstrained phase back as it is, so no limit from the base class applies to an
    // item whose load() does nothing.
    Phase constrainedPhase() const override { return unconstrainedPhase(); }
    void load() override {}
    void unload() override {}
    void setVolume(double volume, const SVTime &time) override
    {
        const Phase now = phase();
        // A call in another phase adds no sample: such a frame is absent from the envelope, not
        // stored as silence.
        recordVolume(now == Phase::incoming || now == Phase::active || now == Phase::outgoing, volume, time);
    }

    const SVMediaObject::MediaValues &audibleMediaValues() const override { return mediaValues(); }
    const SVEngineSound &audibleAudioValues() const override { return audioValues(); }
    bool loops() const override { return audioOptions().loops; }
    SVTime audibleIncomingSlideshowTime() const override { return incomingSlideshowTime(); }
    SVTime audibleUnloadingSlideshowTime() const override { return unloadingSlideshowTime(); }
};
