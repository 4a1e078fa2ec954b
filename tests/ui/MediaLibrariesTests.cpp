/*
 * Builds the image, video, audio and snippet libraries over real temporary folders and checks what
 * they list, save and show. The fixture points the desktop's folder variables and the thumbnail
 * cache at folders of its own before a test creates a library. Listing and thumbnail loading
 * finish later, so a test starts the work, calls settle() and only then looks at containers or
 * objects. Switches, pickers and confirmations are process-wide functions that a test replaces and
 * that must be cleared again. The last tests leave the libraries aside and work on the thumbnail
 * cache's files and on single media objects.
 */
#include "mediabrowser/SVMacMediaLibrary.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/mediabrowser/FolderListing.h"
#include "platform/mediabrowser/MediaFolders.h"
#include "platform/mediabrowser/ThumbnailCache.h"

#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QtEndian>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <utime.h>

// This file's own names, apart from those of the test files compiled with it.
namespace media_libraries_tests {

using namespace platform::mediabrowser;

namespace {

// Background work is waited for first, because what it hands to the main queue can only be drained
// once it is there. Reading a container before this call may show it still loading.
void settle()
{
    platform::DispatchQueue::waitForBackgroundWork(std::chrono::seconds(10));
    testsupport::drainMainQueue();
}

// Creates an empty file, or empties one that exists. The ASSERT macros need a function returning
// void, and a failure here leaves only this helper, so the calling test goes on.
void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// The bytes are JPEG whatever the suffix says, so a path ending in .png holds JPEG data too. The
// parent folder must exist, since saving does not create it.
void writePhoto(const QString &path, QColor colour = Qt::red, QSize size = QSize(64, 48))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "JPG")) << path.toStdString();
}

// Hidden sections are listed as well: "Internet" appears here even while its isDisplayed is false.
QStringList sectionIdentifiers(const Library &library)
{
    QStringList list;
    for (const auto &section : library.sections())
        list.append(section->identifier());
    return list;
}

// Gives null for an unknown identifier. The tests use the result without checking it, so a
// misspelt name crashes rather than fails.
std::shared_ptr<Section> section(const Library &library, const QString &identifier)
{
    for (const auto &section : library.sections())
        if (section->identifier() == identifier)
            return section;
    return nullptr;
}

QStringList containerNames(const Source &source)
{
    QStringList list;
    for (const auto &container : source.containers())
        list.append(container->name());
    return list;
}

QStringList objectNames(const Container &container)
{
    QStringList list;
    for (const auto &object : container.objects())
        list.append(object->name());
    return list;
}

// Each test starts with no saved library state, everything shown and prompts that fail the test when asked.
class MediaLibrariesTest : public ::testing::Test {
protected:
    // The saved state has to go before a test creates its first library, or folders added by an
    // earlier test would come back. The variables are set here for the same reason: the libraries
    // look up their desktop folders through them.
    void SetUp() override
    {
        for (const char *identifier : {"ImageLibrary", "VideoLibrary", "AudioLibrary", "SnippetLibrary"})
            platform::prefs().removeObject(QStringLiteral("HVMediaBrowser-Library-") + QLatin1String(identifier));
        SVMacMediaLibrary::sourceSwitches() = nullptr;
        qputenv("XDG_PICTURES_DIR", QFile::encodeName(pictures));
        qputenv("XDG_VIDEOS_DIR", QFile::encodeName(videos));
        qputenv("XDG_MUSIC_DIR", QFile::encodeName(music));
        MediaFileObject::setCache(testsupport::temporaryFolder());
    }
    void TearDown() override
    {
        // Work still under way has to end while the folders and the cache of this test are in
        // force. Resetting them first could let a late listing or thumbnail run against other
        // settings, or in the middle of the next test.
        settle();
        SVMacMediaLibrary::sourceSwitches() = nullptr;
        qunsetenv("XDG_PICTURES_DIR");
        qunsetenv("XDG_VIDEOS_DIR");
        qunsetenv("XDG_MUSIC_DIR");
        MediaFileObject::setCache(std::nullopt);
    }

