/*
 * Follows content packages from an index to files on disk: parsing the index, checking and
 * unpacking ZIP archives, then downloading, installing, uninstalling and fetching icons. The
 * parser and archive tests work directly on data built in memory; the others drive a controller
 * against a loopback server. Controller work ends in a completion, so a test starts it, spins
 * until a flag is set, and then looks at the error, the server's request counts and the files
 * below a fresh root. Preferences and the shipped content folder are shared by the process, so a
 * test that changes them depends on a reset.
 */
#include "DownloadsFixture.h"

#include "content/HVRemoteResourcesController.h"

#include "preferences/SVAppPreferences.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <sys/stat.h>

// This file's own names, apart from those of the test files compiled with it.
namespace hv_remote_resources_controller_tests {

using namespace contenttest;
using Code = HVRemoteResourcesError::Code;

namespace {

// Adds a blocking install and views of the two folders below root. Since install hands back the
// error, a test can write the outcome as one expectation: an empty optional means that the package
// went in.
class ContentControllerTest : public DownloadsFixture {
protected:
    // Runs a job to its end; the error it ended with, if any.
    std::optional<HVRemoteResourcesError> install(const QString &uuid)
    {
        // The completion writes these locals by reference, which is why the wait has to come
        // before the return.
        bool done = false;
        std::optional<HVRemoteResourcesError> result;
        const auto job = controller.downloadAndInstallPackage(controller.packageWithUUID(uuid), [&](const auto &error) {
            result = error;
            done = true;
        });
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        // Without a job there is nothing to wait for, so the spin is skipped.
        EXPECT_TRUE(job) << uuid.toStdString();
        if (job) {
            EXPECT_TRUE(testsupport::spinUntil([&] { return done; }));
        }
        return result;
    }

