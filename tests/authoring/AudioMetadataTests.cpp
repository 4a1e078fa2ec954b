/*
 * Checks how tags are read from audio files and carried over to audio objects. A helper writes a
 * short tone and splices a tag list into it, so the tests read real files with known contents. The
 * tests go from parsing a comment's text, through reading a whole file, to importing into an
 * object that already has values of its own.
 */
#include "SVAudioObjectMetadata.h"

#include "document/SVAbsoluteFileRef.h"
#include "slideshow/SVAudioObject.h"

#include "platform/media/MediaFixtures.h"
#include "support/TestSupport.h"

#include <QList>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

using Key = SVAudioObjectMetadata::MetadataKey;

// A WAV tone whose RIFF INFO list carries the tags: four-letter chunk names and their texts.
QString taggedTone(const QString &name, const QList<std::pair<QByteArray, QByteArray>> &tags)
{
    const QString path = testsupport::temporaryFolder() + u'/' + name;
    mediafixtures::writeTone(path, 0.5);
    QByteArray wav = mediafixtures::readFile(path);
    QByteArray info("INFO");
    for (const auto &[chunk, text] : tags) {
        // RIFF texts end in a zero byte and chunks are padded to an even length, but the padding
        // is not part of the stated size. "Folk" gives size 5 and 6 bytes of data; "Tides" gives
        // size 6 and needs no padding.
        QByteArray value = text + '\0';
        if (value.size() % 2)
            value += '\0';
        QByteArray size(4, '\0');
        qToLittleEndian<quint32>(static_cast<quint32>(text.size() + 1), size.data());
        info += chunk + size + value;
    }
    QByteArray list("LIST");
    QByteArray listSize(4, '\0');
    // The list's size counts the "INFO" word and all tag chunks with their padding, but not the
    // "LIST" word or the size field itself.
    qToLittleEndian<quint32>(static_cast<quint32>(info.size()), listSize.data());
    list += listSize + info;
    // The list goes in just before the sound's own chunk, so the chunks already there stay whole.
    wav.insert(static_cast<qsizetype>(wav.indexOf("data")), list);
    // The size at byte 4 counts everything after the first 8 bytes. It is rewritten after the
    // insertion, since the file has grown by the list.
    qToLittleEndian<quint32>(static_cast<quint32>(wav.size() - 8), wav.data() + 4);
    mediafixtures::writeFile(path, wav);
    return path;
}

TEST(AudioMetadataTest, CommentGivesTempoAndMeterOnlyInTheirExactForms)
{
    struct Row {
        const char *comment;
        std::optional<double> bpm;
    };
    // The number must stand directly before a lower-case "bpm", and a comma may serve as the
    // decimal point. Dots without digits are no number.
    for (const Row &row : {Row{"Groove 128bpm", 128.0}, Row{"98,5bpm", 98.5}, Row{"128 BPM", std::nullopt},
                           Row{"..bpm", std::nullopt}, Row{"no tempo", std::nullopt}}) {
        EXPECT_EQ(SVAudioObjectMetadata::tempoInComment(QString::fromLatin1(row.comment)), row.bpm) << row.comment;
    }
    // The word's capital does not matter, but the meter does: 6/8 is taken, while 3/2 and 9/8 are
    // refused though they are written in the same form.
    EXPECT_EQ(SVAudioObjectMetadata::meterInComment(QStringLiteral("Waltz Meter:6/8")), QStringLiteral("6/8"));
    EXPECT_EQ(SVAudioObjectMetadata::meterInComment(QStringLiteral("meter:3/2")), std::nullopt);
    EXPECT_EQ(SVAudioObjectMetadata::meterInComment(QStringLiteral("meter:9/8")), std::nullopt);
}

TEST(AudioMetadataTest, FileTagsAreReadWithoutADesktopIndex)
{
    const QString path =
        taggedTone(QStringLiteral("song.wav"), {{"INAM", "Harbour Lights"},
                                                {"IART", "The Quay Band"},
                                                {"IPRD", "Tides"},
                                                {"IGNR", "Folk"},
                                                {"ICOP", "2021 Quay Records"},
                                                {"ICMT", "Dance 96bpm meter:3/4 see https://example.org/tides"}});
    const auto metadata = SVAudioObjectMetadata::metadata(QUrl::fromLocalFile(path));
    // A missing key gives an invalid QVariant, so the comparison fails with a message instead of
    // at() throwing.
    const auto value = [&](Key key) { return metadata.count(key) ? metadata.at(key) : QVariant(); };
    EXPECT_EQ(value(Key::title), QStringLiteral("Harbour Lights"));
    EXPECT_EQ(value(Key::authors), QStringList{QStringLiteral("The Quay Band")});
    EXPECT_EQ(value(Key::album), QStringLiteral("Tides"));
    EXPECT_EQ(value(Key::genre), QStringLiteral("Folk"));
    EXPECT_EQ(value(Key::copyright), QStringLiteral("2021 Quay Records"));
    // One comment tag yields three values: the tempo from "96bpm", the meter from "meter:3/4", and
    // the link.
    EXPECT_DOUBLE_EQ(value(Key::bpm).toDouble(), 96.0);
    EXPECT_EQ(value(Key::timeSignature), QStringLiteral("3/4"));
    EXPECT_EQ(value(Key::urls).value<QList<QUrl>>(), QList<QUrl>{QUrl(QStringLiteral("https://example.org/tides"))});
    // These three describe the sound rather than its tags; the duration is allowed 0.01 s of
    // deviation.
    EXPECT_EQ(value(Key::sampleRate).toLongLong(), 8000);
    EXPECT_EQ(value(Key::channels).toLongLong(), 1);
    EXPECT_NEAR(value(Key::duration).toDouble(), 0.5, 0.01);
    EXPECT_EQ(metadata.count(Key::size), 0u);

    // A file that does not exist gives an empty map, not an error.
    EXPECT_TRUE(SVAudioObjectMetadata::metadata(QUrl::fromLocalFile(path + QStringLiteral(".missing"))).empty());
}

TEST(AudioMetadataTest, ImportFillsOnlyWhatTheFileGivesFromAnExistingSource)
{
    const QString path = taggedTone(QStringLiteral("tagged.wav"), {{"INAM", "Evening"}, {"IART", "R. Moss"}});
    auto audio = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    audio->setAlbum(QStringLiteral("kept"));
    audio->setUrls({QStringLiteral("https://kept.example")});
    // An original that has moved away is no source.
    audio->setOriginalFileRef(SVAbsoluteFileRef::make(QUrl::fromLocalFile(path + QStringLiteral(".moved"))));
    // With the only reference pointing at a missing file there is no source, and the import that
    // follows leaves the object as it was.
    EXPECT_EQ(SVAudioObjectMetadata::bestMetadataSourceURL(*audio), std::nullopt);
    SVAudioObjectMetadata::importMetadataFromAudioFile(*audio);
    EXPECT_TRUE(audio->name().isEmpty());

    audio->setOriginalFileRef(SVAbsoluteFileRef::make(QUrl::fromLocalFile(path)));
    SVAudioObjectMetadata::importMetadataFromAudioFile(*audio);
    EXPECT_EQ(audio->name(), QStringLiteral("Evening"));
    EXPECT_EQ(audio->artists(), QStringList{QStringLiteral("R. Moss")});
    // The file has neither an album nor a comment with a link, so the values set beforehand
    // survive an import that did fill in name and artists.
    EXPECT_EQ(audio->album(), QStringLiteral("kept"));
    EXPECT_EQ(audio->urls(), QStringList{QStringLiteral("https://kept.example")});
}

} // namespace
