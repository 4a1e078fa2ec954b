/*
 * Holds the files of the current drag and the metadata known for their URLs, in two function-local
 * statics without a lock. prepare() replaces the file list from the drag's data,
 * startReceivingPromisedFiles() later starts the receivers among those files, and clear() empties
 * both stores. prepare() leaves the metadata alone, so entries may be set before or after it, but
 * they stay until clear() runs.
 */
#include "SVDraggedFile.h"
#include "SVFilePromiseReceiver.h"
#include "SVMediaBrowserDraggedFile.h"

#include <QDir>
#include <QFile>

namespace {

SVDraggedFileCache::Files &files()
{
    static SVDraggedFileCache::Files cache;
    return cache;
}

bool isOnThisHost(const QUrl &url)
{
    const QString host = url.host();
    return host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

// Image bytes dropped without a file: promised as one file that is written when the drop is performed.
std::shared_ptr<SVDraggedFile> imagePromise(const QMimeData &data)
{
    struct Kind {
        const char *format;
        const char *type;
        const char *extension;
    };
    static const Kind kinds[] = {{"image/png", "public.png", "png"}, {"image/jpeg", "public.jpeg", "jpg"}};
    // The order is the preference: data offering both formats becomes a PNG. A format that is
    // announced but empty is passed over for the next one.
    for (const Kind &kind : kinds) {
        const QString format = QString::fromLatin1(kind.format);
        if (!data.hasFormat(format))
            continue;
        const QByteArray bytes = data.data(format);
        if (bytes.isEmpty())
            continue;
        SVFilePromiseReceiver::Promise promise;
        const QString name = QStringLiteral("Dropped Image.") + QString::fromLatin1(kind.extension);
        promise.fileNames = {name};
        promise.fileTypes = {QString::fromLatin1(kind.type)};
        // The bytes and the name are captured by value because the receiver calls this later on a
        // worker thread, when the drag's data may be gone.
        promise.deliver = [bytes, name](const QString &folder) {
            QFile file(QDir(folder).filePath(name));
            // A partial write counts as a failure too. The exception is caught by the receiver's
            // start(), which rejects its promise with it.
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                throw std::runtime_error("the dropped image could not be written to a file");
            return QList<QUrl>{QUrl::fromLocalFile(file.fileName())};
        };
        return std::make_shared<SVFilePromiseReceiver>(std::move(promise));
    }
    return nullptr;
}

} // namespace

QHash<QUrl, platform::PlistDictionary> &SVDraggedFileCache::entries()
{
    static QHash<QUrl, platform::PlistDictionary> cache;
    return cache;
}

const SVDraggedFileCache::Files &SVDraggedFileCache::mediaFiles()
{
    return files();
}

void SVDraggedFileCache::setMediaFiles(Files list)
{
    files() = std::move(list);
}

std::optional<platform::PlistDictionary> SVDraggedFileCache::metadata(const QUrl &url)
{
    const auto found = entries().constFind(url);
    if (found == entries().constEnd())
        return std::nullopt;
    // The caller gets a copy, which stays valid after clear().
    return found.value();
}

void SVDraggedFileCache::setMetadata(const QUrl &url, const platform::PlistDictionary &metadata)
{
    entries().insert(url, metadata);
}

bool SVDraggedFileCache::containsFileURLs(const QMimeData &data)
{
    return data.hasUrls();
}

QList<QUrl> SVDraggedFileCache::fileURLs(const QMimeData &data)
{
    QList<QUrl> result;
    for (const QUrl &url : data.urls()) {
        // A URL of another scheme or another machine is never fetched: only files on this disk are dropped.
        if (url.isValid() && url.isLocalFile() && isOnThisHost(url) && !url.toLocalFile().isEmpty())
            result.append(url);
    }
    return result;
}

void SVDraggedFileCache::prepare(const QMimeData &data)
{
    Files list;
    // The drag is recognised by its C++ class, not by its format, because the objects themselves
    // are needed and the bytes do not contain them.
    if (const auto *browser = dynamic_cast<const SVMediaBrowserMimeData *>(&data)) {
        for (const auto &object : browser->objects()) {
            if (object)
                list.push_back(std::make_shared<SVMediaBrowserDraggedFile>(object));
        }
    } else if (containsFileURLs(data)) {
        // This branch is taken as soon as the drag has a URL list. If all its URLs are then
        // skipped the result is empty, and image bytes in the same drag are not tried.
        for (const QUrl &url : fileURLs(data))
            list.push_back(std::make_shared<SVURLDraggedFile>(url));
    } else if (std::shared_ptr<SVDraggedFile> promise = imagePromise(data)) {
        list.push_back(std::move(promise));
    }
    // Assigned whatever was found, so a drag with nothing usable also removes the files of the one
    // before.
    files() = std::move(list);
}

void SVDraggedFileCache::startReceivingPromisedFiles()
{
    for (const auto &file : files()) {
        // Files already on disk and browser items need no start and are passed over. Calling this
        // twice does no harm, since start() ignores a second call.
        if (auto *receiver = dynamic_cast<SVFilePromiseReceiver *>(file.get()))
            receiver->start();
    }
}

void SVDraggedFileCache::clear()
{
    // Only this list's references go; a receiver that an import still holds lives on, and its
    // files with it.
    files().clear();
    entries().clear();
}
