#pragma once

#include "Source.h"

#include "platform/foundation/Subject.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::mediabrowser {

// A group of sources under one heading of the library list ("Libraries", "Folders", "Snippets").
class Section {
public:
    Section(QString identifier, QString name) : m_identifier(std::move(identifier)), m_name(std::move(name)) {}

    const QString &identifier() const { return m_identifier; }
    const QString &name() const { return m_name; }
    // In the order added.
    const std::vector<std::shared_ptr<Source>> &sources() const { return m_sources; }
    void addSource(const std::shared_ptr<Source> &source);

    // The heading's "+" button; empty for a section without one.
    std::function<void()> addAction;
    // Whether the list shows the section's heading; a section without one lists its containers all the same.
    bool isDisplayed = true;

private:
    QString m_identifier;
    QString m_name;
    std::vector<std::shared_ptr<Source>> m_sources;
};

// The media of one kind the browser shows: sections of sources of containers of objects. Main thread.
class Library {
public:
    explicit Library(QString identifier);
    virtual ~Library();

    Library(const Library &) = delete;
    Library &operator=(const Library &) = delete;

    const QString &identifier() const { return m_identifier; }
    // The user-defaults key of the library's saved state: "HVMediaBrowser-Library-" and the identifier.
    QString stateKey() const { return QStringLiteral("HVMediaBrowser-Library-") + m_identifier; }

    const std::vector<std::shared_ptr<Section>> &sections() const { return m_sections; }
    void addSection(const std::shared_ptr<Section> &section);
    // An index past the end appends.
    void insertSection(const std::shared_ptr<Section> &section, qsizetype index);
    void removeSection(const std::shared_ptr<Section> &section);

    // Loads every source again from the saved state (none: the defaults). A selected container that a load
    // replaces gives the selection to the new container of its identifier, which loads at once; one that a
    // load leaves out is no longer selected.
    void load(const std::optional<QVariantMap> &state = std::nullopt);
    // The state to keep under stateKey(): the selected container's identifier under "selectedContainer".
    QVariantMap state() const;
    // Called with state() whenever it changes.
    std::function<void(const QVariantMap &)> saveState;

    std::shared_ptr<Container> selectedContainer() const { return m_selectedContainer; }
    // Leaves the loading of the container selected before and starts loading the new one.
    void setSelectedContainer(const std::shared_ptr<Container> &container);
    Subject<std::shared_ptr<Container>> &selectedContainerPublisher() { return m_selectedContainerChanged; }

    // Called with each file URL dropped on the library.
    std::function<void(const QUrl &)> didDropFileURLHandler;

private:
    // What the library knows of a source it loaded: the containers it listed at its last load.
    struct WatchedSource {
        std::weak_ptr<Source> source;
        std::vector<std::weak_ptr<Container>> containers;
        Cancellable loads;
    };
    void watch(const std::shared_ptr<Source> &source);
    void sourceDidLoad(WatchedSource &watched);

    QString m_identifier;
    std::vector<std::unique_ptr<WatchedSource>> m_watchedSources;
    std::vector<std::shared_ptr<Section>> m_sections;
    std::shared_ptr<Container> m_selectedContainer;
    Subject<std::shared_ptr<Container>> m_selectedContainerChanged;
};

} // namespace platform::mediabrowser
