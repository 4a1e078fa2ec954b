/*
 * Exercises how layers get, show, store and drop their thumbnails, with a real document on a
 * temporary folder. A getter call starts a background render, the result is announced on the main
 * thread, and a PNG in the working cache folder follows it. A probe layer counts the renders and
 * can hold them at a gate, so a test can change things while a render is under way. Since image
 * and file arrive separately, the tests wait for notifications, for the file reference or for the
 * document's file group, depending on what they check next.
 */
#include "platform/media/MediaFixtures.h"
#include "support/TestSupport.h"

#include "document/SVCacheFileRef.h"
#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "document/SVThumbnailCache.h"
#include "layers/SVImageObject.h"
#include "layers/SVTransparentObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/SharedQueues.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

// This file's own names, apart from those of the test files compiled with it.
namespace thumbnail_tests {

using platform::PlistDictionary;
using platform::PlistValue;

namespace {

// An upper limit for slow machines; the waits end as soon as their condition holds.
constexpr std::chrono::seconds patience{30};

// An image layer that counts its thumbnails, notes their sizes and can hold them until released.
class ProbeImageObject : public SVImageObject {
public:
    using SVImageObject::createThumbnail;
    using SVImageObject::SVImageObject;

    // Runs on a render's thread while the test uses the other methods from the main thread, so
    // what both sides touch is atomic or guarded by the gate's lock.
    std::optional<QImage> createThumbnail(const ThumbnailSource &source) const override
    {
        {
            std::unique_lock<std::mutex> gate(m_gateLock);
            // The wait gives up the lock while it sleeps, so release() can get in. The condition
            // is checked before sleeping, so a layer that is not held passes straight through.
            m_gate.wait(gate, [this] { return !m_held; });
        }
        // Counted after the gate, so a render that is still held does not show up in the number.
        ++creations;
        // Drawing happens without the lock, so that hold(), release() and sizes() do not have to
        // wait for a picture.
        std::optional<QImage> image = SVImageObject::createThumbnail(source);
        const std::lock_guard<std::mutex> guard(m_gateLock);
        // A failed drawing is noted as an invalid size, which keeps one entry for each finished
        // attempt.
        m_sizes.push_back(image ? image->size() : QSize());
        return image;
    }
    std::vector<QSize> sizes() const
    {
        const std::lock_guard<std::mutex> guard(m_gateLock);
        return m_sizes;
    }

    // Has to come before the thumbnail is asked for; a render that has already passed the gate is
    // not stopped.
    void hold()
    {
        const std::lock_guard<std::mutex> guard(m_gateLock);
        m_held = true;
    }
    // A held render occupies its thread until this is called, so each test that holds a layer has
    // to release it.
    void release()
    {
        {
            const std::lock_guard<std::mutex> guard(m_gateLock);
            m_held = false;
        }
        // Notifying after the lock is dropped lets the woken render take it at once.
        m_gate.notify_all();
    }

    // Mutable because createThumbnail() is const, and atomic because the test reads it while
    // renders may be running.
    mutable std::atomic<int> creations = 0;

private:
    mutable std::mutex m_gateLock;
    mutable std::condition_variable m_gate;
    bool m_held = false;
    mutable std::vector<QSize> m_sizes;
};

std::shared_ptr<SVMediaFileRef> workingRef(const QString &path)
{
    return SVModelObject::make<SVMediaFileRef>(SVMediaFileRef::Values{QUrl::fromLocalFile(path), {}, {}});
}

class ThumbnailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The working folder and the package are separate, so tests can tell a cache file of the
        // running session from the saved copy.
        document->setWorkingDirectoryURL(QUrl::fromLocalFile(QDir(folder).filePath("Working")));
        document->setPackageURL(QUrl::fromLocalFile(QDir(folder).filePath("Show.slidovia")));
        // Only the package's cache folder is made here; the one in the working folder is left to
        // the code that saves a thumbnail.
        QDir(folder).mkpath("Show.slidovia/Cache");
    }

    void TearDown() override
    {
        // Blocks still waiting may touch the shared cache, so they run before it is emptied.
        testsupport::drainMainQueue();
        // This cache belongs to the whole process; without the purge a picture could turn up in a
        // later test.
        SVThumbnailCache::shared().purge();
    }

