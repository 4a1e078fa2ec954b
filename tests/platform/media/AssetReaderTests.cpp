/*
 * Writes small movies and sounds into a temporary folder and checks what AssetReader reports about
 * them: streams, lengths, size, rotation, protection and errors. Each test makes its files with
 * mediafixtures, asks for the facts by path, and compares them with the values the file was made
 * with. Tests of sound files check readability first, while the tests of bad files need an error
 * and otherwise empty facts.
 */
#include "MediaFixtures.h"
#include "support/TestSupport.h"

#include "platform/media/AssetReader.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

using platform::media::AssetFacts;
using platform::media::AssetReader;
using platform::media::MediaError;

namespace {

// GoogleTest builds a new fixture object for each test, so the folder is requested anew every
// time. FFmpeg's log level belongs to the whole process, and nothing here sets it back, so later
// tests in the same run stay quiet as well.
class AssetReaderTest : public ::testing::Test {
protected:
    // The damaged fixtures make the decoders complain at length.
    void SetUp() override { av_log_set_level(AV_LOG_QUIET); }

    QString path(const QString &name) const { return QDir(m_folder).filePath(name); }
    QString m_folder = testsupport::temporaryFolder();
};

TEST_F(AssetReaderTest, OneSecondMovieGivesItsFacts)
{
    const QString movie = path("upright.mp4");
    // The ten frames make up one second, a tenth each. The tolerance of 0.01 below is smaller than
    // a frame, so an end time that left out the last frame, 0.9, would fail.
    mediafixtures::writeMovie(movie, 10, 32, 16);

    const AssetFacts facts = AssetReader::facts(movie);
    ASSERT_TRUE(facts.isReadable());
    EXPECT_TRUE(facts.hasVideo);
    EXPECT_FALSE(facts.hasAudio);
    EXPECT_TRUE(facts.isPlayable);
    EXPECT_NEAR(facts.videoEndTime, 1.0, 0.01);
    EXPECT_NEAR(facts.duration, 1.0, 0.01);
    EXPECT_EQ(facts.naturalSize, QSizeF(32, 16));
    EXPECT_DOUBLE_EQ(facts.rotationDegrees, 0.0);
}

TEST_F(AssetReaderTest, RotationComesFromTheDisplayMatrix)
{
    struct Case {
        const char *name;
        int a, b, c, d;
        double degrees;
    };
    // The four numbers are the turning part of the display matrix, and clockwise counts as
    // positive. The angle follows from the first two: 0, 1 gives 90, 0, -1 gives -90, and -1, 0
    // gives 180 rather than -180.
    const Case cases[] = {
        {"quarter-clockwise", 0, 1, -1, 0, 90.0},
        {"quarter-counterclockwise", 0, -1, 1, 0, -90.0},
        {"half", -1, 0, 0, -1, 180.0},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        const QString movie = path(QString::fromLatin1(entry.name) + ".mp4");
        mediafixtures::writeMovie(movie, 3, 32, 16, entry.a, entry.b, entry.c, entry.d);
        const AssetFacts facts = AssetReader::facts(movie);
        ASSERT_TRUE(facts.isReadable());
        EXPECT_NEAR(facts.rotationDegrees, entry.degrees, 1e-6);
        // The natural size is the stored one; turning it is the caller's business.
        EXPECT_EQ(facts.naturalSize, QSizeF(32, 16));
    }
}

TEST_F(AssetReaderTest, OneSecondToneIsPlayableSound)
{
    const QString tone = path("tone.wav");
    mediafixtures::writeTone(tone, 1.0);

    const AssetFacts facts = AssetReader::facts(tone);
    ASSERT_TRUE(facts.isReadable());
    EXPECT_FALSE(facts.hasVideo);
    EXPECT_TRUE(facts.hasAudio);
    EXPECT_TRUE(facts.isPlayable);
    EXPECT_NEAR(facts.audioEndTime, 1.0, 0.01);
    EXPECT_NEAR(facts.duration, 1.0, 0.01);
    // A stream that is absent leaves its end time at exactly zero and the size empty, so the
    // duration here comes from the sound alone.
    EXPECT_DOUBLE_EQ(facts.videoEndTime, 0.0);
    EXPECT_TRUE(facts.naturalSize.isEmpty());
}

TEST_F(AssetReaderTest, EncryptedAudioIsReportedAsProtected)
{
    mediafixtures::writeAacTone(path("plain.m4a"), 20, 2);
    // Same sound as the plain file, with encryption as the last argument. Twenty AAC frames of
    // 1024 samples at 48000 Hz last 20 * 1024 / 48000 = 0.427 seconds, the length checked at the
    // end of the test.
    mediafixtures::writeAacTone(path("encrypted.m4a"), 20, 2, true);
    mediafixtures::writeH264Movie(path("plain-movie.mp4"), 12, 64, 48, 24, 2);
    mediafixtures::writeH264Movie(path("encrypted-movie.mp4"), 12, 64, 48, 24, 2, true);
    // Encrypted pictures without sound: nothing of the audio is protected.
    mediafixtures::writeH264Movie(path("encrypted-silent.mp4"), 12, 64, 48, 24, 0, true);
    mediafixtures::writeTone(path("tone.wav"), 0.5);
    // A protected song's name alone; its streams here are plain.
    QFile::copy(path("plain.m4a"), path("Bought Song.M4P"));
    // A sold song's sample entry under an ordinary name.
    mediafixtures::writeFile(path("bought.m4a"),
                             mediafixtures::withAudioSampleEntry(mediafixtures::readFile(path("plain.m4a")), "drms"));

    // The two answers are kept apart because they differ: encrypted comes from the streams, while
    // isProtected is also true for a file known only by its name.
    struct Case {
        const char *name;
        bool encrypted;
        bool isProtected;
    };
    // The .M4P copy is the one case where the columns differ, and its capitals show that the
    // extension is matched whatever its case. An absent file is neither encrypted nor protected,
    // so both questions answer false instead of failing.
    const Case cases[] = {
        {"plain.m4a", false, false},         {"encrypted.m4a", true, true},          {"plain-movie.mp4", false, false},
        {"encrypted-movie.mp4", true, true}, {"encrypted-silent.mp4", false, false}, {"tone.wav", false, false},
        {"Bought Song.M4P", false, true},    {"absent.m4a", false, false},           {"bought.m4a", true, true},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        const QString file = path(QString::fromLatin1(entry.name));
        // The facts and the separate question must agree on every file, so a change to one way of
        // detecting encryption has to hold for the other.
        EXPECT_EQ(AssetReader::facts(file).hasEncryptedAudio, entry.encrypted);
        EXPECT_EQ(AssetReader::hasEncryptedAudio(file), entry.encrypted);
        EXPECT_EQ(AssetReader::isProtectedAudioFile(file), entry.isProtected);
    }
    // The length of an encrypted sound is still known.
    EXPECT_NEAR(AssetReader::facts(path("encrypted.m4a")).audioEndTime, 20 * 1024 / 48000.0, 0.03);
}

TEST_F(AssetReaderTest, BadFilesGiveAnErrorAndEmptyFacts)
{
    const QString movie = path("source.mp4");
    mediafixtures::writeMovie(movie, 10, 32, 16);
    const QByteArray bytes = mediafixtures::readFile(movie);

    const QString truncated = path("truncated.mp4");
    mediafixtures::writeFile(truncated, bytes.left(bytes.size() / 3));
    const QString foreign = path("letter.mp4");
    mediafixtures::writeFile(foreign, QByteArray("Dear reader, this is not a movie.\n").repeated(20));
    const QString empty = path("empty.mp4");
    mediafixtures::writeFile(empty, QByteArray());
    const QString folder = path("folder.mp4");
    // A folder with a movie's name exists but cannot be read as a file, so it must give
    // unreadableFile and not missingFile.
    QDir().mkpath(folder);

    // Whether a cut-off container opens without streams or not at all is the demuxer's call.
    struct Case {
        QString path;
        // Empty means that some error is required but any one will do; a value must match exactly.
        std::optional<MediaError> error;
    };
    const Case cases[] = {
        {path("absent.mp4"), MediaError::missingFile},
        {folder, MediaError::unreadableFile},
        {truncated, std::nullopt},
        {foreign, MediaError::unsupportedFormat},
        {empty, MediaError::unsupportedFormat},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.path.toStdString());
        const AssetFacts facts = AssetReader::facts(entry.path);
        // Fatal on purpose: the lines below dereference the error, which must not happen when
        // there is none.
        ASSERT_TRUE(facts.error.has_value());
        if (entry.error) {
            EXPECT_EQ(*facts.error, *entry.error) << toString(*facts.error).toStdString();
        }
        // The other facts must keep their empty values, so a caller that looks only at the
        // duration or the size does not act on half-read data.
        EXPECT_FALSE(facts.isPlayable);
        EXPECT_DOUBLE_EQ(facts.duration, 0.0);
        EXPECT_TRUE(facts.naturalSize.isEmpty());
    }
}

