// The thumbnail of a layer: rendered in the background, passed through the effects filter, kept as a PNG in
// the document's cache folder and in memory, and thrown away when the content changes.

#include "SVVisualObject.h"

#include "document/SVCacheFileRef.h"
#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "document/SVThumbnailCache.h"

#include "platform/foundation/DelayedPerform.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/SharedQueues.h"
#include "platform/media/ImageFactsReader.h"
#include "platform/media/ImageFileWriter.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <exception>
#include <mutex>
#include <utility>

namespace {

const QString thumbnailImageKey = QStringLiteral("thumbnailImage");
const QString cacheFolderName = QStringLiteral("Cache");

// Thumbnails are drawn and filtered in sRGB; an image without a colour space is taken as sRGB already.
std::optional<QImage> convertedToSRGB(QImage image)
{
    if (image.isNull())
        return std::nullopt;
    const QColorSpace space = image.colorSpace();
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb)) {
        image.convertToColorSpace(QColorSpace::SRgb);
        if (image.isNull())
            return std::nullopt;
    }
    return image;
}

std::optional<QImage> imageFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<QImage> image = platform::media::ImageFactsReader::image(file.readAll());
    return image ? convertedToSRGB(*image) : std::nullopt;
}

std::optional<QByteArray> encodedImage(const QImage &image, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image))
        return std::nullopt;
    return bytes;
}

platform::DispatchQueue &thumbnailFileQueue()
{
    static const std::shared_ptr<platform::DispatchQueue> queue = platform::DispatchQueue::create(
        QStringLiteral("SVVisualObject.thumbnailFiles"), platform::DispatchQueue::Kind::serial,
        platform::DispatchQueue::QualityOfService::utility);
    return *queue;
}

} // namespace

// A render's cache file write: what it writes, and the holds it leaves once written (or given up for a newer
// image of the same file).
struct SVVisualObject::PendingThumbnailFile {
    struct Write {
        std::optional<QImage> image;
        std::shared_ptr<SVCacheFileRef> fileRef;
        std::weak_ptr<SVDocument> document;
        ThumbnailSource source;
        platform::DispatchGroup group;
        std::optional<platform::DispatchGroup> fileIO;

        void finish()
        {
            if (fileIO)
                fileIO->leave();
            group.leave();
        }
    };
    std::mutex lock;
    // The write that the queue has still to take, under the lock.
    std::optional<Write> waiting;
};

SVVisualObject::ThumbnailEffectsFilterFunction &SVVisualObject::thumbnailEffectsFilterFunction()
{
    static ThumbnailEffectsFilterFunction filter = [](const std::shared_ptr<SVVisualObject> &, const QImage &image,
                                                      const ThumbnailCompletion &completion) { completion(image); };
    return filter;
}

std::optional<QImage> SVVisualObject::thumbnailImage() const
{
    if (m_thumbnailImage)
        return m_thumbnailImage;
    if (const std::shared_ptr<SVMediaFileRef> &fileRef = workingFileRef()) {
        if (std::optional<QImage> cached = SVThumbnailCache::shared().image(fileRef->url())) {
            m_thumbnailImage = std::move(cached);
            return m_thumbnailImage;
        }
    }
    if (m_thumbnailGroup.isEmpty())
        const_cast<SVVisualObject *>(this)->asyncRenderThumbnailImage();
    return m_thumbnailImage;
}

void SVVisualObject::renderThumbnailImage(bool async)
{
    const std::weak_ptr<platform::Object> weakSelf = weak_from_this();
    platform::performCoalesced(this, QStringLiteral("asyncRenderThumbnailImage"), std::chrono::milliseconds(0),
                               [weakSelf] {
                                   if (const auto self = std::static_pointer_cast<SVVisualObject>(weakSelf.lock()))
                                       self->asyncRenderThumbnailImage();
                               });
    if (async || m_thumbnailGroup.isEmpty())
        return;
    if (!platform::DispatchQueue::isMainThread()) {
        m_thumbnailGroup.wait();
        return;
    }
    // A render ends on the main queue: waiting here without running it would never return.
    QEventLoop loop;
    m_thumbnailGroup.notify(platform::DispatchQueue::main(), [&loop] { loop.quit(); });
    loop.exec();
}

