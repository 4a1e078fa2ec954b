/*
 * Runs the snippet controller against folder trees in a temporary place and reads the outcome off
 * the disk. A test writes snippet packages, which are folders with a property list inside, lets
 * the controller link them below the snippets folder, and then looks at which links and folders
 * exist. The metadata in the property list decides where a link goes, so the helpers take the
 * installation path as an argument. Refusals arrive as exceptions with an error code. Removal and
 * tidying work on links that an earlier install call in the same test has made.
 */
#include "SViOSSnippetController.h"

#include "document/SVDocument.h"
#include "model/SVSnippetInfo.h"

#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/PlistDictionary.h"
#include "platform/coding/PlistValue.h"
#include "platform/coding/PropertyList.h"
#include "platform/foundation/LogCategories.h"

#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Creates or overwrites one file. The assertion returns from this helper alone, so after a failed
// open the calling test carries on with the failure recorded.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    // Opening a file for writing does not create missing folders. For "/Hidden/.keep" this makes
    // "/Hidden" first.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Builds the plain dictionary form of the metadata. The installation path goes in as raw text, so
// it may be a comma-separated list, an empty string or a path that has to be refused.
platform::PlistDictionary infoPlist(const QString &identifier, qint64 revision, const QString &installationPath)
{
    return platform::PlistDictionary{{QStringLiteral("identifier"), identifier},
                                     {QStringLiteral("revision"), revision},
                                     {QStringLiteral("installationPath"), installationPath}};
}

// A snippet document: a package whose settings carry the snippet metadata.
void writeSnippet(const QString &package, const platform::PlistDictionary &settings)
{
    QDir().mkpath(package);
    // The metadata sits one level down, under "settings", not at the top of the property list.
    const platform::PlistDictionary top{{QStringLiteral("settings"), settings}};
    writeBytes(package + u'/' + SVDocument::plistFileName, platform::PropertyList::writeXML(top));
}

// Stores the metadata under the newer key. A test that needs the older archived form, or no
// metadata, calls the overload above with its own settings.
void writeSnippet(const QString &package, const QString &identifier, qint64 revision, const QString &paths)
{
    writeSnippet(package, {{QStringLiteral("snippetInfoNew"), infoPlist(identifier, revision, paths)}});
}

// Compares the link's own target, made absolute, without resolving further links on either side. A
// dangling link to the right path therefore passes, while a real file or folder at the path fails.
bool isLinkTo(const QString &path, const QString &target)
{
    const QFileInfo info(path);
    return info.isSymLink() && info.symLinkTarget() == QFileInfo(target).absoluteFilePath();
}

// Gives each test its own tree: a snippets folder to fill, a resources folder in which packs are
// found by name, and one pack called "travel". The fields only hold paths, so a test writes the
// packages it needs itself.
class SnippetPackTest : public ::testing::Test {
protected:
    // Returns a new controller on each call. All of them work on the same two folders, so what one
    // installs on disk is there for the next.
    SViOSSnippetController controller() { return SViOSSnippetController(snippets, {resources}); }

    // The three paths below are built from this one, and members are initialised in the order they
    // are declared, so it has to stay first, with the resources folder ahead of the pack.
    QString root = testsupport::temporaryFolder();
    QString snippets = root + QStringLiteral("/data/Snippets");
    QString resources = root + QStringLiteral("/resources");
    QString pack = resources + QStringLiteral("/travel");
};

TEST_F(SnippetPackTest, InstallationPathsAreTrimmedAndSplit)
{
    // Parsing a path list needs no snippets folder, so the controller is made without one.
    SViOSSnippetController c(std::nullopt, {});
    // The text splits at the commas into four pieces. The empty third piece is dropped, and the
    // others lose outer whitespace, the line break included, and outer slashes. The slash inside
    // "Travel/Maps" stays.
    EXPECT_EQ(c.installationPaths(QStringLiteral("Titles,  Travel/Maps/ ,,\n /Intro/Titles/ ")),
              (QStringList{QStringLiteral("Titles"), QStringLiteral("Travel/Maps"), QStringLiteral("Intro/Titles")}));
    // The single path is the first piece that is not blank: " " is passed over and "x" is taken. A
    // lone comma leaves no piece, hence no value.
    EXPECT_EQ(c.installationPath(QStringLiteral(" , x,y")), QStringLiteral("x"));
    EXPECT_EQ(c.installationPath(QStringLiteral(",")), std::nullopt);
    // The check goes by the parts of the path and not by where it would end up: "a/./b" would stay
    // inside the folder and is refused all the same, as are empty parts, the empty string and an
    // absolute path.
    for (const char *bad : {"..", "a/../..", "a/./b", "a//b", "", "/etc"})
        EXPECT_FALSE(SViOSSnippetController::isConfinedRelativePath(QString::fromLatin1(bad))) << bad;
    EXPECT_TRUE(SViOSSnippetController::isConfinedRelativePath(QStringLiteral("Travel/Maps")));
}

