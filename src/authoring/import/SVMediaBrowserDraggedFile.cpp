#include "SVMediaBrowserDraggedFile.h"

SVMediaBrowserDraggedFile::SVMediaBrowserDraggedFile(std::shared_ptr<const HVMediaBrowser::Object> object)
    : m_object(std::move(object))
{
}

SVPromise<SVDraggedFile::Local> SVMediaBrowserDraggedFile::local() const
{
    auto [promise, resolver] = SVPromise<Local>::pending();
    // The continuation runs on the main queue, where the browser's metadata may be read.
    m_object->localFileURL().then(
        [object = m_object, resolver](const QUrl &url) {
            resolver.fulfill(Local{url, object->metadata().value_or(platform::PlistDictionary())});
        },
        [resolver](std::exception_ptr error) { resolver.reject(error); });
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
    setData(format, QByteArray::number(static_cast<qsizetype>(m_objects.size())));
}
