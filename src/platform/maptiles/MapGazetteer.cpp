/*
 * Answers name searches over the offline world map from a list of places held in memory. The first
 * search that needs the list fills it, and copies of a gazetteer's parts share it afterwards.
 * Names and search text go through the same folding, so plain substring tests ignore case and
 * accents. A search runs on one serial queue, does there what a direct find does on the calling
 * thread, and posts its result to the main queue.
 */
#include "MapGazetteer.h"

#include "MapTileRequest.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/maps/MapProjection.h"

#include <algorithm>
#include <mutex>

namespace platform {

// Filled once by load() and unchanged from then on, so readers need no lock as long as they call
// load() first.
struct OfflineMapGazetteer::Index {
    struct Entry {
        MapPlace place;
        QString foldedName;
    };
    std::once_flag loaded;
    std::vector<Entry> entries;

    void load(const OfflineWorldMap &map)
    {
        // A second caller waits here until the first has filled the list, then finds it complete.
        std::call_once(loaded, [&] {
            for (const OfflineWorldMap::Place &source : map.places()) {
                Entry entry;
                MapPlace &place = entry.place;
                place.name = source.name;
                place.kind = source.isCountry ? MapPlace::Kind::country : MapPlace::Kind::region;
                place.country = source.isCountry ? QString() : source.country;
                // maxLongitude may lie beyond 180°: the rectangle then reaches across the 180th meridian.
                const MapPoint northWest = MapProjection::mapPoint({source.maxLatitude, source.minLongitude});
                const MapPoint southEast = MapProjection::mapPoint({source.minLatitude, source.maxLongitude});
                // Map points grow southward, so the north-west corner has the smaller x and y. The
                // clamp keeps a side from turning negative.
                place.rect = MapRect{northWest.x, northWest.y, std::max(southEast.x - northWest.x, 0.0),
                                     std::max(southEast.y - northWest.y, 0.0)};
                // The map goes to the main land: the middle of all of France lies in the Atlantic, that of
                // Norway with its islands in Africa.
                double centerLongitude = (source.mainMinLongitude + source.mainMaxLongitude) / 2.0;
                // A main land from 170° to 200° has its middle at 185°, which becomes -175°.
                if (centerLongitude > 180.0)
                    centerLongitude -= 360.0;
                // Centre first, then the span in degrees: latitudes 42 to 51 give a centre of 46.5
                // and a span of 9.
                place.region =
                    MapCoordinateRegion{{(source.mainMinLatitude + source.mainMaxLatitude) / 2.0, centerLongitude},
                                        {source.mainMaxLatitude - source.mainMinLatitude,
                                         source.mainMaxLongitude - source.mainMinLongitude}};
                entry.foldedName = folded(place.name);
                entries.push_back(std::move(entry));
            }
        });
    }
};

namespace {

// One queue for every gazetteer: searches are short, and one at a time keeps the names read once.
DispatchQueue &searchQueue()
{
    static const auto queue = DispatchQueue::create(QStringLiteral("maptiles.gazetteer"), DispatchQueue::Kind::serial,
                                                    DispatchQueue::QualityOfService::userInitiated);
    return *queue;
}

} // namespace

// A limit below 1 counts as 1. Nothing is read from the map yet; that waits for the first find().
OfflineMapGazetteer::OfflineMapGazetteer(std::shared_ptr<OfflineWorldMap> map, int limit)
    : m_map(std::move(map)), m_limit(std::max(limit, 1)), m_index(std::make_shared<Index>())
{
}

OfflineMapGazetteer::~OfflineMapGazetteer() = default;

QString OfflineMapGazetteer::folded(const QString &text)
{
    // Splits ü into u and a separate mark, which the loop then drops: "Zürich" ends as "zurich".
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString result;
    result.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing)
            continue;
        // Letters that no decomposition takes apart.
        switch (c.unicode()) {
        // The continue in these cases belongs to the for loop, so the original letter is not added
        // after its replacement.
        case u'ß':
            result += QStringLiteral("ss");
            continue;
        case u'æ':
        case u'Æ':
            result += QStringLiteral("ae");
            continue;
        case u'œ':
        case u'Œ':
            result += QStringLiteral("oe");
            continue;
        case u'ø':
        case u'Ø':
            result += u'o';
            continue;
        case u'ł':
        case u'Ł':
            result += u'l';
            continue;
        case u'đ':
        case u'Đ':
            result += u'd';
            continue;
        case u'ı':
            result += u'i';
            continue;
        default:
            break;
        }
        result += c;
    }
    // Trimming comes last and turns a blank text into an empty one, which find() tests for.
    return result.toCaseFolded().simplified();
}

std::vector<MapPlace> OfflineMapGazetteer::find(const QString &text) const
{
    const QString query = folded(text);
    // Tested before load(), so that a blank text does not cause the names to be read.
    if (query.isEmpty() || !m_map)
        return {};
    m_index->load(*m_map);
    struct Match {
        int rank;
        // Points into the index instead of copying the place; this holds because the entries no
        // longer move after load().
        const Index::Entry *entry;
    };
    std::vector<Match> matches;
    for (const Index::Entry &entry : m_index->entries) {
        const qsizetype at = entry.foldedName.indexOf(query);
        if (at < 0)
            continue;
        // Lower is better: 0 for the start of the name, 1 for the start of a later word, 2 for
        // anywhere else.
        int rank = 2;
        if (at == 0) {
            rank = 0;
        } else {
            // A word that starts with the text: any later match right after a separator.
            for (qsizetype i = at; i >= 0; i = entry.foldedName.indexOf(query, i + 1)) {
                // "la" in "atlantic land" is first found after a "t", which does not count, then
                // after the space, which gives rank 1.
                if (i == 0 || !entry.foldedName.at(i - 1).isLetterOrNumber()) {
                    rank = 1;
                    break;
                }
            }
        }
        matches.push_back({rank, &entry});
    }
    std::sort(matches.begin(), matches.end(), [](const Match &a, const Match &b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        const bool aCountry = a.entry->place.kind == MapPlace::Kind::country;
        const bool bCountry = b.entry->place.kind == MapPlace::Kind::country;
        if (aCountry != bCountry)
            return aCountry;
        if (const int order = a.entry->foldedName.compare(b.entry->foldedName); order != 0)
            return order < 0;
        // Regions of different countries can share a name; their country then decides the order.
        return a.entry->place.country < b.entry->place.country;
    });
    std::vector<MapPlace> places;
    // The limit applies only after sorting, so it cuts off the weakest matches and not the last
    // ones in the map's order.
    for (size_t i = 0; i < matches.size() && int(i) < m_limit; ++i)
        places.push_back(matches[i].entry->place);
    return places;
}

Cancellable OfflineMapGazetteer::search(const QString &text, Completion completion)
{
    using Request = MapTileRequest<std::vector<MapPlace>>;
    auto request = std::make_shared<Request>(std::move(completion));
    // A copy of this gazetteer's parts: the search may end after the gazetteer.
    searchQueue().async([request, text, map = m_map, index = m_index, limit = m_limit] {
        // Searches wait in line on the serial queue, so one cancelled meanwhile ends here without
        // any work.
        if (request->isCancelled())
            return;
        OfflineMapGazetteer reader(map, limit);
        // Replaces the reader's own empty index with the shared one; otherwise each search would
        // read all the names again.
        reader.m_index = index;
        std::vector<MapPlace> places = reader.find(text);
        DispatchQueue::main().async([request, places = std::move(places)] { request->complete(places); });
    });
    return Request::token(request);
}

} // namespace platform