TEST_F(SnippetPackTest, PackInstallsOneLinkPerPathAndAgainTheSame)
{
    // Two paths in the list mean two links to the same package.
    writeSnippet(pack + QStringLiteral("/Journey.svs"), QStringLiteral("com.example.journey"), 3,
                 QStringLiteral("Titles, Travel/Maps/"));
    writeSnippet(pack + QStringLiteral("/Older.svs"), QStringLiteral("com.example.twin"), 1, QStringLiteral("Old"));
    writeSnippet(pack + QStringLiteral("/Twin.svs"), QStringLiteral("com.example.twin"), 2, QStringLiteral("Twin"));
    // A file that is no snippet package may lie in a pack without disturbing the installation.
    writeBytes(pack + QStringLiteral("/readme.txt"), "not a snippet");

    auto c = controller();
    // The second round meets the links of the first. They must count as replaceable, so that
    // installing again ends in the same state and not in an error.
    for (int round = 0; round < 2; ++round) {
        // No folder has the first name. It comes before the real pack to show that an unknown name
        // does not stop the ones after it.
        c.installSnippetPacks({QStringLiteral("nothing-here"), QStringLiteral("travel")});
        EXPECT_TRUE(isLinkTo(snippets + QStringLiteral("/Titles/Journey.svs"), pack + QStringLiteral("/Journey.svs")));
        EXPECT_TRUE(
            isLinkTo(snippets + QStringLiteral("/Travel/Maps/Journey.svs"), pack + QStringLiteral("/Journey.svs")));
        // Of two snippets with one identifier, the later one in the listing is installed.
        EXPECT_TRUE(isLinkTo(snippets + QStringLiteral("/Twin/Twin.svs"), pack + QStringLiteral("/Twin.svs")));
        // The snippet that lost to its twin leaves no folder behind either.
        EXPECT_FALSE(QFileInfo::exists(snippets + QStringLiteral("/Old")));
    }
}

// A downloaded content item is linked where its snippets' metadata says: the documents of a folder, or the
// document that is the item; a document beside it is left to its own item, and an item whose path leaves
// the snippets folder links nothing.
TEST_F(SnippetPackTest, ADownloadedItemsSnippetsAreLinkedWhereTheirMetadataPlacesThem)
{
    // Downloaded content lies beside the snippets folder, not in it, so a link always leads from
    // one tree to the other.
    const QString content = root + QStringLiteral("/data/Content/Snippets");
    const QString music = content + QStringLiteral("/Base Music");
    writeSnippet(music + QStringLiteral("/Morning.svs"), QStringLiteral("morning"), 1,
                 QStringLiteral("Music/Cheerful"));
    writeSnippet(music + QStringLiteral("/Evening.svs"), QStringLiteral("evening"), 1, QStringLiteral("Music/Calm"));
    writeSnippet(content + QStringLiteral("/Simple Intro.svs"), QStringLiteral("intro"), 1, QStringLiteral("Intros"));
    writeSnippet(content + QStringLiteral("/Other.svs"), QStringLiteral("other"), 1, QStringLiteral("Others"));
    auto c = controller();
    // The item is a plain folder here, so each document in it is linked at its own path.
    c.installSnippetsOf(QUrl::fromLocalFile(music));
    EXPECT_TRUE(
        isLinkTo(snippets + QStringLiteral("/Music/Cheerful/Morning.svs"), music + QStringLiteral("/Morning.svs")));
    EXPECT_TRUE(isLinkTo(snippets + QStringLiteral("/Music/Calm/Evening.svs"), music + QStringLiteral("/Evening.svs")));
    // Here the item is itself a package. Its neighbour Other.svs shares the parent folder and must
    // not be picked up, which the check for "/Others" shows.
    c.installSnippetsOf(QUrl::fromLocalFile(content + QStringLiteral("/Simple Intro.svs")));
    EXPECT_TRUE(
        isLinkTo(snippets + QStringLiteral("/Intros/Simple Intro.svs"), content + QStringLiteral("/Simple Intro.svs")));
    EXPECT_FALSE(QFileInfo::exists(snippets + QStringLiteral("/Others")));

    const QString evil = content + QStringLiteral("/Evil");
    writeSnippet(evil + QStringLiteral("/Evil.svs"), QStringLiteral("evil"), 1, QStringLiteral("../../Content"));
    EXPECT_THROW(c.installSnippetsOf(QUrl::fromLocalFile(evil)), SViOSSnippetController::Error);
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/data/Content/Evil.svs")));
}