    // The default of 64 by 32 is small enough that a thumbnail keeps the size of its file, which
    // several tests use to recognise it. The format matters too, as it decides whether the layer
    // allows transparency.
    QString picture(const QString &name, const char *format = "PNG", QSize size = QSize(64, 32)) const
    {
        const QString path = QDir(folder).filePath(name);
        QImage image(size, QImage::Format_ARGB32);
        image.fill(QColor(200, 40, 40, 255));
        image.save(path, format);
        return path;
    }

    std::shared_ptr<ProbeImageObject> layerWith(const QString &path)
    {
        const auto layer = SVModelObject::make<ProbeImageObject>(document, nullptr);
        layer->setWorkingFileRef(workingRef(path));
        layer->setParent(slide);
        return layer;
    }

    // Counts the layer's change notifications for as long as the fixture lives.
    void countNotifications(const SVVisualObject &layer)
    {
        // The token keeps the observation alive, and all layers observed this way add to the same
        // counter.
        tokens.push_back(layer.thumbnailDidChange([this] { ++notifications; }));
    }

    // The name uses the base class and the layer's identifier, whatever the layer's own type is.
    QString cacheFile(const SVVisualObject &layer) const
    {
        return QDir(folder).filePath(QStringLiteral("Working/Cache/SVVisualObject-thumbnail-") + layer.uuid() +
                                     QStringLiteral(".png"));
    }

    // The expected number is the total since the fixture began, not the number of new notices. The
    // loaded check is needed as well, because a discard also sends a notice, but with no image
    // behind it.
    bool rendered(const SVVisualObject &layer, int expected = 1)
    {
        return testsupport::spinUntil([&] { return notifications >= expected && layer.isThumbnailImageLoaded(); },
                                      patience);
    }

    QString folder = testsupport::temporaryFolder();
    std::shared_ptr<SVDocument> document = std::make_shared<SVDocument>();
    // Declared after the document because it is made with it; members are initialised in the order
    // of declaration.
    std::shared_ptr<SVSlideObject> slide = SVModelObject::make<SVSlideObject>(document);
    std::vector<platform::NotificationCenter::Token> tokens;
    int notifications = 0;
};

TEST_F(ThumbnailTest, GetterStartsOneRenderAndSavesTheResult)
{
    const auto layer = layerWith(picture("photo.png"));
    countNotifications(*layer);
    // Holding the render makes sure that the second getter call comes while the first one's render
    // is still unfinished.
    layer->hold();
    EXPECT_FALSE(layer->thumbnailImage());
    EXPECT_FALSE(layer->thumbnailImage());
    layer->release();

    ASSERT_TRUE(rendered(*layer));
    testsupport::drainMainQueue();
    // Both getter calls shared one render, and its single result was announced once.
    EXPECT_EQ(layer->creations.load(), 1);
    EXPECT_EQ(notifications, 1);
    ASSERT_TRUE(layer->thumbnailImage());
    EXPECT_EQ(layer->thumbnailImage()->size(), QSize(64, 32));

    // The image is shown first; its cache file follows.
    EXPECT_TRUE(testsupport::spinUntil([&] { return layer->thumbnailFileRef() != nullptr; }, patience));
    EXPECT_TRUE(QFile::exists(cacheFile(*layer)));
    ASSERT_TRUE(layer->thumbnailFileRef());
    EXPECT_EQ(layer->thumbnailFileRef()->url(), QUrl::fromLocalFile(cacheFile(*layer)));
    EXPECT_TRUE(document->cacheNeedsSaving());
}

TEST_F(ThumbnailTest, RendersRunUnderTheSharedThreadLimit)
{
    // Three processors: two renders at once, the other two wait for them.
    platform::SharedQueues::setActiveProcessorCount(3);
    // The processor count is shared by the whole process; the destructor puts it back however the
    // test is left.
    struct Restore {
        ~Restore() { platform::SharedQueues::setActiveProcessorCount(QThread::idealThreadCount()); }
    } restore;
    std::vector<std::shared_ptr<ProbeImageObject>> layers;
    for (int index = 0; index < 4; ++index) {
        layers.push_back(layerWith(picture(QStringLiteral("photo-%1.png").arg(index))));
        // Held renders keep their places in the queue, so the split between running and waiting
        // stays still long enough to be seen.
        layers.back()->hold();
        countNotifications(*layers.back());
        layers.back()->thumbnailImage();
    }
    platform::OperationQueue &limited = platform::SharedQueues::threadLimitedQueue();
    // With three processors the limit is two: of the four renders two run and two wait.
    EXPECT_TRUE(testsupport::spinUntil(
        [&] { return limited.runningOperationCount() == 2 && limited.waitingOperationCount() == 2; }, patience));
    for (const auto &layer : layers)
        layer->release();
    // The four layers share one counter, so the total of 4 means that each has reported.
    EXPECT_TRUE(rendered(*layers.back(), 4));
    for (const auto &layer : layers)
        EXPECT_EQ(layer->creations.load(), 1);
}

