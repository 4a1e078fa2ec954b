/*
 * Tests music snippets, which are packages with a sound in their `Files` folder, from the
 * library's listing to the drop into a show. The library tests write packages with a generated,
 * tagged WAV into the music folder and check containers, search, preview, metadata and info rows.
 * The insert test needs no files: it builds the snippet's slides and song in memory, drops them on
 * shows with different numbers of pictures, and compares the resulting slides, durations and undo
 * steps.
 */
#include "AudioFixtures.h"
#include "SnippetFixtures.h"

#include "layers/SVTextObject.h"
#include "model/SVAudioMarker.h"

#include "snippets/SVMusicSnippetObject.h"
#include "snippets/SVMusicSnippetSource.h"

#include "platform/foundation/MetadataKeys.h"

#include <QtEndian>

#include <gtest/gtest.h>

using platform::mediabrowser::Container;
using platform::mediabrowser::FolderFilter;
using platform::mediabrowser::Metadata;
using platform::mediabrowser::ObjectError;
using snippetfixtures::SnippetTreeTest;

namespace {

// RIFF sizes are little-endian, so the bytes are laid out explicitly and do not depend on the
// machine.
QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A tenth of a second of silence with a title, an artist and a genre in its INFO list.
QByteArray taggedWav(const QByteArray &title, const QByteArray &artist)
{
    // Each text ends in a zero byte and is padded to an even length, as RIFF chunks have to start
    // at even offsets. "Sunrise" takes 7 + 1 = 8 bytes and needs no padding; "Away" takes 4 + 1 =
    // 5 and is padded to 6. The padding is counted in the size written.
    const auto text = [](const char *id, QByteArray value) {
        value.append('\0');
        if (value.size() % 2)
            value.append('\0');
        return QByteArray(id) + le32(quint32(value.size())) + value;
    };
    const QByteArray info = QByteArray("INFO") + text("INAM", title) + text("IART", artist) + text("IGNR", "Ambient");
    QByteArray format = QByteArray::fromHex("01000100401f0000803e000002001000"); // PCM, mono, 8 kHz, 16 bit
    // At 8000 samples a second and 2 bytes each, 1600 bytes last 0.1 seconds.
    const QByteArray samples(1600, '\0');
    // The chunk sizes leave out their own 8-byte headers. With "Sunrise" and "Ann" the list is 4 +
    // 16 + 12 + 16 = 48 bytes, and the body is 4 + 24 + 56 + 1608 = 1692 bytes, which is the size
    // the outer header states.
    const QByteArray body = QByteArray("WAVE") + "fmt " + le32(16) + format + "LIST" + le32(quint32(info.size())) +
                            info + "data" + le32(quint32(samples.size())) + samples;
    return QByteArray("RIFF") + le32(quint32(body.size())) + body;
}

class MusicSnippetLibraryTest : public SnippetTreeTest {
protected:
    QString music() { return SVSnippetsController::shared().musicFolderURL()->toLocalFile(); }

