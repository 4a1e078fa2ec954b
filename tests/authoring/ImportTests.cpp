/*
 * Drives SVMediaImporter over an opened authoring document, from a URL or dragged item to the
 * finished layer, file reference or document, or to the error that ends the import. A typical test
 * starts an import, waits for its promise, and compares the result with the files in the
 * document's working folder; that comparison shows which copies stay and which are removed after a
 * failure, a cancellation or a stop. Gates on the image analysis and files that arrive late hold
 * an import at a known moment, so that cancelling, stopping or closing happens in the middle of
 * it. The dragged file classes are also tested on their own, for the slide counts, types and
 * metadata they report.
 */
#include "AuthoringFixtures.h"
#include "MediaImportFixture.h"
#include "platform/media/PdfFixture.h"

#include "import/SVFilePromiseReceiver.h"
#include "import/SVImportProgress.h"
#include "import/SVMediaBrowserDraggedFile.h"

#include "SVAuthoringDocument.h"
#include "analysis/SVImageAIPointOfInterestAnalyzer.h"
#include "document/SVAbsoluteFileRef.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVImageObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"

#include "platform/coding/PlistValue.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/SharedQueues.h"
#include "support/LogCapture.h"

#include <QThread>

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>

// This file's own names, apart from those of the test files compiled with it.
namespace import_tests {

namespace {

using ImportError = SVMediaImporter::ImportError;
using Items = std::vector<SVMediaImporter::DraggedFilePointer>;

// An opened authoring document without a window and an importer over it.
class ImportTest : public mediaimportfixtures::MediaImportTest<SVAuthoringDocument> {
protected:
    // The importer is made last, over a document that is already open and whose queued work has
    // run, so that work left over from opening does not mix with what a test observes.
    void SetUp() override
    {
        MediaImportTest::SetUp();
        document = SVMacDocument::create<SVAuthoringDocument>();
        document->didOpen(nullptr);
        testsupport::drainMainQueue();
        importer = SVMediaImporter::make(document);
    }

    void TearDown() override
    {
        // A test may have closed the document itself; one that is already closing is not taken
        // through the sequence again.
        if (!document->isClosing())
            close();
        MediaImportTest::TearDown();
    }

    // Draining at the end lets work queued by closing run before the caller goes on, be it a test
    // about to check the outcome or TearDown about to dismantle the fixture.
    void close()
    {
        document->prepareForClosing();
        document->documentWillClose();
        testsupport::drainMainQueue();
    }

