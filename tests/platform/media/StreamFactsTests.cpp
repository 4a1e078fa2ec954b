/*
 * Writes short sounds and movies with known properties and checks that readStreamFacts tells them
 * back from the path. What a medium does not hold comes back as an empty or zero fact, while a
 * file that is no medium, or does not exist, gives no facts at all.
 */
#include "MediaFixtures.h"

#include "platform/media/StreamFacts.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::media::readStreamFacts;

TEST(StreamFacts, AMovieAndASoundTellTheirCodecsSizeAndLengthAndOtherFilesNothing)
{
    QTemporaryDir folder;
    const QString movie = folder.filePath(QStringLiteral("clip.mp4"));
    mediafixtures::writeMovieWithTone(movie, 10);
    const QString tone = folder.filePath(QStringLiteral("tone.wav"));
    mediafixtures::writeTone(tone, 0.5);
    const QString text = folder.filePath(QStringLiteral("notes.mp4"));
    // Plain text under a movie's name: the ending must not be enough to give facts.
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no movie at all");
    // Closing flushes the buffered text, so that the reader finds it in the file.
    file.close();

    const auto clip = readStreamFacts(movie);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->codecNames.size(), 2);
    EXPECT_EQ(clip->videoCodec, QStringLiteral("mpeg4"));
    EXPECT_EQ(clip->audioCodec, QStringLiteral("pcm_s16le"));
    EXPECT_FALSE(clip->pixelSize.isEmpty());
    EXPECT_GT(clip->duration, 0.0);

    const auto sound = readStreamFacts(tone);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->codecNames, QStringList{QStringLiteral("pcm_s16le")});
    EXPECT_TRUE(sound->videoCodec.isEmpty());
    EXPECT_EQ(sound->audioCodec, QStringLiteral("pcm_s16le"));
    EXPECT_TRUE(sound->pixelSize.isEmpty());
    EXPECT_NEAR(sound->duration, 0.5, 0.05);

    EXPECT_FALSE(readStreamFacts(text));
    EXPECT_FALSE(readStreamFacts(folder.filePath(QStringLiteral("missing.wav"))));
}

TEST(StreamFacts, ASoundTellsItsRateChannelsAndBitRateAndAMovieItsFrameRate)
{
    QTemporaryDir folder;
    const QString mono = folder.filePath(QStringLiteral("mono.wav"));
    mediafixtures::writeTone(mono, 0.5);
    const QString stereo = folder.filePath(QStringLiteral("stereo.mp3"));
    mediafixtures::writeMp3Tone(stereo, 0.5, 2, 44100);
    const QString movie = folder.filePath(QStringLiteral("clip.mp4"));
    mediafixtures::writeH264Movie(movie, 10, 64, 48, 25);
    struct Case {
        QString path;
        int sampleRate;
        int channels;
        QString layout;
        double frameRate;
    };
    // The movie is written without sound channels, so its sample rate and channel count are
    // expected as 0 and its layout as empty; the sounds have no pictures, hence their frame rate
    // of 0.
    for (const Case &c :
         {Case{mono, 8000, 1, "mono", 0.0}, Case{stereo, 44100, 2, "stereo", 0.0}, Case{movie, 0, 0, "", 25.0}}) {
        const auto facts = readStreamFacts(c.path);
        ASSERT_TRUE(facts) << c.path.toStdString();
        EXPECT_EQ(facts->sampleRate, c.sampleRate) << c.path.toStdString();
        EXPECT_EQ(facts->channelCount, c.channels) << c.path.toStdString();
        EXPECT_EQ(facts->channelLayout, c.layout) << c.path.toStdString();
        EXPECT_DOUBLE_EQ(facts->frameRate, c.frameRate) << c.path.toStdString();
        // Compares two yes-or-no answers: both sounds must have a bit rate above 0 and the silent
        // movie must not, although its pictures take up bits too.
        EXPECT_EQ(facts->bitRate > 0, c.channels > 0) << c.path.toStdString();
    }
}

} // namespace
