/*
 * Checks on a real file system that writes, image writes, copies and folder creation either finish
 * completely or leave what was there before. Each test gets two fresh folders, one for the target
 * and one standing for files that belong to someone else and are reached only through symbolic
 * links. Failures come from the system itself, through a file size limit or a bad path, or from
 * the writer's fault injector. After them the tests compare the old contents, and mostly the
 * folder listing too, to catch stray temporary files.
 */
#include "document/SVDocumentFileWriter.h"

#include "support/TestSupport.h"

#include "platform/foundation/FileError.h"
#include "platform/media/MediaFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using mediafixtures::readFile;
using mediafixtures::writeFile;

class DocumentFileWriterTest : public ::testing::Test {
protected:
    // The injector is static, so one left set would fail the writes of later tests. Clearing it
    // here also covers a test that ends early on an ASSERT.
    void TearDown() override { SVDocumentFileWriter::setFaultInjector({}); }

    // Hidden and system entries are included so that a leftover temporary file with a dot name, or
    // a dangling link, shows up in the list.
    QStringList entries() const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }
    bool isLink(const QString &path) const { return QFileInfo(path).isSymLink(); }

    QString folder = testsupport::temporaryFolder();
    QString outside = testsupport::temporaryFolder();
    // Built from folder, so it has to stay declared after it: members are initialised in the order
    // of declaration.
    QString target = folder + QStringLiteral("/Slideshow.plist");
};

// A write fails as the system fails it; the message names the system's cause.
int expectFailure(const std::function<void()> &write, const char *cause)
{
    // Only platform::FileError is caught. Another exception type passes through and fails the test
    // by itself.
    try {
        write();
    } catch (const platform::FileError &error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr(cause));
        return error.code();
    }
    ADD_FAILURE() << "the write did not fail";
    // Zero is no errno value, so a caller that compares the code with one fails as well.
    return 0;
}

// Runs the write with files limited to a kilobyte, so that the system itself refuses it (as a full disk
// would), and answers the errno it failed with.
int failureUnderAFileSizeLimit(const std::function<void()> &write)
{
    struct rlimit previous {};
    if (::getrlimit(RLIMIT_FSIZE, &previous) != 0) {
        ADD_FAILURE() << "no file size limit to set";
        return 0;
    }
    // By default SIGXFSZ ends the process when a write passes the limit. While it is ignored, the
    // write call returns EFBIG instead, which is the error wanted here.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = previous;
    // Only the soft limit is lowered. The hard limit stays as it was, so an unprivileged process
    // may raise the soft one again afterwards.
    limited.rlim_cur = 1024;
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The limit holds for the whole process, so nothing but the write under test runs before it is
    // lifted. A mismatch is only recorded, not thrown, and the restoring lines below still run.
    const int code = expectFailure(write, std::strerror(EFBIG));
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);
    return code;
}

} // namespace

TEST_F(DocumentFileWriterTest, whateverIsAtTheTargetBecomesARealFileAndALinksTargetStaysUntouched)
{
    const QString outsideFile = outside + QStringLiteral("/theirs.txt");
    const struct {
        const char *name;
        std::function<void()> place;
    } cases[] = {
        {"nothing", [] {}},
        {"an older file", [&] { writeFile(target, QByteArrayLiteral("old version")); }},
        {"a link to an outside file",
         [&] {
             ASSERT_EQ(::symlink(QFile::encodeName(outsideFile).constData(), QFile::encodeName(target).constData()), 0);
         }},
        {"a dangling link",
         [&] {
             ASSERT_EQ(
                 ::symlink(QFile::encodeName(outside + "/none").constData(), QFile::encodeName(target).constData()), 0);
         }},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        // Removes a link itself, not the file it points to, so each round starts with an empty
        // folder. Without this, symlink() would fail with EEXIST.
        QFile::remove(target);
        writeFile(outsideFile, QByteArrayLiteral("someone else's"));
        entry.place();
        SVDocumentFileWriter::write(target, QByteArrayLiteral("new version"));
        EXPECT_FALSE(isLink(target));
        EXPECT_EQ(readFile(target), "new version");
        EXPECT_EQ(readFile(outsideFile), "someone else's");
        // Writing through the dangling link would have created this file.
        EXPECT_FALSE(QFileInfo::exists(outside + "/none"));
        EXPECT_EQ(entries(), QStringList{QStringLiteral("Slideshow.plist")}) << "no temporary file stays";
    }
}

TEST_F(DocumentFileWriterTest, aWriteTheSystemRefusesKeepsTheOldFileAndNamesTheCause)
{
    writeFile(target, QByteArrayLiteral("old version"));
    // 65536 bytes against a limit of 1024, so the write is refused partway rather than at the
    // start.
    const QByteArray large(64 * 1024, 'x');

    // A real refusal: a file size limit makes the write itself fail, as a full disk would.
    EXPECT_EQ(failureUnderAFileSizeLimit([&] { SVDocumentFileWriter::write(target, large); }), EFBIG);
    EXPECT_EQ(readFile(target), "old version");
    EXPECT_EQ(entries(), QStringList{QStringLiteral("Slideshow.plist")});

    // The injector answers with an errno, which must come out as the error's code and as the
    // system's text for it.
    SVDocumentFileWriter::setFaultInjector([](const QString &) { return ENOSPC; });
    EXPECT_EQ(expectFailure([&] { SVDocumentFileWriter::write(target, large); }, "No space left on device"), ENOSPC);
    EXPECT_EQ(
        expectFailure([&] { SVDocumentFileWriter::writeImage(target, QImage(4, 4, QImage::Format_RGB32), "PNG"); },
                      "No space left on device"),
        ENOSPC);
    EXPECT_EQ(readFile(target), "old version");
    EXPECT_EQ(entries(), QStringList{QStringLiteral("Slideshow.plist")});

    // With the injector still set, the next two calls could report ENOSPC in place of their own
    // causes.
    SVDocumentFileWriter::setFaultInjector({});
    expectFailure([&] { SVDocumentFileWriter::write(folder + "/no/such/folder/file", large); }, std::strerror(ENOENT));
    // A null image cannot be encoded, so this failure has no system cause and only its message is
    // checked.
    expectFailure([&] { SVDocumentFileWriter::writeImage(target, QImage(), "PNG"); }, "Cannot encode");
    EXPECT_EQ(readFile(target), "old version");
}

