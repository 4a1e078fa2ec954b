// Stale working folders and link probes go; folders in use, and whatever is not provably ours, stay.

#include "document/SVMacDeclarativeDocument.h"
#include "document/SVWorkingFolderSweep.h"

#include "DocumentFixtures.h"

#include "support/TestSupport.h"

#include "platform/media/MediaFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace {

class WorkingFolderSweepTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return folder + u'/' + name; }

    // A working folder as a killed session leaves it: a lock file that nobody holds, files and a cache.
    QString staleFolder(const QString &name)
    {
        const QString made = path(name);
        QDir().mkpath(made + QStringLiteral("/Files"));
        QDir().mkpath(made + QStringLiteral("/Cache"));
        mediafixtures::writeFile(made + QStringLiteral("/Files/photo.jpg"), QByteArrayLiteral("jpeg bytes"));
        mediafixtures::writeFile(made + QStringLiteral("/Cache/preview.jpg"), QByteArrayLiteral("preview"));
        mediafixtures::writeFile(made + u'/' + SVWorkingFolderSweep::lockFileName, QByteArrayLiteral("4242\n"));
        return made;
    }

    // A file or folder the sweep must leave as it is, with a file inside that must keep its bytes.
    QString outsideFolder()
    {
        const QString outside = path(QStringLiteral("outside"));
        QDir().mkpath(outside);
        mediafixtures::writeFile(outside + QStringLiteral("/keep.txt"), QByteArrayLiteral("keep me"));
        return outside;
    }

    void expectOutsideUntouched()
    {
        EXPECT_EQ(mediafixtures::readFile(path(QStringLiteral("outside/keep.txt"))), QByteArrayLiteral("keep me"));
    }

    static bool exists(const QString &entry) { return QFileInfo(entry).exists() || QFileInfo(entry).isSymLink(); }

    static void makeProbe(const QString &file, const QByteArray &contents, time_t age)
    {
        mediafixtures::writeFile(file, contents);
        const timespec when{std::time(nullptr) - age, 0};
        const timespec times[2] = {when, when};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
    }

    QString folder = testsupport::temporaryFolder();
};

TEST_F(WorkingFolderSweepTest, aStaleWorkingFolderGoesWithItsContentsButNotWhatItsLinksLeadTo)
{
    const QString outside = outsideFolder();
    for (const QString &name :
         {QStringLiteral("Slidovia-working-a1B2c3"), QStringLiteral(".Slidovia-working-Zz0099")}) {
        SCOPED_TRACE(name.toStdString());
        const QString stale = staleFolder(name);
        // A link inside to a folder and to a file outside: removed as links, never followed.
        ASSERT_TRUE(QFile::link(outside, stale + QStringLiteral("/Files/linked-folder")));
        ASSERT_TRUE(QFile::link(outside + QStringLiteral("/keep.txt"), stale + QStringLiteral("/Cache/linked.txt")));

        EXPECT_EQ(SVWorkingFolderSweep::sweep(folder), QStringList{stale});
        EXPECT_FALSE(exists(stale));
        expectOutsideUntouched();
    }
}

