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
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no movie at all");
    file.close();

    const auto clip = readStreamFacts(movie);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->codecNames.size(), 2);
    EXPECT_FALSE(clip->pixelSize.isEmpty());
    EXPECT_GT(clip->duration, 0.0);

    const auto sound = readStreamFacts(tone);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->codecNames, QStringList{QStringLiteral("pcm_s16le")});
    EXPECT_TRUE(sound->pixelSize.isEmpty());
    EXPECT_NEAR(sound->duration, 0.5, 0.05);

    EXPECT_FALSE(readStreamFacts(text));
    EXPECT_FALSE(readStreamFacts(folder.filePath(QStringLiteral("missing.wav"))));
}

} // namespace
