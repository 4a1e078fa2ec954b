#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// Decodes the first audio track of a local file into interleaved samples of one chosen format, converting
// rate and channel layout on the way, each decoded frame by its own (they may change midway). One thread
// at a time.
class AudioFileDecoder {
public:
    enum class SampleFormat {
        float32,  // -1 … 1
        signed8,  // -128 … 127
        signed16, // -32768 … 32767, native byte order
    };
    struct Format {
        int sampleRate = 0; // 0 keeps the track's own rate
        int channelCount = 2;
        SampleFormat sampleFormat = SampleFormat::float32;
    };
    // Playback skips a damaged packet as players do; a reading that must be whole fails on it.
    enum class DamagedPackets { skip, fail };

    // Throws AudioFileError: cannotOpen when the file cannot be opened or read as a container,
    // noAudioTrack when it holds no audio track that we can decode or the track's rate lies outside
    // 1 kHz to 768 kHz.
    AudioFileDecoder(const QString &path, const Format &format, DamagedPackets damagedPackets = DamagedPackets::skip);
    ~AudioFileDecoder();
    AudioFileDecoder(const AudioFileDecoder &) = delete;
    AudioFileDecoder &operator=(const AudioFileDecoder &) = delete;

    const Format &format() const;
    int sourceSampleRate() const;
    int sourceChannelCount() const;
    // Seconds; 0 when the file does not tell.
    double duration() const;
    int bytesPerFrame() const;

    // Fills up to `frames` frames and answers how many it wrote; fewer only at the end of the track.
    // Throws AudioFileError (cannotRead) when the file fails to read or decode midway.
    int read(void *destination, int frames);
    // The next read starts at this frame (in the output rate), sample-exact where the codec allows.
    void seek(int64_t frame);
    int64_t position() const;

    // Called on the decoding thread before every read of a file's next packet, with the file's path; none
    // unless set (tests hold a read up with it, as a slow disk does).
    using ReadObserver = std::function<void(const QString &path)>;
    static void setReadObserver(ReadObserver observer);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace platform
