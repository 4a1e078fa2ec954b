#pragma once

#include <QString>
#include <stdexcept>

namespace platform {

// Why an audio file cannot be played: it cannot be opened, holds no track that decodes, or fails midway.
class AudioFileError : public std::runtime_error {
public:
    enum class Code { cannotOpen, noAudioTrack, cannotRead };

    AudioFileError(Code code, const QString &message) : std::runtime_error(message.toStdString()), m_code(code) {}

    Code code() const { return m_code; }

private:
    Code m_code;
};

} // namespace platform
