#pragma once

#include "audio/SVEngineError.h"

class SVAudioWaveformBuffer;

// Told about the loads of a waveform buffer, on the main thread; every call does nothing unless overridden.
class SVAudioWaveformBufferDelegate {
public:
    virtual ~SVAudioWaveformBufferDelegate() = default;

    virtual void willLoadAudioWaveformBuffer(SVAudioWaveformBuffer &buffer) { (void)buffer; }
    // `sampleRate` is the rate that was asked for.
    virtual void didLoadAudioWaveformBuffer(SVAudioWaveformBuffer &buffer, double sampleRate)
    {
        (void)buffer;
        (void)sampleRate;
    }
    virtual void didLoadAudioWaveformBuffer(SVAudioWaveformBuffer &buffer, const SVEngineError &error)
    {
        (void)buffer;
        (void)error;
    }
};