    std::shared_ptr<SVMediaImporter> importer;
};

// The inner group is the font table and adds no text, and the space after \fs24 merely ends that
// control word, so the text to expect is "Hello from RTF".
const QByteArray rtfText = "{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0\\fs24 Hello from RTF}";

QUrl pdfAt(const QString &folder, const QString &name)
{
    const QString path = QDir(folder).filePath(name);
    mediafixtures::writePdf(path, QSizeF(60, 40));
    return QUrl::fromLocalFile(path);
}

std::shared_ptr<SVURLDraggedFile> item(const QUrl &url)
{
    return std::make_shared<SVURLDraggedFile>(url);
}

// A media browser item whose file the test makes local, or fails to.
class BrowserItem : public HVMediaBrowser::Object {
public:
    BrowserItem(QString identifier, QString uti, std::optional<platform::PlistDictionary> metadata)
        : m_identifier(std::move(identifier)), m_uti(std::move(uti)), m_metadata(std::move(metadata)),
          m_pending(SVPromise<QUrl>::pending())
    {
    }
    QString identifier() const override { return m_identifier; }
    QString localFileUTI() const override { return m_uti; }
    SVPromise<QUrl> localFileURL() const override { return m_pending.first; }
    std::optional<platform::PlistDictionary> metadata() const override { return m_metadata; }
    const SVPromise<QUrl>::Resolver &resolver() const { return m_pending.second; }

private:
    QString m_identifier;
    QString m_uti;
    std::optional<platform::PlistDictionary> m_metadata;
    // The two ends of one promise: localFileURL() hands out the first, and the test fulfils or
    // rejects it through the second whenever it chooses.
    std::pair<SVPromise<QUrl>, SVPromise<QUrl>::Resolver> m_pending;
};

TEST_F(ImportTest, EachKindOfFileBecomesItsLayerAndOnlyFilesThatGiveALayerAreCopied)
{
    struct Case {
        QString name;
        QUrl url;
        const char *kind; // "image", "video", "text" or nullptr for none
        bool copied;
    };
    // The damaged files carry familiar suffixes, so a suffix alone must not yield a layer, and a
    // refused file must leave no copy behind. RTF is the one kind that gives a layer without a
    // copy, since its text goes into the layer itself.
    const Case cases[] = {
        {"photo", jpeg("photo.jpg"), "image", true},
        {"movie", movie("clip.mp4"), "video", true},
        {"rtf", file("note.rtf", rtfText), "text", false},
        {"pdf", pdfAt(folder, "page.pdf"), "image", true},
        {"damaged pdf", file("broken.pdf", "%PDF-1.4\n%%EOF\n"), nullptr, false},
        {"song", tone("song.wav"), nullptr, false},
        {"plain text", file("readme.txt", "hello"), nullptr, false},
        {"unknown", file("data.xyz", "\x01\x02\x03"), nullptr, false},
        {"damaged photo", file("broken.jpg", "not a picture at all"), nullptr, false},
        {"unreadable rtf", file("empty.rtf", "plain words"), nullptr, false},
        {"missing", QUrl::fromLocalFile(folder + "/nothing.jpg"), nullptr, false},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name.toStdString());
        // Counted anew in each round because copies of earlier rows stay: after the photo and the
        // movie there are two more files, and the RTF row must leave that number as it is.
        const qsizetype before = workingFiles().size();
        const std::shared_ptr<SVVisualObject> object = importer->visualObject(entry.url);
        EXPECT_EQ(workingFiles().size(), before + (entry.copied ? 1 : 0));
        if (!entry.kind) {
            EXPECT_FALSE(object);
            continue;
        }
        ASSERT_TRUE(object);
        // The layer comes back unattached, even though its file already lies in the document's
        // working folder.
        EXPECT_FALSE(object->document());
        const QString kind = entry.kind;
        if (kind == "text") {
            const auto text = std::dynamic_pointer_cast<SVTextObject>(object);
            ASSERT_TRUE(text);
            EXPECT_EQ(text->string().value_or(QString()), QStringLiteral("Hello from RTF"));
            continue;
        }
        const auto media = std::dynamic_pointer_cast<SVMediaObject>(object);
        ASSERT_TRUE(media);
        // Checked in both directions: a movie must become a video layer, and a photo or PDF must
        // not.
        EXPECT_EQ(bool(std::dynamic_pointer_cast<SVVideoObject>(object)), kind == "video");
        ASSERT_TRUE(media->workingFileRef());
        ASSERT_TRUE(media->workingFileRef()->url());
        EXPECT_TRUE(workingFiles().contains(media->workingFileRef()->url()->fileName()));
        ASSERT_TRUE(media->originalFileRef());
        // The layer keeps two references: the working one names the copy, the original one the
        // source. Its identifier is the encoded source URL, not anything derived from the copy.
        EXPECT_EQ(media->originalFileRef()->url(), entry.url);
        EXPECT_EQ(media->mediaFileIdentifier(), entry.url.toString(QUrl::FullyEncoded));
    }
}

TEST_F(ImportTest, ThePointOfInterestIsFoundUnlessTheStrategyIsTheImageCentre)
{
    const QUrl url = jpeg("face.jpg", 64, 48);
    auto centred = std::dynamic_pointer_cast<SVImageObject>(importer->visualObject(url));
    ASSERT_TRUE(centred);
    // The strategy has not been changed yet, so the photo gets neither an analyzer nor a point.
    EXPECT_FALSE(centred->poiAnalyzer());
    EXPECT_FALSE(centred->imagePOI());

    SVImageAI::prefs().setPanAndZoomStrategy(SVImageAI::Prefs::PanAndZoomStrategy::attentionBased);
    auto analysed = std::dynamic_pointer_cast<SVImageObject>(importer->visualObject(url));
    ASSERT_TRUE(analysed);
    ASSERT_TRUE(analysed->poiAnalyzer());
    EXPECT_EQ(analysed->poiAnalyzer()->url(), url);
    // Nothing is awaited between the call and this check, so the direct route must have finished
    // the analysis before it returned.
    EXPECT_TRUE(analysed->imagePOI());

    // A PDF gets neither an analysis nor the file's metadata.
    auto page = std::dynamic_pointer_cast<SVImageObject>(importer->visualObject(pdfAt(folder, "page.pdf")));
    ASSERT_TRUE(page);
    // The following checks expect nothing to be there. Draining first gives anything queued for
    // the layer the chance to arrive; otherwise they could pass merely by looking too early.
    testsupport::drainMainQueue();
    EXPECT_FALSE(page->poiAnalyzer());
    EXPECT_FALSE(page->imagePOI());
    EXPECT_TRUE(page->metadata().isEmpty());

    // Through the promise the analysis runs off the main thread and is done when the layer arrives.
    auto promise = importer->visualObjectPromise(item(url));
    ASSERT_TRUE(settle(promise));
    ASSERT_TRUE(promise.isFulfilled());
    auto delivered = std::dynamic_pointer_cast<SVImageObject>(*promise.value());
    ASSERT_TRUE(delivered);
    EXPECT_TRUE(delivered->imagePOI());
}

TEST_F(ImportTest, ABatchKeepsTheOrderOfItsItemsAndAnEmptyBatchGivesNothing)
{
    // The names are deliberately out of alphabetical order and a movie is mixed in, so a result
    // sorted by name or grouped by kind would not match.
    const QUrl c = jpeg("c.jpg"), a = jpeg("a.jpg"), b = movie("b.mp4");
    auto promise = importer->visualObjectsPromise({item(c), item(a), item(b)});
    ASSERT_TRUE(settle(promise));
    ASSERT_TRUE(promise.isFulfilled());
    QStringList order;
    for (const auto &object : *promise.value())
        order << std::dynamic_pointer_cast<SVMediaObject>(object)->mediaFileIdentifier().value_or(QString());
    EXPECT_EQ(order, (QStringList{c.toString(), a.toString(), b.toString()}));

    // An empty batch still has to settle, and it is fulfilled with an empty list, not rejected.
    auto empty = importer->visualObjectsPromise({});
    ASSERT_TRUE(settle(empty));
    ASSERT_TRUE(empty.isFulfilled());
    EXPECT_TRUE(empty.value()->empty());
}

TEST_F(ImportTest, AFailingItemRejectsTheBatchAndRemovesWhatTheBatchCopied)
{
    // A file the document holds already stays: only the batch's own copies go.
    const QUrl kept = jpeg("kept.jpg");
    ASSERT_TRUE(importer->visualObject(kept));
    const QStringList before = workingFiles();

    struct Case {
        const char *name;
        Items items;
        // None: the item's own error is passed on.
        std::optional<ImportError> error;
    };
    // The receiver has failed before the batch starts, so the batch meets a promise that is
    // already rejected. Its error is a plain runtime_error, for which importErrorOf() gives no
    // ImportError.
    auto receiver = std::make_shared<SVFilePromiseReceiver>(QStringLiteral("promised"), QStringLiteral("public.jpeg"));
    receiver->failed(std::make_exception_ptr(std::runtime_error("the source gave up")));
    // The failing item's place varies: after two good files, between two, and after one as a
    // promise. Whatever was copied before or beside it must be gone afterwards.
    const Case cases[] = {
        {"a song last",
         {item(jpeg("one.jpg")), item(jpeg("two.jpg")), item(tone("three.wav"))},
         ImportError::unsupportedType},
        {"a damaged file in the middle",
         {item(jpeg("four.jpg")), item(file("five.mov", "junk")), item(jpeg("six.jpg"))},
         ImportError::unsupportedType},
        {"a promise that fails", {item(jpeg("seven.jpg")), receiver}, std::nullopt},
    };
    testsupport::LogCapture log(platform::logStoryboard());
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        auto promise = importer->visualObjectsPromise(entry.items);
        ASSERT_TRUE(settle(promise));
        ASSERT_TRUE(promise.isRejected());
        EXPECT_EQ(importErrorOf(promise.error()), entry.error);
        // The removal may still be queued when the promise is rejected, so the folder is compared
        // only after the queue has run. The list must equal the earlier one, in which the copy of
        // kept.jpg is present.
        testsupport::drainMainQueue();
        EXPECT_EQ(workingFiles(), before);
    }
    // The first two rows end in unsupportedType and the third in the source's own message, hence
    // two lines here and one below.
    EXPECT_EQ(log.linesContaining(document->instanceIdentifier() +
                                  ".visualObjectsPromise(for:progress:) error = unsupportedType")
                  .size(),
              2);
    EXPECT_EQ(log.linesContaining("visualObjectsPromise(for:progress:) error = the source gave up").size(), 1);
}