TEST_F(AssetReaderTest, MovieWithDamagedFramesIsNotPlayable)
{
    // The index at the front stays intact while every frame's bytes are overwritten.
    const QString movie = path("damaged-source.mp4");
    mediafixtures::writeMovie(movie, 10, 32, 16);
    QByteArray bytes = mediafixtures::readFile(movie);
    const qsizetype mdat = bytes.indexOf("mdat");
    // indexOf gives -1 when the letters are not found, so this check also stops the test before
    // the loop could start from a wrong place.
    ASSERT_GT(mdat, 0);
    const qsizetype moov = bytes.indexOf("moov");
    // The loop below runs from the frames to the index, so it relies on this order of the two
    // boxes.
    ASSERT_GT(moov, mdat);
    // Starts after the four letters of mdat and stops before the four-byte size in front of moov.
    // With mdat at 40 and moov at 1000, bytes 44 to 995 are cleared. Both box headers and the
    // file's length stay as they were, so the index can still be read and its offsets still point
    // inside the file.
    for (qsizetype index = mdat + 4; index < moov - 4; ++index)
        bytes[index] = char(0);
    const QString damaged = path("damaged.mp4");
    mediafixtures::writeFile(damaged, bytes);

    const AssetFacts facts = AssetReader::facts(damaged);
    // The video stream is listed in the index, so it is still found. Being playable has to depend
    // on more than that, or this file would pass.
    EXPECT_TRUE(facts.hasVideo);
    EXPECT_FALSE(facts.isPlayable);
}

} // namespace
