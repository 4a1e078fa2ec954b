/*
 * Drives saving and opening end to end on packages in temporary folders, and checks together what
 * the user was asked or told, what the callback reported and what is on disk. A Prompts object
 * stands in for the user: its answers and save paths are queued before the step that uses them,
 * and the questions and errors it collected are read afterwards. Saves started through the shared
 * document controller report to a callback, so those tests spin the event loop until it has set a
 * local flag. The last test goes on to compare pixels of the slide previews written into the
 * package.
 */
#include "ShellFixtures.h"

#include "SVAuthoringDocumentError.h"
#include "SVAuthoringInsertOptions.h"
#include "SVAuthoringSlideshowController.h"
#include "document/SVDocumentFileWriter.h"
#include "document/SVMediaFileRef.h"
#include "document/SVProgress.h"
#include "engine/SVPreviewEngine.h"
#include "gpustage/SVMetalRendererFactory.h"
#include "layers/SVImageObject.h"
#include "slideshow/SVSlideObject.h"
#include "stageview/SVMetalPreviewStageView.h"
#include "window/SVDocumentWindowHooks.h"
#include "window/SVWindowFileDrop.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QRegularExpression>
#include <cerrno>

namespace {

using shellfixtures::Prompts;

// A document whose volume answers that it cannot hard-link files, as a network or FAT volume does.
class SlowVolumeDocument : public SVMacWindowedAuthoringDocument {
protected:
    // This one answer is enough to bring up the warning, so no real network or FAT disk is needed.
    // The path is ignored, so every folder counts as slow.
    bool volumeSupportsHardLinks(const QString &) const override { return false; }
};

TEST(Saving, OntoASlowVolumeTheUserIsWarnedAndCancellingWritesNothingAndSaysSo)
{
    // The cancelled pass goes first, so no Slow.svs from a completed save can be there when its
    // absence is checked.
    for (const bool saveAnyway : {false, true}) {
        Prompts prompts;
        auto document = SVMacDocument::create<SlowVolumeDocument>();
        // The document is made directly and not by the controller, so the window hooks are
        // attached by hand, before the save that has to ask its question.
        document->setHooks(documentWindowHooks(document));
        const QUrl url = QUrl::fromLocalFile(testsupport::temporaryFolder() + QStringLiteral("/Slow.svs"));
        // Answers are button positions: 0 saves anyway, 1 cancels. With saveAnyway false the queue
        // is {1}, and both the written flag and the file's existence must come out false.
        prompts.alertAnswers = {saveAnyway ? 0 : 1};
        const auto result = authoringfixtures::saveAndWait(*document, url);
        // Compares the whole list, so a second question would fail here as well as a wrong one.
        EXPECT_EQ(prompts.asked, QStringList{QStringLiteral("SVMacAuthoringDocument.save.slowVolume")});
        EXPECT_EQ(result.written, saveAnyway);
        EXPECT_EQ(QFileInfo(url.toLocalFile()).exists(), saveAnyway);
        if (!saveAnyway) {
            // Has to stop the test when there is no error, because rethrowing a null exception
            // pointer is undefined.
            ASSERT_TRUE(result.error);
            try {
                // The code can only be read by throwing the stored exception again. One of another
                // type is not caught here and fails the test.
                std::rethrow_exception(result.error);
            } catch (const SVAuthoringDocumentError &error) {
                EXPECT_EQ(error.code(), SVAuthoringDocumentError::Code::userCancelled);
            }
            // No error message: the user chose this.
            EXPECT_TRUE(prompts.errors.isEmpty());
        }
        document->close();
    }
}

// A save onto a full disk says so, with what the show needs there and what the disk has free, not that the
// disk could not be read or written; nothing is saved, and the show stays edited.
TEST(Saving, OntoAFullDiskTheUserIsToldHowMuchTheShowNeeds)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    const auto document = controller.newDocument();
    ASSERT_TRUE(document);
    auto slide = SVModelObject::make<SVSlideObject>();
    slide->insertObjectInVisualObjects(
        authoringfixtures::mediaFrom<SVImageObject>(
            *document, authoringfixtures::photoFile(QStringLiteral("large.jpg"), 800, 600)),
        0);
    // This insertion is the edit that must still be pending after the failed save.
    document->paneContext().authoringController()->insert({slide}, 0, SVAuthoringInsertOptions::none);
    const QString folder = testsupport::temporaryFolder();
    // The injector answers with an errno value for each path: ENOSPC for paths that begin with the
    // test folder, 0 for no fault elsewhere. The folder is captured by value, so the function does
    // not depend on this test's locals.
    SVDocumentFileWriter::setFaultInjector(
        [folder](const QString &path) { return path.startsWith(folder) ? ENOSPC : 0; });
    prompts.savePaths = {folder + QStringLiteral("/Full")};
    // Starts as true, so the later check passes only if the callback really delivered false.
    bool answered = false, saved = true;
    controller.saveDocument(document, [&](bool written) {
        answered = true;
        saved = written;
    });
    ASSERT_TRUE(testsupport::spinUntil([&] { return answered; }));
    // The injector is set on the class and not on this document, so it is taken out as soon as the
    // save has answered; left in, it would go on failing writes under this folder.
    SVDocumentFileWriter::setFaultInjector({});
    EXPECT_FALSE(saved);
    EXPECT_TRUE(document->isDocumentEdited());
    ASSERT_EQ(prompts.errors.size(), 1);
    const QStringList lines = prompts.errors.front().split(u'\n');
    // Guards lines[1] below: the message is a headline, a line break and then the reason.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("The slideshow could not be saved."));
    // Captures the amount needed, its unit and the folder. The free space is matched but not
    // captured, since it depends on the machine running the test.
    const QRegularExpression words(
        QStringLiteral("^The disk is full: the slideshow needs ([0-9.]+) (kB|MB) on the disk of “(.*)”, which has "
                       "[0-9.]+ [kMGT]?B free\\. Make room there, or save the slideshow somewhere else\\.$"));
    const auto match = words.match(lines[1]);
    ASSERT_TRUE(match.hasMatch()) << lines[1].toStdString();
    EXPECT_EQ(match.captured(3), folder);
    // At least the photo, which alone takes more than a kilobyte.
    EXPECT_GT(match.captured(1).toDouble() * (match.captured(2) == QStringLiteral("MB") ? 1000 : 1), 1.0);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Full.svs")));
}

