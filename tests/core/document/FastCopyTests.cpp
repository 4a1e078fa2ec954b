/*
 * Exercises SVDocument::fastCopyFile and fastCopyFiles on real files below a temporary folder.
 * Each test lays out sources and destinations with writeFile, makes the call, then reads the
 * result back through file contents, inode numbers and folder listings. Contents show which
 * version won, inode numbers tell a hard link from a copy, and listings reveal leftovers or
 * missing entries. Failures are expected as platform::FileError, and the tests then check what the
 * destination holds after the throw.
 */
#include "FileRefFixtures.h"

#include "platform/foundation/FileError.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

// This file's own names, apart from those of the test files compiled with it.
namespace fast_copy_tests {

namespace {

using filerefs::readFile;
using filerefs::writeFile;

// Gives 0 when stat fails, so two missing paths would compare equal; a test for a shared inode
// needs a content check beside it.
ino_t inodeOf(const QString &path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// Hidden entries are included so that a leftover dotfile shows up too, and the order by name lets
// tests compare whole lists.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class FastCopyTest : public ::testing::Test {
protected:
    QString path(const QString &relative) const { return root + u'/' + relative; }
    QUrl url(const QString &relative) const { return QUrl::fromLocalFile(path(relative)); }

    // GoogleTest builds a new fixture object for each test, so this initialiser runs again every
    // time and no test sees another's files.
    QString root = testsupport::temporaryFolder();
};

TEST_F(FastCopyTest, AFileIsLinkedIntoPlaceReplacingWhatWasThere)
{
    writeFile(path(QStringLiteral("a.jpg")), "new");
    writeFile(path(QStringLiteral("deep/er/a.jpg")), "old");
    SVDocument::fastCopyFile(url(QStringLiteral("a.jpg")), url(QStringLiteral("deep/er/a.jpg")));
    EXPECT_EQ(readFile(path(QStringLiteral("deep/er/a.jpg"))), "new");
    // Equal inodes prove a hard link, which is possible here because both paths lie under the same
    // root.
    EXPECT_EQ(inodeOf(path(QStringLiteral("deep/er/a.jpg"))), inodeOf(path(QStringLiteral("a.jpg"))));
    // No temporary entry is left behind.
    EXPECT_EQ(entries(path(QStringLiteral("deep/er"))), QStringList{QStringLiteral("a.jpg")});

    // Nothing has made new/folder, so the call itself has to create the missing parents.
    SVDocument::fastCopyFile(url(QStringLiteral("a.jpg")), url(QStringLiteral("new/folder/b.jpg")));
    EXPECT_EQ(readFile(path(QStringLiteral("new/folder/b.jpg"))), "new");
}

TEST_F(FastCopyTest, AcrossFileSystemsTheFileIsCopied)
{
    // On Linux /dev/shm is a memory file system. A hard link cannot cross file systems, which
    // forces the copying path.
    QTemporaryDir memory(QStringLiteral("/dev/shm/slidovia-XXXXXX"));
    if (!memory.isValid())
        GTEST_SKIP() << "no second file system";
    const QString source = memory.filePath(QStringLiteral("clip.mov"));
    writeFile(source, "movie");
    writeFile(path(QStringLiteral("clip.mov")), "stale");
    SVDocument::fastCopyFile(QUrl::fromLocalFile(source), url(QStringLiteral("clip.mov")));
    EXPECT_EQ(readFile(path(QStringLiteral("clip.mov"))), "movie");
    EXPECT_NE(inodeOf(path(QStringLiteral("clip.mov"))), inodeOf(source));
    EXPECT_EQ(entries(root), QStringList{QStringLiteral("clip.mov")});
}

TEST_F(FastCopyTest, AFailedCopyLeavesTheDestinationAsItWas)
{
    writeFile(path(QStringLiteral("keep.jpg")), "kept");
    // The destination exists and the source does not: the error must come before the old file is
    // given up.
    EXPECT_THROW(SVDocument::fastCopyFile(url(QStringLiteral("missing.jpg")), url(QStringLiteral("keep.jpg"))),
                 platform::FileError);
    EXPECT_EQ(readFile(path(QStringLiteral("keep.jpg"))), "kept");
    EXPECT_EQ(entries(root), QStringList{QStringLiteral("keep.jpg")});
}

TEST_F(FastCopyTest, FoldersAreFilledRecursivelyAndPrunedAtTheTopOnly)
{
    writeFile(path(QStringLiteral("src/a.png")));
    writeFile(path(QStringLiteral("src/.hidden")));
    writeFile(path(QStringLiteral("src/sub/b.png")));
    writeFile(path(QStringLiteral("dst/obsolete.png")));
    writeFile(path(QStringLiteral("dst/sub/extra.png")));

    // The third argument turns pruning on. obsolete.png lies directly in dst and goes, while
    // dst/sub/extra.png is one level down and stays.
    SVDocument::fastCopyFiles(url(QStringLiteral("src")), url(QStringLiteral("dst")), true);
    EXPECT_EQ(entries(path(QStringLiteral("dst"))),
              (QStringList{QStringLiteral(".hidden"), QStringLiteral("a.png"), QStringLiteral("sub")}));
    EXPECT_EQ(entries(path(QStringLiteral("dst/sub"))),
              (QStringList{QStringLiteral("b.png"), QStringLiteral("extra.png")}));

    // Without pruning nothing is removed; the same folder on both sides is left alone.
    writeFile(path(QStringLiteral("dst/mine.png")));
    SVDocument::fastCopyFiles(url(QStringLiteral("src")), url(QStringLiteral("dst")));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("dst/mine.png"))));
    // The trailing slash makes the two URLs differ as text though they name one folder. Pruning is
    // on, so a missed match could cost the source its own entries.
    EXPECT_NO_THROW(SVDocument::fastCopyFiles(url(QStringLiteral("src")), url(QStringLiteral("src/")), true));
    EXPECT_EQ(entries(path(QStringLiteral("src"))).size(), 3);
}

