/*
 * Tests the shared snippets controller and the visual snippet containers on a snippets tree on
 * disk. The first group covers the folder getters, tidying, counting, path lists and metadata. The
 * second group follows a change of the front document through the shared stage size to the enabled
 * flag of each snippet object. Controller and stage size outlive a single test, so that group puts
 * both back when it ends. Containers load asynchronously, and the tests therefore wait for a load
 * count before they look at the objects.
 */
#include "AuthoringFixtures.h"
#include "SnippetFixtures.h"

#include "SViOSSnippetController.h"
#include "snippets/SVSnippetsController.h"
#include "snippets/SVVisualSnippetContainer.h"
#include "snippets/SVVisualSnippetFilter.h"
#include "snippets/SVVisualSnippetObject.h"

#include "platform/foundation/NotificationCenter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <gtest/gtest.h>

using snippetfixtures::SnippetTreeTest;

namespace {

// Existence follows a link and is false for a dangling one. The second half lets the link count as
// an entry in its own right.
bool exists(const QString &path)
{
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

// Works on the one shared controller, so settings made on it carry over from test to test.
class SnippetsControllerTest : public SnippetTreeTest {
protected:
    SVSnippetsController &controller = SVSnippetsController::shared();
};

TEST_F(SnippetsControllerTest, FoldersAreMadeOnFirstUseBelowThePackInstallersRoot)
{
    // With the root gone, the getters below have to make the folders themselves.
    QDir(root).removeRecursively();
    // Both controllers must agree on the folder, since one installs links into the tree that the
    // other reads and tidies.
    EXPECT_EQ(root, QDir::cleanPath(*SViOSSnippetController::defaultSnippetsFolder()));
    EXPECT_EQ(controller.userSnippetsFolderURL()->toLocalFile(), root + QStringLiteral("/MY-SNIPPETS"));
    EXPECT_EQ(controller.musicFolderURL()->toLocalFile(), root + QStringLiteral("/Music"));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/MY-SNIPPETS")).isDir());
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/Music")).isDir());

    // A controller without a folder reports no folders and counts zero.
    SVSnippetsController none(std::nullopt);
    EXPECT_EQ(none.snippetsFolderURL(), std::nullopt);
    EXPECT_EQ(none.userSnippetsFolderURL(), std::nullopt);
    EXPECT_EQ(none.countOfMusicSnippets(std::nullopt), 0);
}

// Each case builds a tree below the root, tidies it and names what must remain and what must be gone.
TEST_F(SnippetsControllerTest, TidyingRemovesOnlyFoldersWithNothingInThem)
{
    // Kept apart from the root, which is deleted before each case, so that a link can lead to a
    // place no case clears.
    const QString outside = testsupport::temporaryFolder();
    // Paths in both lists are relative to the root and start with a slash. The empty string stands
    // for the root itself.
    struct Case {
        const char *name;
        std::function<void(const QString &root)> build;
        QStringList kept;
        QStringList gone;
    };
    const std::vector<Case> cases{
        {"empty folders three deep, root and all",
         [](const QString &r) { QDir().mkpath(r + QStringLiteral("/A/B/C")); },
         {},
         {QStringLiteral(""), QStringLiteral("/A")}},
        {"a hidden file is content (a partial download)",
         [](const QString &r) { snippetfixtures::writeBytes(r + QStringLiteral("/Intros/.part"), "half"); },
         {QStringLiteral("/Intros/.part")},
         {}},
        {"a package stays with its inside, its empty folders too",
         [](const QString &r) {
             snippetfixtures::write(r + QStringLiteral("/Titles/One.svs"));
             // An empty folder inside a package belongs to the package and stays, while the
             // equally empty "Titles/Empty" beside it goes.
             QDir().mkpath(r + QStringLiteral("/Titles/One.svs/Cache"));
             QDir().mkpath(r + QStringLiteral("/Titles/Empty"));
         },
         {QStringLiteral("/Titles/One.svs/Cache"), QStringLiteral("/Titles/One.svs/Slideshow.plist")},
         {QStringLiteral("/Titles/Empty")}},
        {"a link to an empty folder elsewhere is content and is not followed",
         [&](const QString &r) {
             // The target really is empty, so following the link would make "Linked" look like a
             // folder with nothing in it.
             QDir().mkpath(outside + QStringLiteral("/Empty"));
             QDir().mkpath(r + QStringLiteral("/Linked"));
             QFile::link(outside + QStringLiteral("/Empty"), r + QStringLiteral("/Linked/there"));
         },
         {QStringLiteral("/Linked/there")},
         {}},
        {"a dangling link is content",
         [](const QString &r) {
             QDir().mkpath(r + QStringLiteral("/Old"));
             // Nothing exists at the target, so the link is the folder's whole content and keeps
             // it in place. The pack installer's cleanup differs: it removes broken links.
             QFile::link(r + QStringLiteral("/nowhere"), r + QStringLiteral("/Old/gone.svs"));
         },
         {QStringLiteral("/Old/gone.svs")},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from an empty root, as the first one tidies the root itself away and
        // others leave entries behind.
        QDir(root).removeRecursively();
        QDir().mkpath(root);
        c.build(root);
        controller.deleteEmptyFolders(QUrl::fromLocalFile(root));
        for (const QString &path : c.kept)
            EXPECT_TRUE(exists(root + path)) << path.toStdString();
        for (const QString &path : c.gone)
            EXPECT_FALSE(exists(root + path)) << path.toStdString();
    }
    // Checked after all cases: neither the tidying nor the clearing between cases may reach
    // through the link.
    EXPECT_TRUE(QFileInfo(outside + QStringLiteral("/Empty")).isDir());
    // The getters make the root again after it was tidied away.
    EXPECT_TRUE(QFileInfo(controller.snippetsFolderURL()->toLocalFile()).isDir());
}

TEST_F(SnippetsControllerTest, MusicSnippetsAreCountedByNameWithoutEnteringPackages)
{
    const QString music = controller.musicFolderURL()->toLocalFile();
    // Counted for Cheerful although it lies two folders further down.
    snippetfixtures::write(music + QStringLiteral("/Cheerful/Deep/Nested/One.svs"));
    snippetfixtures::write(music + QStringLiteral("/Cheerful/Two.svs"));
    // A package inside a package. It is not counted, because the search stops at Two.svs.
    snippetfixtures::write(music + QStringLiteral("/Cheerful/Two.svs/Files/Inner.svs"));
    // The ending has to match in lower case, so this one is not counted, nor is the hidden one
    // after it.
    snippetfixtures::write(music + QStringLiteral("/Cheerful/Shouted.SVS"));
    snippetfixtures::write(music + QStringLiteral("/Cheerful/.Hidden.svs"));
    snippetfixtures::write(music + QStringLiteral("/Calm/Three.svs"));
    const QString outside = testsupport::temporaryFolder();
    snippetfixtures::write(outside + QStringLiteral("/Far/Away.svs"));
    // Away.svs lies behind a link to a folder, and the search does not follow it.
    QFile::link(outside + QStringLiteral("/Far"), music + QStringLiteral("/Cheerful/LinkedFolder"));

    // One.svs and Two.svs make two for Cheerful, and Three.svs brings the total to three. The
    // argument must be the plain name of a folder directly below the music folder: "Cheerful/Deep"
    // gives zero although One.svs lies in it, and ".." cannot lead out.
    const std::vector<std::pair<std::optional<QString>, qint64>> cases{
        {std::nullopt, 3},           {QStringLiteral("Cheerful"), 2},
        {QStringLiteral("Calm"), 1}, {QStringLiteral("Missing"), 0},
        {QStringLiteral(".."), 0},   {QStringLiteral("Cheerful/Deep"), 0},
    };
    for (const auto &[folder, count] : cases)
        EXPECT_EQ(controller.countOfMusicSnippets(folder), count)
            << folder.value_or(QStringLiteral("(all)")).toStdString();
}

TEST_F(SnippetsControllerTest, InstallationPathsKeepTheirOrderAndEmptyPieces)
{
    // Pairs a text with all its paths and with the paths that get a link, which are all but the
    // first.
    struct Case {
        QString text;
        QStringList paths;
        QStringList links;
    };
    // Unlike the pack installer's parser, this one keeps empty pieces: "a,,b" gives "a", an empty
    // path and "b", and the links are the last two. An empty text is one empty path and no link.
    // Outer whitespace goes, the no-break space included, and so do repeated outer slashes.
    const std::vector<Case> cases{
        {QStringLiteral(" /Titles/ ,\t/Travel/Maps/ "),
         {QStringLiteral("Titles"), QStringLiteral("Travel/Maps")},
         {QStringLiteral("Travel/Maps")}},
        {QStringLiteral("Intros"), {QStringLiteral("Intros")}, {}},
        {QStringLiteral("a,,b"),
         {QStringLiteral("a"), QString(), QStringLiteral("b")},
         {QString(), QStringLiteral("b")}},
        {QString(), {QString()}, {}},
        {QStringLiteral("\u00a0//x//\u00a0"), {QStringLiteral("x")}, {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(controller.installationPaths(c.text), c.paths) << c.text.toStdString();
        EXPECT_EQ(controller.symlinkPaths(c.text), c.links) << c.text.toStdString();
    }
}

TEST_F(SnippetsControllerTest, SnippetInfoIsReadFromThePropertyListOnly)
{
    snippetfixtures::Snippet snippet;
    snippet.identifier = QStringLiteral("com.example.info");
    snippet.creatorURL = QStringLiteral("https://example.com");
    const QString package =
        snippetfixtures::write(folder(QStringLiteral("Titles")) + QStringLiteral("/Info.svs"), snippet);
    const auto info = controller.snippetInfo(QUrl::fromLocalFile(package));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->identifier(), QStringLiteral("com.example.info"));
    EXPECT_EQ(info->creatorURL(), QStringLiteral("https://example.com"));
    // A missing package gives an empty result, not an error.
    EXPECT_FALSE(controller.snippetInfo(QUrl::fromLocalFile(root + QStringLiteral("/Missing.svs"))));
}

// The chain as the program runs it: a document window comes to the front, the document controller names
// it, the snippets controller sets the shared stage size, and objects and containers follow.
class StageSizeChainTest : public SnippetTreeTest {
protected:
    // Sets a known stage size and lets the controller ask this test for the front document. The
    // provider reads the field at the moment it is called, so a test changes the field first and
    // then reloads.
    void SetUp() override
    {
        SnippetTreeTest::SetUp();
        SVVisualSnippetFilter::setStageSize(QSizeF(3840, 2160));
        controller.setFrontDocumentProvider([this] { return front; });
    }
    void TearDown() override
    {
        // The provider holds a pointer to this test object, and the shared controller lives on
        // after it. Left in place, a later reload would call into a destroyed object.
        controller.setFrontDocumentProvider({});
        SVVisualSnippetFilter::setStageSize(QSizeF(3840, 2160));
        SnippetTreeTest::TearDown();
    }

    // Makes a document with the given stage size. The list keeps it alive after the local show is
    // gone and after another document has come to the front.
    std::shared_ptr<SVAuthoringDocument> document(qint64 width, qint64 height)
    {
        authoringfixtures::Show show;
        show.document->settings()->setWidth(width);
        show.document->settings()->setHeight(height);
        shows.push_back(show.document);
        return show.document;
    }

    SVSnippetsController &controller = SVSnippetsController::shared();
    // Null stands for no document in front.
    std::shared_ptr<SVAuthoringDocument> front;
    std::vector<std::shared_ptr<SVAuthoringDocument>> shows;
};

TEST_F(StageSizeChainTest, FrontDocumentSetsTheSharedStageSize)
{
    front = nullptr;
    // A size unlike either expected one, so that the next check holds only if the reload has set
    // the size.
    SVVisualSnippetFilter::setStageSize(QSizeF(1, 1));
    controller.reloadSnippetBrowser();
    // With no document in front, the size falls back to this one.
    EXPECT_EQ(SVVisualSnippetFilter::stageSize(), QSizeF(3840, 2160));
    front = document(1080, 1920);
    controller.reloadSnippetBrowser();
    // A portrait document's width and height are taken over as they are.
    EXPECT_EQ(SVVisualSnippetFilter::stageSize(), QSizeF(1080, 1920));
}

TEST_F(StageSizeChainTest, SquareDocumentInFrontEnablesSquareSnippetsAndReloadsEachContainerOnce)
{
    snippetfixtures::Snippet square;
    square.width = 1080;
    square.height = 1080;
    square.identifier = QStringLiteral("com.example.square");
    // Keeps the fixture's default size, which fits the 1920 by 1080 document and not the square
    // one, as the flags below show.
    snippetfixtures::Snippet wide;
    wide.identifier = QStringLiteral("com.example.wide");
    const QString titles = folder(QStringLiteral("Titles"));
    const QString intros = folder(QStringLiteral("Intros"));
    snippetfixtures::write(titles + QStringLiteral("/Square.svs"), square);
    snippetfixtures::write(titles + QStringLiteral("/Wide.svs"), wide);
    snippetfixtures::write(intros + QStringLiteral("/Wide.svs"), wide);

    // Set before the containers load, so that their first load already judges by this size.
    front = document(1920, 1080);
    controller.reloadSnippetBrowser();
    // Their own filter shows every object, so that the enabled flags can be read off.
    const auto containers = {SVVisualSnippetContainer::make(QUrl::fromLocalFile(titles), nullptr),
                             SVVisualSnippetContainer::make(QUrl::fromLocalFile(intros), nullptr)};
    // Counts loads per container, with the address as a plain key. It is declared before the
    // subscriptions, whose callbacks refer to it, and so is destroyed after them.
    std::map<const void *, int> loads;
    std::vector<platform::Cancellable> subscriptions;
    for (const auto &container : containers) {
        // Subscribed before loading starts, so that the first load is counted too.
        subscriptions.push_back(container->didLoad().sink([&loads, c = container.get()] { ++loads[c]; }));
        container->load();
    }
    // Waits until both containers have loaded exactly this many times and are at rest. One load
    // too many makes the count overshoot, and the wait then fails.
    const auto allLoaded = [&](int count) {
        return testsupport::spinUntil([&] {
            for (const auto &container : containers)
                if (loads[container.get()] != count ||
                    container->loadState() != platform::mediabrowser::Container::LoadState::loaded)
                    return false;
            return true;
        });
    };
    ASSERT_TRUE(allLoaded(1));
    // Gives no value if the container has no object of that name. A missing snippet then fails the
    // comparison with false as well as the one with true.
    const auto enabled = [](const std::shared_ptr<SVVisualSnippetContainer> &container, const QString &name) {
        for (const auto &object : container->objects())
            if (object->name() == name)
                return std::optional<bool>(object->isEnabled());
        return std::optional<bool>();
    };
    const auto &titlesContainer = *containers.begin();
    // The square has a ratio of 1 and the stage 1920 / 1080, about 1.78, so the square is
    // disabled.
    EXPECT_EQ(enabled(titlesContainer, QStringLiteral("Square")), false);
    EXPECT_EQ(enabled(titlesContainer, QStringLiteral("Wide")), true);
    // A disabled snippet says why in its tooltip.
    const auto heldSquare = std::find_if(titlesContainer->objects().begin(), titlesContainer->objects().end(),
                                         [](const auto &o) { return o->name() == QStringLiteral("Square"); });
    ASSERT_NE(heldSquare, titlesContainer->objects().end());
    // Own reference to the object, which keeps it alive whatever the container does with its list
    // when it reloads.
    const std::shared_ptr<platform::mediabrowser::Object> square1 = *heldSquare;
    EXPECT_EQ(square1->comment(),
              QStringLiteral("This snippet was made for another aspect ratio than the slideshow's stage."));

    // An object held from before follows at once, within the notification.

    front = document(1080, 1080);
    controller.reloadSnippetBrowser();
    // Checked without waiting: the object has to change during the reload call itself, whereas the
    // containers' second load is awaited below.
    EXPECT_TRUE(square1->isEnabled());
    EXPECT_EQ(square1->comment(), std::nullopt);
    ASSERT_TRUE(allLoaded(2));
    // The stage ratio is now 1, so the two flags have changed places.
    EXPECT_EQ(enabled(titlesContainer, QStringLiteral("Square")), true);
    EXPECT_EQ(enabled(titlesContainer, QStringLiteral("Wide")), false);

    // The same size again: no notification, no reload.
    const std::shared_ptr<SVAuthoringDocument> sameSize = document(1080, 1080);
    // Another document, but with equal width and height: the size decides, not which document is
    // in front.
    front = sameSize;
    int posted = 0;
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        SVVisualSnippetFilter::didChangeStageSizeNotification, nullptr,
        [&](const platform::Notification &) { ++posted; });
    controller.reloadSnippetBrowser();
    // Work may pass from the main queue to the background and back. Draining again after the
    // background wait lets a late reload show up before the counts are checked.
    testsupport::drainMainQueue();
    platform::DispatchQueue::waitForBackgroundWork(std::chrono::seconds(5));
    testsupport::drainMainQueue();
    EXPECT_EQ(posted, 0);
    // Still two: the first load and the one for the square stage.
    for (const auto &container : containers)
        EXPECT_EQ(loads[container.get()], 2);
}

} // namespace
