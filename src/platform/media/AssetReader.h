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
};

} // namespace platform::media