    // With no argument this is the install folder itself, ending in a slash; otherwise the
    // relative path is appended as it stands.
    QString installed(const QString &relative = {}) const { return root + QStringLiteral("/installed/") + relative; }
    // Unlike filesBelow, this lists folders too, so an emptied working folder that was left behind
    // shows up. A temporary folder that does not exist gives an empty list.
    QStringList temporaryLeftovers() const
    {
        return QDir(root + QStringLiteral("/temporary")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    }
};

// Holds 5 + 5000 + 5 bytes of content, of which Demo.svs makes up 5005. The disk space test
// depends on that figure, and the trickle tests on the archive being more than a few hundred bytes
// long. The folder Demo.svs has no entry of its own; it exists through the names of its files.
QByteArray demoArchive()
{
    return zipArchive({{QStringLiteral("Demo.svs/Slideshow.plist"), "plist"},
                       {QStringLiteral("Demo.svs/Files/a.jpg"), QByteArray(5000, 'a')},
                       {QStringLiteral("Read Me.txt"), "hello"}});
}

} // namespace

// Eight entries go in and two come out. An entry is dropped when its uuid is a number or already
// taken, when it has no address, or when one of its paths climbs or is absolute. Other mistyped
// members cost the package nothing but those members.
TEST(ContentIndexTest, ReadsPackagesAndLeavesOutWhatCannotBeRead)
{
    const QUrl at(QStringLiteral("https://content.example/library/index.json"));
    // The second argument is the address the index was read from, which supplies the base when the
    // index names none.
    const auto index = HVRemoteResourcesIndex::parse(
        indexJSON({packageJSON("a", "demo", "a.zip", {item("A.svs", {"Demos"})}, R"("iconURL": "icons/a.png")"),
                   // The second "a" repeats a uuid; the first one wins.
                   packageJSON("a", "tutorial", "other.zip", {}), R"({"uuid": 7, "downloadURL": "x.zip"})",
                   R"({"uuid": "no-address"})", packageJSON("climbs", "demo", "c.zip", {item("C.svs", {"../../.ssh"})}),
                   packageJSON("absolute", "demo", "d.zip", {item("/etc/passwd", {"Demos"})}),
                   R"({"uuid": "b", "type": ["demo"], "title": "wrong", "fileSize": "big", "downloadURL": "b.zip",)"
                   R"( "iconURL": 3, "dependencies": "a", "items": []})",
                   R"("not an object")"}),
        at);
    // Fatal, because the lines below index both elements.
    ASSERT_EQ(index.packages.size(), 2u);
    EXPECT_EQ(index.baseURL, QUrl(QStringLiteral("https://content.example/library/")));
    const auto &a = *index.packages[0];
    // "demo" rather than "tutorial" shows that the second "a" did not overwrite the first.
    EXPECT_EQ(a.type, QStringLiteral("demo"));
    EXPECT_EQ(a.title.value(QStringLiteral("en")), QStringLiteral("Title a"));
    // The icon's address is kept as the index wrote it, not yet joined to the base.
    EXPECT_EQ(a.iconURL, QStringLiteral("icons/a.png"));
    ASSERT_EQ(a.items.size(), 1u);
    EXPECT_EQ(a.items[0].installPaths, QStringList{QStringLiteral("Demos")});
    // Members of the wrong type read as absent.
    const auto &b = *index.packages[1];
    EXPECT_EQ(b.uuid, QStringLiteral("b"));
    EXPECT_TRUE(b.type.isEmpty());
    EXPECT_TRUE(b.title.isEmpty());
    // The text "big" is no number, so the size reads as 0, the same as a size that was not given.
    EXPECT_EQ(b.fileSize, 0);
    EXPECT_FALSE(b.iconURL.has_value());
    EXPECT_TRUE(b.dependencies.isEmpty());
    // The repeated "a", the numeric uuid, the missing address, the climbing install path, the
    // absolute item path and the bare string: 8 entries less 2 kept.
    EXPECT_EQ(index.skipped.size(), 6);
}

// Covers JSON cut short, a top level that is no object, "packages" missing or not an array, no
// data, and too much data. A single bad package is skipped, but these fail the whole parse with an
// exception.
TEST(ContentIndexTest, RefusesWhatIsNoIndex)
{
    const QUrl at(QStringLiteral("file:///content/index.json"));
    // The download address alone has maximumSize characters, so the text as a whole exceeds the
    // limit while staying well-formed; its size is the reason to refuse it.
    const QByteArray huge =
        indexJSON({packageJSON("a", "demo", QString(HVRemoteResourcesIndex::maximumSize, u'x'), {})});
    for (const QByteArray &data : {QByteArray("{\"packages\": ["), QByteArray("[]"), QByteArray("{\"packages\": {}}"),
                                   QByteArray(""), QByteArray("{}"), huge}) {
        // Written out instead of EXPECT_THROW so that the code inside the exception can be checked
        // as well.
        try {
            HVRemoteResourcesIndex::parse(data, at);
            // Cutting the data to 40 bytes keeps the huge case from filling the log.
            ADD_FAILURE() << "read as an index: " << data.left(40).toStdString();
        } catch (const HVRemoteResourcesError &error) {
            EXPECT_EQ(error.code(), Code::invalidPackageFile);
        }
    }
}

// A base in the index may be absolute or relative to the index's address; without one, or with one
// of the wrong type, the folder of the index serves. The result ends in a slash: resolving "a.zip"
// against ".../files" would replace "files", while against ".../files/" it lands inside.
TEST(ContentIndexTest, BaseAddressComesFromTheIndexOrItsFolder)
{
    const QUrl at(QStringLiteral("https://content.example/library/index.json"));
    const struct {
        QByteArray json;
        QString base;
    } cases[] = {
        {R"({"packages": []})", "https://content.example/library/"},
        {R"({"baseURL": "https://cdn.example/files", "packages": []})", "https://cdn.example/files/"},
        {R"({"baseURL": "../archives/", "packages": []})", "https://content.example/archives/"},
        {R"({"baseURL": 12, "packages": []})", "https://content.example/library/"},
    };
    for (const auto &entry : cases)
        EXPECT_EQ(HVRemoteResourcesIndex::parse(entry.json, at).baseURL.toString(), entry.base)
            << entry.json.constData();
}

// A plain path is made of segments separated by single slashes, none of them empty, "." or "..",
// with no backslash or null character. "a/" fails because nothing follows its slash, and "a/../b"
// fails although it would resolve to a place inside the folder.
TEST(ContentPackageTest, PlainRelativePaths)
{
    const struct {
        const char *path;
        bool plain;
    } cases[] = {
        {"Demos", true},   {"Snippets/Downloads", true},
        {"a.svs", true},   {"", false},
        {"/etc", false},   {"../x", false},
        {"a/../b", false}, {"a/./b", false},
        {"a//b", false},   {"a\\b", false},
        {"..", false},     {"a/", false},
    };
    for (const auto &entry : cases)
        EXPECT_EQ(HVRemoteResourcesPackage::isPlainRelativePath(QString::fromUtf8(entry.path)), entry.plain)
            << entry.path;
    // Tested apart from the table, whose C strings would end at the null character and turn this
    // into a plain "a".
    EXPECT_FALSE(HVRemoteResourcesPackage::isPlainRelativePath(QStringLiteral("a") + QChar(0) + QStringLiteral("b")));
}

// A type is kept when it begins with one of the prefixes, compared with case. "demo" takes
// "demo-4k" but not "mydemo" or "Demo". A list holding one null prefix takes every type, whereas a
// list with no prefix takes none, so the two must not be confused.
TEST(ContentPackageTest, TypePrefixFilter)
{
    const struct {
        QStringList prefixes;
        const char *type;
        bool kept;
    } cases[] = {
        {{QString()}, "anything", true},
        {{QString()}, "", true},
        {{}, "demo", false},
        {{"demo"}, "demo", true},
        {{"demo"}, "demo-4k", true},
        {{"demo"}, "Demo", false},
        {{"demo"}, "mydemo", false},
        {{"tutorial"}, "tutorial-basics", true},
        {{"tutorial"}, "TUTORIAL", false},
        {{"demo", "user", "showcase"}, "showcase", true},
        {{"demo", "user", "showcase"}, "snippets", false},
    };
    for (const auto &entry : cases)
        EXPECT_EQ(HVRemoteResourcesPackage::typeMatches(entry.prefixes, QString::fromUtf8(entry.type)), entry.kept)
            << entry.type << " " << entry.prefixes.join(u',').toStdString();
}

// Each archive breaks one rule, and openData refuses it before a target folder has even been
// named, which is how nothing gets written. A caller that holds an open archive can therefore
// count on its names, entry types and declared sizes having passed.
TEST(ContentArchiveTest, RefusesUnsafeArchivesAndWritesNothing)
{
    // Limits low enough to overstep with a few bytes: 4 entries against 3, 101 bytes against 100,
    // and two entries of 80 that each pass but make 160 against 150.
    HVRemoteResourcesArchive::Limits small;
    small.maximumEntryCount = 3;
    small.maximumEntrySize = 100;
    small.maximumTotalSize = 150;
    const struct {
        const char *what;
        std::vector<ZipEntry> entries;
    } cases[] = {
        {"climbing name", {{"../evil.txt", "x"}}},
        {"climbing inside", {{"a/../../evil.txt", "x"}}},
        {"absolute name", {{"/tmp/evil.txt", "x"}}},
        {"backslash name", {{"a\\..\\evil.txt", "x"}}},
        {"link", {{"link", "/etc/passwd", S_IFLNK | 0777}}},
        {"device", {{"device", "", S_IFCHR | 0644}}},
        {"too many entries", {{"1", "x"}, {"2", "x"}, {"3", "x"}, {"4", "x"}}},
        {"too large entry", {{"big", QByteArray(101, 'b')}}},
        {"too large in all", {{"a", QByteArray(80, 'a')}, {"b", QByteArray(80, 'b')}}},
        {"file and folder of one name", {{"a", "x"}, {"a", "", 0, true}}},
    };
    for (const auto &entry : cases) {
        // zipArchive writes names and modes as given, so the check under test is the one in
        // openData and not one in the writer.
        const QByteArray bytes = zipArchive(entry.entries);
        try {
            HVRemoteResourcesArchive::openData(bytes, small);
            ADD_FAILURE() << "opened: " << entry.what;
        } catch (const HVRemoteResourcesError &error) {
            EXPECT_EQ(error.code(), Code::invalidPackageFile) << entry.what;
        }
    }
    // The first starts with a ZIP local header signature and goes on as plain text. The second
    // loses its end, where a ZIP archive keeps its directory.
    for (const QByteArray &bytes : {QByteArray("PK\x03\x04 not really"), demoArchive().left(100)}) {
        EXPECT_THROW(HVRemoteResourcesArchive::openData(bytes, small), HVRemoteResourcesError);
    }
}

// Opening, measuring, reading and extracting on one archive. An item is named by its path, and a
// folder brings along what lies below it; entries outside the named items stay packed.
TEST(ContentArchiveTest, ExtractsTheItemsFilesAndFoldersOnly)
{
    // Folders are marked in two ways here: Demo.svs by isFolder with no mode, Empty by the file
    // type bits of its Unix mode. Demo.svs.old is there because its name begins with that of an
    // item without lying inside it.
    const QByteArray bytes = zipArchive({{"Demo.svs", "", 0, true},
                                         {"Demo.svs/Slideshow.plist", "plist", S_IFREG | 0644},
                                         {"Demo.svs/Files/a.jpg", "jpeg"},
                                         {"Empty", "", S_IFDIR | 0755},
                                         {"Demo.svs.old/Slideshow.plist", "old"},
                                         {"Unnamed/zeros.bin", QByteArray(100000, 0)}});
    const auto archive = HVRemoteResourcesArchive::openData(bytes, {});
    // The sum over the whole archive: 5 + 4 + 3 + 100000.
    EXPECT_EQ(archive.totalSize(), 100012);
    // 5 + 4 for the two files in Demo.svs. With a bare prefix comparison Demo.svs.old would add
    // its 3 bytes and give 12.
    EXPECT_EQ(archive.unpackedSize({"Demo.svs", "Empty"}), 9);
    EXPECT_EQ(archive.read(QStringLiteral("Demo.svs/Slideshow.plist"), 100), QByteArray("plist"));
    // A missing entry is an ordinary answer, an empty optional, while an entry larger than the
    // caller's limit throws: here 5 bytes against 2.
    EXPECT_FALSE(archive.read(QStringLiteral("missing"), 100).has_value());
    EXPECT_THROW(archive.read(QStringLiteral("Demo.svs/Slideshow.plist"), 2), HVRemoteResourcesError);
    const QString folder = testsupport::temporaryFolder();
    archive.extract(folder, {"Demo.svs", "Empty"});
    // filesBelow lists files and so cannot show Empty, which is why that folder is checked on its
    // own.
    EXPECT_EQ(filesBelow(folder), (QStringList{"Demo.svs/Files/a.jpg", "Demo.svs/Slideshow.plist"}));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Empty")).isDir());
}

// The size in the headers is a claim. Checking it against the limits at opening is not enough, so
// the bytes that come out have to be counted against it too.
TEST(ContentArchiveTest, AnEntryThatInflatesPastWhatItDeclaresIsStoppedThere)
{
    HVRemoteResourcesArchive::Limits limits;
    // Above all the declared sizes below, 1000 and 3000, so the headers give no reason to refuse.
    // The stored case also has real content within this limit, 3000 bytes, and fails solely for
    // exceeding the 1000 it declares.
    limits.maximumEntrySize = 4000;
    const QByteArray zeros(1 << 20, 0);
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"deflated", withDeclaredSize(zipArchive({{"Demo.svs/big.bin", zeros}}), "Demo.svs/big.bin", 1000)},
        // Declared within the limit; what comes out is a thousand times more.
        {"deflated past the limit",
         withDeclaredSize(zipArchive({{"Demo.svs/big.bin", zeros}}), "Demo.svs/big.bin", 3000)},
        {"stored",
         withDeclaredSize(zipArchive({{"Demo.svs/big.bin", QByteArray(3000, 'x')}}), "Demo.svs/big.bin", 1000)},
    };
    for (const auto &entry : cases) {
        // A fresh folder for each case, so that the size check at the end cannot see a file from
        // the case before.
        const QString folder = testsupport::temporaryFolder();
        try {
            // Opening and extracting share one try block: the test asks that the mismatch is
            // caught with the right code, not at which of the two steps.
            const auto archive = HVRemoteResourcesArchive::openData(entry.bytes, limits);
            archive.extract(folder, {"Demo.svs"});
            ADD_FAILURE() << "extracted: " << entry.what;
        } catch (const HVRemoteResourcesError &error) {
            EXPECT_EQ(error.code(), Code::invalidPackageFile) << entry.what;
        }
        // Nothing beyond what was declared reached the disk.
        EXPECT_LE(QFileInfo(folder + QStringLiteral("/Demo.svs/big.bin")).size(), 1000) << entry.what;
    }
}

// A load runs from a call that returns at once to a completion on the main thread, with
// isLoadingIndex true in between. The second half repeats it with a broken and a missing index and
// checks that the two packages loaded first are still there.
TEST_F(ContentControllerTest, LoadsTheIndexAndPublishesTheLoadingState)
{
    server.serve(QStringLiteral("index.json"),
                 indexJSON({packageJSON("a", "demo", "a.zip", {}), packageJSON("b", "snippets", "b.zip", {})}));
    // Records the loading flag at each change the controller reports.
    std::vector<bool> loadingStates;
    auto observation = controller.changed().sink([&] { loadingStates.push_back(controller.isLoadingIndex()); });
    bool done = false;
    // The address of a folder gets "index.json".
    controller.loadIndex(server.url(), [&](const auto &error) {
        EXPECT_FALSE(error.has_value());
        EXPECT_TRUE(platform::DispatchQueue::isMainThread());
        done = true;
    });
    // The call has returned and the flag is already up, so a view drawn right away shows the
    // loading state.
    EXPECT_TRUE(controller.isLoadingIndex());
    ASSERT_TRUE(testsupport::spinUntil([&] { return done; }));
    EXPECT_FALSE(controller.isLoadingIndex());
    ASSERT_EQ(controller.allPackages().size(), 2u);
    // The folder of index.json is the server's root, so the base comes out equal to the address
    // that was asked for.
    EXPECT_EQ(controller.baseURL(), server.url());
    // Just the first and last values are fixed; the controller may report further changes in
    // between. Had subscribing itself reported the state, the first value would have been false.
    EXPECT_EQ(loadingStates.front(), true);
    EXPECT_EQ(loadingStates.back(), false);

    // A failed load leaves the index as it was.
    for (const auto &[path, body] :
         std::vector<std::pair<QString, QByteArray>>{{"broken.json", "{\"packages\": [1,"}, {"missing.json", {}}}) {
        // An empty body marks the case that is not served at all, so the server answers it with
        // 404. The same test picks the expected code further down.
        if (!body.isEmpty())
            server.serve(path, body);
        std::optional<HVRemoteResourcesError> failure;
        // The flag is still true from the load before and has to be lowered, or the spin would end
        // at once.
        done = false;
        controller.loadIndex(server.url(path), [&](const auto &error) {
            failure = error;
            done = true;
        });
        ASSERT_TRUE(testsupport::spinUntil([&] { return done; }));
        ASSERT_TRUE(failure.has_value()) << path.toStdString();
        EXPECT_EQ(failure->code(), body.isEmpty() ? Code::fileNotFound : Code::invalidPackageFile);
        // Still the packages of the first load; a failed one replaces nothing.
        EXPECT_EQ(controller.allPackages().size(), 2u);
        EXPECT_FALSE(controller.isLoadingIndex());
    }
}

// Two callers that want the same index while it loads each get their completion, from one
// transfer. The second part shows that an index over the size limit is refused on its announced
// length.
TEST_F(ContentControllerTest, LoadsOfOneIndexAtOnceShareOneRequestAndHugeIndexesAreRefused)
{
    server.serve(QStringLiteral("index.json"), indexJSON({packageJSON("a", "demo", "a.zip", {})}));
    int answered = 0;
    controller.loadIndex(server.url(), [&](const auto &error) {
        EXPECT_FALSE(error.has_value());
        ++answered;
    });
    // Spelled differently from the first call, yet the same index: the bare folder address is
    // completed to index.json before the two are compared.
    controller.loadIndex(server.url(QStringLiteral("index.json")), [&](const auto &error) {
        EXPECT_FALSE(error.has_value());
        // The load counts as over before its completions run, so a completion may rely on the
        // flag.
        EXPECT_FALSE(controller.isLoadingIndex());
        ++answered;
    });
    // Waits for both completions; stopping at the first would leave the second unproved.
    ASSERT_TRUE(testsupport::spinUntil([&] { return answered == 2; }));
    EXPECT_EQ(server.requests(QStringLiteral("index.json")), 1);

    // A body announced beyond the limit is not read.
    server.serve(QStringLiteral("huge/index.json"),
                 ContentServer::Response{200, QByteArray(HVRemoteResourcesIndex::maximumSize + 1, ' '), -1, 100});
    std::optional<HVRemoteResourcesError> failure;
    bool done = false;
    // The server announces one byte more than the limit, sends 100 bytes and then holds the
    // connection open. Waiting for the rest would not end, so the failure has to come from the
    // announced length.
    controller.loadIndex(server.url(QStringLiteral("huge/")), [&](const auto &error) {
        failure = error;
        done = true;
    });
    ASSERT_TRUE(testsupport::spinUntil([&] { return done; }));
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->code(), Code::invalidPackageFile);
    // The one package of the shared load; the refused index did not displace it.
    EXPECT_EQ(controller.allPackages().size(), 1u);
}