    // GoogleTest builds a new fixture for each test and initialises these members before SetUp
    // runs, so the folders exist by the time they are exported and no two tests share them.
    QString pictures = testsupport::temporaryFolder();
    QString videos = testsupport::temporaryFolder();
    QString music = testsupport::temporaryFolder();
};

// The photos switch governs the image and the video library together, the music switch the audio
// library alone. With photos off and music on the "Libraries" sections hold 0, 0 and 1 sources.
// The sections themselves stay in every combination, so a switch empties a section but does not
// remove it.
TEST_F(MediaLibrariesTest, SectionsAndSourcesFollowThePreferenceSwitches)
{
    const struct {
        bool photos;
        bool music;
        int imageSources;
        int videoSources;
        int audioSources;
    } cases[] = {
        {true, true, 1, 1, 1},
        {false, true, 0, 0, 1},
        {true, false, 1, 1, 0},
        {false, false, 0, 0, 0},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(testing::Message() << "photos " << entry.photos << " music " << entry.music);
        // The entry is captured by value because the function stays installed until TearDown,
        // after the table of cases has gone out of scope.
        SVMacMediaLibrary::sourceSwitches() = [entry] {
            return SVMacMediaLibrary::SourceSwitches{entry.photos, entry.music};
        };
        const auto images = SVMacImageLibrary::instantiate();
        const auto movies = SVMacVideoLibrary::instantiate();
        const auto sounds = SVMacAudioLibrary::instantiate();
        EXPECT_EQ(sectionIdentifiers(*images), QStringList({"Libraries", "Internet", "Folders"}));
        EXPECT_EQ(sectionIdentifiers(*movies), QStringList({"Libraries", "Internet", "Folders"}));
        EXPECT_EQ(sectionIdentifiers(*sounds), QStringList({"Libraries", "MusicSnippets", "Internet", "Folders"}));
        EXPECT_EQ(int(images->librariesSection->sources().size()), entry.imageSources);
        EXPECT_EQ(int(movies->librariesSection->sources().size()), entry.videoSources);
        EXPECT_EQ(int(sounds->librariesSection->sources().size()), entry.audioSources);
        // The three pointers have different types; naming the base class in the list lets one loop
        // check what the libraries have in common.
        for (const auto &library : std::initializer_list<std::shared_ptr<SVMacMediaLibrary>>{images, movies, sounds}) {
            // No online service here: the Internet heading is hidden and holds nothing.
            EXPECT_TRUE(library->internetSection->sources().empty());
            EXPECT_FALSE(library->internetSection->isDisplayed);
            ASSERT_EQ(library->foldersSection->sources().size(), 1u);
            EXPECT_EQ(library->foldersSection->sources().front(), library->folderSource);
            EXPECT_TRUE(library->foldersSection->addAction);
        }
        ASSERT_EQ(section(*sounds, QStringLiteral("MusicSnippets"))->sources().size(), 1u);
        // Ends the work this round's libraries started before they are destroyed and the next
        // round changes the switches.
        settle();
    }
}

// With no folder source there is nothing to drop into and nothing to remember, so the handler, the
// result of addFolderURL and the state are all empty. The folder offered does exist, which means
// the refusal comes from the kind of library and not from the path.
TEST_F(MediaLibrariesTest, SnippetLibraryHasItsThreeSectionsAndTakesNoDrops)
{
    const auto snippets = SVMacSnippetLibrary::instantiate();
    EXPECT_EQ(sectionIdentifiers(*snippets),
              QStringList({"Snippets.Custom", "Snippets.Categories", "Snippets.Downloads"}));
    EXPECT_FALSE(snippets->folderSource);
    EXPECT_TRUE(section(*snippets, QStringLiteral("Snippets.Custom"))->isDisplayed);
    EXPECT_FALSE(section(*snippets, QStringLiteral("Snippets.Downloads"))->isDisplayed);
    EXPECT_FALSE(snippets->didDropFileURLHandler);
    EXPECT_FALSE(snippets->addFolderURL(QUrl::fromLocalFile(testsupport::temporaryFolder())));
    EXPECT_FALSE(snippets->state());
}