TEST_F(ThumbnailTest, AShownThumbnailCountsAsTheDocumentsFileWorkUntilItsCacheFileIsWritten)
{
    // Several at once, so that some are shown while their files still wait to be written.
    std::vector<std::shared_ptr<ProbeImageObject>> layers;
    std::vector<bool> accounted;
    for (int index = 0; index < 8; ++index) {
        layers.push_back(layerWith(picture(QStringLiteral("photo-%1.png").arg(index))));
        const SVVisualObject *layer = layers.back().get();
        tokens.push_back(layer->thumbnailDidChange([this, layer, &accounted] {
            // Taken at the very moment the image is announced: either the group still counts the
            // pending write, or the file already has its reference. A save that waits for the
            // group therefore cannot slip in between the two.
            accounted.push_back(!document->fileIOGroup().isEmpty() || layer->thumbnailFileRef() != nullptr);
        }));
    }
    for (const auto &layer : layers)
        EXPECT_FALSE(layer->thumbnailImage());
    ASSERT_TRUE(testsupport::spinUntil([&] { return accounted.size() == layers.size(); }, patience));
    // One entry is expected for each layer, so a repeated notice would also make this comparison
    // fail.
    EXPECT_EQ(accounted, std::vector<bool>(layers.size(), true)) << "a save could have missed a cache file";

    // Once the file work is over, every file is written and named.
    ASSERT_TRUE(testsupport::spinUntil([&] { return document->fileIOGroup().isEmpty(); }, patience));
    for (const auto &layer : layers) {
        EXPECT_TRUE(QFile::exists(cacheFile(*layer)));
        ASSERT_TRUE(layer->thumbnailFileRef());
        EXPECT_EQ(layer->thumbnailFileRef()->url(), QUrl::fromLocalFile(cacheFile(*layer)));
    }
}

TEST_F(ThumbnailTest, NewWorkingFileDeletesTheWorkingCacheFileAndRendersAgain)
{
    const auto layer = layerWith(picture("first.png"));
    countNotifications(*layer);
    layer->thumbnailImage();
    ASSERT_TRUE(rendered(*layer));
    ASSERT_TRUE(testsupport::spinUntil([&] { return layer->thumbnailFileRef() != nullptr; }, patience));
    const QString packageCopy =
        QDir(folder).filePath(QStringLiteral("Show.slidovia/Cache/") + QFileInfo(cacheFile(*layer)).fileName());
    // Stands for a copy left by an earlier save, under the same name as the working cache file.
    mediafixtures::writeFile(packageCopy, "copy");

    layer->setWorkingFileRef(workingRef(picture("second.png")));
    // The deletion happens inside the setter, before any new render has finished, so an outdated
    // file cannot be picked up.
    EXPECT_FALSE(QFile::exists(cacheFile(*layer)));
    // The saved package's copy is the saved version's until a save replaces it.
    EXPECT_TRUE(QFile::exists(packageCopy));
    EXPECT_FALSE(layer->thumbnailFileRef());
    // The old image stays visible until the new one arrives.
    EXPECT_TRUE(layer->isThumbnailImageLoaded());

    // The total of 2 is one notice more than before the change, which together with the loaded
    // image marks the new render.
    ASSERT_TRUE(rendered(*layer, 2));
    EXPECT_EQ(layer->creations.load(), 2);
}

// The working file is read when the render starts, on the main thread: an undo that puts another file back
// while the background draws changes nothing of that render.
TEST_F(ThumbnailTest, ARenderDrawsTheFileItStartedWithWhateverTheMainThreadChangesMeanwhile)
{
    const auto layer = layerWith(picture("first.png"));
    layer->hold();
    layer->thumbnailImage();
    // The second picture measures 20 by 10 against 64 by 32 for the first, so the recorded sizes
    // tell which file a render has read.
    layer->setWorkingFileRef(workingRef(picture("second.png", "PNG", QSize(20, 10))));
    layer->release();

    // The new file asks for a render of its own, which may finish first: the held one is looked for among them.
    const auto drewTheFirstFile = [&] {
        // sizes() returns a copy made under the lock, so a render that finishes meanwhile cannot
        // disturb the search.
        const auto sizes = layer->sizes();
        return std::find(sizes.begin(), sizes.end(), QSize(64, 32)) != sizes.end();
    };
    EXPECT_TRUE(testsupport::spinUntil(drewTheFirstFile, patience));
}