// An uninstalled item takes away the links that lead to it or into it, whether its files are still there or
// already gone, and the folders those links alone filled; the snippets folder, other packs' links, the user's
// own snippets and an empty folder of the user's stay.
TEST_F(SnippetPackTest, AnUninstalledItemsLinksGoWithTheFoldersTheyAloneFilled)
{
    const QString content = root + QStringLiteral("/data/Content/Snippets");
    const QString intros = content + QStringLiteral("/Intros Pack");
    const QString other = content + QStringLiteral("/Other Pack");
    writeSnippet(intros + QStringLiteral("/Bright.svs"), QStringLiteral("bright"), 1, QStringLiteral("Intros"));
    // One package with two links. Titles is shared with the other pack's Wide.svs and has to
    // outlive this item, while Travel/Maps holds nothing else and has to go.
    writeSnippet(intros + QStringLiteral("/Calm.svs"), QStringLiteral("calm"), 1,
                 QStringLiteral("Titles, Travel/Maps"));
    writeSnippet(other + QStringLiteral("/Wide.svs"), QStringLiteral("wide"), 1, QStringLiteral("Titles"));
    auto c = controller();
    c.installSnippetsOf(QUrl::fromLocalFile(intros));
    c.installSnippetsOf(QUrl::fromLocalFile(other));
    // A real package in the snippets folder, not a link, so removing links must pass it by.
    writeSnippet(snippets + QStringLiteral("/MY-SNIPPETS/Mine.svs"), QStringLiteral("mine"), 1, QString());
    ASSERT_TRUE(QDir().mkpath(snippets + QStringLiteral("/Empty Of Mine")));
    // A link of the user's to a file of the same name elsewhere.
    ASSERT_TRUE(
        QFile::link(root + QStringLiteral("/elsewhere/Bright.svs"), snippets + QStringLiteral("/Intros/Far.svs")));
    // Makes sure the links are there beforehand, as the later checks for absence would otherwise
    // hold without any removal.
    ASSERT_TRUE(isLinkTo(snippets + QStringLiteral("/Travel/Maps/Calm.svs"), intros + QStringLiteral("/Calm.svs")));

    struct Case {
        const char *name;
        bool removedFirst; // the item's files are gone before its links are asked after
    };
    // The rows run in this order on one tree. The first uses the links installed above and takes
    // them away, so the second has to install them again before it deletes the item's files.
    for (const Case &row : {Case{"files still there", false}, Case{"files already gone", true}}) {
        SCOPED_TRACE(row.name);
        if (row.removedFirst) {
            c.installSnippetsOf(QUrl::fromLocalFile(intros));
            // From here the item's links dangle, so they can be recognised only by the path they
            // name, not by what is found there.
            ASSERT_TRUE(QDir(intros).removeRecursively());
        }
        // Bright.svs has one link and Calm.svs has two, which makes three.
        EXPECT_EQ(c.removeSnippetsOf({intros}), 3);
        // Asks for the link itself. A check for existence follows the link and would be false for
        // a dangling one, hiding a leftover in the second row.
        EXPECT_FALSE(QFileInfo(snippets + QStringLiteral("/Intros/Bright.svs")).isSymLink());
        EXPECT_FALSE(QFileInfo(snippets + QStringLiteral("/Titles/Calm.svs")).isSymLink());
        // Two levels go: Maps is empty once Calm.svs has left, and then Travel is empty too.
        EXPECT_FALSE(QFileInfo::exists(snippets + QStringLiteral("/Travel"))) << "the folders it alone filled go";
        EXPECT_TRUE(isLinkTo(snippets + QStringLiteral("/Titles/Wide.svs"), other + QStringLiteral("/Wide.svs")));
        // This link dangles as well, since nothing was written at its target. It stays because its
        // target lies outside the item: a broken link alone is no reason for removal here.
        EXPECT_TRUE(QFileInfo(snippets + QStringLiteral("/Intros/Far.svs")).isSymLink()) << "not a link of the item";
        EXPECT_TRUE(QFileInfo::exists(snippets + QStringLiteral("/MY-SNIPPETS/Mine.svs")));
        EXPECT_TRUE(QFileInfo::exists(snippets + QStringLiteral("/Empty Of Mine")));
        // Removing twice is harmless and counts zero the second time.
        EXPECT_EQ(c.removeSnippetsOf({intros}), 0) << "nothing is left of it";
    }
    // The other pack's links going leave the snippets folder itself, empty of them.
    QFile::remove(snippets + QStringLiteral("/Intros/Far.svs"));
    // Wide.svs was the last entry in Titles, so the folder goes with it.
    EXPECT_EQ(c.removeSnippetsOf({other}), 1);
    EXPECT_FALSE(QFileInfo::exists(snippets + QStringLiteral("/Titles")));
    EXPECT_TRUE(QFileInfo::exists(snippets + QStringLiteral("/Intros"))) << "emptied by the user, not by the item";
    EXPECT_TRUE(QFileInfo(snippets).isDir());
}

