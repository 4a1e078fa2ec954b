/*
 * Saves a package with three titles, deletes their picture files and reopens it, to see at which
 * moments the pictures are drawn again. Two helpers give the two sides to compare: the text layers
 * held in memory and the title files on disk. The steps build on each other, so their order
 * matters.
 */
#include "DocumentFixtures.h"

#include "document/SVDocumentConstants.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVTextObject.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Goes through the slides in order and the layers within each; the cast yields null for a layer of
// another kind, which is skipped.
std::vector<std::shared_ptr<SVTextObject>> titlesOf(const SVDocument &document)
{
    std::vector<std::shared_ptr<SVTextObject>> titles;
    for (const auto &slide : document.slideObjects()) {
        for (const auto &layer : slide->visualObjects()) {
            if (auto title = std::dynamic_pointer_cast<SVTextObject>(layer))
                titles.push_back(std::move(title));
        }
    }
    return titles;
}

// A missing Files folder gives an empty list, so callers see a count of zero and no error.
QStringList titleFiles(const QUrl &package)
{
    return QDir(package.toLocalFile() + QStringLiteral("/Files"))
        .entryList({QStringLiteral("title-*.png")}, QDir::Files, QDir::Name);
}

// Long enough for a render asked for by a title that joins its document to have run.
void waitAWhile(const SVDocument &document)
{
    QElapsedTimer timer;
    timer.start();
    // Waits out the full time, since a render that should not happen gives no event to wait for.
    testsupport::spinUntil([&] { return timer.elapsed() > 300; });
    documentfixtures::settle(&document);
}

} // namespace

// A package whose titles were drawn before but whose title files are not there opens without drawing them:
// a title is drawn once something asks for its picture, and the next save places every title, shown or not.
TEST(TitlesOnDemandTest, aPackageWithoutItsTitleFilesDrawsThemWhenShownAndWhenSaved)
{
    const QUrl package = QUrl::fromLocalFile(testsupport::temporaryFolder() + QStringLiteral("/Titles.svs"));
    {
        // The block ends the first document's use before its files are removed and the package is
        // opened again.
        const auto document = documentfixtures::savingDocument();
        document->setFileURL(package);
        SVDocument::createFolderStructureForPackage(package);
        std::vector<std::shared_ptr<SVSlideObject>> slides;
        for (int index = 0; index < 3; ++index) {
            auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
            auto text = SVModelObject::make<SVTextObject>(nullptr, nullptr);
            text->setTextValues({documentfixtures::title(QStringLiteral("Day %1").arg(index + 1)), std::nullopt});
            slide->insertObjectInVisualObjects(text, 0);
            slides.push_back(slide);
        }
        document->setSlideObjects(slides);
        document->attachModelAfterReading();
        document->performFullSave(package, SVDocumentFileUTI);
        documentfixtures::settle(document.get());
        document->documentWillClose();
        documentfixtures::settle(document.get());
    }
    const QStringList saved = titleFiles(package);
    // Asserted, since without three files on disk the removal below would prove nothing.
    ASSERT_EQ(saved.size(), 3);
    for (const QString &file : saved)
        ASSERT_TRUE(QFile::remove(package.toLocalFile() + QStringLiteral("/Files/") + file));

    const auto reopened = SVMacDocument::open(package, SVDocumentFileUTI);
    reopened->setAllowSaving(true);
    waitAWhile(*reopened);
    const auto titles = titlesOf(*reopened);
    ASSERT_EQ(titles.size(), 3u);
    // Looks at the stored picture only; calling bitmapImage() here would itself ask for the
    // drawing that must not have happened.
    for (const auto &title : titles)
        EXPECT_FALSE(title->storedBitmapImage()) << "drawn at the open: " << title->uuid().toStdString();

    // Shown: drawn, and its file written.
    ASSERT_TRUE(titles[0]->bitmapImage());
    documentfixtures::settle(reopened.get());
    ASSERT_TRUE(titles[0]->workingFileRef());
    EXPECT_TRUE(QFileInfo::exists(titles[0]->workingFileRef()->url()->toLocalFile()));
    // Asking for the first title's picture must not draw its neighbour.
    EXPECT_FALSE(titles[1]->storedBitmapImage());

    reopened->performFullSave(package, SVDocumentFileUTI);
    documentfixtures::settle(reopened.get());
    // Only one title was shown, so the save itself has to supply the files of the other two.
    EXPECT_EQ(titleFiles(package).size(), 3);
    reopened->documentWillClose();
    documentfixtures::settle(reopened.get());
}