TEST_F(ThumbnailTest, CacheFileIsReusedAndABrokenOneIsReplaced)
{
    const auto layer = layerWith(picture("photo.png"));
    countNotifications(*layer);
    layer->thumbnailImage();
    ASSERT_TRUE(rendered(*layer));
    ASSERT_TRUE(testsupport::spinUntil([&] { return layer->thumbnailFileRef() != nullptr; }, patience));

    // Only the image in memory goes; the cache file stays and serves the next request.
    layer->discardThumbnailImage();
    EXPECT_FALSE(layer->isThumbnailImageLoaded());
    layer->thumbnailImage();
    // The total of 3 comes from the first render, the discard and the image read back from the
    // file.
    ASSERT_TRUE(rendered(*layer, 3));
    // Still one creation, so the second image was read and not drawn.
    EXPECT_EQ(layer->creations.load(), 1);

    mediafixtures::writeFile(cacheFile(*layer), "not an image");
    layer->discardThumbnailImage();
    layer->thumbnailImage();
    // Two more notices, one for the discard and one for the new drawing, bring the total to 5.
    ASSERT_TRUE(rendered(*layer, 5));
    EXPECT_EQ(layer->creations.load(), 2);
    // The image is shown before its file is written, so the broken file may still be there for a
    // moment.
    ASSERT_TRUE(testsupport::spinUntil([&] { return !QImage(cacheFile(*layer)).isNull(); }, patience));
}

TEST_F(ThumbnailTest, ACacheFileOverThePixelCapIsNeverDecodedAndIsReplaced)
{
    const auto layer = layerWith(picture("photo.png"));
    countNotifications(*layer);
    layer->thumbnailImage();
    ASSERT_TRUE(rendered(*layer));
    ASSERT_TRUE(testsupport::spinUntil([&] { return layer->thumbnailFileRef() != nullptr; }, patience));

    // Our cap holds even when the image reader would allocate whatever the header asks for.
    const int qtLimit = QImageReader::allocationLimit();
    // Zero switches off Qt's own limit, so that only the cap of the thumbnail code can refuse the
    // file.
    QImageReader::setAllocationLimit(0);
    // A width of 16385 is one column, or 16384 pixels, more than a square of 16384 by 16384. Only
    // the header is written, so the size has to be judged from that alone.
    mediafixtures::writeFile(cacheFile(*layer), mediafixtures::pngHeaderOnly(16385, 16384));
    layer->discardThumbnailImage();
    layer->thumbnailImage();
    // The result is kept until the limit has been restored, because a failing ASSERT leaves the
    // test at once.
    const bool replaced = rendered(*layer, 3);
    QImageReader::setAllocationLimit(qtLimit);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(layer->creations.load(), 2);
    ASSERT_TRUE(testsupport::spinUntil([&] { return !QImage(cacheFile(*layer)).isNull(); }, patience));
}

TEST_F(ThumbnailTest, UpdatesDoNothingWhileTheDocumentOpens)
{
    const auto layer = layerWith(picture("photo.png"));
    layer->thumbnailImage();
    ASSERT_TRUE(testsupport::spinUntil(
        [&] { return layer->thumbnailFileRef() != nullptr && layer->isThumbnailImageLoaded(); }, patience));
    // Counting starts after the first thumbnail, so the expected 0 covers only the time while the
    // document is opening.
    countNotifications(*layer);

    document->setOpening(true);
    layer->update({SVUpdateOptions::thumbnailFile, SVUpdateOptions::thumbnailImage});
    testsupport::drainMainQueue();
    // Must come back without waiting for a render, since none is started while the document opens.
    layer->renderThumbnailImage(false);
    EXPECT_TRUE(layer->thumbnailFileRef());
    EXPECT_TRUE(QFile::exists(cacheFile(*layer)));
    EXPECT_EQ(layer->creations.load(), 1);
    EXPECT_EQ(notifications, 0);
}

