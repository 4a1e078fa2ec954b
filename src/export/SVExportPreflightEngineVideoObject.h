/*
 * Joins the engine's video object to the envelope recorder, so that a video's sound can be read
 * through the same interface as an audio item; loading and phase rules stay those of the base
 * class.
 */
#pragma once

#include "SVExportPreflightEngineAudibleObject.h"
#include "engine/SVEngineVideoObject.h"

// A video layer of the preflight run: it has no renderer and records its sound's gain at every frame.
class SVExportPreflightEngineVideoObject : public SVEngineVideoObject, public SVExportPreflightEngineAudibleObject {
public:
    using SVEngineVideoObject::SVEngineVideoObject;

    void createLayerRenderer(const std::shared_ptr<SVStageViewProtocol> &) override {}
    void setVolume(double volume, const SVTime &time) override
    {
        const Phase now = phase();
        // The phase alone decides whether a sample is stored, so a silent frame within these three
        // phases is still recorded, with gain 0.
        recordVolume(now == Phase::incoming || now == Phase::active || now == Phase::outgoing, volume, time);
    }

    const SVMediaObject::MediaValues &audibleMediaValues() const override { return mediaValues(); }
    const SVEngineSound &audibleAudioValues() const override { return audioValues(); }
    bool loops() const override { return audioOptions().loops; }
    SVTime audibleIncomingSlideshowTime() const override { return incomingSlideshowTime(); }
    SVTime audibleUnloadingSlideshowTime() const override { return unloadingSlideshowTime(); }
};