// An index that cannot be had is told of, why included, until a load succeeds: a refused port, and one that
// trickles a byte at a time (each in time for the stall limit), which its deadline for the whole ends.
TEST_F(ContentControllerTest, AnIndexThatCannotBeHadIsToldOfAndATrickleEndsAtTheDeadline)
{
    // Runs one load to its end and returns the error, empty on success. It returns a value, so the
    // wait inside uses EXPECT.
    const auto load = [&](const QUrl &url) {
        std::optional<HVRemoteResourcesError> result;
        bool done = false;
        controller.loadIndex(url, [&](const auto &error) {
            result = error;
            done = true;
        });
        EXPECT_TRUE(testsupport::spinUntil([&] { return done; }, std::chrono::seconds(10)));
        return result;
    };
    // Before a first load there is no error to tell of.
    EXPECT_FALSE(controller.indexLoadError());
    // Listening without naming a port makes the system pick a free one. Closing the server again
    // leaves a port number at which a connection is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    const auto refused = load(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code(), Code::transferFailed);
    // The controller keeps the error after the completion has had it, so that a view opened later
    // can still say why the list is missing.
    ASSERT_TRUE(controller.indexLoadError());
    EXPECT_EQ(controller.indexLoadError()->message(), refused->message());
    EXPECT_FALSE(refused->message().isEmpty());

    // At a byte every 40 ms about 10 bytes arrive in 400 ms, far less than the index holds. Every
    // byte is progress, so a limit on silence alone would not end this transfer.
    controller.setIndexDeadline(std::chrono::milliseconds(400));
    server.serve(QStringLiteral("slow/index.json"),
                 ContentServer::Response{200, indexJSON({packageJSON("a", "demo", "a.zip", {})}), -1, -1, 40});
    QElapsedTimer clock;
    clock.start();
    const auto trickled = load(server.url(QStringLiteral("slow/")));
    // Generous against the 400 ms deadline, to allow for a slow machine, but well short of the 10
    // seconds that load waits.
    EXPECT_LT(clock.elapsed(), 3000) << "the trickle went on past its deadline";
    ASSERT_TRUE(trickled);
    EXPECT_EQ(trickled->code(), Code::transferFailed);
    // The message gives whole seconds, and 400 ms appears as 1 rather than as 0.
    EXPECT_TRUE(trickled->message().contains(QStringLiteral("did not come within 1 seconds")))
        << trickled->message().toStdString();
    // The newer failure has taken the place of the refused connection.
    EXPECT_EQ(controller.indexLoadError()->message(), trickled->message());

    server.serve(QStringLiteral("index.json"), indexJSON({packageJSON("a", "demo", "a.zip", {})}));
    EXPECT_FALSE(load(server.url()));
    EXPECT_FALSE(controller.indexLoadError()) << "a load that succeeds clears it";
}

// A package's deadline is its allowance and a second for every so many bytes of its size: a trickle ends at it,
// a transfer that keeps the rate comes whole however long it takes.
TEST_F(ContentControllerTest, APackageTransferHasADeadlineInProportionToItsSize)
{
    // Both addresses serve the same archive and differ in pace alone: 50 ms a byte against 1 ms.
    const QByteArray archive = demoArchive();
    server.serve(QStringLiteral("trickle.zip"), ContentServer::Response{200, archive, -1, -1, 50});
    server.serve(QStringLiteral("steady.zip"), ContentServer::Response{200, archive, -1, -1, 1});
    loadIndex(indexJSON({packageJSON("trickle", "demo", "trickle.zip", {item("Demo.svs", {"Demos"})}),
                         packageJSON("steady", "demo", "steady.zip", {item("Demo.svs", {"Demos"})})}));
    // At 200 bytes a second, a package of 1000 bytes is allowed half a second and five; the size is the larger of
    // the index's figure and the announced length.
    controller.setPackageDeadline(std::chrono::milliseconds(500), 200);
    // Worked out the way the controller does it, so the test stays right if the demo archive grows
    // beyond the 1000 bytes the index gives.
    const qint64 size =
        std::max<qint64>(controller.packageWithUUID(QStringLiteral("trickle"))->fileSize, archive.size());
    // In milliseconds: the allowance of 500 plus the time at 200 bytes a second. 1000 bytes make
    // 500 + 5000 = 5500.
    const qint64 allowed = 500 + size * 1000 / 200;
    // With 5500 ms allowed, the archive needs more than 220 bytes for the trickle to last twice as
    // long. This guards the test against a change to demoArchive.
    ASSERT_GT(archive.size() * 50, allowed * 2) << "the trickle must take longer than the deadline";
    // Reckons 3 ms a byte instead of the nominal 1, since short timers tend to fire late.
    ASSERT_LT(archive.size() * 3, allowed) << "the steady transfer must be well within it";
    QElapsedTimer clock;
    clock.start();
    const auto trickled = install(QStringLiteral("trickle"));
    ASSERT_TRUE(trickled);
    EXPECT_EQ(trickled->code(), Code::transferFailed);
    EXPECT_TRUE(trickled->message().contains(QStringLiteral("did not come within")))
        << trickled->message().toStdString();
    // Not ended early either; 100 ms are granted for the coarseness of the timers.
    EXPECT_GE(clock.elapsed(), allowed - 100);
    EXPECT_LT(clock.elapsed(), allowed + 3000);
    EXPECT_FALSE(controller.isInstalled(*controller.packageWithUUID(QStringLiteral("trickle"))));
    // The same archive under the same rule, at a pace that keeps the rate, so the deadline does no
    // harm to an honest transfer.
    EXPECT_FALSE(install(QStringLiteral("steady")));
    EXPECT_TRUE(QFileInfo::exists(installed(QStringLiteral("Demos/Demo.svs"))));
}

