#pragma once

#include <QString>
#include <stdexcept>

// The failures of the playback engine.
class SVEngineError : public std::runtime_error {
public:
    enum class Code {
        cannotOpenAudioFile, // the file is missing, unreadable or no local file
        invalidIndex,
        invalidState,
        invalidPhase,
        invalidObjectLifetime,
        invalidObjectGraph,
        noAudioTrack,        // the file holds no audio track that can be decoded
        cannotReadAudioFile, // reading or decoding stopped with a failure midway
        invalidSampleRate,   // a waveform rate that is not positive and finite
    };

    SVEngineError(Code code, const QString &message) : std::runtime_error(message.toStdString()), m_code(code) {}

    Code code() const { return m_code; }

private:
    Code m_code;
};
