/*
 * Builds the sample data first, because the header written ahead of it states sizes taken from it.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <cstdint>
#include <functional>

namespace bench {

// Writes a 16-bit PCM WAV file of `frames` frames; sample(frame, channel) gives each value.
inline void writeWav(const QString &path, int sampleRate, int channels, int frames,
                     const std::function<int16_t(int frame, int channel)> &sample)
{
    QByteArray data(frames * channels * 2, '\0');
    auto *samples = reinterpret_cast<int16_t *>(data.data());
    // Channels are interleaved: in stereo, frame 3, channel 1 lands at index 3 * 2 + 1 = 7.
    for (int frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < channels; ++channel)
            samples[frame * channels + channel] = qToLittleEndian(sample(frame, channel));
    }
    QByteArray header("RIFF");
    const auto put32 = [&header](uint32_t v) {
        v = qToLittleEndian(v);
        header.append(reinterpret_cast<const char *>(&v), 4);
    };
    const auto put16 = [&header](uint16_t v) {
        v = qToLittleEndian(v);
        header.append(reinterpret_cast<const char *>(&v), 2);
    };
    // The RIFF size leaves out the 8 bytes up to and including itself: 4 for "WAVE", 24 for the
    // format chunk and 8 for the data chunk's head make the 36.
    put32(uint32_t(36 + data.size()));
    header.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(uint16_t(channels));
    put32(uint32_t(sampleRate));
    // Bytes per second: 44,100 Hz in stereo gives 44,100 * 2 * 2 = 176,400.
    put32(uint32_t(sampleRate * channels * 2));
    put16(uint16_t(channels * 2));
    put16(16);
    header.append("data");
    put32(uint32_t(data.size()));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(header + data);
}

} // namespace bench
