/*
 * Loads a source's containers on a worker and publishes them on the main thread. load() copies the
 * handler, filter and generation into the worker's task, so the worker reads none of the source's
 * members. The landing step compares generations, then either drops the result or updates flag,
 * error and containers before sending didLoad.
 */
#include "Source.h"

#include "LoadingQueue.h"
#include "MediaBrowserLogs.h"

#include "platform/foundation/DispatchQueue.h"

#include <algorithm>

namespace platform::mediabrowser {

Source::Source(std::shared_ptr<Object::Filter> filter) : m_filter(std::move(filter))
{
}

Source::~Source() = default;

void Source::addContainer(const std::shared_ptr<Container> &container)
{
    // Null and already listed containers are ignored, so one removal is enough to undo repeated
    // adds.
    if (container && std::find(m_containers.begin(), m_containers.end(), container) == m_containers.end())
        m_containers.push_back(container);
}

void Source::removeContainer(const std::shared_ptr<Container> &container)
{
    m_containers.erase(std::remove(m_containers.begin(), m_containers.end(), container), m_containers.end());
}

void Source::load(const std::optional<QVariantMap> &state)
{
    m_loading = true;
    const quint64 generation = ++m_generation;
    // Keeps the source alive until the result lands; the source must already be owned by a
    // shared_ptr, or shared_from_this() throws std::bad_weak_ptr.
    std::shared_ptr<Source> self = shared_from_this();
    loadingQueue().async(
        [self = std::move(self), state, handler = loader.loadHandler, filter = m_filter, generation]() mutable {
            std::vector<std::shared_ptr<Container>> containers;
            std::exception_ptr error;
            try {
                if (handler)
                    containers = handler(state, filter);
            } catch (...) {
                // Carries the exception to the main thread instead of letting it escape into the
                // queue.
                error = std::current_exception();
            }
            DispatchQueue::main().async(
                [self = std::move(self), containers = std::move(containers), error, generation]() mutable {
                    // With loads 1 and 2 started, result 1 finds m_generation at 2 and returns,
                    // leaving m_loading true until 2 lands.
                    if (generation != self->m_generation)
                        return;
                    self->m_loading = false;
                    self->m_loadError = error;
                    if (error)
                        log().warning(QStringLiteral("A source failed to load: ") + describe(error));
                    else
                        log().debug([&containers] {
                            return QStringLiteral("A source loaded %1 containers").arg(containers.size());
                        });
                    // Replaces the whole list, including containers added while the load ran; a
                    // failure leaves it empty.
                    self->m_containers = error ? std::vector<std::shared_ptr<Container>>() : std::move(containers);
                    self->m_didLoad.send();
                });
        });
}

FolderSource::FolderSource(std::shared_ptr<FolderFilter> filter)
    : Source(filter ? std::shared_ptr<Object::Filter>(std::move(filter)) : std::make_shared<FolderFilter>())
{
}

} // namespace platform::mediabrowser
