/*
 * Turns typed text into a list of places, and a chosen place into a position with a radius. An
 * edit goes through setSearchText() to the debounce task, then textSettled() and findLocations();
 * the gazetteer's answer comes back to setLocations(), which publishes it. m_search holds the
 * lookup in progress, and assigning an empty handle drops it before another starts or the
 * gazetteer changes.
 */
#include "SVMacMapSearchController.h"

#include "platform/foundation/DispatchQueue.h"

#include <algorithm>
#include <cmath>

SVMapFoundPlace SVMapFoundPlace::from(const platform::MapPlace &place)
{
    SVMapFoundPlace found;
    found.name = place.name;
    const platform::MapCoordinate centre = place.region.center;
    // Without a finite centre only the name is kept, and getPlacemark() reports the missing
    // location as placemarkNotFound.
    if (!std::isfinite(centre.latitude) || !std::isfinite(centre.longitude))
        return found;
    found.location = centre;
    // Half the diagonal of the area, in metres on the projection's sphere.
    constexpr double metresPerDegree = 6378137.0 * 2.0 * 3.14159265358979323846 / 360.0;
    const double north = place.region.span.latitudeDelta * metresPerDegree;
    // A degree of longitude shrinks with the cosine of the latitude: an area of 1 by 1 degree
    // centred on 60 degrees north is about 111,319 m high and 55,660 m wide, which gives a radius
    // of about 62,230 m.
    const double east =
        place.region.span.longitudeDelta * metresPerDegree * std::cos(centre.latitude * 3.14159265358979323846 / 180.0);
    const double radius = std::hypot(north, east) / 2.0;
    if (std::isfinite(radius) && radius > 0.0)
        found.radius = radius;
    return found;
}

QString SVMacMapSearchController::description(Error error)
{
    switch (error) {
    case Error::placemarkNotFound:
        break;
    }
    return QStringLiteral("The place has no position on the map (placemarkNotFound).");
}

SVMacMapSearchController::SVMacMapSearchController(std::shared_ptr<platform::MapGazetteer> gazetteer,
                                                   platform::DebounceScheduler &scheduler)
    : m_gazetteer(gazetteer ? std::move(gazetteer) : std::make_shared<platform::OfflineMapGazetteer>()),
      m_debounce(scheduler.makeTask(debounceInterval, [this] { textSettled(); }))
{
}

SVMacMapSearchController::~SVMacMapSearchController() = default;

void SVMacMapSearchController::setGazetteer(std::shared_ptr<platform::MapGazetteer> gazetteer)
{
    m_search = platform::Cancellable();
    m_gazetteer = gazetteer ? std::move(gazetteer) : std::make_shared<platform::OfflineMapGazetteer>();
}

void SVMacMapSearchController::setSearchText(const QString &text)
{
    m_searchText.set(text);
    // Every edit restarts the wait, also one that gives back the text already there.
    m_debounce.request();
}

void SVMacMapSearchController::textSettled()
{
    const QString text = searchText();
    // Adding a letter to "Par" and deleting it within the wait settles on "Par" again: no second
    // lookup is made and the list stays.
    if (text == m_lastQueried)
        return;
    m_lastQueried = text;
    findLocations(text);
}

void SVMacMapSearchController::findLocations(const QString &text)
{
    // A newer lookup replaces the one still running, which then never answers.
    m_search = platform::Cancellable();
    if (text.trimmed().isEmpty()) {
        setLocations({});
        return;
    }
    m_search =
        m_gazetteer->search(text, [this](const std::vector<platform::MapPlace> &places) { setLocations(places); });
}

void SVMacMapSearchController::setLocations(std::vector<Place> locations)
{
    // m_locations is a plain vector, so this notice is sent by hand before it changes. The list is
    // replaced before showsLocations is set, so that a view reacting to the latter reads the new
    // places.
    objectWillChange.send();
    m_locations = std::move(locations);
    m_locationsChanged.send(m_locations);
    m_showsLocations.set(!m_locations.empty());
}

std::optional<platform::MapPlace> SVMacMapSearchController::selectedLocation() const
{
    const auto index = selectedIndex();
    if (!index || *index < 0 || *index >= qsizetype(m_locations.size()))
        return std::nullopt;
    return m_locations[size_t(*index)];
}

void SVMacMapSearchController::showSearchResults()
{
    if (searchText().isEmpty())
        return;
    m_showsLocations.set(true);
    m_selectedIndex.set(std::nullopt);
}

void SVMacMapSearchController::hideSearchResults()
{
    m_showsLocations.set(false);
    m_selectedIndex.set(std::nullopt);
}

void SVMacMapSearchController::moveUp()
{
    const auto index = selectedIndex();
    if (!index || m_locations.empty())
        return;
    // Also brings back a highlight left beyond a shorter list: from row 7 with three places, 6 is
    // clamped to 2.
    m_selectedIndex.set(std::clamp<qsizetype>(*index - 1, 0, qsizetype(m_locations.size()) - 1));
}

void SVMacMapSearchController::moveDown()
{
    if (m_locations.empty())
        return;
    // No highlight counts as row -1, so the first press gives row 0.
    m_selectedIndex.set(std::clamp<qsizetype>(selectedIndex().value_or(-1) + 1, 0, qsizetype(m_locations.size()) - 1));
}

void SVMacMapSearchController::getPlacemark(const Place &place, std::function<void(const Placemark &)> completion)
{
    // Resolved before the call returns: the queued block owns its result, and place need not
    // outlive the call.
    SVMapFoundPlace found = SVMapFoundPlace::from(place);
    Placemark result = found.location ? Placemark(std::move(found)) : Placemark(Error::placemarkNotFound);
    platform::DispatchQueue::main().async(
        [completion = std::move(completion), result = std::move(result)] { completion(result); });
}