// A copy keeps the system's own error of the step that failed (a full disk is told as one) and leaves no
// partial file; a name that is taken is not written over.
TEST_F(DocumentFileWriterTest, aCopyThatFailsSaysWhyAndLeavesNothing)
{
    const QString source = folder + QStringLiteral("/photo.jpg");
    const QByteArray bytes(4096, 'p');
    writeFile(source, bytes);
    const QString copy = folder + QStringLiteral("/copy.jpg");
    SVDocumentFileWriter::copyFile(source, copy);
    EXPECT_EQ(readFile(copy), bytes);
    // The first copy is still there, which makes the name taken. The bytes are read again below to
    // show that the refused copy did not touch them.
    EXPECT_EQ(expectFailure([&] { SVDocumentFileWriter::copyFile(source, copy); }, std::strerror(EEXIST)), EEXIST);
    EXPECT_EQ(readFile(copy), bytes);
    // Frees the name, as the next attempts would otherwise stop at EEXIST before reaching the size
    // limit. The 4096 bytes of the source exceed that limit of 1024.
    QFile::remove(copy);

    EXPECT_EQ(failureUnderAFileSizeLimit([&] { SVDocumentFileWriter::copyFile(source, copy); }), EFBIG);
    EXPECT_FALSE(QFileInfo::exists(copy));

    SVDocumentFileWriter::setFaultInjector([](const QString &) { return ENOSPC; });
    EXPECT_EQ(expectFailure([&] { SVDocumentFileWriter::copyFile(source, copy); }, "No space left on device"), ENOSPC);
    SVDocumentFileWriter::setFaultInjector({});
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(expectFailure([&] { SVDocumentFileWriter::copyFile(folder + "/none.jpg", copy); }, std::strerror(ENOENT)),
              ENOENT);
}

// Bytes made while they are written: what stops the making midway leaves the old file and no temporary one,
// and is thrown on as it was.
TEST_F(DocumentFileWriterTest, bytesMadeWhileWrittenReplaceTheFileOnlyWhenTheMakingEnds)
{
    writeFile(target, QByteArrayLiteral("old version"));
    // A type unrelated to FileError, so catching it proves that the writer neither wraps nor
    // replaces an exception thrown by the callback.
    struct Stop {};
    EXPECT_THROW(SVDocumentFileWriter::write(target,
                                             [](const SVDocumentFileWriter::Sink &sink) {
                                                 sink("new ", 4);
                                                 throw Stop{};
                                             }),
                 Stop);
    EXPECT_EQ(readFile(target), "old version");
    EXPECT_EQ(entries(), QStringList{QStringLiteral("Slideshow.plist")});

    SVDocumentFileWriter::write(target, [](const SVDocumentFileWriter::Sink &sink) {
        // The lengths count the bytes without the terminating zero: 4 with the space, then 7,
        // which join to "new version".
        sink("new ", 4);
        sink("version", 7);
    });
    EXPECT_EQ(readFile(target), "new version");
    EXPECT_EQ(entries(), QStringList{QStringLiteral("Slideshow.plist")});
}

TEST_F(DocumentFileWriterTest, aFolderThatIsALinkIsReplacedByARealOne)
{
    // The outside folder is given a file so that the emptiness check below can tell a new folder
    // from the link's destination.
    writeFile(outside + QStringLiteral("/theirs.txt"), QByteArrayLiteral("someone else's"));
    const QString quickLook = folder + QStringLiteral("/QuickLook");
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(quickLook).constData()), 0);
    SVDocumentFileWriter::makeRealFolder(quickLook);
    EXPECT_FALSE(isLink(quickLook));
    EXPECT_TRUE(QFileInfo(quickLook).isDir());
    EXPECT_TRUE(QDir(quickLook).isEmpty());
    EXPECT_EQ(readFile(outside + QStringLiteral("/theirs.txt")), "someone else's");

    // A real folder stays with its contents; a file in the way is an error, not removed.
    writeFile(quickLook + QStringLiteral("/Preview.jpg"), QByteArrayLiteral("jpeg"));
    SVDocumentFileWriter::makeRealFolder(quickLook);
    EXPECT_EQ(readFile(quickLook + QStringLiteral("/Preview.jpg")), "jpeg");
    writeFile(folder + QStringLiteral("/Files"), QByteArrayLiteral("a file"));
    expectFailure([&] { SVDocumentFileWriter::makeRealFolder(folder + QStringLiteral("/Files")); },
                  std::strerror(ENOTDIR));
    EXPECT_EQ(readFile(folder + QStringLiteral("/Files")), "a file");
}