TEST_F(ImportTest, CancellingStopsBeforeTheNextItemAndRemovesTheBatchsCopies)
{
    const QStringList before = workingFiles();
    // This progress is cancelled before the batch sees it, so the batch must reject with
    // userCancelled and leave the folder as it was.
    auto cancelledAtOnce = SVImportProgress::make();
    cancelledAtOnce->cancel();
    auto first = importer->visualObjectsPromise({item(jpeg("a.jpg"))}, cancelledAtOnce);
    ASSERT_TRUE(settle(first));
    EXPECT_EQ(importErrorOf(first.error()), ImportError::userCancelled);
    EXPECT_EQ(workingFiles(), before);

    // The user cancels while the second of four items is being made: that item completes, the third is
    // never started, and nothing of the batch stays.
    auto progress = SVImportProgress::make(4);
    // The lambda refers to the local progress pointer. Declared after it, the observation is
    // destroyed before it and so never outlives what it refers to.
    platform::Cancellable cancelAfterSecond = progress->observe([&progress] {
        if (progress->completedUnitCount() == 2)
            progress->cancel();
    });
    auto midway = importer->visualObjectsPromise(
        {item(jpeg("b.jpg")), item(jpeg("c.jpg")), item(jpeg("d.jpg")), item(jpeg("e.jpg"))}, progress);
    ASSERT_TRUE(settle(midway));
    EXPECT_EQ(importErrorOf(midway.error()), ImportError::userCancelled);
    EXPECT_EQ(progress->completedUnitCount(), 2);
    testsupport::drainMainQueue();
    EXPECT_EQ(workingFiles(), before);
}