// Each of these is left alone: it is not provably ours, or it would take following a link to reach.
TEST_F(WorkingFolderSweepTest, whatIsNotProvablyAStaleFolderOfOursStays)
{
    const QString outside = outsideFolder();
    const QString lock = SVWorkingFolderSweep::lockFileName;
    const struct {
        const char *name;
        std::function<void(const QString &entry)> make;
    } cases[] = {
        {"Slidovia-working-nolock", [](const QString &entry) { QDir().mkpath(entry + QStringLiteral("/Files")); }},
        {"Slidovia-working-linkLk",
         [&](const QString &entry) {
             QDir().mkpath(entry);
             QFile::link(outside + QStringLiteral("/keep.txt"), entry + u'/' + lock);
         }},
        {"Slidovia-working-dirLck", [&](const QString &entry) { QDir().mkpath(entry + u'/' + lock); }},
        // A link with our name to a stale folder elsewhere: neither the link nor its target goes.
        {"Slidovia-working-linked",
         [&](const QString &entry) {
             const QString target = staleFolder(QStringLiteral("target-of-link"));
             QFile::link(target, entry);
         }},
        {"Slidovia-working-short", [&](const QString &entry) { staleFolder(QFileInfo(entry).fileName()); }},
        {"Slidovia-working-abc12", [&](const QString &entry) { staleFolder(QFileInfo(entry).fileName()); }},
        {"Slidovia-working-abc123.old", [&](const QString &entry) { staleFolder(QFileInfo(entry).fileName()); }},
        {"Slidovia-working-ab-123", [&](const QString &entry) { staleFolder(QFileInfo(entry).fileName()); }},
        {"Other-working-abc123", [&](const QString &entry) { staleFolder(QFileInfo(entry).fileName()); }},
        {"Slidovia-working-file01",
         [](const QString &entry) { mediafixtures::writeFile(entry, QByteArrayLiteral("a file, no folder")); }},
    };
    for (const auto &entry : cases)
        entry.make(path(QString::fromLatin1(entry.name)));

    EXPECT_EQ(SVWorkingFolderSweep::sweep(folder), QStringList());
    for (const auto &entry : cases)
        EXPECT_TRUE(exists(path(QString::fromLatin1(entry.name)))) << entry.name;
    EXPECT_TRUE(exists(path(QStringLiteral("target-of-link/Files/photo.jpg"))));
    EXPECT_TRUE(exists(path(QStringLiteral("Slidovia-working-linkLk/") + lock)));
    expectOutsideUntouched();
}

TEST_F(WorkingFolderSweepTest, aClaimedFolderStaysUntilItsProcessLetsGo)
{
    const QString working = path(QStringLiteral("Slidovia-working-Claim1"));
    ASSERT_TRUE(QDir().mkpath(working));
    SVWorkingFolderSweep::claim(working);
    const QString lock = working + u'/' + SVWorkingFolderSweep::lockFileName;
    EXPECT_EQ(mediafixtures::readFile(lock), QByteArray::number(qint64(::getpid())) + '\n');
    // Only the lock file itself: the lock is taken before the file gets its name.
    EXPECT_EQ(QDir(working).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{SVWorkingFolderSweep::lockFileName});

    EXPECT_EQ(SVWorkingFolderSweep::sweep(folder), QStringList());
    EXPECT_TRUE(exists(working));
    SVWorkingFolderSweep::release(working);
    EXPECT_EQ(SVWorkingFolderSweep::sweep(folder), QStringList{working});
}

// Another process holds the lock while it runs; once it is killed its folder is stale.
TEST_F(WorkingFolderSweepTest, aFolderHeldByAnotherProcessStaysUntilThatProcessIsKilled)
{
    const QString working = staleFolder(QStringLiteral(".Slidovia-working-Other1"));
    const QByteArray lock = QFile::encodeName(working + u'/' + SVWorkingFolderSweep::lockFileName);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only calls that are safe after fork in a process with threads.
        const int descriptor = ::open(lock.constData(), O_RDONLY | O_CLOEXEC);
        const char held = descriptor >= 0 && ::flock(descriptor, LOCK_EX) == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &held, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(held, 'y');

    EXPECT_EQ(SVWorkingFolderSweep::sweep(folder), QStringList());
    EXPECT_TRUE(exists(working));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(SVWorkingFolderSweep::sweep(folder), QStringList{working});
}

