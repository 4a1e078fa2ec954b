/*
 * Adapts browser objects to what a drop reads and packs them for a drag. makeMediaBrowserMimeData
 * wraps each object in an item, and the item answers from the object it shares, so nothing is
 * copied or loaded here. The wrapped object must not be null.
 */
#include "SVMediaBrowserItem.h"

#include "document/SVTypeIdentifier.h"
#include "import/SVMediaBrowserDraggedFile.h"

#include "platform/coding/PlistValue.h"

#include <stdexcept>

SVMediaBrowserItem::SVMediaBrowserItem(std::shared_ptr<const platform::mediabrowser::Object> object)
    : m_object(std::move(object))
{
}

QString SVMediaBrowserItem::localFileUTI() const
{
    // The object's own type wins; otherwise the file decides, and without a local file the type is
    // an empty string.
    if (const std::optional<QString> own = m_object->localFileUTI())
        return *own;
    const std::optional<QUrl> url = m_object->localFileURL();
    if (!url || !url->isLocalFile())
        return {};
    return SVTypeIdentifier::forFile(url->toLocalFile()).value_or(QString());
}

SVPromise<QUrl> SVMediaBrowserItem::localFileURL() const
{
    // The promise is settled before it is returned, so nobody has to wait for it.
    auto [promise, resolver] = SVPromise<QUrl>::pending();
    if (const std::optional<QUrl> url = m_object->localFileURL())
        resolver.fulfill(*url);
    else
        resolver.reject(std::make_exception_ptr(
            std::runtime_error(QStringLiteral("%1 has no file").arg(m_object->name()).toStdString())));
    return promise;
}

std::optional<platform::PlistDictionary> SVMediaBrowserItem::metadata() const
{
    // No value means that no metadata are loaded, which differs from an empty dictionary.
    const std::optional<platform::mediabrowser::Metadata> &metadata = m_object->metadata();
    if (!metadata)
        return std::nullopt;
    platform::PlistDictionary dictionary;
    for (auto entry = metadata->cbegin(); entry != metadata->cend(); ++entry) {
        try {
            dictionary.insert(entry.key(), platform::PlistValue::fromVariant(entry.value()));
        } catch (const std::exception &) {
            // A value of no property-list kind stays behind; the drop reads the others.
        }
    }
    return dictionary;
}

QMimeData *makeMediaBrowserMimeData(const std::vector<std::shared_ptr<platform::mediabrowser::Object>> &objects)
{
    SVMediaBrowserMimeData::Objects items;
    QList<QUrl> urls;
    for (const auto &object : objects) {
        if (!object)
            continue;
        items.push_back(std::make_shared<SVMediaBrowserItem>(object));
        if (const std::optional<QUrl> url = object->localFileURL(); url && url->isLocalFile())
            urls.append(*url);
    }
    auto *data = new SVMediaBrowserMimeData(std::move(items));
    // Set only when there are files, so that a drag without any does not offer a URI list.
    if (!urls.isEmpty())
        data->setUrls(urls);
    return data;
}
