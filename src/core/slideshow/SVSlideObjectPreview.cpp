/*
 * Supplies a slide's preview image from memory, from a file or by rendering, in that order, and
 * maintains the file and the reference to it. Loading and rendering run as jobs on a shared serial
 * queue, while change notices and updates of the file reference go to the main queue.
 * m_previewLock guards the image and the reference, and m_previewGroup lets callers wait for
 * preview jobs to finish. The stage views and the renderer are shared by all slides, and without a
 * stage view a preview can still be loaded but not rendered.
 */
#include "SVSlideObject.h"

#include "SVPreviewStageView.h"

#include "document/SVCacheFileRef.h"
#include "document/SVDocument.h"
#include "layers/SVVisualObject.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/SharedQueues.h"
#include "platform/media/ImageFactsReader.h"
#include "platform/media/ImageFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QScopeGuard>

namespace {

// Both ways of announcing a new preview use this key, so observers have to register under exactly
// this name.
const QString previewImageKey = QStringLiteral("previewImage");

// The lock covers the two pointers, not the use of the views. Callers get a copy of the pointer,
// so a view that is replaced meanwhile stays alive until they are done with it.
struct SharedStageViews {
    std::mutex lock;
    std::shared_ptr<SVPreviewStageView> preview;
    std::shared_ptr<SVPreviewStageView> large;
};

// Being local to the function, the object is built at first use, so it does not depend on the
// initialisation order of other files.
SharedStageViews &sharedStageViews()
{
    static SharedStageViews views;
    return views;
}

// Where no renderer is installed (the model without the engine), a preview frame is the slide's layer
// thumbnails in stacking order, each fitted into the frame. They are taken on the model's thread when the
// render is asked for, so a layer whose thumbnail has not loaded yet is left out.
class ThumbnailComposer : public SVPreviewStageView::RenderDelegate {
public:
    // Copies the images out of the layers, so that drawFrame, which runs later on the serial
    // queue, touches neither the slide nor its layers.
    explicit ThumbnailComposer(const SVSlideObject &slide)
    {
        for (const auto &layer : slide.visualObjects()) {
            if (layer->hidden())
                continue;
            const auto thumbnail = layer->thumbnailImage();
            if (thumbnail && !thumbnail->isNull())
                m_thumbnails.push_back(*thumbnail);
        }
    }