TEST_F(WorkingFolderSweepTest, onlyOldEmptyLinkProbesOfOursGo)
{
    const time_t old = 600;
    makeProbe(path(QStringLiteral(".Slidovia-link-aB3xY9")), {}, old);
    makeProbe(path(QStringLiteral(".Slidovia-link-aB3xY9.link")), {}, old);
    makeProbe(path(QStringLiteral(".Slidovia-link-q1w2e3.link")), {}, old);
    // In use by a save that is testing its volume right now.
    makeProbe(path(QStringLiteral(".Slidovia-link-fresh1")), {}, 0);
    // A probe is always empty; a file of that name with contents is someone else's.
    makeProbe(path(QStringLiteral(".Slidovia-link-full12")), QByteArrayLiteral("data"), old);
    makeProbe(path(QStringLiteral(".Slidovia-link-q1w2e3.lnk")), {}, old);
    makeProbe(path(QStringLiteral(".Slidovia-link-q1w2")), {}, old);
    const QString outside = outsideFolder();
    makeProbe(path(QStringLiteral("empty")), {}, old);
    ASSERT_TRUE(QFile::link(path(QStringLiteral("empty")), path(QStringLiteral(".Slidovia-link-symlnk"))));

    QStringList removed = SVWorkingFolderSweep::sweep(folder);
    removed.sort();
    EXPECT_EQ(removed, (QStringList{path(QStringLiteral(".Slidovia-link-aB3xY9")),
                                    path(QStringLiteral(".Slidovia-link-aB3xY9.link")),
                                    path(QStringLiteral(".Slidovia-link-q1w2e3.link"))}));
    for (const char *kept : {".Slidovia-link-fresh1", ".Slidovia-link-full12", ".Slidovia-link-q1w2e3.lnk",
                             ".Slidovia-link-q1w2", ".Slidovia-link-symlnk", "empty"})
        EXPECT_TRUE(exists(path(QString::fromLatin1(kept)))) << kept;
    expectOutsideUntouched();
}

// A document that makes its working folder locks it and clears what killed sessions left in the package's
// folder; closing removes the folder and lets go of the lock.
TEST_F(WorkingFolderSweepTest, aDocumentsWorkingFolderIsLockedAndItsPackagesFolderSwept)
{
    const QString staleSibling = staleFolder(QStringLiteral(".Slidovia-working-Killed"));
    makeProbe(path(QStringLiteral(".Slidovia-link-Killed")), {}, 3600);
    const auto document = SVMacDeclarativeDocument::make(640, 360);
    document->setFileURL(QUrl::fromLocalFile(path(QStringLiteral("Show.svs"))));
    const std::optional<QUrl> working = document->workingDirectoryURL();
    ASSERT_TRUE(working);
    const QString workingPath = QDir::cleanPath(working->toLocalFile());
    EXPECT_FALSE(exists(staleSibling));
    EXPECT_FALSE(exists(path(QStringLiteral(".Slidovia-link-Killed"))));

    EXPECT_EQ(mediafixtures::readFile(workingPath + u'/' + SVWorkingFolderSweep::lockFileName),
              QByteArray::number(qint64(::getpid())) + '\n');
    EXPECT_FALSE(SVWorkingFolderSweep::sweep(QFileInfo(workingPath).absolutePath()).contains(workingPath));
    EXPECT_TRUE(exists(workingPath));
    document->documentWillClose();
    EXPECT_FALSE(exists(workingPath));
}

// What killed saves leave of a package: its saving folders beside it (held through a lock file beside each)
// and the temporary files of its writes. Only what no live process holds goes, and only what belongs to
// that package.
class SaveLeftoversSweepTest : public WorkingFolderSweepTest {
protected:
    void SetUp() override
    {
        QDir().mkpath(package + QStringLiteral("/Files"));
        QDir().mkpath(package + QStringLiteral("/Cache"));
        mediafixtures::writeFile(package + QStringLiteral("/Slideshow.plist"), QByteArrayLiteral("plist"));
        mediafixtures::writeFile(package + QStringLiteral("/Files/photo.jpg"), QByteArrayLiteral("photo"));
    }