void SVVisualObject::asyncRenderThumbnailImage()
{
    const auto self = std::static_pointer_cast<SVVisualObject>(weak_from_this().lock());
    if (!self)
        return;
    platform::DispatchGroup group = m_thumbnailGroup;
    group.enter();
    if (!m_pendingThumbnailFile)
        m_pendingThumbnailFile = std::make_shared<PendingThumbnailFile>();
    const std::shared_ptr<PendingThumbnailFile> pending = m_pendingThumbnailFile;
    // Read here, on the thread that owns the model; the background steps work on these copies.
    const std::shared_ptr<SVCacheFileRef> fileRef = m_thumbnailFileRef;
    const std::weak_ptr<SVDocument> weakDocument = document();
    ThumbnailSource source = thumbnailSource();

    auto render = [self = std::shared_ptr<SVVisualObject>(self), group, pending, fileRef, weakDocument,
                   source = std::move(source)]() mutable {
        const ThumbnailResult result = self->loadOrCreateThumbnail(fileRef, weakDocument, source);
        // The cell shows the image before its cache file is written; the render's group waits for both.
        if (!result.created) {
            publishThumbnail(self, group, result.image);
            platform::releaseOnMainQueue(self);
            return;
        }
        group.enter();
        // The document's file work counts the cache file from now on, so that a save meanwhile waits for it.
        std::optional<platform::DispatchGroup> fileIO;
        if (const std::shared_ptr<SVDocument> owner = weakDocument.lock()) {
            fileIO = owner->fileIOGroup();
            fileIO->enter();
        }
        publishThumbnail(self, group, result.image);
        PendingThumbnailFile::Write write{result.image, fileRef, weakDocument, std::move(source), group, fileIO};
        std::optional<PendingThumbnailFile::Write> replaced;
        bool queued = false;
        {
            std::lock_guard lock(pending->lock);
            if (pending->waiting && pending->waiting->fileRef == fileRef) {
                // The same file's write not begun yet takes the newer image: the older one would only be written
                // over. A layer changed faster than its files are written (a drag over many layers) so holds one
                // image waiting, not one a change.
                replaced = std::exchange(pending->waiting, std::move(write));
            } else if (!pending->waiting) {
                pending->waiting = std::move(write);
                queued = true;
            }
        }
        if (replaced) {
            replaced->finish();
            platform::releaseOnMainQueue(self);
            return;
        }
        // Written one after another on a queue of their own: while a show's thumbnails are being made, the
        // files wait behind the renders the cells are waiting for instead of sharing the processors with them.
        std::optional<PendingThumbnailFile::Write> own;
        if (!queued)
            own = std::move(write); // another file's write waits: this one goes on its own
        thumbnailFileQueue().async([self = std::move(self), pending, own = std::move(own)]() mutable {
            std::optional<PendingThumbnailFile::Write> taken = std::move(own);
            if (!taken) {
                std::lock_guard lock(pending->lock);
                taken = std::exchange(pending->waiting, std::nullopt);
            }
            if (taken) {
                self->saveThumbnail(taken->image, taken->fileRef, taken->document, taken->source);
                taken->finish();
            }
            platform::releaseOnMainQueue(self);
        });
    };
    // Under the thread limit: one processor stays free for the main thread, which shows the thumbnails as they
    // come and goes on building the window meanwhile.
    platform::SharedQueues::async(platform::SharedQueues::concurrent(), platform::SharedQueues::Option::limitThreads,
                                  std::move(render));
}

bool SVVisualObject::renderThumbnailFileHere()
{
    return renderThumbnailFileHere(readThumbnailFile(m_thumbnailFileRef, document()));
}

bool SVVisualObject::renderThumbnailFileHere(std::optional<QImage> readFromFile,
                                             std::vector<std::function<void()>> *saves)
{
    const auto self = std::static_pointer_cast<SVVisualObject>(weak_from_this().lock());
    if (!self)
        return false;
    platform::DispatchGroup group = m_thumbnailGroup;
    group.enter();
    const ThumbnailSource source = thumbnailSource();
    ThumbnailResult result = createThumbnailUnlessRead(std::move(readFromFile), source);
    if (result.created && saves) {
        saves->push_back([self, image = result.image, fileRef = m_thumbnailFileRef,
                          weakDocument = std::weak_ptr<SVDocument>(document()),
                          source] { self->saveThumbnail(image, fileRef, weakDocument, source); });
    } else if (result.created) {
        saveThumbnail(result.image, m_thumbnailFileRef, document(), source);
    }
    publishThumbnail(std::move(self), std::move(group), result.image);
    return result.created && result.image;
}