TEST(Saving, OpeningAPackageWithAMissingMediaFileOffersToLocateIt)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    const QUrl url = QUrl::fromLocalFile(testsupport::temporaryFolder() + QStringLiteral("/Missing.svs"));
    {
        // The document is closed and this block's reference dropped before its media file is
        // removed, so the controller below opens the package afresh.
        auto document = SVMacDocument::create<SVMacWindowedAuthoringDocument>();
        auto slide = SVModelObject::make<SVSlideObject>();
        slide->insertObjectInVisualObjects(authoringfixtures::photo(*document, QStringLiteral("gone.jpg")), 0);
        document->setSlideObjects({slide});
        document->attachModelAfterReading();
        ASSERT_TRUE(authoringfixtures::saveAndWait(*document, url).written);
        document->close();
    }
    QDirIterator files(url.toLocalFile() + QStringLiteral("/Files"), QDir::Files, QDirIterator::Subdirectories);
    int removed = 0;
    while (files.hasNext()) {
        ASSERT_TRUE(QFile::remove(files.next()));
        ++removed;
    }
    // Exactly one file shows that the photo was stored in the package and that nothing else was
    // deleted with it.
    ASSERT_EQ(removed, 1);

    prompts.alertAnswers = {1};
    const auto document = controller.openDocument(url);
    ASSERT_TRUE(testsupport::spinUntil([&] { return document->hasOpened(); }));
    // Lets work still queued after the opening run, so that the list of questions is complete when
    // it is read.
    testsupport::drainMainQueue();
    EXPECT_EQ(prompts.asked, QStringList{QStringLiteral("SVMacAuthoringDocument.open.missingMediaFiles")});
    // Cancel leaves the document open as it was.
    EXPECT_FALSE(document->isClosed());
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(document->slideObjects().size(), 1u);
}