TEST_F(ThumbnailTest, TransparentLayerNeverGetsOne)
{
    const auto layer = SVModelObject::make<SVTransparentObject>(document, nullptr);
    countNotifications(*layer);
    // The second round shows that a refused request leaves nothing behind that would lead to a
    // thumbnail later.
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(layer->thumbnailImage());
        layer->renderThumbnailImage(false);
        testsupport::drainMainQueue();
    }
    EXPECT_FALSE(layer->thumbnailImage());
    EXPECT_EQ(notifications, 0);
    EXPECT_FALSE(layer->thumbnailData());
    // Not even the folder is created for a layer that has nothing to store.
    EXPECT_FALSE(QDir(folder).exists("Working/Cache"));
}

// A render ends on the main queue; a waiting caller on the main thread must not block it out.
TEST_F(ThumbnailTest, WaitingOnTheMainThreadLetsTheRenderFinish)
{
    const auto layer = layerWith(picture("photo.png"));
    layer->renderThumbnailImage(false);
    layer->hold();
    layer->thumbnailImage();
    // The main thread may be sitting in the waiting call below, so the gate is opened from another
    // thread after a short pause.
    std::thread releaser([&layer] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        layer->release();
    });
    layer->renderThumbnailImage(false);
    // A std::thread that is still joinable ends the program when it is destroyed, so it is joined
    // before the check.
    releaser.join();
    EXPECT_TRUE(layer->isThumbnailImageLoaded());
}

TEST_F(ThumbnailTest, DataIsPNGWhereTransparencyIsAllowedElseJPEG)
{
    QImage image(8, 8, QImage::Format_RGBA8888);
    image.fill(Qt::blue);
    const auto cut = layerWith(picture("cut.png"));
    // Both layers get the same image directly, so only the kind of their working file can make the
    // data differ.
    cut->setThumbnailImage(image);
    const auto photo = layerWith(picture("photo.jpg", "JPEG"));
    photo->setThumbnailImage(image);

    const std::optional<QByteArray> png = cut->thumbnailData();
    const std::optional<QByteArray> jpeg = photo->thumbnailData();
    ASSERT_TRUE(png);
    ASSERT_TRUE(jpeg);
    // The first bytes identify the format: a PNG file begins with 0x89 and the letters PNG, a JPEG
    // file with 0xFF 0xD8.
    EXPECT_TRUE(png->startsWith("\x89PNG"));
    EXPECT_TRUE(jpeg->startsWith("\xFF\xD8"));
}

TEST_F(ThumbnailTest, DiscardOffTheMainThreadTakesEffectOnTheMainQueue)
{
    const auto layer = layerWith(picture("photo.png"));
    layer->setThumbnailImage(QImage(4, 4, QImage::Format_RGBA8888));
    countNotifications(*layer);
    // After the join the call has returned, yet the image is still there: off the main thread the
    // discard is only posted. It happens, with its one notice, when the main queue is emptied.
    std::thread([&layer] { layer->discardThumbnailImage(); }).join();
    EXPECT_TRUE(layer->isThumbnailImageLoaded());
    testsupport::drainMainQueue();
    EXPECT_FALSE(layer->isThumbnailImageLoaded());
    EXPECT_EQ(notifications, 1);
}

TEST_F(ThumbnailTest, FilterResultIsWhatTheLayerShows)
{
    // The reference leads to a function that all layers share, so the original is copied before it
    // is replaced.
    auto &filter = SVVisualObject::thumbnailEffectsFilterFunction();
    const SVVisualObject::ThumbnailEffectsFilterFunction original = filter;
    filter = [](const std::shared_ptr<SVVisualObject> &, const QImage &image,
                const SVVisualObject::ThumbnailCompletion &completion) {
        // The grey format cannot come from the red working file by itself, so it marks an image
        // that went through the filter.
        QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
        completion(grey);
    };
    const auto layer = layerWith(picture("photo.png"));
    countNotifications(*layer);
    layer->thumbnailImage();
    const bool done = rendered(*layer);
    // Put back before the assertion, which could otherwise leave the test with the replacement
    // still installed.
    filter = original;
    ASSERT_TRUE(done);
    EXPECT_EQ(layer->thumbnailImage()->format(), QImage::Format_Grayscale8);
}