    // A saving folder as a killed save leaves it: a package half written, its lock file nobody's.
    QString killedSave(const QString &unique, time_t lockAge = 0)
    {
        const QString made = path(QStringLiteral(".Show.svs.saving-") + unique);
        QDir().mkpath(made + QStringLiteral("/Files"));
        mediafixtures::writeFile(made + QStringLiteral("/Files/photo.jpg"), QByteArrayLiteral("photo"));
        makeProbe(made + QStringLiteral(".lock"), QByteArrayLiteral("4242\n"), lockAge);
        return made;
    }

    static std::vector<QString> sorted(QStringList paths)
    {
        paths.sort();
        return {paths.begin(), paths.end()};
    }

    QString package = path(QStringLiteral("Show.svs"));
};

TEST_F(SaveLeftoversSweepTest, killedSavesBesideThePackageGoAndEverythingElseStays)
{
    const QString killed = killedSave(QStringLiteral("Kill01"));
    // The old package set aside by a save on a file system without exchanging renames.
    const QString aside = killedSave(QStringLiteral("Kill02")) + QStringLiteral(".old");
    QDir().rename(path(QStringLiteral(".Show.svs.saving-Kill02")), aside);
    const QString oldLock = path(QStringLiteral(".Show.svs.saving-Kill03.lock"));
    makeProbe(oldLock, {}, 3600);
    const QString oldTemporary = package + QStringLiteral("/tmp-Slideshow.plist.Kill04");
    makeProbe(oldTemporary, QByteArrayLiteral("half a plist"), 3600);
    const QString oldTitle = package + QStringLiteral("/Files/tmp-title-A.png.Kill05");
    makeProbe(oldTitle, QByteArrayLiteral("half a picture"), 3600);
    // A killed Save As to another package of the folder, which never came to be.
    const QString other = path(QStringLiteral(".Other.svs.saving-Kill06"));
    QDir().mkpath(other);
    makeProbe(other + QStringLiteral(".lock"), {}, 3600);

    // Stays: a lock file alone that its save may have only just made, a temporary file still being
    // written, a saving folder without a lock (not provably ours), names that only look alike, and the
    // package itself.
    makeProbe(path(QStringLiteral(".Show.svs.saving-Young1.lock")), {}, 0);
    const QString young = package + QStringLiteral("/tmp-Slideshow.plist.Young2");
    makeProbe(young, QByteArrayLiteral("being written"), 0);
    makeProbe(path(QStringLiteral(".Other.svs.saving-Young3.lock")), {}, 0);
    const QString lockless = path(QStringLiteral(".Show.svs.saving-NoLock"));
    QDir().mkpath(lockless);
    const QString lookalike = package + QStringLiteral("/tmp-notes.txt");
    makeProbe(lookalike, QByteArrayLiteral("mine"), 3600);
    const QString user = package + QStringLiteral("/Files/tmp-Slideshow.plist.toolong7");
    makeProbe(user, QByteArrayLiteral("mine"), 3600);
    // A link in the place of one of the package's folders is not followed.
    const QString outside = outsideFolder();
    makeProbe(outside + QStringLiteral("/tmp-keep.txt.Kill07"), QByteArrayLiteral("keep"), 3600);
    QDir(package + QStringLiteral("/Cache")).removeRecursively();
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(),
                        QFile::encodeName(package + QStringLiteral("/Cache")).constData()),
              0);

    EXPECT_EQ(
        sorted(SVWorkingFolderSweep::sweepSaveLeftovers(package)),
        sorted({killed, killed + QStringLiteral(".lock"), aside, path(QStringLiteral(".Show.svs.saving-Kill02.lock")),
                oldLock, oldTemporary, oldTitle, other, other + QStringLiteral(".lock")}));
    for (const QString &kept :
         {path(QStringLiteral(".Show.svs.saving-Young1.lock")), path(QStringLiteral(".Other.svs.saving-Young3.lock")),
          young, lockless, lookalike, user, package + QStringLiteral("/Slideshow.plist"),
          outside + QStringLiteral("/tmp-keep.txt.Kill07")})
        EXPECT_TRUE(exists(kept)) << kept.toStdString();
    expectOutsideUntouched();
}