TEST_F(SnippetPackTest, NewerMetadataWinsAndArchivedMetadataIsRead)
{
    SVSnippetInfo::registerArchiveClass();
    auto archived = std::make_shared<SVSnippetInfo>();
    archived->setIdentifier(QStringLiteral("com.example.archived"));
    archived->setInstallationPath(QStringLiteral("Archive"));
    // The older form of the metadata: an archived object stored as bytes, where the newer form is
    // a plain dictionary.
    const QByteArray data = platform::KeyedArchiver::archivedData(platform::KeyedArchiver::objectVariant(archived));

    auto c = controller();
    // Both forms are present with different identifiers, so the identifier read back tells which
    // form was used.
    writeSnippet(root + QStringLiteral("/Both.svs"),
                 {{QStringLiteral("snippetInfo"), data},
                  {QStringLiteral("snippetInfoNew"), infoPlist(QStringLiteral("com.example.new"), 1, QString())}});
    writeSnippet(root + QStringLiteral("/Old.svs"), {{QStringLiteral("snippetInfo"), data}});
    writeSnippet(root + QStringLiteral("/None.svs"), platform::PlistDictionary{});
    // A package whose property list cannot be parsed. The helper makes the package folder on the
    // way.
    writeBytes(root + QStringLiteral("/Bad.svs/Slideshow.plist"), "<plist>broken");

    const auto both = c.snippetInfo(QUrl::fromLocalFile(root + QStringLiteral("/Both.svs")));
    ASSERT_TRUE(both);
    EXPECT_EQ(both->identifier(), QStringLiteral("com.example.new"));
    const auto old = c.snippetInfo(QUrl::fromLocalFile(root + QStringLiteral("/Old.svs")));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->installationPath(), QStringLiteral("Archive"));
    // No metadata, an unreadable property list and a missing package all give an empty result and
    // no exception.
    EXPECT_FALSE(c.snippetInfo(QUrl::fromLocalFile(root + QStringLiteral("/None.svs"))));
    EXPECT_FALSE(c.snippetInfo(QUrl::fromLocalFile(root + QStringLiteral("/Bad.svs"))));
    EXPECT_FALSE(c.snippetInfo(QUrl::fromLocalFile(root + QStringLiteral("/Missing.svs"))));
}

