#pragma once

#include "AssetFacts.h"

#include <QString>

namespace platform::media {

// Reads the facts of a movie or sound file through the demuxer and the decoders. Never throws: failures
// come back in AssetFacts::error, so background loads can store whatever was learned. Any thread; each
// call opens the file on its own.
class AssetReader {
public:
    static AssetFacts facts(const QString &path);

    // Whether the file's first audio stream is encrypted, reading only as far as its first packet; false
    // for a file that cannot be read.
    static bool hasEncryptedAudio(const QString &path);
    // Sold songs under copy protection are named .m4p; the demuxer may not open them at all.
    static bool hasProtectedAudioExtension(const QString &fileName);
    // Copy-protected audio: an encrypted audio stream, or a protected song's name.
    static bool isProtectedAudioFile(const QString &path);
};

} // namespace platform::media
