/*
 * Writes 16-bit samples to an AIFF file whose length is not known in advance. open() puts down a
 * header with zero sizes, write() appends frames in big-endian order, and finish() goes back to
 * fill in the sizes. Those are derived from the count of frames written whole, so a failed write
 * leaves that count alone and makes finish() cut the file back to it. Errors are thrown as
 * FileError.
 */
#include "AiffWriter.h"

#include "platform/foundation/FileError.h"

#include <QtEndian>
#include <cerrno>
#include <vector>

namespace platform {

namespace {

// FORM header (12), COMM chunk (8 + 18), SSND chunk header (8 + offset and block size 8).
constexpr qint64 commChunkSize = 18;
// Comes to 54 bytes. The offsets below, 4, 22 and 42, point at the fields that open() leaves zero
// and finish() fills in.
constexpr qint64 headerSize = 12 + 8 + commChunkSize + 16;
constexpr qint64 formSizeOffset = 4;
constexpr qint64 frameCountOffset = 12 + 8 + 2;
constexpr qint64 soundSizeOffset = 12 + 8 + commChunkSize + 4;

QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray bigEndian16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

} // namespace

AiffWriter::AiffWriter(QString path, int sampleRate, int channelCount)
    : m_path(std::move(path)), m_sampleRate(sampleRate), m_channelCount(channelCount), m_file(m_path)
{
}

AiffWriter::~AiffWriter()
{
    try {
        // A writer dropped without finish() still gets its sizes filled in; after an explicit
        // finish() this does nothing.
        finish();
    } catch (const FileError &) {
        // A destructor cannot report; finish() is where callers learn of it.
    }
}

QByteArray AiffWriter::extendedSampleRate(int sampleRate)
{
    QByteArray bytes(10, '\0');
    // A zero mantissa would never get its top bit set, and the loop below would not end.
    if (sampleRate <= 0)
        return bytes;
    auto mantissa = quint64(sampleRate);
    // The 80-bit format keeps its leading 1 explicitly in bit 63, with an exponent biased by
    // 16383. For 44100 (0xAC44) the loop shifts 48 times, giving exponent 16398 and the bytes 40
    // 0E AC 44 followed by six zeros.
    int exponent = 16383 + 63;
    while (!(mantissa & (quint64(1) << 63))) {
        mantissa <<= 1;
        --exponent;
    }
    qToBigEndian(quint16(exponent), bytes.data());
    qToBigEndian(mantissa, bytes.data() + 2);
    return bytes;
}

void AiffWriter::fail(const QString &operation)
{
    // Built before close(), which resets the error string. With the file closed, the destructor's
    // finish() returns at once.
    const QString message = operation + u' ' + m_path + QStringLiteral(": ") + m_file.errorString();
    m_file.close();
    throw FileError(errno ? errno : EIO, message);
}

void AiffWriter::open()
{
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("open"));
    m_frames = 0;
    m_failedWrite = false;
    QByteArray header;
    header += "FORM";
    header += bigEndian32(0);
    header += "AIFF";
    header += "COMM";
    header += bigEndian32(quint32(commChunkSize));
    header += bigEndian16(quint16(m_channelCount));
    header += bigEndian32(0);
    header += bigEndian16(16);
    header += extendedSampleRate(m_sampleRate);
    header += "SSND";
    header += bigEndian32(0);
    header += bigEndian32(0); // offset
    header += bigEndian32(0); // block size
    Q_ASSERT(header.size() == headerSize);
    if (m_file.write(header) != header.size())
        fail(QStringLiteral("write"));
}

void AiffWriter::write(const int16_t *samples, qint64 frames)
{
    if (!m_file.isOpen() || m_failedWrite || frames <= 0)
        return;
    // A frame is one sample per channel: 1024 stereo frames are 2048 samples and 4096 bytes.
    const qint64 count = frames * m_channelCount;
    const qint64 bytes = count * qint64(sizeof(int16_t));
    // The chunk sizes are 32-bit: a file that would outgrow them ends here rather than wrap round.
    if (headerSize + m_frames * m_channelCount * qint64(sizeof(int16_t)) + bytes > qint64(0xFFFFFFFF)) {
        // Nothing of this call is written; finish() can still complete the file with the earlier
        // frames.
        m_failedWrite = true;
        throw FileError(EFBIG, QStringLiteral("write ") + m_path + QStringLiteral(": the AIFF file is full"));
    }
    std::vector<int16_t> swapped(static_cast<size_t>(count));
    qToBigEndian<int16_t>(samples, count, swapped.data());
    if (m_file.write(reinterpret_cast<const char *>(swapped.data()), bytes) != bytes) {
        // Part of the block may have reached the file, so m_frames is not advanced.
        m_failedWrite = true;
        throw FileError(errno ? errno : EIO,
                        QStringLiteral("write ") + m_path + QStringLiteral(": ") + m_file.errorString());
    }
    m_frames += frames;
}

void AiffWriter::finish()
{
    if (!m_file.isOpen())
        return;
    // For 1000 stereo frames this is 4000. The FORM size becomes 4046, as it leaves out its own
    // 8-byte chunk header.
    const qint64 soundBytes = m_frames * m_channelCount * 2;
    // Chunks are padded to an even length; 16-bit frames always are.
    const qint64 formSize = headerSize - 8 + soundBytes;
    // After a failed write the file keeps the frames written whole before it.
    if (m_failedWrite && !m_file.resize(headerSize + soundBytes))
        fail(QStringLiteral("truncate"));
    const auto patch = [this](qint64 offset, quint32 value) {
        if (!m_file.seek(offset) || m_file.write(bigEndian32(value)) != 4)
            fail(QStringLiteral("write"));
    };
    patch(formSizeOffset, quint32(formSize));
    patch(frameCountOffset, quint32(m_frames));
    // The chunk size also counts the offset and block size fields: 4008 for 4000 bytes of sound.
    patch(soundSizeOffset, quint32(soundBytes + 8));
    // QFile buffers its writes, so an error such as a full disk may only appear here.
    if (!m_file.flush())
        fail(QStringLiteral("write"));
    m_file.close();
}

} // namespace platform
