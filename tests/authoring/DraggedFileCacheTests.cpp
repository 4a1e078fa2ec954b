/*
 * Covers the files that a drag can deliver: plain URLs, media browser items, and promises whose
 * files are written later by their source. A promise receiver is known by name and type at first,
 * asks its source when started, and hands out the arrived file through local(), which settles as a
 * promise. The static drag cache turns mime data into a list of such files, starts the promised
 * ones on request and holds metadata by URL. The tests spin until a promise settles and count
 * deliveries to show that a source is not asked too early or twice.
 */
#include "AuthoringFixtures.h"
#include "MediaImportFixture.h"

#include "import/SVDraggedFile.h"
#include "import/SVFilePromiseReceiver.h"
#include "import/SVMediaBrowserDraggedFile.h"

#include "SVAuthoringDocument.h"
#include "document/SVProgress.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>

namespace {

using ImportError = SVMediaImporter::ImportError;

class DraggedFileTest : public mediaimportfixtures::MediaImportTest<SVAuthoringDocument> {
protected:
    void TearDown() override
    {
        // The cache is static, so files and metadata left by one test would otherwise be seen by
        // the next.
        SVDraggedFileCache::clear();
        MediaImportTest::TearDown();
    }

    // A promise that writes `names` into its folder with `bytes`, counting how often it is asked.
    SVFilePromiseReceiver::Promise writing(const QStringList &names, const QByteArray &bytes = "bytes")
    {
        SVFilePromiseReceiver::Promise promise;
        promise.fileNames = names;
        promise.fileTypes = {QStringLiteral("public.jpeg")};
        // The names and bytes are captured by value and the counter by shared pointer, so the
        // callback stays valid even if it runs after this call or outlives the fixture. The atomic
        // count holds on whichever thread it runs.
        promise.deliver = [names, bytes, asked = deliveries](const QString &folder) {
            asked->ref();
            QList<QUrl> written;
            for (const QString &name : names) {
                mediafixtures::writeFile(QDir(folder).filePath(name), bytes);
                written.append(QUrl::fromLocalFile(QDir(folder).filePath(name)));
            }
            return written;
        };
        return promise;
    }

    // Settled means fulfilled or rejected, so callers still have to check which of the two
    // happened.
    template <class T> static bool wait(const SVPromise<T> &promise)
    {
        return testsupport::spinUntil([&] { return promise.isSettled(); });
    }

    // Tells an error raised by the receiver itself from one passed on from the source. The pointer
    // must not be null, as rethrowing a null exception pointer is undefined.
    static bool isOwnError(const std::exception_ptr &error)
    {
        try {
            std::rethrow_exception(error);
        } catch (const SVFilePromiseReceiverError &) {
            return true;
        } catch (...) {
        }
        return false;
    }