std::function<std::optional<QImage>()> SVVisualObject::thumbnailFileReader() const
{
    return [fileRef = m_thumbnailFileRef, weakDocument = std::weak_ptr<SVDocument>(document())] {
        return readThumbnailFile(fileRef, weakDocument);
    };
}

std::optional<QImage> SVVisualObject::readThumbnailFile(const std::shared_ptr<SVCacheFileRef> &fileRef,
                                                        const std::weak_ptr<SVDocument> &weakDocument)
{
    const std::optional<QUrl> cacheURL = fileRef ? fileRef->url() : std::nullopt;
    if (!cacheURL || !QFileInfo::exists(cacheURL->toLocalFile()))
        return std::nullopt;
    const std::shared_ptr<SVDocument> owner = weakDocument.lock();
    std::optional<platform::DispatchGroup> fileIO;
    if (owner) {
        fileIO = owner->fileIOGroup();
        fileIO->enter();
    }
    std::optional<QImage> image = imageFromFile(cacheURL->toLocalFile());
    if (fileIO)
        fileIO->leave();
    return image;
}

SVVisualObject::ThumbnailResult SVVisualObject::loadOrCreateThumbnail(const std::shared_ptr<SVCacheFileRef> &fileRef,
                                                                      const std::weak_ptr<SVDocument> &weakDocument,
                                                                      const ThumbnailSource &source)
{
    return createThumbnailUnlessRead(readThumbnailFile(fileRef, weakDocument), source);
}

SVVisualObject::ThumbnailResult SVVisualObject::createThumbnailUnlessRead(std::optional<QImage> readFromFile,
                                                                          const ThumbnailSource &source)
{
    ThumbnailResult result;
    result.image = std::move(readFromFile);
    if (!result.image) {
        try {
            if (std::optional<QImage> created = createThumbnail(source))
                result.image = convertedToSRGB(std::move(*created));
        } catch (const std::exception &error) {
            platform::logMedia().error(instanceClassName() + QStringLiteral(".createThumbnail(): ") +
                                       QString::fromUtf8(error.what()));
        }
        result.created = result.image.has_value();
    }
    return result;
}

void SVVisualObject::publishThumbnail(std::shared_ptr<SVVisualObject> self, platform::DispatchGroup group,
                                      std::optional<QImage> image)
{
    // Every hold a background step keeps on the layer ends on the main queue: the last one may be the layer's last,
    // and its observers live there.
    if (!image) {
        platform::DispatchQueue::main().async([self = std::move(self), group]() mutable {
            group.leave();
            self.reset();
        });
        return;
    }
    // The filter runs here, on the render's worker: a filter with effects to draw queues its own work, and
    // renders without effects are not held up behind one another.
    auto finish = [held = self, group](std::optional<QImage> filtered) mutable {
        platform::DispatchQueue::main().async(
            [self = std::move(held), group, filtered = std::move(filtered)]() mutable {
                self->publishObjectWillChange();
                self->willChangeValue(thumbnailImageKey);
                self->m_thumbnailImage = std::move(filtered);
                self->didChangeValue(thumbnailImageKey);
                platform::NotificationCenter::defaultCenter().post(QString(thumbnailDidChangeNotification), self.get());
                group.leave();
                self.reset();
            });
    };
    thumbnailEffectsFilterFunction()(self, *image, std::move(finish));
    platform::releaseOnMainQueue(self);
}

SVVisualObject::ThumbnailSource SVVisualObject::thumbnailSource() const
{
    ThumbnailSource source;
    source.cacheFileName = thumbnailFilePrefix + uuid() + QStringLiteral(".png");
    if (const std::shared_ptr<SVMediaFileRef> &fileRef = workingFileRef())
        source.workingFileURL = fileRef->url();
    return source;
}

std::optional<QImage> SVVisualObject::createThumbnail(const ThumbnailSource &) const
{
    return std::nullopt;
}

void SVVisualObject::saveThumbnail(const std::optional<QImage> &image, const std::shared_ptr<SVCacheFileRef> &fileRef)
{
    saveThumbnail(image, fileRef, document(), thumbnailSource());
}

