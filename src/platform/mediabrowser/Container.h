#pragma once

#include "FolderListing.h"
#include "Object.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Subject.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace platform::mediabrowser {

// A list of objects the user browses: an album, a folder. Its objects load on the library's worker
// threads, off the main thread, and land on the main thread, where everything else of a container is
// read and written. A load that is left (cancelLoading(), invalidateLoaded(), the container's release)
// never lands.
class Container : public std::enable_shared_from_this<Container> {
public:
    enum class LoadState { notLoaded, loading, loaded, failed };

    Container(QString identifier, QString name);
    virtual ~Container();

    Container(const Container &) = delete;
    Container &operator=(const Container &) = delete;

    const QString &identifier() const { return m_identifier; }
    const QString &name() const { return m_name; }

    // The objects of the last load that landed, filtered and sorted.
    const std::vector<std::shared_ptr<Object>> &objects() const { return m_objects; }
    LoadState loadState() const { return m_loadState; }
    // What made the last load fail; null otherwise.
    std::exception_ptr loadError() const { return m_loadError; }
    // Sent on the main thread each time a load lands, failed ones included.
    Subject<> &didLoad() { return m_didLoad; }

    // Starts loading when nothing is loaded or loading.
    void load();
    // Leaves a running load; what is loaded stays.
    void cancelLoading();
    // The objects are loaded again: a running load is left, and a container that had loaded or was loading
    // starts again. One that was never asked to load stays so.
    void invalidateLoaded();

    // The kinds of media listed, the orders offered, the object count as the info line shows it.
    virtual QStringList mediaTypes() const { return {}; }
    virtual QStringList allowedSortTypes() const { return {SortType::alphabetical}; }
    virtual QString localizedObjectCount() const;

    // Subscriptions that live as long as the container.
    std::vector<NotificationCenter::Token> observers;

protected:
    // Worker thread: the container's objects, unsorted. Throws ContainerError (cancelled when `cancel` is set).
    virtual std::vector<std::shared_ptr<Object>> loadObjects(const CancelFlag &cancel) const = 0;
    // Main thread: orders the loaded objects and drops the ones not shown. The base keeps them as they are.
    virtual void arrange(std::vector<std::shared_ptr<Object>> &objects) const;

private:
    void land(quint64 generation, std::vector<std::shared_ptr<Object>> objects, std::exception_ptr error);

    QString m_identifier;
    QString m_name;
    std::vector<std::shared_ptr<Object>> m_objects;
    LoadState m_loadState = LoadState::notLoaded;
    std::exception_ptr m_loadError;
    CancelFlag m_cancel;
    quint64 m_generation = 0;
    Subject<> m_didLoad;
};

// A container over one local folder: its files and packages, one level, links not followed.
class FolderContainer : public Container {
public:
    using RemoveHandler = std::function<void(const std::shared_ptr<FolderContainer> &)>;

    // No name: the folder's own.
    FolderContainer(const QUrl &url, const std::optional<QString> &name, std::shared_ptr<FolderFilter> filter,
                    RemoveHandler removeHandler = {});

    const QUrl &url() const { return m_url; }
    const std::shared_ptr<FolderFilter> &filter() const { return m_filter; }
    const RemoveHandler &removeHandler() const { return m_removeHandler; }

    // Worker thread. The file to show for a listed file, none to leave it out; the base takes every file
    // whose name holds the filter's search text, in any case.
    virtual std::optional<QUrl> filter(const QUrl &url, const FolderFilter &filter) const;
    // Worker thread. The object for a file the filter took; none leaves it out. Throws ObjectError, which
    // leaves that file out and the others in.
    virtual std::shared_ptr<Object> createObject(const QUrl &url, const FolderFilter &filter) const;

protected:
    std::vector<std::shared_ptr<Object>> loadObjects(const CancelFlag &cancel) const override;
    void arrange(std::vector<std::shared_ptr<Object>> &objects) const override;

private:
    QUrl m_url;
    std::shared_ptr<FolderFilter> m_filter;
    RemoveHandler m_removeHandler;
};

} // namespace platform::mediabrowser