// Holds the analysis of one file of an import until opened, and counts the analyses that have begun.
struct AnalysisGate {
    // Guards the open flag. The counter is atomic instead, because analyses on several threads
    // raise it without taking the lock.
    std::mutex lock;
    std::condition_variable changed;
    bool open = false;
    std::atomic<int> begun{0};

    void hold(SVMediaImporter &importer, const QUrl &held)
    {
        // The callback keeps a pointer to this gate, so the gate must outlive the analyses this
        // importer begins until another hold() replaces the callback.
        importer.willAnalyseFileInBackground = [this, held](const QUrl &url) {
            // Counted before the URL is compared, so the held analysis is included: with room for
            // all three images the count reaches 3, not 2.
            ++begun;
            if (url != held)
                return;
            std::unique_lock waiting(lock);
            // The condition covers spurious wake-ups and also a gate opened before the analysis
            // gets here: open is then already true and the wait returns at once.
            changed.wait(waiting, [this] { return open; });
        };
    }
    void release()
    {
        {
            // Setting the flag under the lock means a waiter cannot miss it between testing the
            // condition and going to sleep. The inner scope gives the lock up before the
            // notification, so woken threads need not wait for it.
            std::lock_guard opening(lock);
            open = true;
        }
        changed.notify_all();
    }
    // A failed ASSERT leaves the test early; opening the gate here keeps the held analysis from
    // waiting for a release() that would not come.
    ~AnalysisGate() { release(); }
};