TEST(Saving, AnExplicitFullSaveWithMissingMediaAsksFirstAndCancelSavesNothing)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    const QUrl url = shellfixtures::package(QStringLiteral("FullSave"));
    const auto document = controller.openDocument(url);
    ASSERT_TRUE(testsupport::spinUntil([&] { return document->hasOpened(); }));
    auto slide = SVModelObject::make<SVSlideObject>();
    auto layer = authoringfixtures::photo(*document, QStringLiteral("soon-gone.jpg"));
    slide->insertObjectInVisualObjects(layer, 0);
    document->setSlideObjects({slide});
    document->attachModelAfterReading();
    // Only the file goes; the layer keeps its reference to it. The assertion that follows makes
    // sure the controller sees the gap, without which the save would have nothing to ask about.
    QFile::remove(layer->workingFileRef()->url()->toLocalFile());
    ASSERT_TRUE(document->authoringController()->hasMissingMediaFiles());

    // Cancel is answer 2 in this question, not 1 as when opening: the number is a position among
    // the buttons of the question asked.
    prompts.alertAnswers = {2};
    // Taken before the save, as the yardstick for the last check. If the file cannot be opened
    // this is empty and will not equal the contents read later.
    const QByteArray before = [&] {
        QFile plist(url.toLocalFile() + QStringLiteral("/Slideshow.plist"));
        return plist.open(QIODevice::ReadOnly) ? plist.readAll() : QByteArray();
    }();
    bool answered = false, written = true;
    document->fullSave([&](const SVMacDocument::SaveResult &result) {
        answered = true;
        written = result.written;
    });
    // There is no spinning here: on cancel the callback must have run by the time fullSave
    // returns.
    EXPECT_TRUE(answered);
    EXPECT_FALSE(written);
    EXPECT_EQ(prompts.asked, QStringList{QStringLiteral("SVMacAuthoringDocument.save.missingMediaFiles")});
    QFile plist(url.toLocalFile() + QStringLiteral("/Slideshow.plist"));
    ASSERT_TRUE(plist.open(QIODevice::ReadOnly));
    EXPECT_EQ(plist.readAll(), before);
}

} // namespace

namespace {

TEST(Saving, AFullSaveShowsItsProgressOnTheWindowAndTakesItAwayAfterwards)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    const auto document = controller.newDocument();
    ASSERT_TRUE(document->windowController()->window()->isVisible());
    const auto visibleSheets = [&] {
        int count = 0;
        // Counts only visible dialogs, because a hidden one may still be a child of the window.
        for (const QProgressDialog *sheet : document->windowController()->window()->findChildren<QProgressDialog *>())
            count += sheet->isVisible();
        return count;
    };
    SVAuthoringDocumentHooks hooks = document->hooks();
    // Minus one tells a hook that never ran from one that ran and found no sheet.
    int shownWhileSaving = -1;
    // The original hook is copied into the lambda before the member is overwritten. Calling it
    // through hooks would make the lambda call itself without end. The count is taken right after
    // the original returns, while the save is still under way.
    hooks.showSaveProgress = [&, show = hooks.showSaveProgress](const std::shared_ptr<SVProgress> &progress) {
        show(progress);
        shownWhileSaving = visibleSheets();
    };
    document->setHooks(hooks);

    prompts.savePaths = {testsupport::temporaryFolder() + QStringLiteral("/Progress")};
    bool saved = false;
    controller.saveDocumentAs(document, [&saved](bool written) { saved = written; });
    ASSERT_TRUE(testsupport::spinUntil([&] { return saved; }));
    EXPECT_EQ(shownWhileSaving, 1);
    testsupport::drainMainQueue();
    EXPECT_EQ(visibleSheets(), 0);
}