// The container takes the last component of the folder's path as its name. After the folder is
// deleted, reload() must empty the source without removing the source itself, which is why the
// same reference is read again.
TEST_F(MediaLibrariesTest, DesktopFoldersAreListedWhileTheyExist)
{
    const auto images = SVMacImageLibrary::instantiate();
    settle();
    const auto &source = images->librariesSection->sources().front();
    EXPECT_EQ(containerNames(*source), QStringList({QFileInfo(pictures).fileName()}));
    ASSERT_TRUE(QDir(pictures).removeRecursively());
    images->reload();
    settle();
    EXPECT_TRUE(source->containers().empty());
    // An environment that names a relative folder is not taken for one.
    qputenv("XDG_PICTURES_DIR", "Pictures");
    // Only the relative name is ruled out. The fallback depends on the machine, so either another
    // folder or no value passes.
    EXPECT_NE(SVMacMediaLibrary::picturesFolder(), std::optional<QString>(QStringLiteral("Pictures")));
}

// What is saved and what is listed may differ: the state keeps each added path in the order of
// adding, while the source lists just those that exist now. A reload therefore brings a returned
// folder back to its old place, Trip before Garden, and not to the end.
TEST_F(MediaLibrariesTest, AddedFoldersAreKeptInTheStateAndOneThatVanishedIsLeftOutUntilItIsBack)
{
    const QString root = testsupport::temporaryFolder();
    const QString trip = root + QStringLiteral("/Trip");
    const QString garden = root + QStringLiteral("/Garden");
    ASSERT_TRUE(QDir().mkpath(trip));
    ASSERT_TRUE(QDir().mkpath(garden));
    touch(root + QStringLiteral("/photo.jpg"));
    {
        // This library lives in a block of its own so that it is gone before the second one is
        // created, which then can know the folders only from the saved state.
        const auto images = SVMacImageLibrary::instantiate();
        settle();
        const struct {
            QString path;
            bool added;
        } drops[] = {
            {trip, true},
            {garden + QStringLiteral("/"), true}, // the same folder spelt with a trailing slash
            {trip, false},                        // listed already
            {root + QStringLiteral("/photo.jpg"), false},
            {root + QStringLiteral("/missing"), false},
        };
        // The entries build on each other and their order matters: the second {trip} is refused
        // because the first was accepted. Garden is given with a slash at the end, yet the state
        // checked below holds it without one.
        for (const auto &drop : drops) {
            SCOPED_TRACE(drop.path.toStdString());
            EXPECT_EQ(images->addFolderURL(QUrl::fromLocalFile(drop.path)), drop.added);
        }
        // The drop handler gives no result to test, so the refusal of an address that is not a
        // local file shows in the two lists that follow.
        images->didDropFileURLHandler(QUrl(QStringLiteral("https://example.invalid/folder")));
        EXPECT_EQ(containerNames(*images->folderSource), QStringList({"Trip", "Garden"}));
        EXPECT_EQ(MediaFolderSource::folders(images->state()), QStringList({trip, garden}));
    }
    ASSERT_TRUE(QDir(trip).removeRecursively());
    const auto again = SVMacImageLibrary::instantiate();
    settle();
    EXPECT_EQ(containerNames(*again->folderSource), QStringList({"Garden"}));
    // Trip is missing from the containers but must remain in the state; dropping it here would
    // make the reload below unable to restore it.
    EXPECT_EQ(MediaFolderSource::folders(again->state()), QStringList({trip, garden}));
    ASSERT_TRUE(QDir().mkpath(trip));
    again->reload();
    settle();
    EXPECT_EQ(containerNames(*again->folderSource), QStringList({"Trip", "Garden"}));
    // The component's selection is kept beside the folders.
    again->setSelectedContainer(again->folderSource->containers().back());
    EXPECT_EQ(again->state()->value(QStringLiteral("selectedContainer")).toString(), garden);
    EXPECT_EQ(MediaFolderSource::folders(again->state()), QStringList({trip, garden}));
}

