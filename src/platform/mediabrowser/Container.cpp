/*
 * Loads a container's objects on a worker queue and lands them on the main queue. load() sends out
 * a job with a cancel flag and a generation number; the job calls the virtual loadObjects() and
 * posts its objects or its exception to land(), which takes them only while that generation is
 * current. cancelLoading() and invalidateLoaded() raise the flag to stop the work early and raise
 * the number so that a late result is dropped. FolderContainer fills in the steps for a folder:
 * list, filter, create an object per file, then sort.
 */
#include "Container.h"

#include "LoadingQueue.h"
#include "MediaBrowserLogs.h"

#include "platform/foundation/DispatchQueue.h"

#include <QFileInfo>

namespace platform::mediabrowser {

Container::Container(QString identifier, QString name) : m_identifier(std::move(identifier)), m_name(std::move(name))
{
}

Container::~Container()
{
    if (m_cancel)
        m_cancel->store(true);
}

void Container::load()
{
    // A failed container passes this check, so calling load() again is a retry.
    if (m_loadState == LoadState::loading || m_loadState == LoadState::loaded)
        return;
    m_loadState = LoadState::loading;
    m_cancel = std::make_shared<std::atomic_bool>(false);
    // Marks the result as belonging to this load. If this load is 1 and cancelLoading() raises the
    // number to 2, a result that still arrives with 1 is dropped by land().
    const quint64 generation = ++m_generation;
    // The worker holds the container while it lists, so that its overrides outlive the call; the hold goes
    // back to the main thread with the result.
    std::shared_ptr<Container> self = shared_from_this();
    loadingQueue().async([self = std::move(self), cancel = m_cancel, generation]() mutable {
        std::vector<std::shared_ptr<Object>> objects;
        std::exception_ptr error;
        try {
            objects = self->loadObjects(cancel);
        } catch (...) {
            // Kept as a value so that land() can report the failure on the main thread.
            error = std::current_exception();
        }
        // Taken while self still holds the container. The result carries only this weak reference,
        // so a container released before it arrives is skipped.
        const std::weak_ptr<Container> weak = self;
        releaseOnMainQueue(self);
        DispatchQueue::main().async([weak, generation, objects = std::move(objects), error]() mutable {
            if (const auto container = weak.lock())
                container->land(generation, std::move(objects), error);
        });
    });
}

void Container::land(quint64 generation, std::vector<std::shared_ptr<Object>> objects, std::exception_ptr error)
{
    if (generation != m_generation || m_loadState != LoadState::loading)
        return;
    m_cancel.reset();
    m_loadError = error;
    // A failure also drops the objects of an earlier load, while a success clears the earlier
    // error, as the pointer is null then.
    if (error) {
        logDataModel().warning(QStringLiteral("Container %1 failed to load: ").arg(m_name) + describe(error));
        m_loadState = LoadState::failed;
        m_objects.clear();
    } else {
        logDataModel().debug([this, &objects] {
            return QStringLiteral("Container %1 loaded %2 objects").arg(m_name).arg(objects.size());
        });
        arrange(objects);
        m_objects = std::move(objects);
        m_loadState = LoadState::loaded;
    }
    // Sent last, so that receivers find the state, the error and the objects already settled.
    m_didLoad.send();
}

void Container::cancelLoading()
{
    if (m_loadState != LoadState::loading)
        return;
    if (m_cancel)
        m_cancel->store(true);
    m_cancel.reset();
    ++m_generation;
    // Objects of an earlier load may still be here after invalidateLoaded(), and then count as
    // loaded again. An earlier load that gave no objects falls back to notLoaded.
    m_loadState = m_objects.empty() ? LoadState::notLoaded : LoadState::loaded;
}

void Container::invalidateLoaded()
{
    // Read before the state is reset below; a failed load counts as asked too. The reset itself is
    // needed, since load() returns at once while the state is loading or loaded. The old objects
    // stay until the new load lands.
    const bool wasAsked = m_loadState != LoadState::notLoaded;
    if (m_cancel)
        m_cancel->store(true);
    m_cancel.reset();
    ++m_generation;
    m_loadState = LoadState::notLoaded;
    if (wasAsked)
        load();
}

QString Container::localizedObjectCount() const
{
    return m_objects.size() == 1 ? QStringLiteral("1 item") : QStringLiteral("%1 items").arg(m_objects.size());
}

void Container::arrange(std::vector<std::shared_ptr<Object>> &) const
{
}

// The local path serves as identifier. A null filter becomes a default one, so the other methods
// use m_filter without a check.
FolderContainer::FolderContainer(const QUrl &url, const std::optional<QString> &name,
                                 std::shared_ptr<FolderFilter> filter, RemoveHandler removeHandler)
    : Container(url.toLocalFile(), name.value_or(QFileInfo(url.toLocalFile()).fileName())), m_url(url),
      m_filter(filter ? std::move(filter) : std::make_shared<FolderFilter>()), m_removeHandler(std::move(removeHandler))
{
}

std::optional<QUrl> FolderContainer::filter(const QUrl &url, const FolderFilter &filter) const
{
    // Only the file name is searched, not the folders above it: "img" finds "IMG_1.jpg".
    if (filter.searchString.isEmpty() || url.fileName().contains(filter.searchString, Qt::CaseInsensitive))
        return url;
    return std::nullopt;
}

std::shared_ptr<Object> FolderContainer::createObject(const QUrl &url, const FolderFilter &) const
{
    return std::make_shared<FolderObject>(url);
}

std::vector<std::shared_ptr<Object>> FolderContainer::loadObjects(const CancelFlag &cancel) const
{
    logFolderSource().debug([this] { return QStringLiteral("Listing the folder ") + m_url.toLocalFile(); });
    std::vector<std::shared_ptr<Object>> objects;
    qsizetype seen = 0;
    for (const FolderListing::Entry &entry :
         FolderListing::list(m_url.toLocalFile(), FolderListing::Hidden::skip, cancel)) {
        // Listing has its own checks; this one covers the creation of objects, at entries 64, 128
        // and so on, counting those left out.
        if (++seen % 64 == 0 && cancel && cancel->load(std::memory_order_relaxed))
            throw ContainerError(ContainerError::Code::cancelled, QStringLiteral("Loading %1 was left").arg(name()));
        if (entry.isDirectory && !entry.isPackage)
            continue; // subfolders are containers of their own
        const std::optional<QUrl> shown = filter(QUrl::fromLocalFile(entry.path), *m_filter);
        if (!shown)
            continue;
        try {
            // A null object leaves the file out quietly. Exceptions other than ObjectError go on
            // to load() and fail the whole folder.
            if (std::shared_ptr<Object> object = createObject(*shown, *m_filter))
                objects.push_back(std::move(object));
        } catch (const ObjectError &error) {
            // A file that vanished or cannot be read is left out; the rest of the folder still shows.
            logFolderSource().debug(QStringLiteral("Left out ") + entry.path + QStringLiteral(": ") +
                                    QString::fromUtf8(error.what()));
        }
    }
    return objects;
}

void FolderContainer::arrange(std::vector<std::shared_ptr<Object>> &objects) const
{
    m_filter->sort(objects);
}

} // namespace platform::mediabrowser
