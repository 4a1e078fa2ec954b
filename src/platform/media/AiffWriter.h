#pragma once

#include <QFile>
#include <QString>
#include <cstdint>

namespace platform {

// Writes interleaved signed 16-bit frames into an uncompressed AIFF file (big-endian samples, as the format
// has them). The chunk sizes are written as zero at open() and filled in by finish(), so a file left
// unfinished by a crash still shows where its sound begins. Errors throw FileError. After a failed write
// nothing more is written, and finish() still closes a valid file of the frames written before it (a full
// disk keeps what it has). One thread at a time.
class AiffWriter {
public:
    AiffWriter(QString path, int sampleRate = 48000, int channelCount = 2);
    ~AiffWriter();
    AiffWriter(const AiffWriter &) = delete;
    AiffWriter &operator=(const AiffWriter &) = delete;

    // Creates (or truncates) the file and writes the header.
    void open();
    // `frames` frames of channelCount() samples each, in the machine's byte order. A file that would pass the
    // format's 4 GB fails the write.
    void write(const int16_t *samples, qint64 frames);
    // Fills in the sizes and closes the file; further calls do nothing.
    void finish();

    bool isOpen() const { return m_file.isOpen(); }
    qint64 framesWritten() const { return m_frames; }
    double secondsWritten() const { return double(m_frames) / m_sampleRate; }
    int sampleRate() const { return m_sampleRate; }
    int channelCount() const { return m_channelCount; }
    const QString &path() const { return m_path; }

    // The sample rate as the 80-bit extended float of the COMM chunk.
    static QByteArray extendedSampleRate(int sampleRate);

private:
    void fail(const QString &operation);

    QString m_path;
    int m_sampleRate;
    int m_channelCount;
    QFile m_file;
    qint64 m_frames = 0;
    bool m_failedWrite = false;
};

} // namespace platform
