/*
 * Presents a media browser object as a dragged file and defines the drag data that carries such
 * objects. local() passes on the browser's own promise, adding the metadata and counting the item
 * in the drop's progress.
 */
#include "SVMediaBrowserDraggedFile.h"

#include "document/SVProgress.h"

SVMediaBrowserDraggedFile::SVMediaBrowserDraggedFile(std::shared_ptr<const HVMediaBrowser::Object> object)
    : m_object(std::move(object))
{
}

SVPromise<SVDraggedFile::Local> SVMediaBrowserDraggedFile::local() const
{
    auto [promise, resolver] = SVPromise<Local>::pending();
    // The drop's progress, when one runs, counts the item once it is local or has failed.
    const std::weak_ptr<SVProgress> progress = HVMediaBrowser::globalParent();
    // The progress is looked up when local() is called, so the item counts toward the drop running
    // then. The weak reference does not keep it alive: if it is gone by the time the item settles,
    // nothing is counted.
    const auto counted = [progress] {
        if (const auto parent = progress.lock())
            parent->setCompletedUnitCount(parent->completedUnitCount() + 1);
    };
    // The continuation runs on the main queue, where the browser's metadata may be read.
    m_object->localFileURL().then(
        [object = m_object, resolver, counted](const QUrl &url) {
            // Counted before settling, so code waiting on the promise finds the item included.
            counted();
            resolver.fulfill(Local{url, object->metadata().value_or(platform::PlistDictionary())});
        },
        [resolver, counted](std::exception_ptr error) {
            counted();
            resolver.reject(error);
        });
    return promise;
}

platform::PlistDictionary SVMediaBrowserDraggedFile::mediaMetadata() const
{
    return m_object->metadata().value_or(platform::PlistDictionary());
}

qint64 SVMediaBrowserDraggedFile::slideCount() const
{
    if (!isSnippetType())
        return isAudioType() ? 0 : 1;
    const std::optional<platform::PlistDictionary> metadata = m_object->metadata();
    if (!metadata)
        return 0;
    return metadata->decodeIfPresent<qint64>(QStringLiteral("slideCount")).value_or(0);
}

const QString SVMediaBrowserMimeData::format = QStringLiteral("application/x-slidovia-media-browser-objects");

SVMediaBrowserMimeData::SVMediaBrowserMimeData(Objects objects) : m_objects(std::move(objects))
{
    // The bytes are just the number of items as text, "3" for three, and serve to make the format
    // present; the receiving side takes the items from objects(). The size is read from the member
    // because the parameter has been moved from.
    setData(format, QByteArray::number(static_cast<qsizetype>(m_objects.size())));
}
