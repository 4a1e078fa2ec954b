#include "Journey.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

using namespace journey;

namespace {

QByteArray plistOf(const QString &packagePath)
{
    QFile file(packagePath + QStringLiteral("/Slideshow.plist"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether the stored media file identifier of a layer is `identifier`, as written.
bool storesIdentifier(const QByteArray &plist, const QString &identifier)
{
    const QRegularExpression entry(QStringLiteral("<key>mediaFileIdentifier</key>\\s*<string>") +
                                   QRegularExpression::escape(identifier) + QStringLiteral("</string>"));
    return entry.match(QString::fromUtf8(plist)).hasMatch();
}

void makeOld(const QString &path)
{
    const timespec when{std::time(nullptr) - 3600, 0};
    const timespec times[2] = {when, when};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW);
}

} // namespace

// A show saved once, then opened again as a user does after a while: the photo keeps the identifier it was
// imported with, a setting another version put into a pane's entry stays, and what a Save As killed beside
// another name in the folder left is gone once the show has been opened.
TEST_F(Journey, ReopenedShowKeepsWhatItStoredAndSweepsAKilledSaveAs)
{
    const QString packagePath = workPath(QStringLiteral("Stored.svs"));
    ASSERT_NO_FATAL_FAILURE(makeShow(packagePath, 1));
    const QString identifier =
        QUrl::fromLocalFile(workPath(QStringLiteral("picture-1.png"))).toString(QUrl::FullyEncoded);
    QByteArray stored = plistOf(packagePath);
    ASSERT_TRUE(storesIdentifier(stored, identifier)) << "the import stored another identifier";
    const QByteArray width = "<key>sidebarWidth</key>";
    ASSERT_TRUE(stored.contains(width));
    stored.replace(width, "<key>olderPaneSetting</key>\n<string>kept</string>\n" + width);
    {
        QFile file(packagePath + QStringLiteral("/Slideshow.plist"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(stored);
    }
    const QString killed = workPath(QStringLiteral(".Gone.svs.saving-Kill01"));
    ASSERT_TRUE(QDir().mkpath(killed + QStringLiteral("/Files")));
    QFile lock(killed + QStringLiteral(".lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    makeOld(killed);
    makeOld(killed + QStringLiteral(".lock"));

    start({packagePath});
    const auto window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the package does not open";
    const DocumentLayout layout(*window);
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    EXPECT_FALSE(QFileInfo::exists(killed)) << "the killed Save As stays beside the show";
    EXPECT_FALSE(QFileInfo::exists(killed + QStringLiteral(".lock")));

    const QString second = workPath(QStringLiteral("second.png"));
    writeTestPicture(second);
    ASSERT_TRUE(insertImages({second}));
    EXPECT_EQ(waitForStoryboardCells(layout, 2, QStringLiteral("two-slides")).size(), 2u);
    ASSERT_TRUE(save(packagePath));
    keep(QStringLiteral("saved"));
    menuInDocument('f', -1); // File > Quit
    ASSERT_TRUE(program->waitForExit(60s));
    program.reset();

    const QByteArray saved = plistOf(packagePath);
    EXPECT_EQ(PackageContents::read(packagePath).slides.size(), 2u);
    EXPECT_TRUE(storesIdentifier(saved, identifier)) << "the photo's identifier was rewritten on the save";
    EXPECT_TRUE(saved.contains("<key>olderPaneSetting</key>")) << "the pane's older setting went on the save";
}
