#pragma once

#include <QString>
#include <stdexcept>

// The failures of the playback engine.
class SVEngineError : public std::runtime_error {
public:
    enum class Code {
        cannotOpenAudioFile, // the file is missing, unreadable or no local file
    };

    SVEngineError(Code code, const QString &message) : std::runtime_error(message.toStdString()), m_code(code) {}

    Code code() const { return m_code; }

private:
    Code m_code;
};