    std::shared_ptr<QAtomicInt> deliveries = std::make_shared<QAtomicInt>(0);
};

// A media browser item over a file of the test folder.
class BrowserItem : public HVMediaBrowser::Object {
public:
    // The identifier doubles as the path that localFileURL resolves to, so it should be a plain
    // file path, not a URL.
    BrowserItem(QString identifier, QString uti) : m_identifier(std::move(identifier)), m_uti(std::move(uti)) {}
    QString identifier() const override { return m_identifier; }
    QString localFileUTI() const override { return m_uti; }
    SVPromise<QUrl> localFileURL() const override
    {
        // The promise is fulfilled before it is returned, so a browser item never keeps its caller
        // waiting for a download.
        auto [promise, resolver] = SVPromise<QUrl>::pending();
        resolver.fulfill(QUrl::fromLocalFile(m_identifier));
        return promise;
    }
    std::optional<platform::PlistDictionary> metadata() const override { return std::nullopt; }

private:
    QString m_identifier;
    QString m_uti;
};

QStringList identifiers(const SVDraggedFileCache::Files &files)
{
    QStringList result;
    for (const auto &file : files)
        result << file->identifier();
    return result;
}

TEST_F(DraggedFileTest, APromiseIsKnownByItsFirstNameAndTypeBeforeAnythingArrives)
{
    SVFilePromiseReceiver named(writing({QStringLiteral("Photo 12.heic"), QStringLiteral("second.jpg")}));
    // The identifier is built from the temporary folder and the first promised name,
    // percent-encoded, so it ends in "Photo%2012.heic". The second name plays no part.
    EXPECT_EQ(named.identifier(),
              QUrl::fromLocalFile(QDir::tempPath() + QStringLiteral("/Photo 12.heic")).toString(QUrl::FullyEncoded));
    // The type comes from the promise's declared types, not from the name, which ends in .heic
    // here.
    EXPECT_EQ(named.uti(), QStringLiteral("public.jpeg"));
    EXPECT_TRUE(named.isImageType());
    EXPECT_EQ(named.slideCount(), 0);
    EXPECT_TRUE(named.mediaMetadata().isEmpty());
    EXPECT_EQ(deliveries->loadRelaxed(), 0);

    SVFilePromiseReceiver unnamed(SVFilePromiseReceiver::Promise{});
    // Without a name each call makes up a new identifier under the temporary folder, so it cannot
    // serve as a stable key.
    EXPECT_NE(unnamed.identifier(), unnamed.identifier());
    EXPECT_TRUE(unnamed.identifier().startsWith(SVFilePromiseReceiver::tmpFolderURL().toString(QUrl::FullyEncoded)));
    EXPECT_EQ(unnamed.uti(), std::nullopt);
    for (bool answer : {unnamed.isSnippetType(), unnamed.isVisualType(), unnamed.isImageType(), unnamed.isVideoType(),
                        unnamed.isAudioType(), unnamed.isTextType(), unnamed.isPDFType(), unnamed.isRTFType()})
        EXPECT_FALSE(answer);
}

TEST_F(DraggedFileTest, APromiseOfSeveralFilesSettlesOnceWithTheFirstAndItsFilesGoWithTheReceiver)
{
    auto receiver = std::make_shared<SVFilePromiseReceiver>(writing(
        {QStringLiteral("first.jpg"), QStringLiteral("second.jpg")}, mediafixtures::jpegWithOrientation(32, 24, 1)));
    // Asking for the file before start() is rejected with the receiver's own error instead of
    // waiting for a delivery that nobody requested.
    auto early = receiver->local();
    ASSERT_TRUE(wait(early));
    EXPECT_TRUE(isOwnError(early.error()));

    receiver->start();
    // The second start must be harmless: the count further down shows that the source was asked
    // once.
    receiver->start();
    auto first = receiver->local();
    ASSERT_TRUE(wait(first));
    ASSERT_TRUE(first.isFulfilled());
    // A later request is answered from the same delivery and gives the same URL, the first file of
    // the two.
    auto again = receiver->local();
    ASSERT_TRUE(wait(again));
    EXPECT_EQ(again.value()->url, first.value()->url);
    EXPECT_EQ(first.value()->url.fileName(), QStringLiteral("first.jpg"));
    EXPECT_EQ(deliveries->loadRelaxed(), 1);

    const QList<QUrl> received = receiver->receivedFiles();
    ASSERT_EQ(received.size(), 2);
    for (const QUrl &url : received)
        EXPECT_TRUE(QFileInfo::exists(url.toLocalFile()));
    const QString folder = QFileInfo(received.front().toLocalFile()).path();
    EXPECT_TRUE(folder.startsWith(QDir::tempPath()));
    // Dropping the last reference lets the receiver remove its folder with both files. The check
    // spins because the removal need not be finished when reset() returns.
    receiver.reset();
    ASSERT_TRUE(testsupport::spinUntil([&] { return !QFileInfo::exists(folder); }));
}

TEST_F(DraggedFileTest, ASourceThatFailsOrWritesNothingRejectsTheWait)
{
    // The flag ownError separates the two kinds of failure: an exception thrown by the source is
    // passed on, while an empty delivery or a missing callback gives the receiver's own error.
    struct Case {
        const char *name;
        std::function<QList<QUrl>(const QString &)> deliver;
        bool ownError;
    };
    const Case cases[] = {
        {"the source throws", [](const QString &) -> QList<QUrl> { throw std::runtime_error("source gave up"); },
         false},
        {"the source writes nothing", [](const QString &) { return QList<QUrl>(); }, true},
        {"no source at all", nullptr, true},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        // The promise has a name, an empty list of types and the case's callback; a null callback
        // must be rejected when started, not called.
        SVFilePromiseReceiver receiver(SVFilePromiseReceiver::Promise{{QStringLiteral("a.jpg")}, {}, entry.deliver});
        receiver.start();
        auto local = receiver.local();
        ASSERT_TRUE(wait(local));
        ASSERT_TRUE(local.isRejected());
        EXPECT_EQ(isOwnError(local.error()), entry.ownError);
    }
}

TEST_F(DraggedFileTest, APromisedSnippetReportsItsSlidesInTheMetadataOnly)
{
    const QUrl snippet = QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("one slide.svs")));
    {
        // The show lives in its own block so that its document is saved, closed and gone before
        // the receiver reads the snippet.
        authoringfixtures::Show show;
        show.build({1});
        ASSERT_FALSE(authoringfixtures::saveAndWait(*show.document, snippet).error);
        show.document->documentWillClose();
        testsupport::drainMainQueue();
    }
    // The callback ignores the folder it is offered and returns a file that lies elsewhere, so the
    // receiver does not own what it gets.
    SVFilePromiseReceiver receiver(SVFilePromiseReceiver::Promise{
        {QStringLiteral("one slide.svs")}, {SVDocumentFileUTI}, [snippet](const QString &) {
            return QList<QUrl>{snippet};
        }});
    EXPECT_TRUE(receiver.isSnippetType());
    receiver.start();
    auto local = receiver.local();
    ASSERT_TRUE(wait(local));
    ASSERT_TRUE(local.isFulfilled());
    // The count of 1 is available in the metadata after the file has arrived, while slideCount()
    // keeps answering 0 for a promise.
    EXPECT_EQ(local.value()->metadata.decodeIfPresent<qint64>("slideCount"), 1);
    EXPECT_EQ(receiver.mediaMetadata().decodeIfPresent<qint64>("slideCount"), 1);
    EXPECT_EQ(receiver.slideCount(), 0);
    // The source's own file is not the receiver's to remove.
    EXPECT_TRUE(QFileInfo::exists(snippet.toLocalFile()));
}

