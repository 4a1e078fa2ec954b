#include "Journey.h"

#include <QDir>
#include <QDirIterator>

using namespace journey;

namespace {

class Recovery : public Journey {
protected:
    // The copies the program autosaves of edited shows, in its data folder.
    QString copies() const { return home.path() + QStringLiteral("/.local/share/Slidovia/Autosave Information"); }
    QStringList copyNames() const
    {
        return QDir(copies()).entryList({QStringLiteral("*.svs")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }
};

} // namespace

// A show that was never saved, its program killed after the autosave delay: the next start shows it
// again, with its slide, edited; closing it without saving leaves nothing to come back a second time.
TEST_F(Recovery, AKilledProgramsUnsavedShowComesBackAtTheNextStart)
{
    start();
    const auto window = createShow(QStringLiteral("Rescued"));
    ASSERT_TRUE(window) << "no document window after Create";
    const DocumentLayout layout(*window);
    const QString picturePath = workPath(QStringLiteral("Harbour.png"));
    writeTestPicture(picturePath);
    ASSERT_TRUE(insertImages({picturePath}));
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    keep(QStringLiteral("before-the-kill"));

    // The autosave comes some fifteen seconds after the first change.
    QString copy;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QStringList names = copyNames();
            if (names.size() != 1)
                return false;
            copy = copies() + u'/' + names.front();
            return PackageContents::read(copy).slides.size() == 1;
        },
        60s, 500ms))
        << "no copy with the slide in " << copies().toStdString();
    program.reset(); // SIGKILL

    start();
    const auto reopened = waitForDocumentWindow();
    ASSERT_TRUE(reopened) << "the show did not come back";
    EXPECT_TRUE(reopened->title.endsWith(u'*')) << "not marked edited: " << reopened->title.toStdString();
    EXPECT_TRUE(reopened->title.startsWith(QStringLiteral("Untitled"))) << reopened->title.toStdString();
    const DocumentLayout again(*reopened);
    EXPECT_GT(waitForPictureOnStage(again).width(), 200) << "the slide's picture is not on the stage";
    keep(QStringLiteral("reopened"));

    // Closed without saving: the copy goes, and the chooser comes, as after any show.
    menuInDocument('f', 2);
    ASSERT_TRUE(waitForPrompt(10s)) << "no question about the unsaved changes";
    answerDontSave();
    EXPECT_TRUE(desktop->waitForWindowGone(reopened->id, 20s)) << "the window stays open";
    const auto chooser = waitForChooser();
    ASSERT_TRUE(chooser) << "no chooser after the show closed";
    EXPECT_EQ(copyNames(), QStringList());
    closeChooser(*chooser);
    expectCleanExit();
}
