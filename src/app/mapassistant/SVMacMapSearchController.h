#pragma once

#include "SVMapAssistantPublished.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/DebounceScheduler.h"
#include "platform/maps/MapCoordinate.h"
#include "platform/maptiles/MapGazetteer.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

// A place to go to: its location and, when known, the radius in metres of the circle that covers it.
struct SVMapFoundPlace {
    std::optional<platform::MapCoordinate> location;
    std::optional<double> radius;
    QString name;

    // A place of the gazetteer: the centre of its area, and half the diagonal of that area as its radius.
    static SVMapFoundPlace from(const platform::MapPlace &place);
};

// The map assistant's place search, shared by every panel of one assistant: the text of the search field,
// the places the gazetteer completes it to, the highlighted row of their list and whether the list shows.
//
// A text is looked up once it has stayed unchanged for half a second, and only when it differs from the
// text looked up before; the answer to a newer lookup replaces the list, and an older lookup still running
// never answers. A blank text empties the list (which hides it) at once when it is looked up. Main thread
// only.
class SVMacMapSearchController {
public:
    using Place = platform::MapPlace;

    // Why a chosen place could not be resolved into one to go to.
    enum class Error { placemarkNotFound };
    static QString description(Error error);
    // A resolved place, or why there is none.
    using Placemark = std::variant<SVMapFoundPlace, Error>;

    static constexpr std::chrono::milliseconds debounceInterval{500};

    // Searches the offline world map's countries and regions unless given another gazetteer; the pause in
    // typing is timed by the scheduler (the shared one of the main thread unless a test brings its own).
    explicit SVMacMapSearchController(std::shared_ptr<platform::MapGazetteer> gazetteer = nullptr,
                                      platform::DebounceScheduler &scheduler = platform::DebounceScheduler::shared());
    ~SVMacMapSearchController();
    SVMacMapSearchController(const SVMacMapSearchController &) = delete;
    SVMacMapSearchController &operator=(const SVMacMapSearchController &) = delete;

    // Before any published value changes.
    platform::Subject<> objectWillChange;

    // The search field's text; each change starts the half second's wait.
    const QString &searchText() const { return m_searchText.value(); }
    void setSearchText(const QString &text);
    SVMapPublished<QString> &searchTextProperty() { return m_searchText; }

    // The places of the last answered lookup, in the gazetteer's order. Every answer is published, also one
    // equal to the list before, and sets showsLocations to whether it holds a place; the highlight stays.
    const std::vector<Place> &locations() const { return m_locations; }
    platform::Publisher<std::vector<Place>> &locationsPublisher() { return m_locationsChanged; }

    // The highlighted row (0-based); it may lie beyond a shorter list that replaced a longer one.
    std::optional<qsizetype> selectedIndex() const { return m_selectedIndex.value(); }
    void setSelectedIndex(std::optional<qsizetype> index) { m_selectedIndex.set(index); }
    SVMapPublished<std::optional<qsizetype>> &selectedIndexProperty() { return m_selectedIndex; }
    // The place at the highlighted row; none without a highlight or with one beyond the list.
    std::optional<Place> selectedLocation() const;

    bool showsLocations() const { return m_showsLocations.value(); }
    SVMapPublished<bool> &showsLocationsProperty() { return m_showsLocations; }

    // Looks the text up now, without the wait; a blank text empties the list at once.
    void findLocations(const QString &text);
    // The field gained the keyboard: with a text, the list shows again with what it held, no row
    // highlighted; with an empty text nothing changes.
    void showSearchResults();
    // A place was chosen: the list hides and no row stays highlighted; the text and the list stay.
    void hideSearchResults();
    // The arrow keys. Up without a highlight does nothing; Down without one highlights the first row; both
    // stop at the ends of the list, and neither does anything while the list is empty.
    void moveUp();
    void moveDown();

    // Resolves a chosen place into one to go to, on the main thread in a later turn (as a search would
    // answer): placemarkNotFound when the place has no usable position.
    static void getPlacemark(const Place &place, std::function<void(const Placemark &)> completion);

    const std::shared_ptr<platform::MapGazetteer> &gazetteer() const { return m_gazetteer; }
    // Later lookups ask this gazetteer (none: the offline world map's); one still running is dropped.
    void setGazetteer(std::shared_ptr<platform::MapGazetteer> gazetteer);

private:
    void textSettled();
    void setLocations(std::vector<Place> locations);

    std::shared_ptr<platform::MapGazetteer> m_gazetteer;
    SVMapPublished<QString> m_searchText{objectWillChange, QString()};
    // The text the last lookup was made for: the empty field counts as looked up at the start.
    QString m_lastQueried;
    platform::DebounceScheduler::Handle m_debounce;
    platform::Cancellable m_search;
    std::vector<Place> m_locations;
    platform::Subject<std::vector<Place>> m_locationsChanged;
    SVMapPublished<std::optional<qsizetype>> m_selectedIndex{objectWillChange, std::nullopt};
    SVMapPublished<bool> m_showsLocations{objectWillChange, false};
};
