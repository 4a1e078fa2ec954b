#pragma once

#include "OfflineWorldMap.h"

#include "platform/foundation/Cancellable.h"
#include "platform/maps/MapCoordinateRegion.h"
#include "platform/maps/MapRect.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// A place a search finds: its name, what it lies in ("France" for a region of France, empty for a
// country), its bounding rectangle in map points, and as a coordinate region the part a map of it shows:
// a country's main land (OfflineWorldMap::Place), a region's whole extent.
struct MapPlace {
    enum class Kind { country, region };
    QString name;
    QString country;
    Kind kind = Kind::country;
    MapRect rect;
    MapCoordinateRegion region;
};

// Looks places up by name.
class MapGazetteer {
public:
    using Completion = std::function<void(const std::vector<MapPlace> &places)>;
    virtual ~MapGazetteer() = default;

    // Answers on the main thread, unless cancelled first. An empty or blank text finds nothing.
    [[nodiscard]] virtual Cancellable search(const QString &text, Completion completion) = 0;
};

// The countries, states and provinces of the offline world map, searched without regard to case and
// accents ("zur" finds Zürich): names that start with the text first, then names with a word that starts
// with it, then names that contain it; countries before regions within each, then alphabetically. The
// names are read once, off the main thread.
class OfflineMapGazetteer : public MapGazetteer {
public:
    static constexpr int defaultLimit = 25;

    explicit OfflineMapGazetteer(std::shared_ptr<OfflineWorldMap> map = OfflineWorldMap::shared(),
                                 int limit = defaultLimit);
    ~OfflineMapGazetteer() override;

    [[nodiscard]] Cancellable search(const QString &text, Completion completion) override;
    // The same on the calling thread (reads the names first when not yet read).
    std::vector<MapPlace> find(const QString &text) const;

    // Lower case without accents, for comparing names.
    static QString folded(const QString &text);

private:
    struct Index;
    std::shared_ptr<OfflineWorldMap> m_map;
    int m_limit;
    std::shared_ptr<Index> m_index;
};

} // namespace platform
