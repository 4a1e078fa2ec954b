/*
 * Writes short sound files into a temporary folder, opens them with AudioFileDecoder for 44100 Hz
 * float output, and checks how many frames come out, how loud the end is, or which error code the
 * constructor throws. The fixture makes the inputs and can read a decoder to its end; the tests
 * put the two together. One parameterized suite covers sound that changes shape halfway, and the
 * plain tests cover claimed sample rates and names with a protocol in front.
 */
#include "platform/media/AudioFileDecoder.h"
#include "platform/media/AudioFileError.h"
#include "platform/media/MediaFixtures.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using platform::AudioFileDecoder;

// Frame counts divided by this give seconds of sound, whatever rate the file itself has.
constexpr int outputRate = 44100;

class AudioFileDecoderTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return QDir(folder).filePath(name); }

    // Two MP3 tones of a second each, the first `firstChannels` at `firstRate`, joined into one file.
    QString joinedMp3(int firstChannels, int firstRate, int secondChannels, int secondRate) const
    {
        mediafixtures::writeMp3Tone(path("first.mp3"), 1.0, firstChannels, firstRate);
        mediafixtures::writeMp3Tone(path("second.mp3"), 1.0, secondChannels, secondRate);
        const QString joined = path("joined.mp3");
        // MP3 is a run of frames that each carry their own header, so the appended bytes stay one
        // stream whose shape changes midway.
        mediafixtures::writeFile(joined, mediafixtures::readFile(path("first.mp3")) +
                                             mediafixtures::readFile(path("second.mp3")));
        return joined;
    }

    // A one-second tone at 8000 Hz whose header then claims `rate`.
    QString toneClaiming(quint32 rate) const
    {
        const QString tone = path("tone.wav");
        mediafixtures::writeTone(tone, 1.0);
        const QString patched = path(QStringLiteral("tone-%1.wav").arg(rate));
        // The samples stay as they were, so the claimed rate alone sets the length: 8000 frames
        // last 8 seconds at 1000 Hz.
        mediafixtures::writeFile(patched, mediafixtures::withWavSampleRate(mediafixtures::readFile(tone), rate));
        return patched;
    }

    // Every frame to the end, read in blocks, with the largest sample of the last `tailFrames`.
    struct Reading {
        int64_t frames = 0;
        float tailPeak = 0.0f;
    };
    static Reading readAll(AudioFileDecoder &decoder, int64_t tailFrames)
    {
        const int channels = decoder.format().channelCount;
        std::vector<float> samples;
        std::vector<float> block(4096 * size_t(channels));
        // A result of zero or less ends the loop. Only the frames just read are copied, since a
        // short read leaves older samples behind them in the block.
        for (int got; (got = decoder.read(block.data(), 4096)) > 0;)
            samples.insert(samples.end(), block.begin(), block.begin() + std::ptrdiff_t(got) * channels);
        Reading reading;
        reading.frames = int64_t(samples.size()) / channels;
        // The clamp keeps the unsigned subtraction from wrapping when the reading is shorter than
        // the tail; the peak is then taken over all of it.
        const size_t tailStart = samples.size() - std::min<size_t>(samples.size(), size_t(tailFrames * channels));
        for (size_t i = tailStart; i < samples.size(); ++i)
            reading.tailPeak = std::max(reading.tailPeak, std::abs(samples[i]));
        return reading;
    }

    // GoogleTest builds a new fixture object for each test, so this is asked for anew each time.
    QString folder = testsupport::temporaryFolder();
};

struct Join {
    int firstChannels;
    int firstRate;
    int secondChannels;
    int secondRate;
};

class AudioShapeChangeTest : public AudioFileDecoderTest, public ::testing::WithParamInterface<Join> {};