TEST_F(DraggedFileTest, TheCacheTakesOneFormOfTheDragAndOpensNothing)
{
    const QUrl one = jpeg("one.jpg");
    const QUrl two = movie("two.mp4");
    const QUrl three = file("three.rtf", "{\\rtf1 three}");
    auto urls = [](const QList<QUrl> &list) {
        auto data = std::make_shared<QMimeData>();
        data->setUrls(list);
        return data;
    };
    auto bytes = [](const QString &format, const QByteArray &content) {
        auto data = std::make_shared<QMimeData>();
        data->setData(format, content);
        return data;
    };
    // A browser item is identified by its path, so the expected value for that case is a plain
    // path, unlike the encoded URLs of the other cases.
    const QString browserPath = one.toLocalFile();
    auto browser = std::make_shared<SVMediaBrowserMimeData>(
        SVMediaBrowserMimeData::Objects{std::make_shared<BrowserItem>(browserPath, QStringLiteral("public.jpeg"))});
    // The same mime data also carries the URL of the second file, so the resulting list shows
    // which of the two forms was taken.
    browser->setUrls({two});
    auto imageWithURL = urls({one});
    imageWithURL->setData(QStringLiteral("image/png"), "png bytes");
    auto hostile = std::make_shared<QMimeData>();
    // The length is given because the data begin with a zero byte; as a plain C string they would
    // end there and the case would test an empty list.
    hostile->setData(QStringLiteral("text/uri-list"), QByteArray("\0\xff\xfe%%%\r\n\r\nfile:\r\n::::\r\n", 23));

    struct Case {
        const char *name;
        std::shared_ptr<QMimeData> data;
        QStringList identifiers;
        // The one file is a promise, not started.
        bool promise = false;
    };
    const Case cases[] = {
        {"three file URLs in order",
         urls({one, two, three}),
         {one.toString(QUrl::FullyEncoded), two.toString(QUrl::FullyEncoded), three.toString(QUrl::FullyEncoded)}},
        {"other schemes and other hosts are skipped",
         urls({QUrl(QStringLiteral("https://example.com/photo.jpg")),
               QUrl(QStringLiteral("file://elsewhere/photo.jpg")), one,
               QUrl(QStringLiteral("smb://server/share/x.jpg"))}),
         {one.toString(QUrl::FullyEncoded)}},
        {"media browser items win over URLs", browser, {browserPath}},
        {"image bytes with a URL: the URL", imageWithURL, {one.toString(QUrl::FullyEncoded)}},
        {"PNG bytes alone: one promise",
         bytes(QStringLiteral("image/png"), "png bytes"),
         {SVFilePromiseReceiver::tmpFolderURL().toString(QUrl::FullyEncoded) + QStringLiteral("Dropped%20Image.png")},
         true},
        {"JPEG bytes alone: one promise",
         bytes(QStringLiteral("image/jpeg"), "jpeg bytes"),
         {SVFilePromiseReceiver::tmpFolderURL().toString(QUrl::FullyEncoded) + QStringLiteral("Dropped%20Image.jpg")},
         true},
        {"empty image bytes", bytes(QStringLiteral("image/png"), QByteArray()), {}},
        {"plain text only", bytes(QStringLiteral("text/plain"), "words"), {}},
        {"a garbled URL list", hostile, {}},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        // The cache is not cleared between cases, so each prepare has to replace the previous drag
        // completely or old identifiers would show up in the next comparison.
        SVDraggedFileCache::prepare(*entry.data);
        EXPECT_EQ(identifiers(SVDraggedFileCache::mediaFiles()), entry.identifiers);
        if (entry.promise) {
            // The raw pointer is valid while the cache holds the file, so it must not be used past
            // the next prepare or clear.
            auto *receiver = dynamic_cast<SVFilePromiseReceiver *>(SVDraggedFileCache::mediaFiles().front().get());
            ASSERT_TRUE(receiver);
            // Preparing the drag must not start the promise; only the explicit call below does,
            // when the files are really wanted.
            EXPECT_FALSE(receiver->isStarted());
            SVDraggedFileCache::startReceivingPromisedFiles();
            EXPECT_TRUE(receiver->isStarted());
            auto local = receiver->local();
            ASSERT_TRUE(wait(local));
            ASSERT_TRUE(local.isFulfilled());
            // The image bytes are the only format in these cases, so the written file must have
            // their size, 9 bytes for "png bytes".
            EXPECT_EQ(QFileInfo(local.value()->url.toLocalFile()).size(),
                      entry.data->data(entry.data->formats().front()).size());
        }
        EXPECT_EQ(deliveries->loadRelaxed(), 0);
    }

    // Metadata set for a URL has to survive the following prepare, and clear() then drops it
    // together with the files.
    SVDraggedFileCache::setMetadata(one, {{QStringLiteral("album"), platform::PlistValue(QStringLiteral("Trip"))}});
    SVDraggedFileCache::prepare(*urls({one}));
    EXPECT_TRUE(SVDraggedFileCache::metadata(one));
    SVDraggedFileCache::clear();
    EXPECT_TRUE(SVDraggedFileCache::mediaFiles().empty());
    EXPECT_FALSE(SVDraggedFileCache::metadata(one));
}

