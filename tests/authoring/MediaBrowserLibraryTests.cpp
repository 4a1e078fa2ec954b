/*
 * Tests the media browser's model over real temporary folders: listing, containers, sources, the
 * library's selection and the kept layout. Containers and sources do their loading on background
 * workers and deliver the result on the main thread, so a test starts a load, spins the main queue
 * until the state changes, and then settles before it claims that nothing more arrives. Several
 * tests concern results that must not land, from a load that was cancelled, replaced by a later
 * one or left for another container. The library ties the parts together by loading what is
 * selected and carrying the selection over a reload.
 */
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/mediabrowser/Container.h"
#include "platform/mediabrowser/FolderListing.h"
#include "platform/mediabrowser/Library.h"
#include "platform/mediabrowser/Source.h"
#include "platform/mediabrowser/UIState.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform::mediabrowser;

namespace {

// Creates an empty file if there is none. A failed ASSERT returns from this helper only, so the
// calling test goes on with the failure recorded.
void touch(const QString &path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(descriptor, 0) << path.toStdString();
    ::close(descriptor);
}

// Waits until the queues are idle and the main queue has run what they sent it.
void settle()
{
    // The workers come first because they post their results to the main queue; drained the other
    // way round, a result posted late would stay queued and be missed.
    platform::DispatchQueue::waitForBackgroundWork(std::chrono::seconds(10));
    testsupport::drainMainQueue();
}

// Keeps the container's order, so comparisons with a list also check the sorting.
QStringList names(const Container &container)
{
    QStringList list;
    for (const auto &object : container.objects())
        list.append(object->name());
    return list;
}

class MediaBrowserLibraryTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so the folder is requested anew every
    // time.
    QString folder = testsupport::temporaryFolder();
};

TEST_F(MediaBrowserLibraryTest, FolderListsOneLevelWithPackagesAsFilesAndNoWayOut)
{
    const QString outside = testsupport::temporaryFolder();
    touch(outside + QStringLiteral("/far.jpg"));
    for (const char *name : {"file10.jpg", "File2.jpg", "file1.jpg", ".hidden.jpg"})
        touch(folder + u'/' + QString::fromLatin1(name));
    QDir().mkpath(folder + QStringLiteral("/Sub/inner"));
    touch(folder + QStringLiteral("/Sub/deep.jpg"));
    QDir().mkpath(folder + QStringLiteral("/Show.svs/Files"));
    // Three links lead outside: to a folder, to a file and to nothing. Only the link to the file
    // is listed.
    QFile::link(outside, folder + QStringLiteral("/LinkedFolder"));
    QFile::link(outside + QStringLiteral("/far.jpg"), folder + QStringLiteral("/linked.jpg"));
    QFile::link(outside + QStringLiteral("/gone.jpg"), folder + QStringLiteral("/dangling.jpg"));

    const auto container = std::make_shared<FolderContainer>(QUrl::fromLocalFile(folder), std::nullopt, nullptr);
    container->load();
    ASSERT_TRUE(testsupport::spinUntil([&] { return container->loadState() == Container::LoadState::loaded; }));
    // Sorting ignores case and compares numbers by value, so File2 stands between file1 and
    // file10. The package Show.svs is listed like a file, while the plain folder Sub and the
    // hidden file are left out.
    EXPECT_EQ(names(*container),
              (QStringList{QStringLiteral("file1.jpg"), QStringLiteral("File2.jpg"), QStringLiteral("file10.jpg"),
                           QStringLiteral("linked.jpg"), QStringLiteral("Show.svs")}));

    std::vector<FolderListing::Entry> entries = FolderListing::list(folder, FolderListing::Hidden::include);
    // The name must be in the listing, since the iterator found is dereferenced directly.
    const auto entry = [&](const QString &name) {
        return *std::find_if(entries.begin(), entries.end(), [&](const auto &e) { return e.name == name; });
    };
    // Seven are the four plain files with the hidden one, linked.jpg, Sub and Show.svs. The
    // listing still holds plain folders, which the container leaves out of its objects.
    EXPECT_EQ(entries.size(), 7u);
    EXPECT_TRUE(entry(QStringLiteral("Show.svs")).isPackage);
    EXPECT_TRUE(entry(QStringLiteral("Sub")).isPlainFolder());
    EXPECT_TRUE(entry(QStringLiteral("linked.jpg")).isLink);
    // A folder that is not there raises an error, which keeps it apart from an empty one.
    EXPECT_THROW(FolderListing::list(folder + QStringLiteral("/missing")), ContainerError);
}

