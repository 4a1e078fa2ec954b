/*
 * Tests the text tokens that are replaced by facts about a document's songs, and the reading of
 * such facts from an audio file's tags. The fixture turns short Song descriptions into audio
 * objects and places them on slides; the tests then call the credits builder directly or draw a
 * text layer that holds the tokens. The timing tests count render requests while the test clock is
 * stepped forward, because changes to the credits are folded over two seconds. The last test
 * stands apart and writes its own small WAV file.
 */
#include "TokenTestSupport.h"

#include "document/SVAbsoluteFileRef.h"
#include "document/SVMediaFileRef.h"
#include "slideshow/SVAudioObject.h"
#include "tokens/SVTextTokenObserverAudio.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/media/AudioTagsReader.h"

#include <QDir>
#include <QFile>

using namespace tokentest;

namespace {

// Describes one audio object for the table below. The fields are filled by position, so their
// order must match the brace lists.
struct Song {
    QString name;
    QStringList artists;
    QString album;
    QStringList urls;
    // A working file of that name; none without.
    QString file;
    // An existing original file of that name; none without.
    QString original;
};

} // namespace

class AudioTokens : public TokenTest {
protected:
    // Builds an audio object without a document. The media values are fetched, changed and set
    // again as a whole.
    std::shared_ptr<SVAudioObject> audio(const Song &song) const
    {
        auto item = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
        item->setMetadata({song.name, song.artists, song.album, song.urls});
        SVMediaObject::MediaValues values = item->mediaValues();
        // The working file is given a path in a folder named missing and is not created, so the
        // results rest on the reference and not on a file being there.
        if (!song.file.isEmpty())
            values.workingFileRef = SVMediaFileRef::make(
                QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("missing/") + song.file)));
        if (!song.original.isEmpty()) {
            const QString path = QDir(folder).filePath(song.original);
            QFile file(path);
            // Opening for writing creates the empty file, which then exists when the reference to
            // it is made.
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            values.originalFileRef = SVAbsoluteFileRef::make(QUrl::fromLocalFile(path));
        }
        item->setMediaValues(std::move(values));
        return item;
    }

    std::vector<std::shared_ptr<SVAudioObject>> audios(const std::vector<Song> &songs) const
    {
        std::vector<std::shared_ptr<SVAudioObject>> result;
        for (const Song &song : songs)
            result.push_back(audio(song));
        return result;
    }

    // Adds the song behind those already on the slide. Undo registration is off meanwhile, so the
    // insertion leaves no undo step; the two calls must stay paired.
    void place(qsizetype slideIndex, const std::shared_ptr<SVAudioObject> &item)
    {
        undoManager->disableUndoRegistration();
        slide(slideIndex)->insertObjectInAudioObjects(item, slide(slideIndex)->countOfAudioObjects());
        undoManager->enableUndoRegistration();
    }
};

