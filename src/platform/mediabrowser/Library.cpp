#include "Library.h"

#include "MediaBrowserLogs.h"

#include <algorithm>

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
        for (const auto &source : section->sources())
            source->load(state);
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
    m_selectedContainer = container;
    if (container)
        container->load();
    m_selectedContainerChanged.send(container);
    if (saveState)
        saveState(state());
}

} // namespace platform::mediabrowser
