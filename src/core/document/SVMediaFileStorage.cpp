/*
 * Keeps a map from local path to file URL, filled from a media object's references and queried
 * when access is wanted. Adding filters out files that don't exist, and lookups test the file
 * again because it may have vanished since. The lock guards the map alone; file tests run outside
 * it.
 */
#include "SVMediaFileStorage.h"

#include "SVAbsoluteFileRef.h"
#include "SVMediaFileRef.h"

#include "layers/SVMediaObject.h"
#include "platform/foundation/FileFacts.h"

SVMediaFileStorage &SVMediaFileStorage::shared()
{
    static SVMediaFileStorage storage;
    return storage;
}

void SVMediaFileStorage::add(const SVMediaObject &object)
{
    std::vector<std::optional<QUrl>> urls;
    if (const std::shared_ptr<SVMediaFileRef> &working = object.workingFileRef()) {
        urls.push_back(working->urlInSavedPackage());
        urls.push_back(working->url());
        urls.push_back(working->sourceURL());
        urls.push_back(working->originalURL());
    }
    if (const std::shared_ptr<SVAbsoluteFileRef> &original = object.originalFileRef())
        urls.push_back(original->url());
    // The same path may come up twice, as url() can answer the source; the later insert just
    // replaces the equal record.
    for (const std::optional<QUrl> &url : urls) {
        if (url)
            addFile(*url);
    }
}

void SVMediaFileStorage::addFile(const QUrl &url)
{
    if (!url.isLocalFile() || !platform::FileFacts::exists(url))
        return;
    const std::lock_guard<std::mutex> locked(m_lock);
    m_records.insert(url.toLocalFile(), QUrl::fromLocalFile(url.toLocalFile()));
}

std::optional<QUrl> SVMediaFileStorage::getScopedURL(const QUrl &url) const
{
    if (!url.isLocalFile())
        return std::nullopt;
    std::optional<QUrl> recorded;
    {
        const std::lock_guard<std::mutex> locked(m_lock);
        const auto found = m_records.constFind(url.toLocalFile());
        if (found == m_records.constEnd())
            return std::nullopt;
        recorded = *found;
    }
    // A stale record stays in the map and answers again if its file returns.
    if (!platform::FileFacts::exists(*recorded) || !platform::FileFacts::isReadable(*recorded))
        return std::nullopt;
    return recorded;
}

bool SVMediaFileStorage::startAccessing(const QUrl &url)
{
    return getScopedURL(url).has_value();
}

void SVMediaFileStorage::stopAccessing(const QUrl &url)
{
    Q_UNUSED(url);
}