// A server that announces a vast package and trickles it would keep the download going for as long as the size
// allows at the least package rate (a day and more): one that brings less than the stall rate over a window
// fails then, saying that it stalled. The program's window is a minute; here it is one second.
TEST_F(ContentControllerTest, APackageTransferThatTricklesBelowTheStallRateFailsAsStalled)
{
    // One byte each 20 ms: steady enough that no pause looks long, and far too slow for the size
    // announced in the index.
    const QByteArray archive = demoArchive();
    server.serve(QStringLiteral("vast.zip"), ContentServer::Response{200, archive, -1, -1, 20});
    // packageJSON writes a size of 1000, which is swapped in its text for two billion. At such a
    // size the deadline in proportion lies far off, which leaves the stall rule to end the
    // transfer.
    loadIndex(
        indexJSON({packageJSON("vast", "demo", "vast.zip", {item("Demo.svs", {"Demos"})})
                       .replace(QStringLiteral("\"fileSize\": 1000"), QStringLiteral("\"fileSize\": 2000000000"))}));
    // Shows that the replacement found its text; if packageJSON spaced it differently, the size
    // would still be 1000 and the test would prove something else.
    ASSERT_EQ(controller.packageWithUUID(QStringLiteral("vast"))->fileSize, 2'000'000'000);
    // At a byte every 20 ms the trickle brings 50 bytes a second, a fifth of what the window asks.
    controller.setStallLimit(std::chrono::seconds(1), 250);
    // 250 bytes at 50 a second last 5 seconds, so the transfer cannot end by itself before the
    // one-second window has judged it.
    ASSERT_GT(archive.size(), 250) << "the archive must outlast the window at the trickle's rate";
    QElapsedTimer clock;
    clock.start();
    const auto stalled = install(QStringLiteral("vast"));
    ASSERT_TRUE(stalled);
    EXPECT_EQ(stalled->code(), Code::transferFailed);
    EXPECT_TRUE(stalled->message().contains(QStringLiteral("stalled"))) << stalled->message().toStdString();
    // The user did not cancel anything, and the message must not say so.
    EXPECT_FALSE(stalled->message().contains(QStringLiteral("canceled"))) << stalled->message().toStdString();
    // The package's row tells it in the words of a stalled download.
    EXPECT_TRUE(stalled->stallDuration());
    // One window of a second, less 100 ms for the timers: the rate is judged over a whole window
    // and not at the first slow byte.
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_FALSE(controller.isInstalled(*controller.packageWithUUID(QStringLiteral("vast"))));
}

// Covers two things: when a background check goes to the network and what counts as new, and then
// how the index address is chosen from the stored preference and the shipped folder.
TEST_F(ContentControllerTest, TheBackgroundCheckAsksNothingWithoutAnAddress)
{
    server.serve(QStringLiteral("index.json"), indexJSON({packageJSON("a", "demo", "a.zip", {})}));
    // The answer is optional so that the spin can tell "no new packages" from "not answered yet".
    const auto check = [&](std::optional<QUrl> address) {
        std::optional<bool> answer;
        controller.checkForNewPackages([&](bool hasNew) { answer = hasNew; }, address);
        EXPECT_TRUE(testsupport::spinUntil([&] { return answer.has_value(); }));
        return answer.value_or(false);
    };
    // With no address the check still answers, with false, and the request count below stays at 0.
    EXPECT_FALSE(check(std::nullopt));
    EXPECT_EQ(server.requests(QStringLiteral("index.json")), 0);
    EXPECT_TRUE(check(server.url()));
    // The check has loaded the index, so the package can be looked up here. Once rejected it no
    // longer counts as new, though it is still in the index.
    controller.rejectPackage(*controller.packageWithUUID(QStringLiteral("a")));
    EXPECT_FALSE(check(server.url()));
    // Only http, https and file addresses are configuration; with nothing set, the index of the content
    // folder that ships with the program is, where there is one.
    const QString shipped = testsupport::temporaryFolder();
    QFile shippedIndex(shipped + QStringLiteral("/index.json"));
    ASSERT_TRUE(shippedIndex.open(QIODevice::WriteOnly));
    shippedIndex.write(indexJSON({}));
    shippedIndex.close();
    const std::optional<QUrl> none;
    const QUrl shippedURL = QUrl::fromLocalFile(shipped + QStringLiteral("/index.json"));
    const auto &row = SVAppPreferences::shared().remoteResourcesIndexURL;
    // What is stored, which folder ships, and the address expected. A stored value that cannot be
    // used, such as an ftp address or the number 12, gives no address even with a shipped folder
    // present: the fallback is for nothing set, not for something wrong.
    const struct {
        QVariant stored;
        std::optional<QString> shippedFolder;
        std::optional<QUrl> index;
    } rows[] = {{QVariant(), std::nullopt, none},
                {QVariant(), shipped, shippedURL},
                {QStringLiteral(""), shipped, shippedURL},
                {QStringLiteral("ftp://content.example/"), shipped, none},
                {12, shipped, none},
                {QStringLiteral("https://content.example/"), shipped, QUrl(QStringLiteral("https://content.example/"))},
                {QStringLiteral("file:///srv/content/"), std::nullopt, QUrl(QStringLiteral("file:///srv/content/"))}};
    for (const auto &c : rows) {
        // A row without a shipped folder points at a path that does not exist. Passing nullopt on
        // would withdraw the override instead of standing for "no folder".
        HVRemoteResourcesController::setShippedContentFolder(
            c.shippedFolder ? c.shippedFolder : std::optional<QString>(shipped + QStringLiteral("/none")));
        // An invalid variant stands for nothing stored, so the row is removed rather than written.
        if (c.stored.isValid())
            platform::prefs().setValue(row, c.stored);
        else
            platform::prefs().removeObject(row);
        EXPECT_EQ(HVRemoteResourcesController::configuredIndexURL(), c.index) << c.stored.toString().toStdString();
    }
    // The override and the preference belong to the process and not to this controller, so both
    // are taken back for the tests that follow.
    HVRemoteResourcesController::setShippedContentFolder(std::nullopt);
    platform::prefs().removeObject(row);
}

// A content folder works without a server: the folder's address is completed to its index.json,
// and the package's relative address resolves beside it. An index on disk may name files on disk,
// which an index from a server may not.
TEST_F(ContentControllerTest, LoadsAnIndexFromALocalFolder)
{
    const QString folder = testsupport::temporaryFolder();
    QFile file(folder + QStringLiteral("/index.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(indexJSON({packageJSON("local", "demo", "local.zip", {item("Demo.svs", {"Demos"})})}));
    // Closing writes out what QFile still buffers, before the controller reads the file.
    file.close();
    QFile archive(folder + QStringLiteral("/local.zip"));
    ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
    archive.write(demoArchive());
    archive.close();
    bool done = false;
    controller.loadIndex(QUrl::fromLocalFile(folder), [&](const auto &) { done = true; });
    ASSERT_TRUE(testsupport::spinUntil([&] { return done; }));
    // The completion above ignores its error, so a failed load shows up here.
    ASSERT_EQ(controller.allPackages().size(), 1u);
    EXPECT_FALSE(install(QStringLiteral("local")).has_value());
    EXPECT_TRUE(QFileInfo(installed(QStringLiteral("Demos/Demo.svs/Slideshow.plist"))).isFile());
}

// The whole course of a successful install. The order that others depend on is didInstallHandler
// first, then the notification, then the job's completion; each step checks that the one before
// has happened or that the next has not.
TEST_F(ContentControllerTest, DownloadsWithProgressAndInstallsEachItemIntoItsFolders)
{
    // Demo.svs goes to two folders and Read Me.txt to one, which makes three places and, with two
    // files in Demo.svs, 2 * 2 + 1 = 5 files.
    loadIndex(indexJSON({packageJSON("a", "demo", "archives/a.zip",
                                     {item("Demo.svs", {"Demos", "Copies/Demos"}), item("Read Me.txt", {"Docs"})})}));
    // Serving the archive after the index was loaded is early enough, since loading an index does
    // not fetch its packages.
    server.serve(QStringLiteral("archives/a.zip"), demoArchive());
    const auto package = controller.packageWithUUID(QStringLiteral("a"));
    std::vector<double> fractions;
    bool done = false;
    std::optional<HVRemoteResourcesError> result;
    int packageChanges = 0;
    auto changes = package->changed().sink([&] { ++packageChanges; });
    QStringList installedUUIDs;
    const auto installs = platform::NotificationCenter::defaultCenter().addObserver(
        HVRemoteResourcesController::didInstallPackageNotification, &controller,
        [&](const platform::Notification &note) { installedUUIDs << note.userInfo.value("uuid").toString(); });
    // The program's handler hears of it first, with where each item went.
    std::vector<QUrl> handled;
    controller.didInstallHandler = [&](const HVRemoteResourcesPackage &installed) {
        // No notification yet: the handler runs before the observers do.
        EXPECT_TRUE(installedUUIDs.isEmpty());
        for (const auto &item : installed.items)
            handled.insert(handled.end(), item.installedURLs.begin(), item.installedURLs.end());
    };
    const auto job = controller.downloadAndInstallPackage(package, [&](const auto &error) {
        // The installation is announced before its completion runs.
        EXPECT_EQ(installedUUIDs, QStringList{"a"});
        result = error;
        done = true;
    });
    ASSERT_TRUE(job);
    // Subscribed after the job was started and still in time, because the work goes on in the
    // event loop and the call returns before it is done.
    auto progress = job->progress().sink([&](double fraction) { fractions.push_back(fraction); });
    EXPECT_EQ(controller.jobs().size(), 1u);
    EXPECT_FALSE(job->finished());
    // A second start of the same package while it runs starts nothing.
    EXPECT_FALSE(controller.downloadAndInstallPackage(package));
    ASSERT_TRUE(testsupport::spinUntil([&] { return done; }));
    // The message is read only when the expectation fails, as the macro skips what is streamed
    // into it on success; the empty optional is not dereferenced.
    EXPECT_FALSE(result.has_value()) << result->message().toStdString();
    EXPECT_EQ(installedUUIDs, QStringList{"a"});
    EXPECT_TRUE(job->finished());
    EXPECT_TRUE(controller.jobs().empty());
    EXPECT_TRUE(controller.isInstalled(*package));
    // Installed packages do not count as new.
    EXPECT_TRUE(controller.newPackages().empty());
    EXPECT_GE(packageChanges, 1);
    // Progress never steps back, reaches exactly 1.0, and has more than two values, so it was
    // reported along the way and not just at the ends.
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_EQ(fractions.back(), 1.0);
    EXPECT_GT(fractions.size(), 2u);
    EXPECT_EQ(filesBelow(installed()),
              (QStringList{"Copies/Demos/Demo.svs/Files/a.jpg", "Copies/Demos/Demo.svs/Slideshow.plist",
                           "Demos/Demo.svs/Files/a.jpg", "Demos/Demo.svs/Slideshow.plist", "Docs/Read Me.txt"}));
    // One address for each install path, in the order of the paths.
    ASSERT_EQ(package->items[0].installedURLs.size(), 2u);
    EXPECT_EQ(package->items[0].installedURLs[0], QUrl::fromLocalFile(installed(QStringLiteral("Demos/Demo.svs"))));
    EXPECT_EQ(package->items[1].installedURLs,
              std::vector<QUrl>{QUrl::fromLocalFile(installed(QStringLiteral("Docs/Read Me.txt")))});
    // Two for Demo.svs and one for Read Me.txt: the items already carried their locations when the
    // handler ran.
    EXPECT_EQ(handled.size(), 3u);
    // The download and the unpacked files are gone, working folders included.
    EXPECT_TRUE(temporaryLeftovers().isEmpty());
}

// Seven ways to fail, each at another step: fetching, a transfer cut short, opening, finding the
// item, a climbing name, two items in one place, and an address that is not fetched. Each has to
// give its own code and leave the disk as it was.
TEST_F(ContentControllerTest, FailedDownloadsInstallNothingAndLeaveNoTemporaryFiles)
{
    const QByteArray archive = demoArchive();
    // A sound archive that lacks the item its package promises, so the failure comes after opening
    // has succeeded.
    const QByteArray lying = zipArchive({{"Other.svs/Slideshow.plist", "plist"}});
    // Half of the body is sent and the whole length announced; the connection closes in between,
    // which must count as a failed transfer and not as a short archive.
    server.serve(QStringLiteral("cut.zip"), ContentServer::Response{200, archive, archive.size() / 2});
    server.serve(QStringLiteral("garbage.zip"), QByteArray("this is no archive"));
    server.serve(QStringLiteral("lacking.zip"), lying);
    server.serve(QStringLiteral("climbing.zip"), zipArchive({{"Demo.svs/../../../escaped.txt", "x"}}));
    // An item is installed under the last part of its path, so a/Demo.svs and b/Demo.svs both
    // claim Demos/Demo.svs.
    server.serve(QStringLiteral("clashing.zip"),
                 zipArchive({{"a/Demo.svs/Slideshow.plist", "1"}, {"b/Demo.svs/Slideshow.plist", "2"}}));
    loadIndex(
        indexJSON({packageJSON("missing", "demo", "nothing-here.zip", {item("Demo.svs", {"Demos"})}),
                   packageJSON("cut", "demo", "cut.zip", {item("Demo.svs", {"Demos"})}),
                   packageJSON("garbage", "demo", "garbage.zip", {item("Demo.svs", {"Demos"})}),
                   packageJSON("lacking", "demo", "lacking.zip", {item("Demo.svs", {"Demos"})}),
                   packageJSON("climbing", "demo", "climbing.zip", {item("Demo.svs", {"Demos"})}),
                   packageJSON("clashing", "demo", "clashing.zip",
                               {item("a/Demo.svs", {"Demos"}), item("b/Demo.svs", {"Demos"})}),
                   packageJSON("elsewhere", "demo", "ftp://content.example/a.zip", {item("Demo.svs", {"Demos"})})}));
    const struct {
        const char *uuid;
        Code code;
    } cases[] = {
        {"missing", Code::fileNotFound},        {"cut", Code::transferFailed},
        {"garbage", Code::invalidPackageFile},  {"lacking", Code::invalidPackageFile},
        {"climbing", Code::invalidPackageFile}, {"clashing", Code::invalidPackageFile},
        {"elsewhere", Code::fileNotFound},
    };
    int installAnnouncements = 0;
    const auto installs = platform::NotificationCenter::defaultCenter().addObserver(
        HVRemoteResourcesController::didInstallPackageNotification, nullptr,
        [&](const platform::Notification &) { ++installAnnouncements; });
    // The cases run one after another on one controller, so a job that fails must also leave it
    // ready for the next.
    for (const auto &entry : cases) {
        const auto error = install(QString::fromUtf8(entry.uuid));
        ASSERT_TRUE(error.has_value()) << entry.uuid;
        EXPECT_EQ(error->code(), entry.code) << entry.uuid << ": " << error->message().toStdString();
        EXPECT_FALSE(controller.isInstalled(*controller.packageWithUUID(QString::fromUtf8(entry.uuid))));
    }
    EXPECT_EQ(installAnnouncements, 0);
    EXPECT_TRUE(filesBelow(installed()).isEmpty());
    // root holds the install folder and the temporary folder, so this covers both, along with the
    // file that the climbing entry would have written nearby.
    EXPECT_TRUE(filesBelow(root).isEmpty()) << filesBelow(root).join(u' ').toStdString();
    EXPECT_TRUE(controller.jobs().empty());
}

// Installing again replaces the files of an earlier install. When the new archive fails, the old
// files must be there as before, in name and in content.
TEST_F(ContentControllerTest, AFailedReinstallBringsTheInstalledFilesBack)
{
    loadIndex(
        indexJSON({packageJSON("a", "demo", "a.zip", {item("Demo.svs", {"Demos"}), item("Read Me.txt", {"Docs"})})}));
    server.serve(QStringLiteral("a.zip"), demoArchive());
    // The state to be preserved; without a first install that worked the rest would prove nothing.
    ASSERT_FALSE(install(QStringLiteral("a")).has_value());
    const QStringList before = filesBelow(installed());
    // The second item's place is taken by a folder that cannot be replaced by a rename of a file into it: a
    // folder with something in it where a file goes.
    QDir().mkpath(installed(QStringLiteral("Docs/Read Me.txt.blocker")));
    // Takes the place of the archive served at this path. It has a new Demo.svs but no Read
    // Me.txt, so the second item cannot be supplied.
    server.serve(QStringLiteral("a.zip"), zipArchive({{"Demo.svs/Slideshow.plist", "new plist"}}));
    const auto error = install(QStringLiteral("a"));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), Code::invalidPackageFile);
    // The new archive has a plist of the same name, so the list of files alone would not tell old
    // from new; the bytes do.
    QFile plist(installed(QStringLiteral("Demos/Demo.svs/Slideshow.plist")));
    ASSERT_TRUE(plist.open(QIODevice::ReadOnly));
    EXPECT_EQ(plist.readAll(), QByteArray("plist"));
    // Also proves that Files/a.jpg is back, which the new archive does not contain.
    EXPECT_EQ(filesBelow(installed()), before);
}

// The packages form a cycle, a needs b and b needs a, with a naming itself and an unknown uuid
// besides. Each package gets at most one job, dependencies ahead of the package that needs them,
// and names that lead nowhere are passed over.
TEST_F(ContentControllerTest, InstallsDependenciesFirstAndEndsACycle)
{
    server.serve(QStringLiteral("a.zip"), zipArchive({{"A.txt", "a"}}));
    server.serve(QStringLiteral("b.zip"), zipArchive({{"B.txt", "b"}}));
    server.serve(QStringLiteral("c.zip"), zipArchive({{"C.txt", "c"}}));
    loadIndex(indexJSON(
        {packageJSON("a", "snippets", "a.zip", {item("A.txt", {"S"})}, R"("dependencies": ["b", "a", "unknown"])"),
         packageJSON("b", "snippets", "b.zip", {item("B.txt", {"S"})}, R"("dependencies": ["a"])"),
         packageJSON("c", "snippets", "c.zip", {item("C.txt", {"S"})}, R"("dependencies": ["b"])")}));
    bool done = false;
    const auto job = controller.downloadAndInstallPackage(controller.packageWithUUID(QStringLiteral("a")),
                                                          [&](const auto &) { done = true; });
    ASSERT_TRUE(job);
    // One job each for b and a; neither the self-reference nor b's way back to a adds another.
    ASSERT_EQ(controller.jobs().size(), 2u);
    EXPECT_EQ(controller.jobs()[0]->package()->uuid, QStringLiteral("b"));
    // The job handed back is that of the package asked for, although the dependency's job stands
    // ahead of it.
    EXPECT_EQ(controller.jobs()[1], job);
    // Waits for the list to empty as well as for the completion, so that both jobs are over before
    // the counts are read.
    ASSERT_TRUE(testsupport::spinUntil([&] { return done && controller.jobs().empty(); }));
    EXPECT_EQ(server.requests(QStringLiteral("a.zip")), 1);
    EXPECT_EQ(server.requests(QStringLiteral("b.zip")), 1);
    EXPECT_TRUE(controller.isInstalled(*controller.packageWithUUID(QStringLiteral("b"))));
    // An installed dependency is not fetched again.
    EXPECT_FALSE(install(QStringLiteral("c")).has_value());
    // c needs b, which was installed along with a, so the count is still 1.
    EXPECT_EQ(server.requests(QStringLiteral("b.zip")), 1);
    EXPECT_EQ(filesBelow(installed()), (QStringList{"S/A.txt", "S/B.txt", "S/C.txt"}));
}

// Cancelling takes effect in two stages: the job is finished at once, while its completion, its
// removal from the list and the cleaning up follow through the event loop.
TEST_F(ContentControllerTest, CancellingMidTransferEndsTheJobAsCancelled)
{
    const QByteArray archive = demoArchive();
    // A third of the archive arrives and the rest never does, so the transfer cannot finish before
    // it is cancelled.
    server.serve(QStringLiteral("slow.zip"), ContentServer::Response{200, archive, -1, archive.size() / 3});
    loadIndex(indexJSON({packageJSON("slow", "demo", "slow.zip", {item("Demo.svs", {"Demos"})}),
                         packageJSON("other", "demo", "other.zip", {})}));
    std::optional<HVRemoteResourcesError> result;
    bool done = false;
    const auto job = controller.downloadAndInstallPackage(controller.packageWithUUID(QStringLiteral("slow")),
                                                          [&](const auto &error) {
                                                              result = error;
                                                              done = true;
                                                          });
    ASSERT_TRUE(job);
    // Cancelling waits for the first progress, so that it hits a transfer under way and not one
    // that has yet to begin.
    ASSERT_TRUE(testsupport::spinUntil([&] { return job->fractionCompleted() > 0.0; }, std::chrono::seconds(5)))
        << server.requests(QStringLiteral("slow.zip"));
    controller.cancelAllJobs();
    EXPECT_TRUE(job->finished());
    // Cancelled jobs stay listed until their end is handled.
    EXPECT_EQ(controller.jobs().size(), 1u);
    ASSERT_TRUE(testsupport::spinUntil([&] { return done; }));
    ASSERT_TRUE(result.has_value());
    // A code of its own, so that a cancelled download is not shown as a failed one.
    EXPECT_EQ(result->code(), Code::cancelled);
    EXPECT_TRUE(controller.jobs().empty());
    EXPECT_FALSE(controller.isInstalled(*job->package()));
    // The third that had arrived is deleted too.
    EXPECT_TRUE(filesBelow(root).isEmpty());
}

// An item without install paths needs a folder from the user. The question comes before the
// download, so declining costs no transfer; items that have paths of their own go there regardless
// of the answer.
TEST_F(ContentControllerTest, AsksForADestinationFolderWhenAnItemHasNone)
{
    server.serve(QStringLiteral("p.zip"), demoArchive());
    loadIndex(
        indexJSON({packageJSON("p", "snippets", "p.zip", {item("Demo.svs", {}), item("Read Me.txt", {"Docs"})})}));
    const auto package = controller.packageWithUUID(QStringLiteral("p"));
    EXPECT_TRUE(package->shouldPromptForInstallPath());

    // No chooser: declined.
    auto error = install(QStringLiteral("p"));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), Code::userCanceled);

    // Empty means that the user declined. The handler reads this variable by reference, so
    // assigning it later changes the next answer.
    std::optional<QString> answer;
    int asked = 0;
    controller.pickDestinationFolderHandler = [&](const HVRemoteResourcesController::FolderCompletion &completion) {
        ++asked;
        completion(answer);
    };
    error = install(QStringLiteral("p"));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), Code::userCanceled);
    // Two installs have been declined by now and the archive has not been asked for once.
    EXPECT_EQ(server.requests(QStringLiteral("p.zip")), 0);

    const QString chosen = testsupport::temporaryFolder();
    answer = chosen;
    EXPECT_FALSE(install(QStringLiteral("p")).has_value());
    // Once for the declined install and once for this one: a choice is not carried over to the
    // next install.
    EXPECT_EQ(asked, 2);
    // Demo.svs lies directly in the chosen folder, while Read Me.txt below went to Docs in the
    // install folder.
    EXPECT_EQ(filesBelow(chosen), (QStringList{"Demo.svs/Files/a.jpg", "Demo.svs/Slideshow.plist"}));
    EXPECT_EQ(filesBelow(installed()), QStringList{"Docs/Read Me.txt"});
    EXPECT_EQ(package->items[0].installedURLs,
              std::vector<QUrl>{QUrl::fromLocalFile(chosen + QStringLiteral("/Demo.svs"))});
    EXPECT_TRUE(temporaryLeftovers().isEmpty());
}