TEST_F(SaveLeftoversSweepTest, whatALiveSaveHoldsStaysUntilItLetsGo)
{
    std::optional<SVWorkingFolderSweep::SavingFolder> saving(std::in_place, package);
    const QString staged = saving->path();
    EXPECT_TRUE(QFileInfo(staged).isDir());
    EXPECT_TRUE(QFileInfo(staged).fileName().startsWith(QStringLiteral(".Show.svs.saving-")));
    mediafixtures::writeFile(staged + QStringLiteral("/Slideshow.plist"), QByteArrayLiteral("new"));
    // A writer's temporary file, old but held.
    const QString temporary = package + QStringLiteral("/tmp-Slideshow.plist.Held01");
    makeProbe(temporary, QByteArrayLiteral("held"), 3600);
    const int writer = ::open(QFile::encodeName(temporary).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);

    EXPECT_EQ(SVWorkingFolderSweep::sweepSaveLeftovers(package), QStringList());
    EXPECT_TRUE(exists(staged + QStringLiteral("/Slideshow.plist")));
    EXPECT_TRUE(exists(temporary));

    ::close(writer);
    EXPECT_EQ(SVWorkingFolderSweep::sweepSaveLeftovers(package), QStringList{temporary});
    // A save that ends takes its lock file with it; one whose folder is still there leaves the lock for the
    // next sweep, which then finds it unheld.
    saving.reset();
    EXPECT_TRUE(exists(staged));
    EXPECT_EQ(sorted(SVWorkingFolderSweep::sweepSaveLeftovers(package)),
              sorted({staged, staged + QStringLiteral(".lock")}));
    saving.emplace(package);
    const QString second = saving->path();
    QDir().rmdir(second);
    saving.reset();
    EXPECT_FALSE(exists(second + QStringLiteral(".lock")));
}

TEST_F(SaveLeftoversSweepTest, theNextOpenAndTheNextSaveOfThePackageSweep)
{
    const auto made = SVMacDeclarativeDocument::make(640, 360);
    documentfixtures::settle(made.get());
    ASSERT_TRUE(documentfixtures::saveAndWait(*made, QUrl::fromLocalFile(package), SVMacDocument::SaveOperation::saveAs)
                    .written);
    made->documentWillClose();
    for (const bool opening : {true, false}) {
        SCOPED_TRACE(opening ? "open" : "save");
        const QString killed = killedSave(opening ? QStringLiteral("Open01") : QStringLiteral("Save01"));
        const QString temporary = package + QStringLiteral("/tmp-Slideshow.plist.Kill01");
        makeProbe(temporary, QByteArrayLiteral("half"), 3600);
        const auto document =
            SVMacDocument::open<SVMacDeclarativeDocument>(QUrl::fromLocalFile(package), SVDocumentFileUTI);
        testsupport::spinUntil([&document] { return document->hasOpened(); });
        documentfixtures::settle(document.get());
        if (!opening) {
            killedSave(QStringLiteral("Save02"));
            makeProbe(temporary, QByteArrayLiteral("half"), 3600);
            document->updateChangeCount(SVMacDocument::ChangeType::done);
            EXPECT_TRUE(documentfixtures::saveAndWait(*document, QUrl::fromLocalFile(package),
                                                      SVMacDocument::SaveOperation::save)
                            .written);
            EXPECT_FALSE(exists(path(QStringLiteral(".Show.svs.saving-Save02"))));
        }
        EXPECT_FALSE(exists(killed));
        EXPECT_FALSE(exists(killed + QStringLiteral(".lock")));
        EXPECT_FALSE(exists(temporary));
        document->documentWillClose();
    }
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral(".Show.svs.saving-*")}, QDir::AllEntries | QDir::Hidden),
              QStringList());
}

} // namespace