TEST_F(AudioTokens, CreditsComposition)
{
    struct Case {
        const char *what;
        std::vector<Song> songs;
        QString credits;
    };
    const QString ldq = QStringLiteral("\u201C");
    const QString rdq = QStringLiteral("\u201D");
    // The quotes and "by" appear only with a first artist that is not empty. An address follows on
    // its own line, and a blank line separates songs. A song whose working file was already listed
    // is left out, as is one without a working file or with nothing to print.
    const Case cases[] = {
        {"nothing", {}, ""},
        {"two songs by one band",
         {{"Alpha", {"Band"}, "", {}, "a.m4a", ""}, {"Beta", {"Band"}, "", {}, "b.m4a", ""}},
         ldq + "Alpha" + rdq + " by Band\n\n" + ldq + "Beta" + rdq + " by Band"},
        {"one file used twice",
         {{"Alpha", {"Band"}, "", {}, "a.m4a", ""}, {"Again", {"X"}, "", {}, "a.m4a", ""}},
         ldq + "Alpha" + rdq + " by Band"},
        {"no file in the package", {{"Alpha", {"Band"}, "", {}, "", ""}}, ""},
        {"a name with an audio extension", {{"Track.m4a", {}, "", {}, "t.m4a", ""}}, "Track"},
        {"an empty name takes the original file's name", {{"", {}, "", {}, "t.aiff", "My Song.aiff"}}, "My Song"},
        {"an address without artist",
         {{"Song", {}, "", {"https://a.example"}, "s.m4a", ""}, {"Next", {}, "", {}, "n.m4a", ""}},
         "Song\nhttps://a.example\n\nNext"},
        {"an artist without a name", {{"", {"Band"}, "", {}, "s.m4a", ""}}, ldq + rdq + " by Band"},
        {"an empty first artist", {{"Song", {"", "Other"}, "", {}, "s.m4a", ""}}, "Song"},
        {"nothing to say", {{"", {}, "", {}, "s.m4a", ""}}, ""},
        {"an empty first address still separates",
         {{"One", {}, "", {""}, "1.m4a", ""}, {"Two", {}, "", {}, "2.m4a", ""}},
         "One\n\nTwo"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SVTextTokenObserverAudioCredits::creditsForAudioObjects(audios(c.songs)), c.credits) << c.what;
}

TEST_F(AudioTokens, AnOriginalReadFromADocumentCountsByItsStoredNameAlone)
{
    // Whether a file is there or not: no location a document stores is looked at outside the document.
    const QString stored = QDir(folder).filePath(QStringLiteral("elsewhere/My Song.aiff"));
    // The first pass runs before the file is created and the second after it, and both must give
    // the same name.
    for (const bool present : {false, true}) {
        if (present) {
            QDir(folder).mkpath(QStringLiteral("elsewhere"));
            QFile file(stored);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        const auto item = audio({"", {}, "", {}, "t.aiff", ""});
        SVMediaObject::MediaValues values = item->mediaValues();
        // The reference is built from a dictionary, as when a document is read, and not from a URL
        // as in the fixture.
        values.originalFileRef = SVModelObject::make<SVAbsoluteFileRef>(
            platform::PlistDictionary{{QStringLiteral("absolutePath"), stored}}, nullptr, nullptr);
        item->setMediaValues(std::move(values));
        EXPECT_EQ(SVTextTokenObserverAudioCredits::creditsForAudioObjects({item}), QStringLiteral("My Song"))
            << (present ? "present" : "absent");
    }
}

TEST_F(AudioTokens, ListsAreDistinctSortedAndJoined)
{
    appendSlides(2);
    // The songs are added out of order and across two slides, so sorting and collecting from the
    // whole document both show in the result.
    place(0, audio({"Beta", {"B"}, "B", {"u2"}, "b.m4a", ""}));
    place(0, audio({"Alpha", {}, "", {"u1"}, "a.m4a", ""}));
    place(1, audio({"Beta", {"A", "C"}, "A", {"u1", "u3"}, "c.m4a", ""}));
    const auto layer = addText(1, QStringLiteral("[<AUDIO-LIEDER>][<AUDIO-ALBUMS>][<AUDIO-ARTISTES>][<AUDIO-URLS>]"));
    // "Beta" occurs twice and is listed once. The albums are "B", an empty one and "A"; the empty
    // one counts as an entry and sorts first, hence the leading line break. The second artist and
    // the second address of a song are listed too.
    EXPECT_EQ(drawn(*layer), QStringLiteral("[Alpha\nBeta][\nA\nB][A\nB\nC][u1\nu2\nu3]"));

    // This text belongs to no document, so its tokens are replaced by nothing instead of being
    // left standing.
    auto loose = SVModelObject::make<SVTextObject>(nullptr, nullptr);
    loose->setTextValues({texttest::title(QStringLiteral("[<AUDIO-SONGS>][<AUDIO-CREDITS>]")), std::nullopt});
    EXPECT_EQ(drawn(*loose), QStringLiteral("[][]")) << "no document";
}

TEST_F(AudioTokens, CreditChangesAreFoldedForTwoSeconds)
{
    appendSlides(1);
    const auto item = audio({"Alpha", {"Band"}, "", {}, "a.m4a", ""});
    place(0, item);
    const auto credits = addText(0, QStringLiteral("<AUDIO-CREDITS>"));
    const auto plain = addText(0, QStringLiteral("plain"));
    // Lets the work started by the setup finish, so that the counts taken next are a steady
    // starting point.
    step(std::chrono::seconds(3));
    const qint64 creditRenders = credits->renderRequest();
    const qint64 plainRenders = plain->renderRequest();

    // Each post starts the two seconds again and the next one comes after 1.9, so 19 seconds pass
    // without a render. The 100 ms after the loop complete the two seconds since the last post.
    for (int burst = 0; burst < 10; ++burst) {
        platform::NotificationCenter::defaultCenter().post(QString(SVAudioObject::updateCreditsNotification));
        step(std::chrono::milliseconds(1900));
    }
    EXPECT_EQ(credits->renderRequest(), creditRenders) << "still within two seconds of the last";
    step(std::chrono::milliseconds(100));
    EXPECT_EQ(credits->renderRequest(), creditRenders + 1) << "one render two seconds after the last";

    item->setName(QStringLiteral("Gamma"));
    // A new file is announced as a credits change.
    item->setWorkingFileRef(SVMediaFileRef::make(QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("g.m4a")))));
    // One millisecond short of the interval nothing may have happened yet. The new name and the
    // new file then lead to one render, not two.
    step(std::chrono::milliseconds(1999));
    EXPECT_EQ(credits->renderRequest(), creditRenders + 1);
    step(std::chrono::milliseconds(1));
    EXPECT_EQ(credits->renderRequest(), creditRenders + 2);
    EXPECT_EQ(plain->renderRequest(), plainRenders) << "texts without audio tokens stay";
    EXPECT_EQ(drawn(*credits), QStringLiteral("\u201CGamma\u201D by Band"));
}