// Someone else may show a document's save progress (the sharing assistant while it makes a player): the
// window shows none, the observations handed in live until the save returns, and hiding is theirs too.
TEST(Saving, CustomSaveProgressHooksReplaceTheWindowsOwnDisplay)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    const auto document = controller.newDocument();
    const auto visibleSheets = [&] {
        int count = 0;
        for (const QProgressDialog *sheet : document->windowController()->window()->findChildren<QProgressDialog *>())
            count += sheet->isVisible();
        return count;
    };
    std::shared_ptr<SVProgress> reported;
    int changes = 0, hidden = 0;
    document->customShowSaveProgress = [&](const std::shared_ptr<SVProgress> &progress,
                                           std::vector<platform::Cancellable> &observers) {
        reported = progress;
        // The token goes into the list the document handed over, so the document decides how long
        // the observation lasts.
        observers.push_back(progress->observe([&changes] { ++changes; }));
    };
    document->customHideSaveProgress = [&] {
        ++hidden;
        // Checked inside the hook to fix the order: hiding comes first, and the list is emptied
        // after it.
        EXPECT_EQ(document->saveProgressObservers().size(), 1u) << "the tokens live until the save returns";
    };
    prompts.savePaths = {testsupport::temporaryFolder() + QStringLiteral("/Custom")};
    bool saved = false;
    controller.saveDocumentAs(document, [&saved](bool written) { saved = written; });
    ASSERT_TRUE(testsupport::spinUntil([&] { return saved; }));
    testsupport::drainMainQueue();
    ASSERT_TRUE(reported);
    EXPECT_GT(changes, 0);
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(document->saveProgressObservers().empty());
    EXPECT_EQ(visibleSheets(), 0);
    // The save has returned: later changes of its progress reach nobody.
    const int before = changes;
    reported->setLocalizedDescription(QStringLiteral("late"));
    EXPECT_EQ(changes, before);
    // Both lambdas refer to locals of this test, so they are removed before those go out of scope.
    document->customShowSaveProgress = nullptr;
    document->customHideSaveProgress = nullptr;
}

TEST(Saving, TheSlidePreviewsInThePackageShowTheirPictures)
{
    Prompts prompts;
    // What the program installs at start-up: slide previews render on the GPU through the preview engine.
    SVMetalRendererFactory::install();
    SVMetalPreviewStageView::install();
    SVPreviewEngine::install();
    const QString folder = testsupport::temporaryFolder();
    // One colour each, so that what is checked does not depend on which way up the stage draws.
    const QColor colours[] = {QColor(220, 40, 30), QColor(30, 60, 210)};
    QList<QUrl> pictures;
    for (const QColor &colour : colours) {
        QImage picture(640, 360, QImage::Format_RGB32);
        picture.fill(colour);
        // The name is the colour without its hash sign: the first picture, 220, 40, 30, becomes
        // dc281e.png.
        pictures << QUrl::fromLocalFile(folder + QStringLiteral("/%1.png").arg(colour.name().mid(1)));
        ASSERT_TRUE(picture.save(pictures.back().toLocalFile()));
    }
    auto &controller = SVMacDocumentController::shared();
    const auto document = controller.newDocument();
    ASSERT_TRUE(document);
    const auto imported = SVWindowFileDrop::importFiles(*document, pictures);
    ASSERT_TRUE(testsupport::spinUntil([&] { return imported.isSettled(); }));
    // One slide for each picture, in the order given; the loop below relies on it when it pairs a
    // slide with colours[index].
    ASSERT_EQ(document->slideObjects().size(), 2u);

    prompts.savePaths = {folder + QStringLiteral("/Previews")};
    bool saved = false;
    // At once, before any thumbnail or picture of the new slides has loaded.
    controller.saveDocumentAs(document, [&saved](bool written) { saved = written; });
    ASSERT_TRUE(testsupport::spinUntil([&] { return saved; }));

    // The path chosen above has no extension; the save adds .svs.
    const QDir cache(folder + QStringLiteral("/Previews.svs/Cache"));
    for (size_t index = 0; index < 2; ++index) {
        const auto &slide = document->slideObjects()[index];
        SCOPED_TRACE(index);
        const QImage preview(cache.filePath(slide->previewFilename()));
        ASSERT_FALSE(preview.isNull());
        // The middle and two points on the diagonal, all well away from the edges.
        for (const QPoint point :
             {QPoint(preview.width() / 2, preview.height() / 2), QPoint(preview.width() / 3, preview.height() / 3),
              QPoint(preview.width() * 2 / 3, preview.height() * 2 / 3)}) {
            const QColor seen = preview.pixelColor(point);
            // A tolerance of 16 allows for small shifts in rendering and encoding but not for a
            // wrong picture: the two reds, 220 and 30, lie 190 apart, and a black preview misses
            // the first by 220.
            EXPECT_NEAR(seen.red(), colours[index].red(), 16) << seen.name().toStdString();
            EXPECT_NEAR(seen.green(), colours[index].green(), 16) << seen.name().toStdString();
            EXPECT_NEAR(seen.blue(), colours[index].blue(), 16) << seen.name().toStdString();
        }
    }
}

} // namespace
