#pragma once

#include "Container.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::mediabrowser {

// A provider of containers (a folder tree, a library of the desktop). Its containers load on the library's
// worker threads and land on the main thread, where the source is read and written.
class Source : public std::enable_shared_from_this<Source> {
public:
    // Builds the source's top containers from the library's saved state. Worker thread; throws
    // ContainerError (or the file system's error as a ContainerError listingFailed).
    struct Loader {
        std::function<std::vector<std::shared_ptr<Container>>(const std::optional<QVariantMap> &state,
                                                              const std::shared_ptr<Object::Filter> &filter)>
            loadHandler;
    };

    explicit Source(std::shared_ptr<Object::Filter> filter);
    virtual ~Source();

    Source(const Source &) = delete;
    Source &operator=(const Source &) = delete;

    const std::shared_ptr<Object::Filter> &filter() const { return m_filter; }
    const std::vector<std::shared_ptr<Container>> &containers() const { return m_containers; }
    void addContainer(const std::shared_ptr<Container> &container);
    void removeContainer(const std::shared_ptr<Container> &container);

    // Runs the loader on a worker; its containers replace the current ones on the main thread. A newer
    // load replaces one still running, whose result is dropped.
    void load(const std::optional<QVariantMap> &state = std::nullopt);
    bool isLoading() const { return m_loading; }
    std::exception_ptr loadError() const { return m_loadError; }
    // Sent on the main thread each time a load lands.
    Subject<> &didLoad() { return m_didLoad; }

    // Replaced by the kinds of source; called on a worker, so it may touch only what is safe there.
    Loader loader;

private:
    std::shared_ptr<Object::Filter> m_filter;
    std::vector<std::shared_ptr<Container>> m_containers;
    bool m_loading = false;
    quint64 m_generation = 0;
    std::exception_ptr m_loadError;
    Subject<> m_didLoad;
};

// A source of local folders: images, videos, sounds or snippets by its filter.
class FolderSource : public Source {
public:
    explicit FolderSource(std::shared_ptr<FolderFilter> filter = nullptr);
};

} // namespace platform::mediabrowser
