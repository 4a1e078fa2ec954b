/*
 * Runs a second program that copies a slide, then pastes that slide into a document of this
 * process through the window system's clipboard. The child prints one line once its copy is done,
 * the test waits until the item list format turns up on its own clipboard, and the paste command
 * is then chosen from the storyboard's menu handlers. The photo's path and size are compared with
 * the file the child named.
 */
#include "InsertCommandFixtures.h"

#include "storyboard/SVMacStoryboardViewController.h"

#include "document/SVMediaFileRef.h"

#include "pasteboard/SVPasteboardTypes.h"
#include "support/ChildProcess.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// Slides copied by another running copy of the program come through the window system's clipboard and
// are pasted here with their photo's file brought into this document.
TEST(ClipboardDisplay, ASlideCopiedInAnotherRunningProgramPastesHereWithItsFile)
{
    const QString folder = testsupport::temporaryFolder();
    testsupport::ChildProcess child;
    ASSERT_TRUE(child.start(
        QCoreApplication::applicationDirPath() + QStringLiteral("/storyboard_copy_child"), {folder},
        {QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("TMPDIR=") + folder, QStringLiteral("HOME=") + folder},
        folder + QStringLiteral("/child.log")));
    const QByteArray printed = child.readUntil("\n", 60000);
    ASSERT_TRUE(printed.startsWith("copied ")) << printed.toStdString();
    // The prefix "copied " is 7 characters long, so mid(7) leaves the child's file path, and
    // trimmed() drops the line end.
    const QString childFile = QString::fromUtf8(printed.mid(7).trimmed());

    commandfixtures::CommandShow show({1});
    const auto storyboard = show.document->windowController()->storyboardViewController();
    ASSERT_TRUE(testsupport::spinUntil([] {
        const QMimeData *contents = QGuiApplication::clipboard()->mimeData();
        return contents && contents->hasFormat(SVPasteboardType::itemList);
    })) << "the other program's copy reaches this program's clipboard";
    commandfixtures::choose(storyboard->menuItemHandlers(), QStringLiteral("edit.paste"));

    ASSERT_EQ(show.controller->countOfSlideObjects(), 2);
    ASSERT_EQ(show.slide(0)->countOfVisualObjects(), 1);
    const std::optional<QUrl> pasted = show.layer(0, 0)->workingFileRef()->url();
    ASSERT_TRUE(pasted);
    EXPECT_TRUE(pasted->toLocalFile().startsWith(show.document->workingDirectoryURL()->toLocalFile() + u'/'));
    EXPECT_TRUE(QFile::exists(pasted->toLocalFile()));
    EXPECT_NE(pasted->toLocalFile(), childFile);
    EXPECT_EQ(QFileInfo(pasted->toLocalFile()).size(), QFileInfo(childFile).size());
    EXPECT_TRUE(show.problems.isEmpty()) << show.problems.join(u'\n').toStdString();
    // The child is ended last because under X11 the copying program serves the clipboard data
    // itself, so it has to live until the paste has read it.
    EXPECT_TRUE(child.kill());
}

} // namespace
