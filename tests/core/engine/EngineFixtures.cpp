#include "EngineFixtures.h"

#include <QFile>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace enginefixtures {

namespace {

QByteArray wavHeader(int sampleRate, int channels, uint32_t dataBytes)
{
    QByteArray header;
    const auto put32 = [&header](uint32_t value) {
        const uint32_t little = qToLittleEndian(value);
        header.append(reinterpret_cast<const char *>(&little), 4);
    };
    const auto put16 = [&header](uint16_t value) {
        const uint16_t little = qToLittleEndian(value);
        header.append(reinterpret_cast<const char *>(&little), 2);
    };
    header.append("RIFF");
    put32(36 + dataBytes);
    header.append("WAVEfmt ");
    put32(16);
    put16(1); // PCM
    put16(uint16_t(channels));
    put32(uint32_t(sampleRate));
    put32(uint32_t(sampleRate * channels * 2));
    put16(uint16_t(channels * 2));
    put16(16);
    header.append("data");
    put32(dataBytes);
    return header;
}

} // namespace

float toneSample(int64_t frame)
{
    const double t = static_cast<double>(frame) / 8000.0;
    return static_cast<float>(static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * 440.0 * t))) / 32768.0f;
}

void writeWavWithDamagedEnd(const QString &path, int64_t frames)
{
    // The demuxer reads 4096-byte packets, so 4096·k + 1 bytes of data leave a last packet of one byte.
    const int64_t bytes = ((frames * 2) / 4096 + 1) * 4096 + 1;
    QByteArray data(int(bytes), '\0');
    for (int64_t i = 0; i + 1 < bytes; i += 2) {
        const int16_t value = qToLittleEndian(int16_t(8000.0 * std::sin(2.0 * M_PI * 440.0 * double(i / 2) / 8000.0)));
        std::memcpy(data.data() + i, &value, 2);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(wavHeader(8000, 1, uint32_t(bytes)) + data);
}

} // namespace enginefixtures