// The pool's width is what the machine's processors give it: one thread on one or two, fourteen on fifteen.
// The batch promises to use what room there is, not that there is room.
TEST_F(ImportTest, TheImagesOfABatchAreAnalysedBesideEachOtherAsTheirPoolAllowsAndTheBatchWaitsForTheirPoints)
{
    SVImageAI::prefs().setPanAndZoomStrategy(SVImageAI::Prefs::PanAndZoomStrategy::attentionBased);
    // The processor count is shared by the whole process. A destructor puts it back even when a
    // failed ASSERT returns early, so later tests do not inherit a narrowed pool.
    struct Restore {
        ~Restore() { platform::SharedQueues::setActiveProcessorCount(QThread::idealThreadCount()); }
    } restore;
    for (const int processors : {1, 2, 3, 15}) {
        platform::SharedQueues::setActiveProcessorCount(processors);
        // Read back from the queue after the change instead of being computed here, so the
        // expectations follow the width the pool really has.
        const int width = platform::SharedQueues::threadLimitedQueue().maxConcurrentOperationCount();
        SCOPED_TRACE(QStringLiteral("%1 processors, %2 analyses at once").arg(processors).arg(width).toStdString());
        // The rounds write into the same folder; the prefix keeps their files apart, as in 3a.jpg
        // and 15a.jpg.
        const QString row = QString::number(processors);
        const QStringList before = workingFiles();
        const std::array urls{jpeg(row + "a.jpg"), jpeg(row + "b.jpg"), jpeg(row + "c.jpg")};
        {
            // The first image's analysis is held: as many others begin meanwhile as the pool has room for,
            // every file is copied, but the batch delivers nothing before the held point is found.
            AnalysisGate gate;
            gate.hold(*importer, urls[0]);
            auto promise = importer->visualObjectsPromise({item(urls[0]), item(urls[1]), item(urls[2])});
            // With one thread the held analysis occupies it and the count stays at 1. Two threads
            // are already enough for 3: one is held while the other takes the remaining two images
            // in turn.
            const int expected = width > 1 ? 3 : 1;
            EXPECT_TRUE(testsupport::spinUntil([&] { return gate.begun == expected; }))
                << gate.begun << " of the three analyses began while the first was held";
            // Copying does not wait for analysis: all three files appear even at width 1, where
            // two of the analyses have not begun.
            EXPECT_TRUE(testsupport::spinUntil([&] { return workingFiles().size() == before.size() + 3; }));
            // The wait above ended as soon as the count matched. Running the queue before looking
            // again gives a surplus analysis, or a batch that settles too early, a chance to show.
            testsupport::drainMainQueue();
            EXPECT_EQ(gate.begun, expected) << "an analysis began beyond the pool's room";
            EXPECT_FALSE(promise.isSettled());
            gate.release();
            ASSERT_TRUE(settle(promise));
            ASSERT_TRUE(promise.isFulfilled());
            ASSERT_EQ(promise.value()->size(), 3u);
            // The first image was held and so finished last where the pool is wider than one, yet
            // the layers must come back in the order of the items.
            for (size_t index = 0; index < 3; ++index) {
                const auto image = std::dynamic_pointer_cast<SVImageObject>(promise.value()->at(index));
                ASSERT_TRUE(image);
                ASSERT_TRUE(image->poiAnalyzer());
                EXPECT_EQ(image->poiAnalyzer()->url(), urls[index]);
                EXPECT_TRUE(image->imagePOI());
            }
        }

        // Cancelled while it waits for a held analysis, the batch fails once that analysis ends and keeps none
        // of its copies. Where the pool has room beside the held one, the other image is done meanwhile.
        const QStringList imported = workingFiles();
        const QUrl held = jpeg(row + "d.jpg");
        // A fresh gate starts closed with its count at 0, and hold() replaces the callback that
        // referred to the previous one.
        AnalysisGate gate;
        gate.hold(*importer, held);
        auto progress = SVImportProgress::make(2);
        auto promise = importer->visualObjectsPromise({item(held), item(jpeg(row + "e.jpg"))}, progress);
        ASSERT_TRUE(testsupport::spinUntil([&] { return workingFiles().size() == imported.size() + 2; }));
        // With room beside the held analysis the second image completes, giving 1 of 2. At width 1
        // it queues behind the held one, so one analysis has begun and none is complete.
        if (width > 1) {
            ASSERT_TRUE(testsupport::spinUntil([&] { return progress->completedUnitCount() == 1; }));
        } else {
            testsupport::drainMainQueue();
            EXPECT_EQ(gate.begun, 1);
            EXPECT_EQ(progress->completedUnitCount(), 0);
        }
        // Cancelling does not cut short an analysis that is already running: the promise stays
        // open until the gate is released and only then rejects.
        progress->cancel();
        testsupport::drainMainQueue();
        EXPECT_FALSE(promise.isSettled());
        gate.release();
        ASSERT_TRUE(settle(promise));
        EXPECT_EQ(importErrorOf(promise.error()), ImportError::userCancelled);
        testsupport::drainMainQueue();
        EXPECT_EQ(workingFiles(), imported);
    }
}

// The session ends while a batch waits for a held analysis: the batch settles with the layer whose analysis
// ended and keeps its copy; the held one, stopped, goes with its copy. An import begun afterwards brings in
// nothing.
TEST_F(ImportTest, StoppedAsTheSessionEndsABatchKeepsTheLayersWhoseAnalysesEnded)
{
    SVImageAI::prefs().setPanAndZoomStrategy(SVImageAI::Prefs::PanAndZoomStrategy::attentionBased);
    struct Restore {
        ~Restore() { platform::SharedQueues::setActiveProcessorCount(QThread::idealThreadCount()); }
    } restore;
    // Room for both analyses at once.
    platform::SharedQueues::setActiveProcessorCount(4);
    const QStringList before = workingFiles();
    const QUrl held = jpeg("held.jpg");
    const QUrl analysed = jpeg("analysed.jpg");
    AnalysisGate gate;
    gate.hold(*importer, held);
    auto progress = SVImportProgress::make(2);
    auto promise = importer->visualObjectsPromise({item(held), item(analysed)}, progress);
    // One completed unit means that analysed.jpg is done while held.jpg still waits at the gate.
    // Stopping before this point could catch both unfinished and leave no layer to keep.
    ASSERT_TRUE(testsupport::spinUntil([&] { return progress->completedUnitCount() == 1; }));
    ASSERT_EQ(workingFiles().size(), before.size() + 2);
    EXPECT_TRUE(importer->isImporting());

    // The stop must come before the release; with the gate opened first, the held analysis could
    // end normally and its layer would be delivered too. Unlike a cancelled batch, a stopped one
    // is fulfilled, with the layers it has.
    importer->stopAtNextFile();
    gate.release();
    ASSERT_TRUE(settle(promise));
    ASSERT_TRUE(promise.isFulfilled());
    ASSERT_EQ(promise.value()->size(), 1u);
    const auto image = std::dynamic_pointer_cast<SVImageObject>(promise.value()->front());
    ASSERT_TRUE(image && image->poiAnalyzer());
    EXPECT_EQ(image->poiAnalyzer()->url(), analysed);
    // Two files had been copied and the stopped layer's copy is removed, leaving one more than at
    // the start. Draining lets that removal and the end of the import take effect first.
    testsupport::drainMainQueue();
    EXPECT_EQ(workingFiles().size(), before.size() + 1) << "the stopped layer's copy stays";
    EXPECT_FALSE(importer->isImporting());

    // The stop is lasting: a later batch is not refused but fulfilled with an empty list, and it
    // copies nothing.
    auto later = importer->visualObjectsPromise({item(jpeg("later.jpg"))});
    ASSERT_TRUE(settle(later));
    ASSERT_TRUE(later.isFulfilled());
    EXPECT_TRUE(later.value()->empty());
    testsupport::drainMainQueue();
    EXPECT_EQ(workingFiles().size(), before.size() + 1);
    EXPECT_FALSE(importer->isImporting());
}