// The handler runs twice on the same container. Answering false leaves one container, answering
// true leaves none, and the question is put both times with the folder's name. The container is
// selected beforehand to show that removing it also clears the selection.
TEST_F(MediaLibrariesTest, RemovingAFolderAsksFirstAndCancellingKeepsIt)
{
    const QString folder = testsupport::temporaryFolder();
    const auto images = SVMacImageLibrary::instantiate();
    settle();
    ASSERT_TRUE(images->addFolderURL(QUrl::fromLocalFile(folder)));
    // The source hands out the base type, while the remove handler belongs to FolderContainer,
    // hence the cast and the check for null.
    const auto container = std::dynamic_pointer_cast<FolderContainer>(images->folderSource->containers().front());
    ASSERT_TRUE(container && container->removeHandler());
    images->setSelectedContainer(container);
    QStringList asked;
    for (bool confirm : {false, true}) {
        SVMacMediaLibrary::removeConfirmation() = [&asked, confirm](const QString &name) {
            asked.append(name);
            return confirm;
        };
        container->removeHandler()(container);
        EXPECT_EQ(images->folderSource->containers().size(), confirm ? 0u : 1u);
    }
    EXPECT_EQ(asked, QStringList({QFileInfo(folder).fileName(), QFileInfo(folder).fileName()}));
    EXPECT_TRUE(MediaFolderSource::folders(images->state()).isEmpty());
    EXPECT_FALSE(images->selectedContainer());
    // TearDown does not clear this function, and it holds a reference to the local list of names,
    // so it has to be replaced before the test returns.
    SVMacMediaLibrary::removeConfirmation() = nullptr;
}

// An empty optional from the picker stands for cancelling. The first action must therefore leave
// the source empty and the second, with a URL, must add exactly one container.
TEST_F(MediaLibrariesTest, AddFolderTakesThePickedFolderAndACancelledPickerAddsNothing)
{
    const QString folder = testsupport::temporaryFolder();
    const auto images = SVMacImageLibrary::instantiate();
    settle();
    SVMacMediaLibrary::folderPicker() = [] { return std::optional<QUrl>(); };
    images->foldersSection->addAction();
    EXPECT_TRUE(images->folderSource->containers().empty());
    SVMacMediaLibrary::folderPicker() = [folder] { return std::optional<QUrl>(QUrl::fromLocalFile(folder)); };
    images->foldersSection->addAction();
    EXPECT_EQ(containerNames(*images->folderSource), QStringList({QFileInfo(folder).fileName()}));
    // The picker still answers with the folder that is listed already, so the count has to stay at
    // 1.
    images->addFolder(nullptr);
    EXPECT_EQ(images->folderSource->containers().size(), 1u);
    // Cleared by hand because TearDown leaves it alone; a later test would otherwise be handed
    // this test's folder.
    SVMacMediaLibrary::folderPicker() = nullptr;
}