    void drawFrame(QPainter &painter, const QSize &size) override
    {
        for (const QImage &thumbnail : m_thumbnails) {
            // Scales up as well as down and centres the result. In a 200 x 100 frame a 400 x 400
            // thumbnail becomes 100 x 100 at origin (50, 0), and so does a 10 x 10 one.
            const QSize fitted = thumbnail.size().scaled(size, Qt::KeepAspectRatio);
            const QPoint origin((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2);
            painter.drawImage(QRect(origin, fitted), thumbnail);
        }
    }

private:
    std::vector<QImage> m_thumbnails;
};

std::optional<QImage> renderFrame(const std::shared_ptr<SVPreviewStageView> &stageView,
                                  const std::shared_ptr<SVPreviewStageView::RenderDelegate> &delegate)
{
    if (!stageView)
        return std::nullopt;
    stageView->setRenderDelegate(delegate);
    const bool rendered = stageView->render();
    // The view is shared, so this call's delegate must not remain set for whoever renders with it
    // next.
    stageView->setRenderDelegate(nullptr);
    return rendered ? stageView->image() : std::nullopt;
}

struct InstalledRenderer {
    std::mutex lock;
    SVSlideObject::ImageRenderer renderer;
};

InstalledRenderer &installedRenderer()
{
    static InstalledRenderer installed;
    return installed;
}

// The render of one still, prepared on the caller's thread and run on the shared serial queue.
std::function<std::optional<QImage>()> prepareRender(const std::shared_ptr<SVSlideObject> &slide, double fraction,
                                                     const std::shared_ptr<SVPreviewStageView> &stageView)
{
    SVSlideObject::ImageRenderer renderer;
    {
        // The renderer is copied under the lock and called after its release. A long render
        // therefore does not block setImageRenderer, and a prepared render keeps the renderer it
        // started with.
        InstalledRenderer &installed = installedRenderer();
        const std::lock_guard lock(installed.lock);
        renderer = installed.renderer;
    }
    if (renderer) {
        // This closure holds the slide strongly, which is why the jobs clear it before they hand
        // their own reference to the main queue.
        return [renderer, slide, fraction, stageView]() -> std::optional<QImage> {
            return stageView ? renderer(slide, fraction, stageView) : std::nullopt;
        };
    }
    // The composer has no notion of time: the fraction is not used on this path, and every
    // fraction gives the same picture.
    const auto composer = std::make_shared<ThumbnailComposer>(*slide);
    return [stageView, composer] { return renderFrame(stageView, composer); };
}

// The working directory and the saved package both keep previews in a Cache folder, so one file
// name serves to look in either.
std::optional<QUrl> cacheURL(const std::optional<QUrl> &folder, const QString &filename)
{
    return SVFileRef::fileInFolder(folder, QStringLiteral("Cache"), filename);
}

// A file that is missing or cannot be read gives nothing.
std::optional<QByteArray> fileContents(const std::optional<QUrl> &url)
{
    if (!url)
        return std::nullopt;
    QFile file(url->toLocalFile());
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::optional<QImage> firstImage(const QUrl &url)
{
    return platform::media::ImageFactsReader::image(url.toLocalFile());
}

} // namespace

// Shared stage views

std::shared_ptr<SVPreviewStageView> SVSlideObject::previewStageView()
{
    SharedStageViews &views = sharedStageViews();
    const std::lock_guard lock(views.lock);
    return views.preview;
}

void SVSlideObject::setPreviewStageView(const std::shared_ptr<SVPreviewStageView> &view)
{
    SharedStageViews &views = sharedStageViews();
    const std::lock_guard lock(views.lock);
    views.preview = view;
}

std::shared_ptr<SVPreviewStageView> SVSlideObject::largePreviewStageView()
{
    SharedStageViews &views = sharedStageViews();
    const std::lock_guard lock(views.lock);
    return views.large;
}

void SVSlideObject::setLargePreviewStageView(const std::shared_ptr<SVPreviewStageView> &view)
{
    SharedStageViews &views = sharedStageViews();
    const std::lock_guard lock(views.lock);
    views.large = view;
}

// Passing an empty function brings back the thumbnail composer, since prepareRender tests for one.
// Renders already prepared are not affected.
void SVSlideObject::setImageRenderer(ImageRenderer renderer)
{
    InstalledRenderer &installed = installedRenderer();
    const std::lock_guard lock(installed.lock);
    installed.renderer = std::move(renderer);
}

// Plain storage

std::shared_ptr<SVCacheFileRef> SVSlideObject::previewFileRef() const
{
    const std::lock_guard lock(m_previewLock);
    return m_previewFileRef;
}

void SVSlideObject::setPreviewFileRef(const std::shared_ptr<SVCacheFileRef> &fileRef)
{
    const std::lock_guard lock(m_previewLock);
    m_previewFileRef = fileRef;
}

std::optional<QImage> SVSlideObject::storedPreviewImage() const
{
    const std::lock_guard lock(m_previewLock);
    return m_previewImage;
}

void SVSlideObject::setStoredPreviewImage(const std::optional<QImage> &image)
{
    const std::lock_guard lock(m_previewLock);
    m_previewImage = image;
}

bool SVSlideObject::isPreviewImageLoaded() const
{
    const std::lock_guard lock(m_previewLock);
    return m_previewImage.has_value();
}

// Drops only the image in memory. The file and its reference stay, so the next request loads the
// same picture again; a fresh render also needs deletePreviewFiles(). No change notice is sent.
void SVSlideObject::discardPreview()
{
    setStoredPreviewImage(std::nullopt);
}

// Requests

std::optional<QImage> SVSlideObject::previewImage()
{
    // On a miss this blocks until the group is empty, which includes jobs that other callers
    // started. It must not be called from the shared serial queue, because the job it waits for
    // could not start there. The result is empty when the slide has no document or when neither
    // loading nor rendering succeeded.
    if (std::optional<QImage> image = storedPreviewImage())
        return image;
    asyncRenderPreviewImage();
    m_previewGroup.wait();
    return storedPreviewImage();
}

// Does not wait. On a miss it usually returns nothing, and the caller learns of the image from the
// change notice.
std::optional<QImage> SVSlideObject::asyncPreviewImage()
{
    if (std::optional<QImage> image = storedPreviewImage())
        return image;
    asyncRenderPreviewImage();
    return storedPreviewImage();
}

// Starts a job even if an image is already in memory. That job still prefers an existing file to a
// new render.
void SVSlideObject::renderPreviewImage(bool async)
{
    asyncRenderPreviewImage();
    if (!async)
        m_previewGroup.wait();
}

void SVSlideObject::publishPreviewImageChange()
{
    // Held weakly, so that a pending notice does not keep a discarded slide alive; if the slide is
    // gone, the notice is dropped.
    const std::weak_ptr<platform::Object> weakSelf = weak_from_this();
    platform::DispatchQueue::main().asyncIfNeeded([weakSelf] {
        const auto self = std::static_pointer_cast<SVSlideObject>(weakSelf.lock());
        if (!self)
            return;
        self->publishObjectWillChange();
        // The image was stored before this runs, so the pair only announces the change. An
        // observer that reads the preview on the first notice already sees the new one.
        self->willChangeValue(previewImageKey);
        self->didChangeValue(previewImageKey);
    });
}

void SVSlideObject::asyncRenderPreviewImage()
{
    // Without a document no job is started and the group is not entered, so a caller that waits
    // afterwards is not held up on this account.
    const auto self = std::static_pointer_cast<SVSlideObject>(weak_from_this().lock());
    if (!self || !document())
        return;
    const std::shared_ptr<SVPreviewStageView> stageView = previewStageView();
    const auto render = prepareRender(self, 0.5, stageView);
    // Entered before the job is queued. If the job did this itself, a waiter could find the group
    // empty and return before the job had begun. Each way out of the job has to leave exactly
    // once.
    m_previewGroup.enter();
    // The job holds the slide until it has left the group.
    platform::SharedQueues::serial().async([self = self, render = render]() mutable {
        // What the job holds of the slide goes back to the main queue with it (the render holds the slide too).
        const auto letGo = qScopeGuard([&] {
            render = nullptr;
            platform::releaseOnMainQueue(self);
        });
        const std::shared_ptr<SVCacheFileRef> fileRef = self->previewFileRef();
        std::optional<QUrl> url = fileRef ? fileRef->url() : std::nullopt;
        if (!url)
            url = self->defaultPreviewURL();
        std::optional<QImage> loaded;
        if (url) {
            const std::shared_ptr<SVDocument> owner = self->document();
            std::optional<platform::DispatchGroup> fileIO;
            // The read counts as file work of the document, so whoever waits on that group does
            // not go ahead in the middle of it.
            if (owner) {
                fileIO = owner->fileIOGroup();
                fileIO->enter();
            }
            loaded = firstImage(*url);
            if (fileIO)
                fileIO->leave();
        }
        // The notices are queued before the group is left, so that a waiter finds them on the main queue.
        if (loaded) {
            self->setStoredPreviewImage(loaded);
            self->publishPreviewImageChange();
            self->m_previewGroup.leave();
            return;
        }
        // If rendering gives nothing, the stored image stays as it was and no notice is sent, but
        // the group is still left below.
        if (const std::optional<QImage> rendered = render()) {
            // Back where it was read from, or to the default location.
            self->savePreview(rendered, fileRef);
            self->setStoredPreviewImage(rendered);
            self->publishPreviewImageChange();
        }
        self->m_previewGroup.leave();
    });
}

// A given handler is called in either case: at once on the caller's thread with no image if
// something required is missing, otherwise on the serial queue when the render is done. A slow
// handler there holds up the other preview jobs.
void SVSlideObject::renderImage(const std::shared_ptr<SVSlideObject> &slide, double fraction,
                                const std::shared_ptr<SVPreviewStageView> &stageView,
                                std::function<void(std::optional<QImage>)> completionHandler)
{
    if (!slide || !slide->document() || !stageView) {
        if (completionHandler)
            completionHandler(std::nullopt);
        return;
    }
    const auto render = prepareRender(slide, fraction, stageView);
    platform::SharedQueues::serial().async(
        [slide = slide, render = render, handler = std::move(completionHandler)]() mutable {
            const std::optional<QImage> image = render();
            // Lets go of the slide reference inside the closure, so that the job's own one can be
            // passed to the main queue below.
            render = nullptr;
            if (handler)
                handler(image);
            platform::releaseOnMainQueue(slide);
        });
}

void SVSlideObject::storePreviewImageOnMainQueue(const std::weak_ptr<platform::Object> &slide,
                                                 const std::optional<QImage> &image)
{
    platform::DispatchQueue::main().asyncIfNeeded([slide, image] {
        const auto strong = std::static_pointer_cast<SVSlideObject>(slide.lock());
        if (!strong)
            return;
        // Here the image is stored between the two notices, so observers can still read the old
        // one on the first.
        strong->willChangeValue(previewImageKey);
        strong->setStoredPreviewImage(image);
        strong->didChangeValue(previewImageKey);
    });
}

void SVSlideObject::renderPreviewImageIfNeeded(double fraction, bool alwaysRender,
                                               std::function<void(const QImage &)> completionHandler)
{
    // Returns without calling the handler, and a failed render does not call it either, so callers
    // must not depend on being called back.
    if (isPreviewImageLoaded() && !alwaysRender)
        return;
    const auto self = std::static_pointer_cast<SVSlideObject>(weak_from_this().lock());
    const std::weak_ptr<platform::Object> weakSelf = self;
    renderImage(self, fraction, previewStageView(),
                [weakSelf, handler = std::move(completionHandler)](const std::optional<QImage> &image) {
                    if (!image)
                        return;
                    // The store is queued for the main queue while the handler runs right away on
                    // the serial one, so the handler should use the image it is given rather than
                    // ask the slide. This path writes no file and does not enter m_previewGroup.
                    storePreviewImageOnMainQueue(weakSelf, image);
                    if (handler)
                        handler(*image);
                });
}

// Files

QString SVSlideObject::previewFilename() const
{
    // The name depends only on the uuid, so a slide overwrites its own earlier preview and not
    // that of another slide.
    return QStringLiteral("SVSlideObject-preview-") + uuid() + QStringLiteral(".jpg");
}

std::optional<QUrl> SVSlideObject::defaultPreviewURL() const
{
    const std::shared_ptr<SVDocument> owner = document();
    if (!owner)
        return std::nullopt;
    // A stored identity is outside input: one that is no plain file name gives no location at all.
    return cacheURL(owner->workingDirectoryURL(), previewFilename());
}

void SVSlideObject::savePreview(const std::optional<QImage> &image, const std::shared_ptr<SVCacheFileRef> &fileRef)
{
    const std::shared_ptr<SVDocument> owner = document();
    if (!image || !owner || !owner->allowSaving())
        return;
    // Chooses the location by the same rule as the loading job, so the next load looks where this
    // one writes.
    std::optional<QUrl> url = fileRef ? fileRef->url() : std::nullopt;
    if (!url)
        url = defaultPreviewURL();
    if (!url)
        return;
    const QString path = url->toLocalFile();
    // Stays entered until the main queue has updated the reference, not just until the file is
    // written. The copy captured below stands for the same group, and the failure path leaves it
    // directly.
    platform::DispatchGroup fileIO = owner->fileIOGroup();
    fileIO.enter();
    // The Cache folder may not exist yet. The result is not checked, since a folder that could not
    // be made shows up as a failed write.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!platform::media::writeImageFile(*image, path, "JPEG", 80)) {
        fileIO.leave();
        return;
    }
    owner->setCacheNeedsSaving(true);
    const std::weak_ptr<platform::Object> weakSelf = weak_from_this();
    const std::weak_ptr<SVDocument> weakOwner = owner;
    platform::DispatchQueue::main().asyncIfNeeded([weakSelf, weakOwner, url = *url, fileIO]() mutable {
        const auto self = std::static_pointer_cast<SVSlideObject>(weakSelf.lock());
        // The reference that already names the file keeps its identity, so that writing a preview again
        // changes nothing stored.
        std::shared_ptr<SVCacheFileRef> written = self ? self->previewFileRef() : nullptr;
        // A slide that is gone, has no reference or has one naming another file gets a new
        // reference; in the first case it only serves to tell the document about the file.
        if (!written || written->url() != url)
            written = SVCacheFileRef::make(url);
        if (self)
            self->setPreviewFileRef(written);
        if (const std::shared_ptr<SVDocument> document = weakOwner.lock(); written && document)
            written->didCreateCacheFile(document, url.fileName());
        // Left last, so a waiter on the document's file work finds the reference already in place.
        fileIO.leave();
    });
}

// Returns the bytes of the preview file, preferring the working copy, then the package copy unless
// it has been marked stale. Only after both is a job started and waited for, and then only if no
// image is in memory.
std::optional<QByteArray> SVSlideObject::previewData()
{
    const std::shared_ptr<SVDocument> owner = document();
    if (!owner)
        return std::nullopt;
    const QString filename = previewFilename();
    const std::optional<QUrl> working = cacheURL(owner->workingDirectoryURL(), filename);
    if (std::optional<QByteArray> bytes = fileContents(working))
        return bytes;
    if (std::optional<QByteArray> bytes =
            m_packagePreviewIsStale.load() ? std::nullopt : fileContents(cacheURL(owner->packageURL(), filename)))
        return bytes;
    if (!isPreviewImageLoaded()) {
        asyncRenderPreviewImage();
        m_previewGroup.wait();
    }
    // The job writes the file before it leaves the group, so a preview saved at the default
    // location can be read here. Only the update of the reference may still be pending.
    return fileContents(working);
}

void SVSlideObject::deletePreviewFiles()
{
    // The default location is cleared too: a stale file left there would be loaded as the new preview.
    const std::shared_ptr<SVDocument> owner = document();
    std::vector<QUrl> stale;
    const auto add = [&stale](const std::optional<QUrl> &url) {
        if (url)
            stale.push_back(*url);
    };
    // Only the working copies: the saved package's belong to the saved version until a save replaces them.
    if (const std::shared_ptr<SVCacheFileRef> fileRef = previewFileRef())
        add(fileRef->url());
    if (owner)
        add(defaultPreviewURL());
    // Set before the files are removed, so that a concurrent previewData() that finds the working
    // copy gone does not fall back on the package's outdated one.
    m_packagePreviewIsStale.store(true);
    for (const QUrl &url : stale)
        QFile::remove(url.toLocalFile());
    // With no reference left, the next job uses the default location. The image in memory is not
    // touched here; discardPreview() clears that.
    setPreviewFileRef(nullptr);
}
