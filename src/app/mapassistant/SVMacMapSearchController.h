#pragma once

#include "SVMapAssistantPublished.h"

#include "platform/foundation/Cancellable.h"
#include "platform/maps/MapCoordinate.h"
#include "platform/maptiles/MapGazetteer.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

// A place to go to: its location and, when known, the radius in metres of the circle that covers it.
struct SVMapFoundPlace {
    std::optional<platform::MapCoordinate> location;
    std::optional<double> radius;
    QString name;

    // A place of the gazetteer: the centre of its area, and half the diagonal of that area as its radius.
    static SVMapFoundPlace from(const platform::MapPlace &place);
};

// The map assistant's place search: a text looked up in the gazetteer, the places found, the selected one
// and whether their list shows. The search panel's views come later; this holds what they bind to. Main
// thread only.
class SVMacMapSearchController {
public:
    // Searches the offline world map's countries and regions unless given another gazetteer.
    explicit SVMacMapSearchController(std::shared_ptr<platform::MapGazetteer> gazetteer = nullptr);
    ~SVMacMapSearchController();
    SVMacMapSearchController(const SVMacMapSearchController &) = delete;
    SVMacMapSearchController &operator=(const SVMacMapSearchController &) = delete;

    platform::Subject<> objectWillChange;

    // Starts a search; the results replace the previous ones when they arrive (a newer search cancels an
    // older one). A blank text clears the results at once.
    void search(const QString &text);
    const QString &searchText() const { return m_searchText; }
    const std::vector<platform::MapPlace> &results() const { return m_results; }
    // After the results were replaced, with the new ones.
    platform::Publisher<std::vector<platform::MapPlace>> &resultsPublisher() { return m_resultsChanged; }

    std::optional<qsizetype> selectedIndex() const { return m_selectedIndex.value(); }
    void setSelectedIndex(std::optional<qsizetype> index) { m_selectedIndex.set(index); }
    SVMapPublished<std::optional<qsizetype>> &selectedIndexProperty() { return m_selectedIndex; }
    bool showsLocations() const { return m_showsLocations.value(); }
    // Showing or hiding the list clears the selection.
    void setShowsLocations(bool shows);
    SVMapPublished<bool> &showsLocationsProperty() { return m_showsLocations; }

    const std::shared_ptr<platform::MapGazetteer> &gazetteer() const { return m_gazetteer; }

private:
    std::shared_ptr<platform::MapGazetteer> m_gazetteer;
    QString m_searchText;
    platform::Cancellable m_search;
    void setResults(std::vector<platform::MapPlace> results);

    std::vector<platform::MapPlace> m_results;
    platform::Subject<std::vector<platform::MapPlace>> m_resultsChanged;
    SVMapPublished<std::optional<qsizetype>> m_selectedIndex{objectWillChange, std::nullopt};
    SVMapPublished<bool> m_showsLocations{objectWillChange, false};
};