// Each kind lists the same folder and must pick out its own files alone. Many of the files are
// empty, so the listing cannot depend on their contents.
TEST_F(MediaLibrariesTest, FolderContainersListTheirKindWithoutHiddenFilesLinksOutOrHarmFromOddNames)
{
    const QString folder = testsupport::temporaryFolder();
    const QString outside = testsupport::temporaryFolder();
    writePhoto(outside + QStringLiteral("/far.jpg"));
    writePhoto(folder + QStringLiteral("/b10.jpg"));
    writePhoto(folder + QStringLiteral("/b2.png"));
    writePhoto(folder + QStringLiteral("/.hidden.jpg"));
    touch(folder + QStringLiteral("/clip.mp4"));
    touch(folder + QStringLiteral("/song.mp3"));
    touch(folder + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Sub")));
    writePhoto(folder + QStringLiteral("/Sub/deep.jpg"));
    // The first argument is the target and the second the link. One link leads to a folder
    // elsewhere that holds a picture, the other to a file that does not exist; neither may add an
    // object.
    QFile::link(outside, folder + QStringLiteral("/LinkedFolder"));
    QFile::link(outside + QStringLiteral("/missing.jpg"), folder + QStringLiteral("/dangling.jpg"));
    // A name that is not valid UTF-8.
    const QByteArray oddName = QFile::encodeName(folder) + "/caf\xe9.jpg";
    // The file is made with the system call because a QString path would be encoded as valid UTF-8
    // and could not produce the lone byte. Only the directory entry is needed, so nothing is
    // written.
    const int descriptor = ::open(oddName.constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(descriptor, 0);
    ::close(descriptor);

    // The lists are compared whole, so they fix the order as well as what is absent. Numbers in
    // names sort by value, b2 before b10, where a plain comparison of characters would put b10
    // first. The undecodable byte shows as U+FFFD.
    const struct {
        MediaKind kind;
        QStringList names;
    } cases[] = {
        {MediaKind::image, {"b2.png", "b10.jpg", QStringLiteral("caf\uFFFD.jpg")}},
        {MediaKind::video, {"clip.mp4"}},
        {MediaKind::audio, {"song.mp3"}},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(mediaTypeOf(entry.kind).toStdString());
        auto container = std::make_shared<MediaFolderContainer>(entry.kind, QUrl::fromLocalFile(folder), std::nullopt,
                                                                std::make_shared<FolderFilter>());
        container->load();
        settle();
        ASSERT_EQ(container->loadState(), Container::LoadState::loaded);
        EXPECT_EQ(objectNames(*container), entry.names);
        EXPECT_EQ(container->mediaTypes(), QStringList({mediaTypeOf(entry.kind)}));
    }
    // The temporary folder's clean-up cannot spell that name.
    ::unlink(oddName.constData());
}

// Selecting a container starts its listing, and selecting another place abandons it. An abandoned
// container has to return to notLoaded with no objects, not keep a part of the 3000, so that
// selecting it again starts a full listing.
TEST_F(MediaLibrariesTest, AHugeFolderListsOffTheMainThreadAndCanBeLeftPartWay)
{
    const QString folder = testsupport::temporaryFolder();
    for (int index = 0; index < 3000; ++index)
        touch(folder + QStringLiteral("/photo%1.jpg").arg(index));
    const auto images = SVMacImageLibrary::instantiate();
    settle();
    ASSERT_TRUE(images->addFolderURL(QUrl::fromLocalFile(folder)));
    const auto huge = images->folderSource->containers().front();
    images->setSelectedContainer(huge);
    // This must be read before settle(): the main queue has not been drained since the selection,
    // so the state still shows a listing under way.
    EXPECT_EQ(huge->loadState(), Container::LoadState::loading);
    // The user picks another place before the listing ends: it never lands.
    images->setSelectedContainer(nullptr);
    settle();
    EXPECT_EQ(huge->loadState(), Container::LoadState::notLoaded);
    EXPECT_TRUE(huge->objects().empty());
    images->setSelectedContainer(huge);
    settle();
    EXPECT_EQ(huge->objects().size(), 3000u);
}

// The steps depend on each other through the files in one cache folder and through the decode
// counter, which goes from 1 after the first request to 2 after the photo changes and 3 after the
// broken file.
TEST_F(MediaLibrariesTest, ThumbnailsFollowTheDesktopCache)
{
    const QString root = testsupport::temporaryFolder();
    const ThumbnailCache cache(root);
    const QString photo = testsupport::temporaryFolder() + QStringLiteral("/my photo.jpg");
    writePhoto(photo, Qt::blue, QSize(400, 300));
    const QByteArray uri = ThumbnailCache::uriOf(photo);
    EXPECT_TRUE(uri.startsWith("file:///"));
    EXPECT_TRUE(uri.endsWith("/my%20photo.jpg"));
    // The name is the MD5 of the escaped URI, not of the path. For "my photo.jpg" the bytes hashed
    // contain %20 in place of the space, and hashing the raw path would give another file name.
    const QString expected = root + QStringLiteral("/normal/") +
                             QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) +
                             QStringLiteral(".png");
    EXPECT_EQ(cache.pathFor(photo, ThumbnailCache::Size::normal), expected);

    int decoded = 0;
    // Stands in for the real decoder and counts its calls. The cache passes the longest side it
    // wants: 128 for the normal size, which gives an image of 128 by 96, the size checked in the
    // stored file.
    const auto decode = [&](int maxPixels) -> std::optional<QImage> {
        ++decoded;
        QImage image(maxPixels, maxPixels * 3 / 4, QImage::Format_RGB32);
        image.fill(Qt::blue);
        return image;
    };
    ASSERT_TRUE(cache.thumbnail(photo, ThumbnailCache::Size::normal, decode));
    ASSERT_TRUE(QFileInfo::exists(expected));
    EXPECT_EQ(QFileInfo(expected).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    const QImage stored(expected);
    EXPECT_EQ(stored.size(), QSize(128, 96));
    EXPECT_EQ(stored.text(QStringLiteral("Thumb::URI")).toUtf8(), uri);
    EXPECT_EQ(stored.text(QStringLiteral("Thumb::MTime")),
              QString::number(QFileInfo(photo).lastModified().toSecsSinceEpoch()));
    // Warm: no decode; a changed file is decoded again.
    ASSERT_TRUE(cache.thumbnail(photo, ThumbnailCache::Size::normal, decode));
    EXPECT_EQ(decoded, 1);
    // The entry records the photo's time in whole seconds, so rewriting the file within the same
    // second might leave that value unchanged. Setting a time far in the past makes the difference
    // certain.
    struct utimbuf times {
        1000000, 1000000
    };
    ASSERT_EQ(::utime(QFile::encodeName(photo).constData(), &times), 0);
    EXPECT_FALSE(cache.lookup(photo, ThumbnailCache::Size::normal));
    ASSERT_TRUE(cache.thumbnail(photo, ThumbnailCache::Size::normal, decode));
    EXPECT_EQ(decoded, 2);
    // A file that yields nothing is noted, and not decoded again until it changes.
    const QString broken = testsupport::temporaryFolder() + QStringLiteral("/broken.jpg");
    touch(broken);
    const auto nothing = [&](int) -> std::optional<QImage> {
        ++decoded;
        return std::nullopt;
    };
    EXPECT_FALSE(cache.thumbnail(broken, ThumbnailCache::Size::large, nothing));
    EXPECT_TRUE(QFileInfo::exists(cache.failurePathFor(broken)));
    EXPECT_FALSE(cache.thumbnail(broken, ThumbnailCache::Size::large, nothing));
    // The counter moved from 2 to 3 on the first request alone. The second was answered from the
    // failure note, without calling the decoder.
    EXPECT_EQ(decoded, 3);
    // A cache entry that names another file is not taken.
    ASSERT_TRUE(QFile::copy(expected, cache.pathFor(broken, ThumbnailCache::Size::normal)));
    EXPECT_FALSE(cache.lookup(broken, ThumbnailCache::Size::normal));
}

// A PNG chunk of the type and data, with its length and checksum.
QByteArray pngChunk(const QByteArray &type, const QByteArray &data, quint32 claimedLength = 0)
{
    // The checksum covers the type and the data but not the length. A claimed length other than 0
    // replaces the true one in the header only, giving a chunk whose checksum suits its data while
    // its length does not.
    quint32 crc = 0xffffffffu;
    for (const char byte : type + data) {
        crc ^= quint8(byte);
        // Subtracting the low bit from 0 gives a mask of all ones when the bit is set and 0 when
        // it is clear, so the polynomial is applied only for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    const auto bigEndian = [](quint32 value) {
        QByteArray bytes(4, '\0');
        qToBigEndian(value, bytes.data());
        return bytes;
    };
    return bigEndian(claimedLength ? claimedLength : quint32(data.size())) + type + data + bigEndian(~crc);
}

// The photo itself never changes here, so its address and time keep matching the entry and the
// answer turns on the bytes of the cached file alone. The test calls lookup() rather than
// thumbnail() because the latter could replace a refused entry by decoding again.
TEST_F(MediaLibrariesTest, ACachedFileIsTrustedOnlyWhileItsChunksFitItAndItIsOfThumbnailSize)
{
    const ThumbnailCache cache(testsupport::temporaryFolder());
    const QString photo = testsupport::temporaryFolder() + QStringLiteral("/photo.jpg");
    writePhoto(photo);
    QImage picture(100, 80, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(cache.store(photo, ThumbnailCache::Size::normal, picture));
    const QString cached = cache.pathFor(photo, ThumbnailCache::Size::normal);
    QFile file(cached);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    file.close();
    // The signature and the header chunk; what is inserted comes after them.
    const qsizetype afterHeader = 8 + 25;
    ASSERT_EQ(stored.mid(12, 4), "IHDR");
    // Each entry changes a copy of the stored bytes. The false tag claims 400 MB over 5 bytes of
    // data. Cutting 16 bytes removes the 12-byte end chunk and 4 more from the one before it. The
    // 9 MB chunk has a correct length and checksum, so only the size of the file can cause its
    // refusal.
    const struct {
        const char *name;
        QByteArray bytes;
        bool trusted;
    } cases[] = {
        {"as stored", stored, true},
        {"with a private chunk", QByteArray(stored).insert(afterHeader, pngChunk("slVa", "note")), true},
        {"with a tag claiming 400 MB", QByteArray(stored).insert(afterHeader, pngChunk("tEXt", "Title", 400 << 20)),
         false},
        {"cut short", stored.left(stored.size() - 16), false},
        {"grown past 8 MB", QByteArray(stored).insert(afterHeader, pngChunk("slVa", QByteArray(9 << 20, 'x'))), false},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        EXPECT_EQ(cache.lookup(photo, ThumbnailCache::Size::normal).has_value(), c.trusted) << c.name;
    }
}

// Every object must end with either a picture or an error, never both and never neither. The
// failing cases differ in cause: a sound, an image file without content and a file that was never
// created.
TEST_F(MediaLibrariesTest, ObjectsShowTheirPictureAndASoundHasNone)
{
    const QString folder = testsupport::temporaryFolder();
    writePhoto(folder + QStringLiteral("/photo.jpg"), Qt::green, QSize(600, 400));
    touch(folder + QStringLiteral("/song.mp3"));
    touch(folder + QStringLiteral("/empty.jpg"));
    const struct {
        const char *name;
        MediaKind kind;
        bool hasPicture;
    } cases[] = {
        {"photo.jpg", MediaKind::image, true},
        {"song.mp3", MediaKind::audio, false},
        {"empty.jpg", MediaKind::image, false},
        {"gone.jpg", MediaKind::image, false},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        auto object = std::make_shared<MediaFileObject>(QUrl::fromLocalFile(folder + u'/' + QLatin1String(entry.name)),
                                                        entry.kind);
        object->loadThumbnailAsync();
        settle();
        EXPECT_EQ(object->thumbnail().has_value(), entry.hasPicture);
        EXPECT_EQ(object->thumbnailError() != nullptr, !entry.hasPicture);
        if (object->thumbnail()) {
            // The photo is 600 by 400, so it has to be scaled down for its longer side to stay
            // within 256. The pixel check shows that the picture has the photo's colour and is not
            // merely a blank image of the right size.
            EXPECT_LE(std::max(object->thumbnail()->width(), object->thumbnail()->height()), 256);
            EXPECT_EQ(object->thumbnail()->pixelColor(10, 10).green(), 255);
        }
    }
}

} // namespace

} // namespace media_libraries_tests