TEST_F(FastCopyTest, OneFailingEntryDoesNotStopTheOthers)
{
    for (int index = 0; index < 9; ++index)
        writeFile(path(QStringLiteral("src/%1.png").arg(index)));
    writeFile(path(QStringLiteral("src/blocked/inner.png")));
    // A file where the folder must go: that entry alone fails.
    writeFile(path(QStringLiteral("dst/blocked")), "file");
    EXPECT_THROW(SVDocument::fastCopyFiles(url(QStringLiteral("src")), url(QStringLiteral("dst"))),
                 platform::FileError);
    // Nine numbered pictures plus the plain file "blocked", which was not replaced, make ten.
    EXPECT_EQ(entries(path(QStringLiteral("dst"))).size(), 10);
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("dst/8.png"))));

    EXPECT_THROW(SVDocument::fastCopyFiles(url(QStringLiteral("nothing")), url(QStringLiteral("dst"))),
                 platform::FileError);
}

TEST_F(FastCopyTest, ListedItemsArePlacedUnderTheirOwnNames)
{
    writeFile(path(QStringLiteral("one.jpg")), "1");
    writeFile(path(QStringLiteral("folder/two.jpg")), "2");
    // The absent item stands between two good ones, so finding folder/two.jpg afterwards shows
    // that the list was worked through to its end before the throw.
    EXPECT_THROW(SVDocument::fastCopyFiles(
                     {url(QStringLiteral("one.jpg")), url(QStringLiteral("absent.jpg")), url(QStringLiteral("folder"))},
                     url(QStringLiteral("out"))),
                 platform::FileError);
    EXPECT_EQ(readFile(path(QStringLiteral("out/one.jpg"))), "1");
    EXPECT_EQ(readFile(path(QStringLiteral("out/folder/two.jpg"))), "2");
}

} // namespace

} // namespace fast_copy_tests