TEST_F(DraggedFileTest, AnRTFFileIsAVisualFile)
{
    const SVURLDraggedFile rtf(file("notes.rtf", "{\\rtf1 notes}"));
    EXPECT_TRUE(rtf.isRTFType());
    EXPECT_TRUE(rtf.isVisualType());
    EXPECT_FALSE(rtf.isImageType());
}

TEST_F(DraggedFileTest, ABrowserItemMadeLocalCountsIntoTheDropsProgress)
{
    const SVMediaBrowserDraggedFile item(
        std::make_shared<BrowserItem>(QStringLiteral("/tmp/item.jpg"), QStringLiteral("public.jpeg")));
    // Two units stand for a drop of two files, so one item made local must bring the count to 1
    // and leave the progress unfinished.
    const auto progress = SVProgress::makeDiscrete(2);
    HVMediaBrowser::setGlobalParent(progress);
    bool local = false;
    // The rejection handler does nothing, so a failure appears as the flag staying false and the
    // spin below not succeeding.
    item.local().then([&](const SVDraggedFile::Local &) { local = true; }, [](std::exception_ptr) {});
    ASSERT_TRUE(testsupport::spinUntil([&] { return local; }));
    EXPECT_EQ(progress->completedUnitCount(), 1);
    // The parent is global state and has to be reset here, both for the second half of this test
    // and for the tests that follow.
    HVMediaBrowser::setGlobalParent(nullptr);

    // Without a drop's progress nothing is counted anywhere.
    local = false;
    item.local().then([&](const SVDraggedFile::Local &) { local = true; }, [](std::exception_ptr) {});
    ASSERT_TRUE(testsupport::spinUntil([&] { return local; }));
    EXPECT_EQ(progress->completedUnitCount(), 1);
}

} // namespace