TEST_F(ImportTest, AClosingDocumentRefusesEveryImportAndAnImportUnderWayStops)
{
    const QUrl photo = jpeg("photo.jpg");
    // The second item's file arrives only after the document has begun to close.
    auto late = std::make_shared<SVFilePromiseReceiver>(QStringLiteral("late"), QStringLiteral("public.jpeg"));
    auto underWay = importer->visualObjectsPromise({item(photo), late});
    // The photo's copy proves that the batch has begun; closing any earlier could test a refused
    // start instead of an interrupted import.
    ASSERT_TRUE(testsupport::spinUntil([&] { return !workingFiles().isEmpty(); }));
    close();
    // The late file arrives intact, so the batch fails because of the closing document and not
    // because of its item.
    late->fileDidArrive(jpeg("late.jpg"));
    ASSERT_TRUE(settle(underWay));
    EXPECT_EQ(importErrorOf(underWay.error()), ImportError::documentIsClosing);

    const auto photoItem = item(photo);
    // A closing document refuses by throwing from the call itself, not through a rejected promise.
    // The helper gives false when nothing is thrown or the error is a different one, while an
    // exception of another type passes through and fails the test.
    auto refused = [](auto &&start) {
        try {
            start();
        } catch (const SVMediaImporter::ImportException &exception) {
            return exception.error() == ImportError::documentIsClosing;
        }
        return false;
    };
    EXPECT_TRUE(refused([&] { importer->urlPromise(photoItem); }));
    EXPECT_TRUE(refused([&] { importer->fileRefPromise(photoItem); }));
    EXPECT_TRUE(refused([&] { importer->visualObjectPromise(photoItem); }));
    EXPECT_TRUE(refused([&] { importer->visualObjectsPromise({photoItem}); }));
    EXPECT_TRUE(refused([&] { importer->snippetDocumentPromise(photo); }));
}

TEST_F(ImportTest, TheFilesMetadataWinsOverTheDraggedItemsForAKeyBothHave)
{
    const QUrl url = movie("tagged.mp4");
    const platform::PlistDictionary fileMetadata = SVDraggedFile::mediaMetadata(url);
    const QString sharedKey = QStringLiteral("width");
    // Establishes that the file itself supplies the key, with the number 32. Without that there
    // would be no conflict, and the drag's text would rightly remain.
    ASSERT_EQ(fileMetadata.decodeIfPresent<double>(sharedKey), 32.0);
    SVDraggedFileCache::setMetadata(url, {{sharedKey, platform::PlistValue(QStringLiteral("from the drag"))},
                                          {QStringLiteral("album"), platform::PlistValue(QStringLiteral("Holidays"))}});
    auto promise = importer->visualObjectPromise(item(url));
    ASSERT_TRUE(settle(promise));
    // The cache is static and shared between tests, so the entry made above is dropped as soon as
    // the import has settled.
    SVDraggedFileCache::clear();
    ASSERT_TRUE(promise.isFulfilled());
    const std::shared_ptr<SVVisualObject> object = *promise.value();
    // The file's metadata may reach the layer after the promise has settled, hence the wait. The
    // album, which comes only from the drag, has to survive the merge.
    ASSERT_TRUE(
        testsupport::spinUntil([&] { return object->metadata().value(sharedKey) == fileMetadata.value(sharedKey); }));
    EXPECT_EQ(object->metadata().decodeIfPresent<QString>(QStringLiteral("album")), QStringLiteral("Holidays"));
}

