#pragma once

#include <QString>
#include <cstdint>

namespace enginefixtures {

// The mono tone of the media fixtures (440 Hz, amplitude 8000, 8000 Hz), at its frame `frame`, as float.
float toneSample(int64_t frame);
// A mono WAV whose data chunk ends in half a sample: the decoder sees a damaged last packet.
void writeWavWithDamagedEnd(const QString &path, int64_t frames);

} // namespace enginefixtures
