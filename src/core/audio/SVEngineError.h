#pragma once

#include "platform/media/AudioFileError.h"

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

    // The case's own name is the error's text ("SVEngineError.invalidState").
    explicit SVEngineError(Code code) : SVEngineError(code, description(code)) {}
    SVEngineError(Code code, const QString &message) : std::runtime_error(message.toStdString()), m_code(code) {}

    // The audio file reader's failure as the engine reports it, with the reader's text.
    explicit SVEngineError(const platform::AudioFileError &error)
        : std::runtime_error(error.what()), m_code(codeOf(error.code()))
    {
    }

    Code code() const { return m_code; }
    bool operator==(const SVEngineError &other) const { return m_code == other.m_code; }

    static QString caseName(Code code)
    {
        switch (code) {
        case Code::cannotOpenAudioFile:
            return QStringLiteral("cannotOpenAudioFile");
        case Code::invalidIndex:
            return QStringLiteral("invalidIndex");
        case Code::invalidState:
            return QStringLiteral("invalidState");
        case Code::invalidPhase:
            return QStringLiteral("invalidPhase");
        case Code::invalidObjectLifetime:
            return QStringLiteral("invalidObjectLifetime");
        case Code::invalidObjectGraph:
            return QStringLiteral("invalidObjectGraph");
        case Code::noAudioTrack:
            return QStringLiteral("noAudioTrack");
        case Code::cannotReadAudioFile:
            return QStringLiteral("cannotReadAudioFile");
        case Code::invalidSampleRate:
            return QStringLiteral("invalidSampleRate");
        }
        return QString();
    }
    static Code codeOf(platform::AudioFileError::Code code)
    {
        switch (code) {
        case platform::AudioFileError::Code::cannotOpen:
            return Code::cannotOpenAudioFile;
        case platform::AudioFileError::Code::noAudioTrack:
            return Code::noAudioTrack;
        case platform::AudioFileError::Code::cannotRead:
            break;
        }
        return Code::cannotReadAudioFile;
    }
    static QString description(Code code) { return QStringLiteral("SVEngineError.") + caseName(code); }

private:
    Code m_code;
};