TEST_F(ImportTest, AMediaBrowserItemIsImportedUnderItsOwnIdentifier)
{
    const QUrl url = jpeg("browser.jpg");
    auto browserItem =
        std::make_shared<BrowserItem>(QStringLiteral("browser:photo/17"), QStringLiteral("public.jpeg"),
                                      platform::PlistDictionary{{"rating", platform::PlistValue(qint64(4))}});
    auto promise = importer->visualObjectPromise(std::make_shared<SVMediaBrowserDraggedFile>(browserItem));
    testsupport::drainMainQueue();
    EXPECT_FALSE(promise.isSettled()); // waits until the browser has made the file local
    browserItem->resolver().fulfill(url);
    ASSERT_TRUE(settle(promise));
    ASSERT_TRUE(promise.isFulfilled());
    const auto media = std::dynamic_pointer_cast<SVMediaObject>(*promise.value());
    // A file dropped by URL is identified by that URL; here the browser's own identifier takes its
    // place, though the same kind of file was copied.
    EXPECT_EQ(media->mediaFileIdentifier(), QStringLiteral("browser:photo/17"));
    EXPECT_EQ(std::dynamic_pointer_cast<SVVisualObject>(media)->metadata().decodeIfPresent<qint64>("rating"), 4);

    // The source's error must come through unchanged, as the runtime_error it was, and not be
    // turned into an ImportError.
    auto failing =
        std::make_shared<BrowserItem>(QStringLiteral("browser:gone"), QStringLiteral("public.jpeg"), std::nullopt);
    auto rejected = importer->urlPromise(std::make_shared<SVMediaBrowserDraggedFile>(failing));
    failing->resolver().reject(std::make_exception_ptr(std::runtime_error("offline")));
    ASSERT_TRUE(settle(rejected));
    try {
        std::rethrow_exception(rejected.error());
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "offline");
    }
}

TEST(MediaBrowserDraggedFile, SlideCountsAndTypesFollowTheItem)
{
    struct Case {
        const char *uti;
        std::optional<platform::PlistDictionary> metadata;
        qint64 slides;
    };
    // These items never deliver a file, so the answers have to come from the type and the metadata
    // alone. A slideshow takes its number from the "slideCount" entry and gives 0 without one, a
    // sound gives 0, and a picture or movie 1.
    const Case cases[] = {
        {"com.halvorn.slidovia.file.svs", platform::PlistDictionary{{"slideCount", platform::PlistValue(qint64(12))}},
         12},
        {"com.halvorn.slidovia.file.svs", platform::PlistDictionary{}, 0},
        {"com.halvorn.slidovia.file.svs", std::nullopt, 0},
        {"public.mp3", std::nullopt, 0},
        {"public.jpeg", std::nullopt, 1},
        {"public.mpeg-4", std::nullopt, 1},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.uti);
        SVMediaBrowserDraggedFile dragged(std::make_shared<BrowserItem>("id", entry.uti, entry.metadata));
        EXPECT_EQ(dragged.slideCount(), entry.slides);
        EXPECT_FALSE(dragged.isTrackType());
        EXPECT_EQ(dragged.mediaMetadata().isEmpty(), !entry.metadata || entry.metadata->isEmpty());
    }
    // The suffix is in capitals to show that its case does not matter.
    SVURLDraggedFile route(QUrl::fromLocalFile("/tmp/Walk.GPX"));
    EXPECT_TRUE(route.isTrackType());
    EXPECT_FALSE(SVURLDraggedFile(QUrl::fromLocalFile("/tmp/walk.jpg")).isTrackType());
}