// Each half converts by its own layout and rate: the whole reads as two seconds of sound, and a seek into
// the second half lands in sound too.
TEST_P(AudioShapeChangeTest, EveryFrameIsConvertedByItsOwnShape)
{
    const Join join = GetParam();
    const QString file = joinedMp3(join.firstChannels, join.firstRate, join.secondChannels, join.secondRate);
    const AudioFileDecoder::Format format{outputRate, 2, AudioFileDecoder::SampleFormat::float32};

    AudioFileDecoder whole(file, format);
    // The tail is 11025 frames, a quarter second well inside the second tone, so a second half
    // that decodes to silence fails even when the count is right.
    const Reading all = readAll(whole, outputRate / 4);
    EXPECT_NEAR(double(all.frames) / outputRate, 2.0, 0.1);
    EXPECT_GT(all.tailPeak, 0.1f);

    AudioFileDecoder sought(file, format);
    // Frame 66150 lies half a second into the second tone, which leaves about half a second to
    // read.
    sought.seek(int64_t(1.5 * outputRate));
    const Reading rest = readAll(sought, outputRate / 4);
    EXPECT_NEAR(double(rest.frames) / outputRate, 0.5, 0.1);
    EXPECT_GT(rest.tailPeak, 0.1f);
}

// The cases are stereo to mono, mono to stereo, a halved rate, and both properties changing
// together.
INSTANTIATE_TEST_SUITE_P(JoinedFiles, AudioShapeChangeTest,
                         ::testing::Values(Join{2, 44100, 1, 44100}, Join{1, 44100, 2, 44100}, Join{2, 44100, 2, 22050},
                                           Join{1, 22050, 2, 48000}));

TEST_F(AudioFileDecoderTest, SampleRatesOutsideTheUsableRangeAreNoAudioTrack)
{
    // 999 and 768001 are one step outside the range whose ends, 1000 and 768000, the next test
    // converts.
    for (const quint32 rate : {1u, 999u, 768001u, 1600000000u}) {
        try {
            AudioFileDecoder decoder(toneClaiming(rate), {outputRate, 2, AudioFileDecoder::SampleFormat::float32});
            ADD_FAILURE() << "opened at " << rate << " Hz";
        } catch (const platform::AudioFileError &error) {
            EXPECT_EQ(error.code(), platform::AudioFileError::Code::noAudioTrack) << rate;
        }
    }
}

// At the range's ends the conversion goes in pieces and keeps every sample.
TEST_F(AudioFileDecoderTest, SampleRatesAtTheRangesEndsConvertWhole)
{
    for (const quint32 rate : {1000u, 768000u}) {
        AudioFileDecoder decoder(toneClaiming(rate), {outputRate, 2, AudioFileDecoder::SampleFormat::float32});
        const double seconds = 8000.0 / rate;
        // At 768000 Hz the sound lasts about 0.0104 seconds, or 459 output frames; the tolerance
        // is just under that, so an empty reading still fails.
        EXPECT_NEAR(double(readAll(decoder, 1).frames) / outputRate, seconds, 0.01 + seconds * 0.001) << rate;
    }
}

// Names are opened as local files only: a protocol named in a document reads nothing.
TEST_F(AudioFileDecoderTest, ProtocolNamesOpenNothing)
{
    mediafixtures::writeTone(path("a.wav"), 0.5);
    // The path leads to a real file, so a refusal comes from the prefix and not from a missing
    // file.
    const QString local = QFileInfo(path("a.wav")).absoluteFilePath();
    for (const QString &name :
         {QStringLiteral("concat:") + local + QLatin1Char('|') + local,
          QStringLiteral("subfile,,start,0,end,0,,:") + local, QStringLiteral("http://127.0.0.1:9/a.wav")}) {
        try {
            AudioFileDecoder decoder(name, {outputRate, 2, AudioFileDecoder::SampleFormat::float32});
            ADD_FAILURE() << "opened " << name.toStdString();
        } catch (const platform::AudioFileError &error) {
            EXPECT_EQ(error.code(), platform::AudioFileError::Code::cannotOpen) << name.toStdString();
        }
    }
}

} // namespace