// A text follows the credits from when its text is found to show their token, and no longer once it does
// not: typed in later, the token is kept up to date as one shown from the start is.
TEST_F(AudioTokens, ATextFollowsTheCreditsFromWhenItsTextShowsTheToken)
{
    appendSlides(1);
    place(0, audio({"Alpha", {"Band"}, "", {}, "a.m4a", ""}));
    const auto layer = addText(0, QStringLiteral("plain"));
    step(std::chrono::seconds(3));

    layer->setText(texttest::title(QStringLiteral("<AUDIO-CREDITS>")));
    // Gives the edit time to be noticed and rendered before the count is taken, so that the render
    // counted afterwards comes from the notification alone.
    step(std::chrono::milliseconds(300));
    const qint64 typed = layer->renderRequest();
    platform::NotificationCenter::defaultCenter().post(QString(SVAudioObject::updateCreditsNotification));
    step(std::chrono::milliseconds(2000));
    EXPECT_EQ(layer->renderRequest(), typed + 1) << "a token typed in later follows the credits";
    EXPECT_EQ(drawn(*layer), QStringLiteral("\u201CAlpha\u201D by Band"));

    layer->setText(texttest::title(QStringLiteral("plain again")));
    step(std::chrono::milliseconds(300));
    const qint64 untyped = layer->renderRequest();
    platform::NotificationCenter::defaultCenter().post(QString(SVAudioObject::updateCreditsNotification));
    // Waits longer than the two-second interval, so a render that was merely delayed would still
    // be caught.
    step(std::chrono::seconds(3));
    EXPECT_EQ(layer->renderRequest(), untyped) << "the token taken out, the credits are no longer followed";
}

TEST(AudioTags, TitleAlbumAndArtistsComeFromTheFilesTags)
{
    // A WAV file whose INFO list names the song; the samples are silence.
    const auto chunk = [](const QByteArray &id, const QByteArray &data) {
        // A RIFF chunk is a four-character id, the data size with its lowest byte first, and the
        // data. Odd data gets a padding byte that the size does not count: "Song Title" with its
        // NUL is 11 bytes, stored as 12.
        QByteArray bytes = id;
        const quint32 size = quint32(data.size());
        bytes.append(char(size & 0xff))
            .append(char((size >> 8) & 0xff))
            .append(char((size >> 16) & 0xff))
            .append(char(size >> 24));
        bytes.append(data);
        if (data.size() % 2)
            bytes.append('\0');
        return bytes;
    };
    QByteArray format;
    // WAV numbers are little-endian: the low byte goes first here, and the low half first in le32.
    const auto le16 = [&format](quint16 v) { format.append(char(v & 0xff)).append(char(v >> 8)); };
    const auto le32 = [&le16](quint32 v) {
        le16(quint16(v & 0xffff));
        le16(quint16(v >> 16));
    };
    // The fields are, in order: PCM, one channel, 8000 samples a second, 16000 bytes a second, 2
    // bytes per sample frame and 16 bits per sample. The byte rate must fit the others: 8000 times
    // 2.
    le16(1);
    le16(1);
    le32(8000);
    le32(16000);
    le16(2);
    le16(16);
    const QByteArray info = QByteArrayLiteral("INFO") + chunk("INAM", QByteArray("Song Title") + '\0') +
                            chunk("IART", QByteArray("The Band") + '\0') + chunk("IPRD", QByteArray("Album") + '\0');
    // The format chunk has to come before the samples; 16000 zero bytes at this rate are one
    // second of silence.
    const QByteArray body = QByteArrayLiteral("WAVE") + chunk("fmt ", format) + chunk("LIST", info) +
                            chunk("data", QByteArray(16000, '\0'));
    const QString path = QDir(testsupport::temporaryFolder()).filePath(QStringLiteral("tagged.wav"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(chunk("RIFF", body));
    // Closing writes out buffered bytes, so the reader finds the complete file.
    file.close();

    const platform::media::AudioTags tags = platform::media::AudioTagsReader::tags(path);
    EXPECT_EQ(tags.title, QStringLiteral("Song Title"));
    EXPECT_EQ(tags.album, QStringLiteral("Album"));
    EXPECT_EQ(tags.artists, QStringList({QStringLiteral("The Band")}));

    // Opening for writing alone empties the file first, so nothing of the tagged song remains
    // behind the garbage.
    file.open(QIODevice::WriteOnly);
    file.write("RIFF garbage");
    file.close();
    EXPECT_TRUE(platform::media::AudioTagsReader::tags(path).isEmpty()) << "an unreadable file has no tags";
    EXPECT_TRUE(platform::media::AudioTagsReader::tags(QStringLiteral("/no/such/file.mp3")).isEmpty());
}