TEST_F(SnippetPackTest, PathsThatLeaveTheSnippetsFolderInstallNothing)
{
    const QString outside = root + QStringLiteral("/outside");
    QDir().mkpath(outside);
    // Seen from data/Snippets, the first two lead to the outside folder: "Titles/../../../outside"
    // goes back up from Titles to Snippets, to data and to the root. The third ends at the
    // snippets folder itself and is refused for its ".." part.
    for (const char *path : {"../../outside", "Titles/../../../outside", "Titles/./.."}) {
        QDir(pack).removeRecursively();
        writeSnippet(pack + QStringLiteral("/Good.svs"), QStringLiteral("good"), 1, QStringLiteral("Titles"));
        writeSnippet(pack + QStringLiteral("/Evil.svs"), QStringLiteral("evil"), 1, QString::fromLatin1(path));
        auto c = controller();
        try {
            c.installSnippetFiles(QUrl::fromLocalFile(pack));
            // Reached only if the call did not throw. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << path;
        } catch (const SViOSSnippetController::Error &error) {
            EXPECT_EQ(error.error(), SViOSSnippetController::Errors::unsafePath) << path;
        }
        // The whole pack is refused before any link is made.
        EXPECT_FALSE(QFileInfo::exists(snippets + QStringLiteral("/Titles/Good.svs"))) << path;
        EXPECT_TRUE(QDir(outside).isEmpty()) << path;
    }

    // Leading slashes are trimmed: the path stays below the snippets folder.
    QDir(pack).removeRecursively();
    writeSnippet(pack + QStringLiteral("/Rooted.svs"), QStringLiteral("rooted"), 1, QStringLiteral("/Shared/Rooted"));
    controller().installSnippetFiles(QUrl::fromLocalFile(pack));
    EXPECT_TRUE(isLinkTo(snippets + QStringLiteral("/Shared/Rooted/Rooted.svs"), pack + QStringLiteral("/Rooted.svs")));

    // A folder of the snippets folder that is a link leads out of it: no link is made through it.
    QDir(pack).removeRecursively();
    writeSnippet(pack + QStringLiteral("/Good.svs"), QStringLiteral("good"), 1, QStringLiteral("Escape/Inner"));
    QDir().mkpath(snippets);
    // The path "Escape/Inner" has nothing wrong in its text. Only a look at the disk shows that
    // its first folder is a link leading elsewhere.
    ASSERT_EQ(::symlink(outside.toUtf8().constData(), (snippets + QStringLiteral("/Escape")).toUtf8().constData()), 0);
    auto c = controller();
    try {
        c.installSnippetFiles(QUrl::fromLocalFile(pack));
        ADD_FAILURE() << "installed through a link";
    } catch (const SViOSSnippetController::Error &error) {
        EXPECT_EQ(error.error(), SViOSSnippetController::Errors::unsafePath);
    }
    // Neither the folder "Inner" nor a link may have been made on the far side.
    EXPECT_TRUE(QDir(outside).isEmpty());
}

