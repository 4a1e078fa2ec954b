#include "SVMacMapSearchController.h"

#include <algorithm>
#include <cmath>

SVMapFoundPlace SVMapFoundPlace::from(const platform::MapPlace &place)
{
    SVMapFoundPlace found;
    found.name = place.name;
    const platform::MapCoordinate centre = place.region.center;
    if (!std::isfinite(centre.latitude) || !std::isfinite(centre.longitude))
        return found;
    found.location = centre;
    // Half the diagonal of the area, in metres on the projection's sphere.
    constexpr double metresPerDegree = 6378137.0 * 2.0 * 3.14159265358979323846 / 360.0;
    const double north = place.region.span.latitudeDelta * metresPerDegree;
    const double east =
        place.region.span.longitudeDelta * metresPerDegree * std::cos(centre.latitude * 3.14159265358979323846 / 180.0);
    const double radius = std::hypot(north, east) / 2.0;
    if (std::isfinite(radius) && radius > 0.0)
        found.radius = radius;
    return found;
}

SVMacMapSearchController::SVMacMapSearchController(std::shared_ptr<platform::MapGazetteer> gazetteer)
    : m_gazetteer(gazetteer ? std::move(gazetteer) : std::make_shared<platform::OfflineMapGazetteer>())
{
}

SVMacMapSearchController::~SVMacMapSearchController() = default;

void SVMacMapSearchController::search(const QString &text)
{
    m_searchText = text;
    m_search = platform::Cancellable();
    if (text.trimmed().isEmpty()) {
        setResults({});
        return;
    }
    m_search = m_gazetteer->search(text, [this](const std::vector<platform::MapPlace> &places) { setResults(places); });
}

void SVMacMapSearchController::setResults(std::vector<platform::MapPlace> results)
{
    objectWillChange.send();
    m_results = std::move(results);
    m_selectedIndex.set(std::nullopt);
    m_resultsChanged.send(m_results);
}

void SVMacMapSearchController::setShowsLocations(bool shows)
{
    m_showsLocations.set(shows);
    m_selectedIndex.set(std::nullopt);
}