// Uninstalling removes each item from its places and puts the package on the rejected list, so
// that it is not offered as new straight away. It is done twice: with the locations still in
// memory, and with them worked out again.
TEST_F(ContentControllerTest, UninstallRemovesTheItemsAndRejectsThePackage)
{
    server.serve(QStringLiteral("a.zip"), demoArchive());
    loadIndex(
        indexJSON({packageJSON("a", "demo", "a.zip", {item("Demo.svs", {"Demos"}), item("Read Me.txt", {"Docs"})}),
                   packageJSON("b", "demo", "b.zip", {})}));
    ASSERT_FALSE(install(QStringLiteral("a")).has_value());
    const auto package = controller.packageWithUUID(QStringLiteral("a"));
    // The program is told what went, to take its snippet links to it away.
    std::vector<QStringList> told;
    controller.didUninstallHandler = [&](const HVRemoteResourcesPackage &uninstalled, const QStringList &removed) {
        EXPECT_EQ(uninstalled.uuid, QStringLiteral("a"));
        told.push_back(removed);
    };
    // In the order of the items, and naming the installed folder itself rather than each file in
    // it.
    const QStringList locations{installed(QStringLiteral("Demos/Demo.svs")),
                                installed(QStringLiteral("Docs/Read Me.txt"))};
    controller.uninstallPackage(*package);
    EXPECT_TRUE(filesBelow(installed()).isEmpty());
    EXPECT_EQ(told, std::vector<QStringList>{locations});
    EXPECT_FALSE(controller.isInstalled(*package));
    EXPECT_EQ(controller.rejectedPackages(), QStringList{"a"});
    // This is b. Package a is no longer installed, but being rejected keeps it from counting as
    // new.
    ASSERT_EQ(controller.newPackages().size(), 1u);

    // After a restart the installed locations follow from the install folders.
    ASSERT_FALSE(install(QStringLiteral("a")).has_value());
    // The locations are held in memory by the items; clearing them puts the package in the state
    // it has when freshly read from an index.
    for (auto &entry : package->items)
        entry.installedURLs.clear();
    controller.uninstallPackage(*package);
    EXPECT_TRUE(filesBelow(installed()).isEmpty());
    // The same paths as the first time, put together from the install folder, the install path and
    // the item's name.
    EXPECT_EQ(told.back(), locations);
}