TEST_F(MediaBrowserLibraryTest, LargeFolderLoadsOffTheMainThreadAndCanBeLeft)
{
    constexpr int count = 5000;
    for (int index = 0; index < count; ++index)
        touch(folder + QStringLiteral("/photo%1.jpg").arg(index));
    // A name that is not UTF-8 shows, with replacement characters, and harms nothing.
    const QByteArray strange = QFile::encodeName(folder) + "/caf\xe9-raw.jpg";
    // Opened by its raw bytes, because touch() takes a QString and would encode the name again.
    // The byte e9 followed by a hyphen is not valid UTF-8.
    const int descriptor = ::open(strange.constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(descriptor, 0);
    ::close(descriptor);

    const auto container = std::make_shared<FolderContainer>(QUrl::fromLocalFile(folder), std::nullopt, nullptr);
    int landed = 0;
    const auto subscription = container->didLoad().sink([&] {
        EXPECT_TRUE(platform::DispatchQueue::isMainThread());
        ++landed;
    });
    container->load();
    // These two checks do not race with the worker: results land on the main thread, which is busy
    // here until spinUntil() lets it run its queue.
    EXPECT_EQ(container->loadState(), Container::LoadState::loading);
    EXPECT_TRUE(container->objects().empty());
    ASSERT_TRUE(testsupport::spinUntil([&] { return landed == 1; }));
    // One more than the numbered photos, for the file with the undecodable name.
    EXPECT_EQ(container->objects().size(), size_t(count + 1));
    EXPECT_TRUE(names(*container).contains(QStringLiteral("caf\ufffd-raw.jpg")));
    EXPECT_EQ(container->localizedObjectCount(), QStringLiteral("%1 items").arg(count + 1));

    // Left at once: nothing lands, and what was loaded before stays.
    container->invalidateLoaded();
    // Invalidating a loaded container starts a new load, and this cancels it before it can land.
    container->cancelLoading();
    // Without this wait the count below would be checked before a wrongly delivered result had the
    // chance to arrive.
    settle();
    EXPECT_EQ(landed, 1);
    ::unlink(strange.constData());
}

TEST_F(MediaBrowserLibraryTest, InvalidatingReloadsOnlyWhatWasAskedFor)
{
    touch(folder + QStringLiteral("/a.jpg"));
    const auto asked = std::make_shared<FolderContainer>(QUrl::fromLocalFile(folder), std::nullopt, nullptr);
    const auto never = std::make_shared<FolderContainer>(QUrl::fromLocalFile(folder), std::nullopt, nullptr);
    int loads = 0;
    const auto subscription = asked->didLoad().sink([&] { ++loads; });
    asked->load();
    // A second request while the first is still under way must not add a landing of its own.
    asked->load();
    ASSERT_TRUE(testsupport::spinUntil([&] { return loads == 1; }));
    touch(folder + QStringLiteral("/b.jpg"));
    // Nobody calls load() again: a container that was loaded reloads by itself, while one never
    // asked for stays untouched.
    asked->invalidateLoaded();
    never->invalidateLoaded();
    ASSERT_TRUE(testsupport::spinUntil([&] { return loads == 2; }));
    // The wait for 2 is met as soon as the second load lands; settling gives an unwanted third the
    // time to show.
    settle();
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(names(*asked), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
    EXPECT_EQ(never->loadState(), Container::LoadState::notLoaded);

    const auto missing =
        std::make_shared<FolderContainer>(QUrl::fromLocalFile(folder + QStringLiteral("/gone")), std::nullopt, nullptr);
    missing->load();
    ASSERT_TRUE(testsupport::spinUntil([&] { return missing->loadState() == Container::LoadState::failed; }));
    // The failed load keeps its exception, so the cause can be rethrown later on the main thread.
    EXPECT_THROW(std::rethrow_exception(missing->loadError()), ContainerError);
}

TEST_F(MediaBrowserLibraryTest, SelectingAnotherContainerLeavesTheFormerLoad)
{
    // Both containers show the same folder, so only the object and the name tell them apart.
    const auto first = std::make_shared<FolderContainer>(QUrl::fromLocalFile(folder), std::nullopt, nullptr);
    const auto second =
        std::make_shared<FolderContainer>(QUrl::fromLocalFile(folder), QStringLiteral("Second"), nullptr);
    Library library(QStringLiteral("images"));
    EXPECT_EQ(library.stateKey(), QStringLiteral("HVMediaBrowser-Library-images"));
    std::vector<QVariantMap> saved;
    library.saveState = [&](const QVariantMap &state) { saved.push_back(state); };
    library.setSelectedContainer(first);
    // Selecting is enough to start the load; the test never calls load() itself.
    EXPECT_EQ(first->loadState(), Container::LoadState::loading);
    library.setSelectedContainer(second);
    // Leaving a container in the middle of its load puts it back to not loaded, so selecting it
    // again can start afresh.
    EXPECT_EQ(first->loadState(), Container::LoadState::notLoaded);
    ASSERT_TRUE(testsupport::spinUntil([&] { return second->loadState() == Container::LoadState::loaded; }));
    settle();
    // Checked again after settling, since a late result of the abandoned load must not turn it to
    // loaded.
    EXPECT_EQ(first->loadState(), Container::LoadState::notLoaded);
    // Each of the two selections saved the state once, and the selected container is stored as its
    // folder's path.
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved.back().value(QStringLiteral("selectedContainer")), QVariant(folder));
    EXPECT_EQ(second->name(), QStringLiteral("Second"));
}

// A reload of the folders (the snippet tree changed: a pack installed again) makes new containers: the
// selection goes to the new container of the folder selected, which loads at once, and a folder the reload no
// longer lists is not selected any more. A selection the source never listed is left alone.
TEST_F(MediaBrowserLibraryTest, TheSelectionFollowsTheFoldersASourceLoadsAgain)
{
    const QString intros = folder + QStringLiteral("/Intros");
    const QString titles = folder + QStringLiteral("/Titles");
    for (const QString &path : {intros, titles})
        ASSERT_TRUE(QDir().mkpath(path));
    touch(intros + QStringLiteral("/one.jpg"));
    // The handler holds this list by reference, so changing it decides what the next reload finds.
    // It is changed only between reloads, once the workers are idle.
    QStringList listed{intros, titles};
    auto source = std::make_shared<FolderSource>();
    source->loader.loadHandler = [&listed](const std::optional<QVariantMap> &,
                                           const std::shared_ptr<Object::Filter> &) {
        std::vector<std::shared_ptr<Container>> containers;
        for (const QString &path : listed)
            containers.push_back(std::make_shared<FolderContainer>(QUrl::fromLocalFile(path), std::nullopt, nullptr));
        return containers;
    };
    Library library(QStringLiteral("snippets"));
    auto section = std::make_shared<Section>(QStringLiteral("Categories"), QStringLiteral("Categories"));
    section->addSource(source);
    library.addSection(section);
    std::vector<std::shared_ptr<Container>> published;
    const auto subscription = library.selectedContainerPublisher().sink(
        [&](const std::shared_ptr<Container> &container) { published.push_back(container); });
    // A failed ASSERT inside the lambda leaves only the lambda, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test.
    const auto reload = [&] {
        library.load();
        ASSERT_TRUE(testsupport::spinUntil([&] { return !source->isLoading(); }));
        settle();
    };
    ASSERT_NO_FATAL_FAILURE(reload());
    ASSERT_EQ(source->containers().size(), 2u);
    const std::shared_ptr<Container> first = source->containers().front();
    library.setSelectedContainer(first);
    ASSERT_TRUE(testsupport::spinUntil([&] { return first->loadState() == Container::LoadState::loaded; }));

    // The second file tells a fresh load from the old one: the former container was loaded with
    // one object, the new one must hold two.
    touch(intros + QStringLiteral("/two.jpg"));
    ASSERT_NO_FATAL_FAILURE(reload());
    const std::shared_ptr<Container> again = library.selectedContainer();
    ASSERT_TRUE(again);
    // It is a different object for the same folder, so the selection was matched by folder and not
    // by pointer.
    EXPECT_NE(again, first);
    EXPECT_EQ(again, source->containers().front());
    EXPECT_EQ(published.back(), again);
    ASSERT_TRUE(testsupport::spinUntil([&] { return again->loadState() == Container::LoadState::loaded; }));
    EXPECT_EQ(again->objects().size(), 2u) << "the count is the folder's now";

    listed = {titles};
    ASSERT_NO_FATAL_FAILURE(reload());
    EXPECT_FALSE(library.selectedContainer()) << "a folder no longer listed is not shown";
    // Those who follow the publisher are told of the lost selection by a null container.
    EXPECT_EQ(published.back(), nullptr);

    // Made by the test and not by the source. Its folder is missing from the current list too, yet
    // the reload must not clear it as it cleared the selection above.
    const auto elsewhere = std::make_shared<FolderContainer>(QUrl::fromLocalFile(intros), std::nullopt, nullptr);
    library.setSelectedContainer(elsewhere);
    ASSERT_NO_FATAL_FAILURE(reload());
    EXPECT_EQ(library.selectedContainer(), elsewhere);
}

TEST_F(MediaBrowserLibraryTest, SourcesKeepOnlyTheirLatestLoad)
{
    auto source = std::make_shared<FolderSource>();
    // The loads run on workers in any order: each lists as many folders as the loads begun when it runs, so the
    // latest load always lists two and a first load that ran early one.
    std::atomic_int begun = 1;
    // The count is read on a worker while the test's thread writes it, hence the atomic.
    source->loader.loadHandler = [&](const std::optional<QVariantMap> &, const std::shared_ptr<Object::Filter> &) {
        const int count = begun.load();
        std::vector<std::shared_ptr<Container>> containers;
        for (int index = 0; index < count; ++index)
            containers.push_back(std::make_shared<FolderContainer>(QUrl::fromLocalFile(folder), std::nullopt, nullptr));
        return containers;
    };
    int landed = 0;
    const auto subscription = source->didLoad().sink([&] { ++landed; });
    source->load();
    begun = 2;
    source->load();
    ASSERT_TRUE(testsupport::spinUntil([&] { return !source->isLoading(); }));
    settle();
    // Two loads were begun but only the later one is announced, whichever of them finished first.
    EXPECT_EQ(landed, 1);
    EXPECT_EQ(source->containers().size(), 2u);

    Library library(QStringLiteral("audio"));
    auto section = std::make_shared<Section>(QStringLiteral("Folders"), QStringLiteral("Folders"));
    section->addSource(source);
    library.addSection(section);
    library.insertSection(std::make_shared<Section>(QStringLiteral("Libraries"), QStringLiteral("Libraries")), 0);
    // An index beyond the end appends the section: the order becomes Libraries, Folders, Snippets.
    library.insertSection(std::make_shared<Section>(QStringLiteral("Snippets"), QStringLiteral("Snippets")), 99);
    ASSERT_EQ(library.sections().size(), 3u);
    EXPECT_EQ(library.sections()[0]->identifier(), QStringLiteral("Libraries"));
    EXPECT_EQ(library.sections()[2]->identifier(), QStringLiteral("Snippets"));
}

TEST_F(MediaBrowserLibraryTest, LayoutIsKeptUnderThePrefixAndBadValuesAreIgnored)
{
    // The preferences live in a file inside the test's own folder, apart from the user's settings.
    platform::UserDefaults defaults(folder + QStringLiteral("/prefs.ini"));
    {
        UIState state(QStringLiteral("HVMediaBrowser-image-"), QSizeF(96, 72), &defaults);
        EXPECT_EQ(state.libraryHeight(), 0);
        state.setLibraryHeight(240);
        state.setThumbnailSize(QSizeF(128, 96));
        // A negative height and a size that is not a number are dropped without disturbing the
        // values stored just before.
        state.setLibraryHeight(-3);
        state.setThumbnailSize(QSizeF(std::nan(""), 10));
    }
    // A second state over the same preferences must read the stored 240 and 128 by 96; the size of
    // 96 by 72 passed in is only the fallback.
    UIState again(QStringLiteral("HVMediaBrowser-image-"), QSizeF(96, 72), &defaults);
    EXPECT_EQ(again.libraryHeight(), 240);
    EXPECT_EQ(again.thumbnailSize(), QSizeF(128, 96));
    // The key is the prefix followed by the value's name. Stored text that is no number reads as a
    // height of 0, the same as when nothing is stored.
    defaults.setValue(QStringLiteral("HVMediaBrowser-image-libraryHeight"), QStringLiteral("tall"));
    EXPECT_EQ(UIState(QStringLiteral("HVMediaBrowser-image-"), QSizeF(96, 72), &defaults).libraryHeight(), 0);
}

} // namespace
