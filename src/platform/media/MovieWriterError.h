#pragma once

#include <QString>
#include <stdexcept>

// Why a movie could not be written: the encoder or container refused the settings, or writing the file
// failed (a full disk, a folder that cannot be written). The text says which, in FFmpeg's words.
class MovieWriterError : public std::runtime_error {
public:
    explicit MovieWriterError(const QString &message) : std::runtime_error(message.toStdString()) {}
};