TEST_F(SnippetPackTest, ALinkReplacesOnlyALinkAndBrokenPackLinksAreAnError)
{
    writeSnippet(pack + QStringLiteral("/Journey.svs"), QStringLiteral("journey"), 1, QStringLiteral("Titles"));
    // The user's own folder stands where the link would go: it stays, and the caller hears why.
    writeBytes(snippets + QStringLiteral("/Titles/Journey.svs/mine.txt"), "my own work");
    auto c = controller();
    try {
        c.installSnippetFiles(QUrl::fromLocalFile(pack));
        ADD_FAILURE();
    } catch (const SViOSSnippetController::Error &error) {
        EXPECT_EQ(error.error(), SViOSSnippetController::Errors::destinationOccupied);
    }
    EXPECT_TRUE(QFileInfo::exists(snippets + QStringLiteral("/Titles/Journey.svs/mine.txt")));

    // A stale link is replaced by the new one in a single step.
    QDir(snippets + QStringLiteral("/Titles/Journey.svs")).removeRecursively();
    // Dangles on purpose: the old link has to be noticed and replaced although its target does not
    // exist.
    ASSERT_EQ(::symlink("/nowhere", (snippets + QStringLiteral("/Titles/Journey.svs")).toUtf8().constData()), 0);
    c.installSnippetFiles(QUrl::fromLocalFile(pack));
    EXPECT_TRUE(isLinkTo(snippets + QStringLiteral("/Titles/Journey.svs"), pack + QStringLiteral("/Journey.svs")));
    // Nothing but the new link may remain, such as a helper entry under another name. The hidden
    // and system filters are needed for that, because names with a leading dot and dangling links
    // are not listed otherwise.
    EXPECT_EQ(QDir(snippets + QStringLiteral("/Titles"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Journey.svs")});

    // Now the broken link is in the pack itself, at the source. It is an error and not an entry to
    // be skipped.
    ASSERT_EQ(::symlink((root + QStringLiteral("/gone.svs")).toUtf8().constData(),
                        (pack + QStringLiteral("/Gone.svs")).toUtf8().constData()),
              0);
    try {
        c.installSnippetFiles(QUrl::fromLocalFile(pack));
        ADD_FAILURE();
    } catch (const SViOSSnippetController::Error &error) {
        EXPECT_EQ(error.error(), SViOSSnippetController::Errors::brokenLink);
    }
}

TEST_F(SnippetPackTest, CleanupRemovesBrokenLinksAndEmptyFoldersButNoHiddenFilesAndFollowsNoLinks)
{
    writeSnippet(pack + QStringLiteral("/Journey.svs"), QStringLiteral("journey"), 1, QStringLiteral("Titles"));
    const QString target = root + QStringLiteral("/Target.svs");
    writeSnippet(target, QStringLiteral("target"), 1, QString());
    auto c = controller();
    c.installSnippetFiles(QUrl::fromLocalFile(pack));
    // A broken link in a folder of its own, a folder with only a hidden file, an empty folder, and a link to
    // a folder outside that holds an empty folder.
    QDir().mkpath(snippets + QStringLiteral("/Old"));
    ASSERT_EQ(::symlink("/nowhere/at/all", (snippets + QStringLiteral("/Old/Gone.svs")).toUtf8().constData()), 0);
    writeBytes(snippets + QStringLiteral("/Hidden/.keep"), "keep");
    QDir().mkpath(snippets + QStringLiteral("/Empty"));
    const QString outside = root + QStringLiteral("/outside");
    QDir().mkpath(outside + QStringLiteral("/EmptyInside"));
    ASSERT_EQ(::symlink(outside.toUtf8().constData(), (snippets + QStringLiteral("/Linked")).toUtf8().constData()), 0);

    // Tidying comes with an ordinary pack installation; no separate call is made for it.
    c.installSnippetPacks({QStringLiteral("travel")});
    // This takes two steps in a fixed order: the broken link has to go first, as only then is its
    // folder empty.
    EXPECT_FALSE(QFileInfo::exists(snippets + QStringLiteral("/Old")));
    EXPECT_TRUE(QFileInfo::exists(snippets + QStringLiteral("/Hidden/.keep")));
    EXPECT_FALSE(QFileInfo::exists(snippets + QStringLiteral("/Empty")));
    // Would be gone if tidying went through the link "Linked" into the outside folder.
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/EmptyInside")));
    EXPECT_TRUE(isLinkTo(snippets + QStringLiteral("/Titles/Journey.svs"), pack + QStringLiteral("/Journey.svs")));

    // Removing everything takes the links, never what they point at.
    c.deleteInstalledSnippets();
    // With these filters a hidden file or a dangling link would count as content, so
    // "/Hidden/.keep" has to be gone as well.
    EXPECT_TRUE(QDir(snippets).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QFileInfo::exists(pack + QStringLiteral("/Journey.svs/Slideshow.plist")));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/EmptyInside")));
}

TEST_F(SnippetPackTest, MissingSnippetsFolderLogsTheListingError)
{
    auto c = controller();
    // Removed after the controller is built, so that the folder is missing at the moment of
    // installing.
    QDir(snippets).removeRecursively();
    testsupport::LogCapture log(platform::logMedia());
    // The pack does not exist, so no link is made that would bring the folder back before it is
    // listed.
    c.installSnippetPacks({QStringLiteral("nothing-here")});
    EXPECT_EQ(log.linesContaining(QStringLiteral("Error trying to install snippets:")).size(), 1);
    // Without a snippets folder the controller answers with empty results and does not throw.
    SViOSSnippetController none(std::nullopt, {resources});
    EXPECT_FALSE(none.snippetsFolderURL());
    EXPECT_TRUE(none.snippetPackInstallationInfo(QUrl::fromLocalFile(pack)).empty());
}

} // namespace