TEST_F(ThumbnailTest, SharedCacheHandsTheImageToALayerOfTheSameFile)
{
    const QString path = picture("shared.png");
    const auto source = layerWith(path);
    QImage image(6, 6, QImage::Format_RGBA8888);
    image.fill(Qt::green);
    source->setThumbnailImage(image);
    // Setting an image does not share it; this call places it in the shared cache, from where the
    // other layer takes it.
    source->storeThumbnailInCache();

    const auto pasted = layerWith(path);
    // The first getter call already returns the image, so no render has to be waited for.
    const std::optional<QImage> found = pasted->thumbnailImage();
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, image);
    EXPECT_EQ(pasted->creations.load(), 0);
}

TEST_F(ThumbnailTest, DocumentThatMayNotSaveStillGetsTheImage)
{
    document->setAllowSaving(false);
    const auto layer = layerWith(picture("photo.png"));
    countNotifications(*layer);
    layer->thumbnailImage();
    ASSERT_TRUE(rendered(*layer));
    // Blocks posted after the image was shown get their chance to run, so a file reference set
    // late would be noticed.
    testsupport::drainMainQueue();
    EXPECT_FALSE(layer->thumbnailFileRef());
    EXPECT_FALSE(QFile::exists(cacheFile(*layer)));
    EXPECT_FALSE(document->cacheNeedsSaving());
}

TEST_F(ThumbnailTest, StoredFormsCarryTheFileAndOnlyCopiesTheImage)
{
    SVImageObject::registerArchiveClass();
    // A plain image layer and not the probe, because the decoders below create objects of this
    // type.
    const auto layer = SVModelObject::make<SVImageObject>(document, nullptr);
    layer->setWorkingFileRef(workingRef(picture("photo.png")));
    layer->setParent(slide);
    layer->thumbnailImage();
    // Both parts have to be present before encoding, or a missing key would prove nothing about
    // the stored form.
    ASSERT_TRUE(testsupport::spinUntil(
        [&] { return layer->thumbnailFileRef() != nullptr && layer->isThumbnailImageLoaded(); }, patience));

    // The structured form for files names the cache file only; the pixels already lie in that
    // file.
    const PlistDictionary tree = platform::StructuredEncoder::encodeToValue(*layer).toDictionary();
    EXPECT_TRUE(tree.contains(QStringLiteral("thumbnailFile")));
    EXPECT_FALSE(tree.contains(QStringLiteral("thumbnailImage")));
    const auto read =
        platform::StructuredDecoder(PlistValue(tree),
                                    SVModelObject::codingUserInfo(SVModelObject::CodingPurpose::fileIO, document))
            .decode<std::shared_ptr<SVImageObject>>();
    ASSERT_TRUE(read && read->thumbnailFileRef());
    // The layer knows its file after reading, but loads the image only when somebody asks for it.
    EXPECT_FALSE(read->isThumbnailImageLoaded());
    EXPECT_EQ(read->thumbnailFileRef()->cacheFilename(), QFileInfo(cacheFile(*layer)).fileName());

    const auto copy = layer->deepCopyAs<SVImageObject>();
    ASSERT_TRUE(copy);
    // A deep copy carries the image along, so it can be shown without reading or drawing anything.
    ASSERT_TRUE(copy->isThumbnailImageLoaded());
    EXPECT_EQ(copy->thumbnailImage()->size(), QSize(64, 32));

    const PlistDictionary plist = layer->plist();
    EXPECT_FALSE(plist.contains(QStringLiteral("thumbnailImage")));
    const auto listed = SVModelObject::make<SVImageObject>(plist, document, nullptr);
    ASSERT_TRUE(listed->thumbnailFileRef());
    // Only the file name is compared, since the property list need not store where the folder
    // lies.
    EXPECT_EQ(listed->thumbnailFileRef()->cacheFilename(), QFileInfo(cacheFile(*layer)).fileName());

    platform::KeyedArchiver archiver;
    archiver.encodeRootObject(std::static_pointer_cast<SVModelObject>(layer));
    platform::KeyedUnarchiver coder(archiver.finishEncoding(), {QStringLiteral("SVImageObject")});
    const auto archived = std::dynamic_pointer_cast<SVImageObject>(
        platform::KeyedUnarchiver::codingObject(coder.decodeObject(QStringLiteral("root"))));
    ASSERT_TRUE(archived);
    EXPECT_TRUE(archived->thumbnailFileRef());
    // Unlike the two forms for files, the keyed archive carries the image as well as the file
    // reference.
    ASSERT_TRUE(archived->isThumbnailImageLoaded());
    EXPECT_EQ(archived->thumbnailImage()->size(), QSize(64, 32));
}

} // namespace

} // namespace thumbnail_tests
