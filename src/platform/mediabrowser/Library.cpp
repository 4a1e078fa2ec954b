/*
 * Keeps the sections of a media library and its one selected container. load() subscribes to each
 * source before loading it, and when a source reports a load, the selection is carried over to the
 * source's new container with the same identifier, or cleared. Every change of selection goes
 * through setSelectedContainer(), which stops the old load, starts the new one, tells subscribers
 * and saves the state.
 */
#include "Library.h"

#include "MediaBrowserLogs.h"

#include <algorithm>
#include <utility>

namespace platform::mediabrowser {

namespace {
const QString selectedContainerKey = QStringLiteral("selectedContainer");
}

void Section::addSource(const std::shared_ptr<Source> &source)
{
    if (source)
        m_sources.push_back(source);
}

Library::Library(QString identifier) : m_identifier(std::move(identifier))
{
}

Library::~Library() = default;

void Library::addSection(const std::shared_ptr<Section> &section)
{
    insertSection(section, qsizetype(m_sections.size()));
}

void Library::insertSection(const std::shared_ptr<Section> &section, qsizetype index)
{
    if (!section)
        return;
    // Keeps the insert position valid: -1 inserts at the front, and an index past the end appends.
    index = std::clamp<qsizetype>(index, 0, qsizetype(m_sections.size()));
    m_sections.insert(m_sections.begin() + index, section);
}

void Library::removeSection(const std::shared_ptr<Section> &section)
{
    m_sections.erase(std::remove(m_sections.begin(), m_sections.end(), section), m_sections.end());
}

void Library::load(const std::optional<QVariantMap> &state)
{
    log().debug([this] { return QStringLiteral("Library %1: loading its sources").arg(m_identifier); });
    for (const auto &section : m_sections)
        for (const auto &source : section->sources()) {
            // Subscribed first, so that a load finishing within the call below is noticed too.
            watch(source);
            source->load(state);
        }
}

void Library::watch(const std::shared_ptr<Source> &source)
{
    for (const auto &watched : m_watchedSources) {
        // Keeps a repeated load() from subscribing to the same source twice.
        if (watched->source.lock() == source)
            return;
    }
    auto watched = std::make_unique<WatchedSource>();
    watched->source = source;
    for (const auto &container : source->containers())
        watched->containers.push_back(container);
    // The entry lives on the heap, so this pointer stays good when the list of watched sources
    // grows.
    WatchedSource *entry = watched.get();
    watched->loads = source->didLoad().sink([this, entry] { sourceDidLoad(*entry); });
    m_watchedSources.push_back(std::move(watched));
}

void Library::sourceDidLoad(WatchedSource &watched)
{
    const auto source = watched.source.lock();
    if (!source)
        return;
    // The list from before this load is needed to tell whether the selection came from this
    // source; the entry is refilled for the next one.
    const std::vector<std::weak_ptr<Container>> before = std::exchange(watched.containers, {});
    for (const auto &container : source->containers())
        watched.containers.push_back(container);
    // Only a selection this source listed is its to follow.
    const auto selected = m_selectedContainer;
    if (!selected ||
        std::none_of(before.begin(), before.end(), [&](const auto &container) { return container.lock() == selected; }))
        return;
    const auto &now = source->containers();
    // The very same container is still listed, so the selection and its loading stay untouched.
    if (std::find(now.begin(), now.end(), selected) != now.end())
        return;
    const auto same = std::find_if(now.begin(), now.end(), [&](const auto &container) {
        // A source may build new container objects on each load; the identifier finds the
        // counterpart of the selected one.
        return container && container->identifier() == selected->identifier();
    });
    setSelectedContainer(same != now.end() ? *same : nullptr);
}

QVariantMap Library::state() const
{
    QVariantMap state;
    if (m_selectedContainer)
        state.insert(selectedContainerKey, m_selectedContainer->identifier());
    return state;
}

void Library::setSelectedContainer(const std::shared_ptr<Container> &container)
{
    if (container == m_selectedContainer)
        return;
    if (m_selectedContainer)
        m_selectedContainer->cancelLoading();
    // Set before the load, the signal and the save, as state() reads the identifier from here.
    m_selectedContainer = container;
    if (container)
        container->load();
    m_selectedContainerChanged.send(container);
    if (saveState)
        saveState(state());
}

} // namespace platform::mediabrowser