void SVVisualObject::saveThumbnail(const std::optional<QImage> &image, const std::shared_ptr<SVCacheFileRef> &fileRef,
                                   const std::weak_ptr<SVDocument> &weakDocument, const ThumbnailSource &source)
{
    const std::shared_ptr<SVDocument> owner = weakDocument.lock();
    if (!owner || !image || !owner->allowSaving())
        return;
    platform::DispatchGroup fileIO = owner->fileIOGroup();
    fileIO.enter();

    std::optional<QUrl> target = fileRef ? fileRef->url() : std::nullopt;
    if (!target)
        target = SVFileRef::fileInFolder(owner->workingDirectoryURL(), cacheFolderName, source.cacheFileName);
    if (!target) {
        fileIO.leave();
        return;
    }
    const QString path = target->toLocalFile();
    const QFileInfo info(path);

    QString failure;
    if (!QDir().mkpath(info.absolutePath()))
        failure = QStringLiteral("Could not create the folder ") + info.absolutePath();
    // The new file takes the old one's place in one step: a reader never finds it missing meanwhile.
    else if (!platform::media::writeImageFile(*image, path, "PNG", 80))
        failure = QStringLiteral("Could not write the file ") + path;
    if (!failure.isEmpty()) {
        fileIO.leave();
        platform::logFileIO().error(instanceIdentifier() + QStringLiteral(".saveThumbnail(_:to:) ") + failure);
        return;
    }

    owner->setCacheNeedsSaving(true);
    const auto self = std::static_pointer_cast<SVVisualObject>(weak_from_this().lock());
    platform::DispatchQueue::main().async([self, owner, url = *target, fileIO]() mutable {
        if (self) {
            self->setThumbnailFileRef(SVCacheFileRef::make(url));
            try {
                if (const std::shared_ptr<SVCacheFileRef> &created = self->thumbnailFileRef())
                    created->didCreateCacheFile(owner, url.fileName());
            } catch (const std::exception &error) {
                self->setThumbnailFileRef(nullptr);
                platform::logFileIO().error(self->instanceIdentifier() + QStringLiteral(".saveThumbnail(_:to:) ") +
                                            QString::fromUtf8(error.what()));
            }
        }
        fileIO.leave();
    });
}

void SVVisualObject::discardThumbnailImage()
{
    const std::weak_ptr<platform::Object> weakSelf = weak_from_this();
    platform::DispatchQueue::main().asyncIfNeeded([weakSelf] {
        const auto self = std::static_pointer_cast<SVVisualObject>(weakSelf.lock());
        if (!self)
            return;
        self->publishObjectWillChange();
        self->willChangeValue(thumbnailImageKey);
        self->m_thumbnailImage.reset();
        self->didChangeValue(thumbnailImageKey);
        platform::NotificationCenter::defaultCenter().post(QString(thumbnailDidChangeNotification), self.get());
    });
}

void SVVisualObject::storeThumbnailInCache()
{
    const std::shared_ptr<SVMediaFileRef> &fileRef = workingFileRef();
    const std::optional<QUrl> url = fileRef ? fileRef->url() : std::nullopt;
    if (url)
        SVThumbnailCache::shared().set(thumbnailImage(), url);
}

std::optional<QByteArray> SVVisualObject::thumbnailData() const
{
    const std::optional<QImage> image = thumbnailImage();
    if (!image)
        return std::nullopt;
    return allowTransparency() ? encodedImage(*image, "png", 50) : encodedImage(*image, "jpeg", 50);
}

platform::NotificationCenter::Token SVVisualObject::thumbnailDidChange(std::function<void()> handler) const
{
    return platform::NotificationCenter::defaultCenter().addObserver(
        QString(thumbnailDidChangeNotification), this,
        [handler = std::move(handler)](const platform::Notification &) { handler(); });
}

void SVVisualObject::update(UpdateOptions updates)
{
    const std::shared_ptr<SVDocument> owner = document();
    if (owner && owner->isOpening())
        return;
    const bool attached = owner && parent();
    if (updates.contains(UpdateOptions::thumbnailFile) && attached) {
        // Deleted before a new render starts, so that it cannot read the stale file. Only the working copy:
        // the saved package's copy belongs to the saved version until a save replaces it.
        if (const std::optional<QUrl> url = m_thumbnailFileRef ? m_thumbnailFileRef->url() : std::nullopt)
            QFile::remove(url->toLocalFile());
        m_thumbnailFileRef.reset();
    }
    if (updates.contains(UpdateOptions::thumbnailImage) && attached)
        renderThumbnailImage(true);
    SVMediaObject::update(updates);
}