// One item that cannot be removed must not stop the others, and the package must not be forgotten
// while part of it remains. The error arrives after all items were tried, and the handler still
// hears what did go.
TEST_F(ContentControllerTest, AFailedUninstallIsReportedAndThePackageStaysInstalled)
{
    server.serve(QStringLiteral("a.zip"), demoArchive());
    loadIndex(
        indexJSON({packageJSON("a", "demo", "a.zip", {item("Demo.svs", {"Demos"}), item("Read Me.txt", {"Docs"})})}));
    ASSERT_FALSE(install(QStringLiteral("a")).has_value());
    const auto package = controller.packageWithUUID(QStringLiteral("a"));
    // A file that nobody can remove stands for the second item.
    package->items[1].installedURLs = {QUrl::fromLocalFile(QStringLiteral("/proc/version"))};
    QStringList told;
    controller.didUninstallHandler = [&](const HVRemoteResourcesPackage &, const QStringList &removed) {
        told = removed;
    };
    // uninstallPackage has no completion; it reports failure by throwing.
    try {
        controller.uninstallPackage(*package);
        ADD_FAILURE() << "uninstalled";
    } catch (const HVRemoteResourcesError &error) {
        EXPECT_EQ(error.code(), Code::installFailed);
        // The message names the file that stayed, so that the user can look for it.
        EXPECT_TRUE(error.message().contains(QStringLiteral("/proc/version")));
    }
    // The other item is gone all the same; the package is still on disk in part, so still installed.
    EXPECT_FALSE(QFileInfo::exists(installed(QStringLiteral("Demos/Demo.svs"))));
    EXPECT_EQ(told, QStringList{installed(QStringLiteral("Demos/Demo.svs"))}) << "the program hears of what went";
    // Staying on the installed list, and off the rejected one below, leaves the package open to
    // another attempt.
    EXPECT_TRUE(controller.isInstalled(*package));
    EXPECT_TRUE(controller.rejectedPackages().isEmpty());
}