// A dragged file answers the slides it brings: a show or snippet package the count of the "slides" list of
// its "Slideshow.plist" (0 where the list, the file or a readable dictionary is missing, for garbage and for
// lists nested beyond reason), an audio file 0, any other file 1; only pictures, movies and sounds carry
// metadata of their own.
TEST_F(ImportTest, ADraggedFileAnswersTheSlidesItBringsWhateverItsPackageHolds)
{
    // A package is a folder that holds the plist. Given no contents, only the folder is made,
    // which is the row without a Slideshow.plist.
    const auto package = [this](const QString &name, const std::optional<QByteArray> &plist) {
        const QString path = QDir(folder).filePath(name);
        QDir().mkpath(path);
        if (plist)
            mediafixtures::writeFile(QDir(path).filePath(SVDocument::plistFileName), *plist);
        return QUrl::fromLocalFile(path);
    };
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">";
    // A hundred thousand arrays are opened and none is closed. A reader that recursed once per
    // level without a limit could exhaust the stack here; the expected answer is simply 0.
    QByteArray deep = head + "<dict><key>slides</key>";
    for (int i = 0; i < 100000; ++i)
        deep += "<array>";
    deep += "</plist>";
    struct Case {
        const char *what;
        QUrl url;
        qint64 slides;
        bool metadata;
    };
    // The packages expect metadata even with 0 slides, because the count itself is an entry. The
    // garbage row passes its length, 21, since its first byte is zero and would end an ordinary C
    // string; the literal is split after \xff because the b that follows would be read as another
    // hex digit.
    const std::vector<Case> cases{
        {"three slides",
         package("Three.svs", head + "<dict><key>slides</key><array><dict/><dict/><dict/></array></dict></plist>"), 3,
         true},
        {"no slides entry", package("NoSlides.svs", head + "<dict/></plist>"), 0, true},
        {"slides not a list", package("Odd.svs", head + "<dict><key>slides</key><string>3</string></dict></plist>"), 0,
         true},
        {"not a dictionary", package("List.svs", head + "<array><dict/></array></plist>"), 0, true},
        {"garbage",
         package("Garbage.svs", QByteArray("\x00\xff"
                                           "bplist00 not at all",
                                           21)),
         0, true},
        {"nested beyond reason", package("Deep.svs", deep), 0, true},
        {"no Slideshow.plist", package("Empty.svs", std::nullopt), 0, true},
        {"a sound", tone("song.wav"), 0, true},
        {"a photo without tags", jpeg("photo.jpg"), 1, false},
        {"an archive", file("photos.zip", "PK\x03\x04"), 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const SVURLDraggedFile dragged(c.url);
        EXPECT_EQ(dragged.slideCount(), c.slides);
        const platform::PlistDictionary metadata = dragged.mediaMetadata();
        EXPECT_EQ(!metadata.isEmpty(), c.metadata);
        // A count of 0 must be present as a value, so a package without readable slides differs
        // from a file that has no count at all.
        if (dragged.isSnippetType()) {
            const platform::PlistValue *count = metadata.find(QStringLiteral("slideCount"));
            ASSERT_NE(count, nullptr);
            EXPECT_EQ(count->toInteger(), c.slides);
        }
    }
    // The last suffix decides: an archive named after a track is not a track.
    EXPECT_FALSE(SVURLDraggedFile(QUrl::fromLocalFile(QDir(folder).filePath("walk.gpx.zip"))).isTrackType());
}

TEST_F(ImportTest, SnippetsAndPackageFilesRejectWhatTheyCannotDeliver)
{
    // A plain file stands where a package is expected. The document is open, so the failure comes
    // through the promise and not as an exception from the call.
    auto snippet = importer->snippetDocumentPromise(file("broken.svs", "not a slideshow"));
    ASSERT_TRUE(settle(snippet));
    EXPECT_EQ(importErrorOf(snippet.error()), ImportError::documentLoadingFailed);

    auto missing = importer->fileRefPromise(item(QUrl::fromLocalFile(folder + "/gone.jpg")));
    ASSERT_TRUE(settle(missing));
    EXPECT_EQ(importErrorOf(missing.error()), ImportError::fileNotFound);

    // The same kind of sound gives no layer in the first test, yet it can be brought in as a file:
    // the result pairs the source URL with a reference to the copy in the working folder.
    const QUrl song = tone("song.wav");
    auto packaged = importer->fileRefPromise(item(song));
    ASSERT_TRUE(settle(packaged));
    ASSERT_TRUE(packaged.isFulfilled());
    EXPECT_EQ(packaged.value()->first, song);
    ASSERT_TRUE(packaged.value()->second->url());
    EXPECT_TRUE(workingFiles().contains(packaged.value()->second->url()->fileName()));
}

TEST_F(ImportTest, ASnippetDocumentIsLoadedAndItsSlidesCounted)
{
    // The show is saved, closed and destroyed inside the block, so the import below reads the
    // package from disk and cannot lean on a document still in memory.
    const QUrl url = QUrl::fromLocalFile(QDir(folder).filePath("two slides.svs"));
    {
        authoringfixtures::Show snippet;
        snippet.build({1, 0});
        ASSERT_FALSE(authoringfixtures::saveAndWait(*snippet.document, url).error);
        snippet.document->documentWillClose();
        testsupport::drainMainQueue();
    }
    SVURLDraggedFile dragged(url);
    EXPECT_TRUE(dragged.isSnippetType());
    EXPECT_EQ(dragged.slideCount(), 2);
    EXPECT_EQ(dragged.mediaMetadata().decodeIfPresent<qint64>("slideCount"), 2);

    auto promise = importer->snippetDocumentPromise(url);
    ASSERT_TRUE(settle(promise));
    ASSERT_TRUE(promise.isFulfilled());
    // Both entries passed to build() come back as slides. The promise delivers a live document,
    // which the test closes itself afterwards, as it did with the one it saved.
    EXPECT_EQ((*promise.value())->slideObjects().size(), 2u);
    (*promise.value())->documentWillClose();
    testsupport::drainMainQueue();
}

} // namespace

} // namespace import_tests