    // A music snippet with a sound (and optionally a picture before it) in its "Files".
    QString musicSnippet(const QString &path, const QByteArray &title = "Sunrise", const QByteArray &artist = "Ann",
                         const QString &creatorURL = {})
    {
        snippetfixtures::Snippet snippet;
        snippet.creatorURL = creatorURL;
        snippetfixtures::write(path, snippet);
        // The picture's name sorts before the song's, so code that simply took the first file
        // would pick the wrong one.
        snippetfixtures::writeBytes(path + QStringLiteral("/Files/cover.png"), "not a sound");
        snippetfixtures::writeBytes(path + QStringLiteral("/Files/song.wav"), taggedWav(title, artist));
        return path;
    }
};

TEST_F(MusicSnippetLibraryTest, CategoryFoldersOfMusicAreTheContainers)
{
    musicSnippet(music() + QStringLiteral("/Cheerful/Morning.svs"));
    // Lies directly in the music folder and not in a category, so it must not bring a second
    // container.
    musicSnippet(music() + QStringLiteral("/Direct.svs"));
    const auto source = std::make_shared<SVMusicSnippetSource>();
    const auto containers = source->loadMusicSnippetContainers(std::nullopt, source->filter());
    ASSERT_EQ(containers.size(), 1u);
    const auto &container = containers.front();
    EXPECT_EQ(container->name(), QStringLiteral("Cheerful"));
    EXPECT_EQ(container->mediaTypes(), (QStringList{QStringLiteral("audio"), QStringLiteral("com.halvorn.slidovia")}));
    EXPECT_EQ(container->allowedSortTypes(), (QStringList{QStringLiteral("never"), QStringLiteral("alphabetical"),
                                                          QStringLiteral("duration"), QStringLiteral("rating")}));
    container->load();
    // Loading is finished later than the call to load(), so the objects may be read only once the
    // state has changed.
    ASSERT_TRUE(testsupport::spinUntil([&] { return container->loadState() == Container::LoadState::loaded; }));
    ASSERT_EQ(container->objects().size(), 1u);
    // Listed as a song is, without the package's extension.
    EXPECT_EQ(container->objects().front()->name(), QStringLiteral("Morning"));
    EXPECT_EQ(container->objects().front()->previewItemTitle(), QStringLiteral("Morning"));

    // A missing music folder is reported as an error, not as an empty list of containers.
    QDir(music()).removeRecursively();
    EXPECT_THROW(source->loadMusicSnippetContainers(std::nullopt, source->filter()),
                 platform::mediabrowser::ContainerError);
}

TEST_F(MusicSnippetLibraryTest, SearchFindsTheFileNameOrTheSong)
{
    const QString cheerful = music() + QStringLiteral("/Cheerful");
    const QString withSound = musicSnippet(cheerful + QStringLiteral("/Morning Song.svs"));
    // Has no sound and therefore no song tags to search.
    const QString silent = snippetfixtures::write(cheerful + QStringLiteral("/Silent.svs"));
    // A sound lying loose in the category folder. It matches by name and tags, but it is not a
    // snippet package.
    snippetfixtures::writeBytes(cheerful + QStringLiteral("/Morning.wav"), taggedWav("Sunrise", "Ann"));
    const SVMusicSnippetContainer container(QUrl::fromLocalFile(cheerful), std::nullopt, nullptr);
    struct Case {
        QString path;
        QString search;
        bool shown;
    };
    // The snippet is found by its file name regardless of case, by the title "Sunrise" and by the
    // artist "Ann". An empty search shows it and the silent snippet, but still not the loose
    // sound.
    const std::vector<Case> cases{
        {withSound, QString(), true},
        {withSound, QStringLiteral("MORNING"), true},
        {withSound, QStringLiteral("sunrise"), true},
        {withSound, QStringLiteral("ann"), true},
        {withSound, QStringLiteral("dusk"), false},
        {silent, QString(), true},
        {silent, QStringLiteral("sunrise"), false},
        {cheerful + QStringLiteral("/Morning.wav"), QString(), false},
    };
    for (const Case &c : cases) {
        FolderFilter filter;
        filter.searchString = c.search;
        const std::optional<QUrl> shown = container.filter(QUrl::fromLocalFile(c.path), filter);
        // The result is either the URL itself, meaning that the item is shown, or nothing.
        EXPECT_EQ(shown.has_value(), c.shown) << c.path.toStdString() << " / " << c.search.toStdString();
        if (shown) {
            EXPECT_EQ(shown->toLocalFile(), c.path);
        }
    }
}

TEST_F(MusicSnippetLibraryTest, PreviewIsTheFirstSoundDirectlyInFiles)
{
    // The link's target is a valid sound outside the package, so the link case cannot pass merely
    // because the file is unreadable.
    const QString outside = testsupport::temporaryFolder();
    snippetfixtures::writeBytes(outside + QStringLiteral("/far.wav"), taggedWav("Far", "Away"));
    struct Case {
        const char *name;
        std::function<void(const QString &files)> write;
        std::optional<QString> preview;
    };
    // Each case fills the `Files` folder itself and names the file expected as the preview, or
    // nullopt where no file qualifies.
    const std::vector<Case> cases{
        {"a picture and a sound",
         [](const QString &f) {
             snippetfixtures::writeBytes(f + QStringLiteral("/a.png"), "x");
             snippetfixtures::writeBytes(f + QStringLiteral("/b.wav"), taggedWav("B", "C"));
         },
         QStringLiteral("b.wav")},
        {"hidden and nested sounds are not looked at",
         [](const QString &f) {
             snippetfixtures::writeBytes(f + QStringLiteral("/.hidden.wav"), taggedWav("B", "C"));
             snippetfixtures::writeBytes(f + QStringLiteral("/Sub/deep.wav"), taggedWav("B", "C"));
         },
         std::nullopt},
        {"a link out of the package is not followed",
         [&](const QString &f) {
             QDir().mkpath(f);
             QFile::link(outside + QStringLiteral("/far.wav"), f + QStringLiteral("/far.wav"));
         },
         std::nullopt},
        {"no Files folder", [](const QString &) {}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString package = music() + QStringLiteral("/Calm/Preview.svs");
        // The cases share one package path, so the files of the previous case have to go first; a
        // leftover b.wav would answer for the cases that expect nothing.
        QDir(package).removeRecursively();
        snippetfixtures::write(package);
        c.write(package + QStringLiteral("/Files"));
        const std::optional<QUrl> preview = SVMusicSnippetObject::previewItemURL(QUrl::fromLocalFile(package));
        EXPECT_EQ(preview ? std::optional(preview->fileName()) : std::nullopt, c.preview);
    }
}

TEST_F(MusicSnippetLibraryTest, CreatorAddressStandsInForAMissingOrigin)
{
    const QString calm = music() + QStringLiteral("/Calm");
    // The generated sound carries no origin, so the creator's address is the only source for one.
    // The https address is taken over, while the ftp address and the empty one leave the list
    // empty.
    const std::vector<std::pair<QString, std::optional<QStringList>>> cases{
        {QStringLiteral("https://example.com/composer"), QStringList{QStringLiteral("https://example.com/composer")}},
        {QStringLiteral("ftp://example.com/composer"), QStringList{}},
        {QString(), QStringList{}},
    };
    for (const auto &[creator, whereFroms] : cases) {
        const QString package = calm + QStringLiteral("/Song.svs");
        QDir(package).removeRecursively();
        musicSnippet(package, "Sunrise", "Ann", creator);
        const Metadata metadata = SVMusicSnippetObject(QUrl::fromLocalFile(package)).loadMetadata();
        EXPECT_EQ(metadata.value(platform::metadata::whereFromsKey).toStringList(), whereFroms.value_or(QStringList()))
            << creator.toStdString();
        EXPECT_EQ(metadata.value(platform::metadata::titleKey), QVariant(QStringLiteral("Sunrise")));
        // Metadata of the package is present next to the tags of the song.
        EXPECT_EQ(metadata.value(QStringLiteral("slideCount")), QVariant(qint64(1)));
    }
    const QString silent = snippetfixtures::write(calm + QStringLiteral("/Silent.svs"));
    // A plain call with a catch lets the error's code be checked as well as its type. The failure
    // line is reached just when nothing was thrown.
    try {
        SVMusicSnippetObject(QUrl::fromLocalFile(silent)).loadMetadata();
        ADD_FAILURE() << "a snippet without a sound has no music metadata";
    } catch (const ObjectError &error) {
        EXPECT_EQ(error.code(), ObjectError::Code::metadataFailed);
    }
}

TEST_F(MusicSnippetLibraryTest, InfoRowsDescribeTheSong)
{
    SVMusicSnippetObject object(QUrl::fromLocalFile(musicSnippet(music() + QStringLiteral("/Calm/Rows.svs"))));
    using namespace platform::metadata;
    // Replaces the object's metadata and joins each row to "label: value", so one object serves
    // both checks and the comparison covers the order of the rows too.
    const auto rows = [&](const Metadata &metadata) {
        object.setMetadata(metadata);
        QStringList list;
        for (const auto &row : object.localizedMetadata())
            list.append(row.label + QStringLiteral(": ") + row.value);
        return list;
    };
    // The values are formatted for reading: 75.5 seconds become 1:15 with the half second dropped,
    // the two artists stand on separate lines, and 2048 bytes become 2.0 kB.
    EXPECT_EQ(rows({{titleKey, QStringLiteral("Sunrise")},
                    {durationKey, 75.5},
                    {albumKey, QStringLiteral("Mornings")},
                    {authorsKey, QStringList{QStringLiteral("Ann"), QStringLiteral("Bo")}},
                    {QStringLiteral("composer"), QStringLiteral("Cy")},
                    {genreKey, QStringLiteral("Ambient")},
                    {fileSizeKey, qint64(2048)},
                    {tempoKey, 120.0},
                    {whereFromsKey, QStringList{QStringLiteral("https://example.com/song")}}}),
              (QStringList{QStringLiteral("Song: Sunrise"), QStringLiteral("Duration: 1:15"),
                           QStringLiteral("Album: Mornings"), QStringLiteral("Artist: Ann\nBo"),
                           QStringLiteral("Composer: Cy"), QStringLiteral("Genre: Ambient"),
                           QStringLiteral("File Size: 2.0 kB"), QStringLiteral("Tempo: 120.0 BPM"),
                           QStringLiteral("URL: https://example.com/song")}));
    // Present but unusable values make no row: an empty title, an empty list of artists, a tempo
    // that is not a number and an origin that is not a URL.
    EXPECT_EQ(rows({{titleKey, QString()},
                    {authorsKey, QStringList{}},
                    {tempoKey, QStringLiteral("fast")},
                    {whereFromsKey, QStringList{QStringLiteral("not a url at all")}}}),
              QStringList());
    // The package also holds cover.png, which is passed over as it is not a sound.
    EXPECT_EQ(object.previewItemURL()->fileName(), QStringLiteral("song.wav"));
}

// A music snippet as the shipped songs are, prepared as the storyboard's drop prepares it: four slides
// going on at the song's markers (two bars at 128 beats a minute each), the song on the first and over all
// five slides, linked to them, and a last, short slide with the credits, a text that only a slide without
// layers takes.
std::vector<std::shared_ptr<SVSlideObject>> songOfFourPlacesAndCredits()
{
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    for (const double duration : {3.75, 3.75, 3.75, 3.75, 1.34}) {
        auto slide = SVModelObject::make<SVSlideObject>();
        slide->setDuration(duration);
        slide->setContinueType(SVSlideObject::ContinueType::audioMarker);
        slides.push_back(slide);
    }
    auto song = audiofixtures::audioItem(0, 5);
    song->setExternalDurationValue(17.34);
    song->setOutPoint(17.34);
    // The link ties the song to its slides, so the drop has to keep five of them under it.
    song->setLinkedToSlides(true);
    song->setAudioMarkers({std::make_shared<SVAudioMarker>(3.75), std::make_shared<SVAudioMarker>(7.5),
                           std::make_shared<SVAudioMarker>(11.25), std::make_shared<SVAudioMarker>(15.0)});
    slides.front()->insertObjectInAudioObjects(song, 0);
    auto credits = SVModelObject::make<SVTextObject>(nullptr, nullptr);
    credits->setDiscardable(true);
    slides.back()->insertObjectInVisualObjects(credits, 0);
    return slides;
}

// Places of the song beyond the show's pictures are not dropped: each stays as a slide without layers of the
// song's timing, before the credits, so that the song keeps its slides and its markers their places.
TEST(MusicSnippetInsertTest, PlacesNoPictureTookStayAsSlidesOfTheSongsTimingBeforeTheCredits)
{
    using Options = SVAuthoringSlideshowController::Options;
    using ContinueType = SVSlideObject::ContinueType;
    struct Row {
        int pictures;
        // Each slide of the show after the drop: P a picture, C the credits, - no layers.
        QString slides;
        std::vector<double> durations;
    };
    // The first five durations are the same in each row, whatever takes the places. With three
    // pictures one place stays empty before the credits; with five the last picture gets the
    // credits' 1.34 seconds and the text is gone; a sixth lies beyond the song and has 5.0
    // seconds, a duration the test does not set.
    const std::vector<Row> rows{
        {0, QStringLiteral("----C"), {3.75, 3.75, 3.75, 3.75, 1.34}},
        {1, QStringLiteral("P---C"), {3.75, 3.75, 3.75, 3.75, 1.34}},
        {3, QStringLiteral("PPP-C"), {3.75, 3.75, 3.75, 3.75, 1.34}},
        {4, QStringLiteral("PPPPC"), {3.75, 3.75, 3.75, 3.75, 1.34}},
        // The credits' text lands only on a slide without layers.
        {5, QStringLiteral("PPPPP"), {3.75, 3.75, 3.75, 3.75, 1.34}},
        {6, QStringLiteral("PPPPPP"), {3.75, 3.75, 3.75, 3.75, 1.34, 5.0}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.pictures);
        audiofixtures::AudioShow show({});
        std::vector<std::shared_ptr<SVSlideObject>> pictures;
        for (int index = 0; index < row.pictures; ++index) {
            pictures.push_back(SVModelObject::make<SVSlideObject>());
            pictures.back()->insertObjectInVisualObjects(SVModelObject::make<SVImageObject>(nullptr, nullptr), 0);
        }
        // The pictures are put straight into the document, then attached and timed, and the
        // history is cleared last, so the drop is the one step left to undo.
        show.document->setSlideObjects(pictures);
        show.document->attachModelAfterReading();
        show.document->updateCheckpointTimes();
        show.undo().removeAllActions();
        const auto snippet = songOfFourPlacesAndCredits();
        // Taken before the drop, so the checks below follow this very object into the show.
        const auto song = snippet.front()->audioObjects().front();
        show.step([&] {
            return show.controller->insertMusicSnippet(
                snippet, 0, 0, Options(Options::fillBlankSlides | Options::adjustSlideDurationToAudiomarkers));
        });

        QString slides;
        std::vector<double> durations;
        for (qsizetype index = 0; index < show.count(); ++index) {
            const auto slide = show.slide(index);
            const auto &layers = slide->visualObjects();
            // The first layer decides the letter: none gives -, a text gives C and anything else
            // P. The pictures here are image layers, so a text can come only from the credits.
            slides += layers.empty() ? u'-' : std::dynamic_pointer_cast<SVTextObject>(layers.front()) ? u'C' : u'P';
            // Rounded to hundredths, so that small floating-point differences from the timing do
            // not break the exact comparison with the table.
            durations.push_back(std::round(slide->duration() * 100.0) / 100.0);
            // The song covers five slides, so a sixth is not expected to wait for one of its
            // markers.
            if (index < 5) {
                EXPECT_EQ(slide->continueType(), ContinueType::audioMarker) << index;
            }
        }
        EXPECT_EQ(slides, row.slides);
        EXPECT_EQ(durations, row.durations);
        EXPECT_EQ(song->incomingSlideObject(), show.slide(0));
        // Remains five with six pictures as well: the song does not stretch over the slide beyond
        // its own places.
        EXPECT_EQ(song->lifetime(), 5);
        // undoAll reports how many steps it took back. A single one must remove the added slides
        // and the song, leaving as many slides as there were pictures, which is none in the first
        // row.
        EXPECT_EQ(show.undoAll(), 1);
        EXPECT_EQ(show.count(), row.pictures) << "one undo takes the whole drop back";
    }
}

} // namespace