// An archive opened from disk has no index to describe it and brings a package.json instead. That
// description is held to the same path rules as an entry of an index.
TEST_F(ContentControllerTest, InstallsALocalArchiveThatDescribesItsPackage)
{
    const QString folder = testsupport::temporaryFolder();
    // Returns the full path. The file closes when the lambda ends, so the bytes are on disk before
    // the path is used.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(folder + u'/' + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QString good =
        write(QStringLiteral("good.zip"),
              zipArchive({{"package.json", packageJSON("local", "snippets", "", {item("Pack", {"Snippets"})}).toUtf8()},
                          {"Pack/one.svs/Slideshow.plist", "plist"}}));
    // The same content without the description, so that its absence is the one reason to refuse.
    const QString undescribed =
        write(QStringLiteral("undescribed.zip"), zipArchive({{"Pack/one.svs/Slideshow.plist", "plist"}}));
    const QString climbing = write(
        QStringLiteral("climbing.zip"),
        zipArchive({{"package.json", packageJSON("bad", "snippets", "", {item("Pack", {"../../outside"})}).toUtf8()},
                    {"Pack/x", "x"}}));
    for (const QString &path : {undescribed, climbing, folder + QStringLiteral("/missing.zip")}) {
        std::optional<HVRemoteResourcesError> result;
        bool done = false;
        // No job comes back, yet the completion still runs with the error; a caller can rely on
        // hearing the outcome either way.
        EXPECT_FALSE(controller.installPackage(path, [&](const auto &error) {
            result = error;
            done = true;
        }));
        ASSERT_TRUE(testsupport::spinUntil([&] { return done; }));
        ASSERT_TRUE(result.has_value());
        // A missing local file has the same code as a bad one, unlike a missing download, which
        // gives fileNotFound.
        EXPECT_EQ(result->code(), Code::invalidPackageFile) << path.toStdString();
    }
    bool done = false;
    std::optional<HVRemoteResourcesError> result;
    ASSERT_TRUE(controller.installPackage(good, [&](const auto &error) {
        result = error;
        done = true;
    }));
    ASSERT_TRUE(testsupport::spinUntil([&] { return done; }));
    EXPECT_FALSE(result.has_value());
    // This list and the files below hold the good package alone, so the three refused archives
    // left no trace.
    EXPECT_EQ(controller.installedPackages(), QStringList{"local"});
    EXPECT_EQ(filesBelow(installed()), QStringList{"Snippets/Pack/one.svs/Slideshow.plist"});
    // The archive belongs to the user and is not cleaned up as a downloaded one would be.
    EXPECT_TRUE(QFileInfo::exists(good));
}

// The preferences may hold anything. A list counts if it is a list of strings; a bare string, a
// number or a list with a number in it reads as empty as a whole, even where it contains the uuid
// in question.
TEST_F(ContentControllerTest, InstalledAndRejectedListsOfAnotherTypeReadAsEmpty)
{
    loadIndex(indexJSON({packageJSON("a", "demo", "a.zip", {})}));
    const auto &rows = SVAppPreferences::shared();
    for (const QVariant &stored :
         {QVariant(QStringLiteral("a")), QVariant(12), QVariant(QVariantList{QStringLiteral("a"), 3})}) {
        // Written past the controller, straight into the preferences. The checks below see it at
        // once, so the lists are read when asked for and not kept from an earlier time.
        platform::prefs().setValue(rows.remoteResourcesInstalledPackages, stored);
        platform::prefs().setValue(rows.remoteResourcesRejectedPackages, stored);
        EXPECT_FALSE(controller.isInstalled(*controller.packageWithUUID(QStringLiteral("a"))));
        EXPECT_EQ(controller.newPackages().size(), 1u);
    }
    // The contrast: a list of strings is honoured, and "a" stops being new.
    platform::prefs().setValue(rows.remoteResourcesRejectedPackages, QVariantList{QStringLiteral("a")});
    EXPECT_TRUE(controller.newPackages().empty());
    controller.resetRejectedPackages();
    EXPECT_EQ(controller.newPackages().size(), 1u);
}

// An icon request ends in one of three ways: an image, an error that says why there is none, or
// neither for a package that names no icon. The last is no failure.
TEST_F(ContentControllerTest, IconsDecodeOrReportWhyNot)
{
    QImage picture(16, 9, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    picture.save(&buffer, "PNG");
    // A picture whose header claims a size far beyond what an icon may be.
    QImage wide(5000, 1, QImage::Format_Mono);
    // One bit a pixel and a single row make a small file, so the size in bytes gives no reason to
    // refuse it; its width of 5000 does.
    wide.fill(0);
    QByteArray widePNG;
    QBuffer wideBuffer(&widePNG);
    wide.save(&wideBuffer, "PNG");
    server.serve(QStringLiteral("icon.png"), png);
    // The first half of a real PNG followed by filler: it begins like a picture and fails in
    // decoding.
    server.serve(QStringLiteral("broken.png"), png.left(png.size() / 2) + QByteArray(20, 'x'));
    server.serve(QStringLiteral("wide.png"), widePNG);
    // Ten bytes above the limit for what is fetched for an icon.
    server.serve(QStringLiteral("heavy.png"), QByteArray(HVRemoteResourcesController::maximumIconBytes + 10, 'x'));
    loadIndex(indexJSON({packageJSON("good", "demo", "a.zip", {}, R"("iconURL": "icon.png")"),
                         packageJSON("broken", "demo", "a.zip", {}, R"("iconURL": "broken.png")"),
                         packageJSON("wide", "demo", "a.zip", {}, R"("iconURL": "wide.png")"),
                         packageJSON("heavy", "demo", "a.zip", {}, R"("iconURL": "heavy.png")"),
                         packageJSON("gone", "demo", "a.zip", {}, R"("iconURL": "gone.png")"),
                         packageJSON("none", "demo", "a.zip", {})}));
    const struct {
        const char *uuid;
        bool image;
        std::optional<Code> code;
    } cases[] = {
        {"good", true, std::nullopt},
        {"broken", false, Code::invalidPackageFile},
        {"wide", false, Code::invalidPackageFile},
        {"heavy", false, Code::invalidPackageFile},
        {"gone", false, Code::fileNotFound},
        {"none", false, std::nullopt},
    };
    for (const auto &entry : cases) {
        bool done = false;
        QImage image;
        std::optional<HVRemoteResourcesError> error;
        controller.thumbnailImage(*controller.packageWithUUID(QString::fromUtf8(entry.uuid)),
                                  [&](const QImage &got, const auto &failed) {
                                      image = got;
                                      error = failed;
                                      done = true;
                                  });
        ASSERT_TRUE(testsupport::spinUntil([&] { return done; })) << entry.uuid;
        EXPECT_EQ(!image.isNull(), entry.image) << entry.uuid;
        EXPECT_EQ(error.has_value(), entry.code.has_value()) << entry.uuid;
        // Both are checked first, since the expectation above does not end the test when one is
        // missing and the other is not.
        if (error && entry.code) {
            EXPECT_EQ(error->code(), *entry.code) << entry.uuid;
        }
    }
}

// The counterpart to the test of entries that inflate past their declared size: there such an
// entry is extracted and fails, here no item covers it, so it stays packed and the package
// installs.
TEST_F(ContentControllerTest, EntriesThatNoItemInstallsAreNeverUnpacked)
{
    // A bomb beside the items: it says 1000 bytes and gives 8 MB, and nobody asks for it.
    const QByteArray bomb = withDeclaredSize(
        zipArchive({{"Demo.svs/Slideshow.plist", "plist"}, {"bomb.bin", QByteArray(8 << 20, 0)}}), "bomb.bin", 1000);
    server.serve(QStringLiteral("a.zip"), bomb);
    loadIndex(indexJSON({packageJSON("a", "demo", "a.zip", {item("Demo.svs", {"Demos"})})}));
    // Unpacking the whole archive first and picking the items afterwards would fail here with an
    // invalid package.
    const auto error = install(QStringLiteral("a"));
    EXPECT_FALSE(error.has_value()) << error->message().toStdString();
    EXPECT_EQ(filesBelow(installed()), QStringList{"Demos/Demo.svs/Slideshow.plist"});
    EXPECT_TRUE(temporaryLeftovers().isEmpty());
}

// Room is checked before anything is unpacked for good: the items' unpacked size plus a fixed
// margin must be free. The error carries the figures and the folder, so that a message can name
// them.
TEST_F(ContentControllerTest, APackageIsRefusedWhenItsDiskLacksRoomForItAndAMargin)
{
    server.serve(QStringLiteral("a.zip"), demoArchive());
    loadIndex(indexJSON({packageJSON("a", "demo", "a.zip", {item("Demo.svs", {"Demos"})})}));
    qint64 free = 0;
    // Stands in for the real disk. The variable is captured by reference, so raising it below
    // changes what the next install sees.
    controller.setFreeSpaceFigure([&](const QString &) { return free; });
    // The 5 kB fit; the margin does not.
    free = HVRemoteResourcesController::minimumFreeSpaceMargin;
    const auto error = install(QStringLiteral("a"));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), Code::notEnoughSpace);
    ASSERT_TRUE(error->spaceShortage().has_value());
    // 5 bytes of plist and 5000 of a.jpg. The 5 bytes of Read Me.txt are left out, as no item
    // installs it, and the 5005 count once although unpacking and installing use the same disk.
    EXPECT_EQ(error->spaceShortage()->needed, HVRemoteResourcesController::minimumFreeSpaceMargin + 5005);
    EXPECT_EQ(error->spaceShortage()->available, free);
    // Named by where the package goes (what of it exists yet), on the disk the unpacking shares with it.
    EXPECT_EQ(error->spaceShortage()->folder, root);
    EXPECT_TRUE(filesBelow(root).isEmpty()) << filesBelow(root).join(u' ').toStdString();

    // Exactly what is needed is enough; the bound is inclusive.
    free = HVRemoteResourcesController::minimumFreeSpaceMargin + 5005;
    EXPECT_FALSE(install(QStringLiteral("a")).has_value());
    EXPECT_EQ(filesBelow(installed()), (QStringList{"Demos/Demo.svs/Files/a.jpg", "Demos/Demo.svs/Slideshow.plist"}));
}

// A folder that the user picks may already hold files with the items' names. They are not
// overwritten: the user is asked, and either nothing happens or the new items get numbered names
// beside the old ones.
TEST_F(ContentControllerTest, AChosenFolderKeepsTheUsersFilesWithTheirNamesAndBytes)
{
    server.serve(QStringLiteral("p.zip"), demoArchive());
    loadIndex(indexJSON({packageJSON("p", "snippets", "p.zip", {item("Demo.svs", {}), item("Read Me.txt", {})})}));
    const QString chosen = testsupport::temporaryFolder();
    controller.pickDestinationFolderHandler = [&](const auto &completion) { completion(chosen); };
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        // Makes the folders in the path first, because opening a file for writing does not create
        // them.
        QDir().mkpath(QFileInfo(chosen + u'/' + name).path());
        QFile file(chosen + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const auto contents = [&](const QString &name) {
        QFile file(chosen + u'/' + name);
        // A marker instead of an empty result, so that a lost file cannot pass for an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    };
    write(QStringLiteral("Read Me.txt"), "the user's notes");
    write(QStringLiteral("Demo.svs/Slideshow.plist"), "the user's show");
    const QStringList usersFiles{"Demo.svs/Slideshow.plist", "Read Me.txt"};
    bool keepBoth = false;
    QStringList asked;
    // Asked once for all clashes together, with the folder and the names; the completion takes the
    // decision.
    controller.keepBothHandler = [&](const QString &folder, const QStringList &names, const auto &completion) {
        EXPECT_EQ(folder, chosen);
        asked = names;
        completion(keepBoth);
    };

    const auto declined = install(QStringLiteral("p"));
    ASSERT_TRUE(declined.has_value());
    EXPECT_EQ(declined->code(), Code::userCanceled);
    // The names are those of the items, so the folder Demo.svs clashes as a whole and its files
    // are not listed one by one.
    EXPECT_EQ(asked, (QStringList{"Demo.svs", "Read Me.txt"}));
    // The clash was found from the index alone, before anything was downloaded.
    EXPECT_EQ(server.requests(QStringLiteral("p.zip")), 0);
    EXPECT_EQ(filesBelow(chosen), usersFiles);

    keepBoth = true;
    EXPECT_FALSE(install(QStringLiteral("p")).has_value());
    // The number goes before the extension, so the file types survive: Demo.svs becomes Demo
    // 2.svs. The user's Demo.svs gains no a.jpg, which shows that the two folders were not merged.
    EXPECT_EQ(filesBelow(chosen), (QStringList{"Demo 2.svs/Files/a.jpg", "Demo 2.svs/Slideshow.plist",
                                               "Demo.svs/Slideshow.plist", "Read Me 2.txt", "Read Me.txt"}));
    EXPECT_EQ(contents(QStringLiteral("Read Me.txt")), QByteArray("the user's notes"));
    EXPECT_EQ(contents(QStringLiteral("Demo.svs/Slideshow.plist")), QByteArray("the user's show"));
    EXPECT_EQ(contents(QStringLiteral("Read Me 2.txt")), QByteArray("hello"));
    const auto package = controller.packageWithUUID(QStringLiteral("p"));
    // The recorded location is the numbered name. Uninstalling below depends on it, since the name
    // in the index would lead to the user's own file.
    EXPECT_EQ(package->items[1].installedURLs,
              std::vector<QUrl>{QUrl::fromLocalFile(chosen + QStringLiteral("/Read Me 2.txt"))});

    // Taking the package away again takes only what it put there.
    controller.uninstallPackage(*package);
    EXPECT_EQ(filesBelow(chosen), usersFiles);
    EXPECT_EQ(contents(QStringLiteral("Read Me.txt")), QByteArray("the user's notes"));
    EXPECT_TRUE(temporaryLeftovers().isEmpty());
}

// An index from a server may not point to files on this computer, neither directly nor through its
// base address, and an index on disk may not send the program to a server. This holds for packages
// and icons alike.
TEST_F(ContentControllerTest, AnIndexNamesAddressesOfItsOwnKindOnly)
{
    // What a server's index must not reach: a package and an icon lying on this computer.
    const QString local = testsupport::temporaryFolder();
    QFile archive(local + QStringLiteral("/secret.zip"));
    ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
    archive.write(demoArchive());
    archive.close();
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(local + QStringLiteral("/icon.png")));
    // Ends in a slash, so that it serves both as a prefix for file names and as a base address.
    const QString fileBase = QUrl::fromLocalFile(local + u'/').toString();
    // The archive and the icon exist on the server as well as on disk, so a failure below cannot
    // be put down to something missing.
    server.serve(QStringLiteral("a.zip"), demoArchive());
    QFile iconFile(local + QStringLiteral("/icon.png"));
    ASSERT_TRUE(iconFile.open(QIODevice::ReadOnly));
    server.serve(QStringLiteral("icon.png"), iconFile.readAll());
    const auto description = [](const QString &download, const QString &icon) {
        return packageJSON("p", "demo", download, {item("Demo.svs", {"Demos"})},
                           QStringLiteral(R"("iconURL": "%1")").arg(icon));
    };
    const struct {
        const char *what;
        QByteArray index;
        bool fromServer;
    } cases[] = {
        {"file addresses", indexJSON({description(fileBase + "secret.zip", fileBase + "icon.png")}), true},
        {"a file base address",
         QStringLiteral(R"({"baseURL": "%1", "packages": [%2]})")
             .arg(fileBase, description("secret.zip", "icon.png"))
             .toUtf8(),
         true},
        {"a local index naming the server",
         indexJSON({description(server.url("a.zip").toString(), server.url("icon.png").toString())}), false},
    };
    for (const auto &entry : cases) {
        if (entry.fromServer) {
            loadIndex(entry.index);
        } else {
            QFile file(local + QStringLiteral("/index.json"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // Opening for writing empties the file, and closing it below writes the index out
            // before it is loaded.
            file.write(entry.index);
            file.close();
            bool loaded = false;
            controller.loadIndex(QUrl::fromLocalFile(local), [&](const auto &) { loaded = true; });
            ASSERT_TRUE(testsupport::spinUntil([&] { return loaded; }));
        }
        const auto error = install(QStringLiteral("p"));
        ASSERT_TRUE(error.has_value()) << entry.what;
        // A refused address has the same code as a missing file, so the code alone does not prove
        // that nothing was asked for; the request counts at the end do.
        EXPECT_EQ(error->code(), Code::fileNotFound) << entry.what;
        bool done = false;
        QImage icon;
        std::optional<HVRemoteResourcesError> iconError;
        controller.thumbnailImage(*controller.packageWithUUID(QStringLiteral("p")),
                                  [&](const QImage &image, const auto &failed) {
                                      icon = image;
                                      iconError = failed;
                                      done = true;
                                  });
        ASSERT_TRUE(testsupport::spinUntil([&] { return done; }));
        EXPECT_TRUE(icon.isNull()) << entry.what;
        EXPECT_TRUE(iconError.has_value()) << entry.what;
        // Nothing of the local archive was copied below root, not even as a temporary file.
        EXPECT_TRUE(filesBelow(root).isEmpty()) << entry.what << ": " << filesBelow(root).join(u' ').toStdString();
    }
    // The archive and the icon were served throughout, so a count of 0 means that the local index
    // was refused before a request went out.
    EXPECT_EQ(server.requests(QStringLiteral("a.zip")), 0);
    EXPECT_EQ(server.requests(QStringLiteral("icon.png")), 0);
}

} // namespace hv_remote_resources_controller_tests
