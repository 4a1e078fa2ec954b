#include "MapGazetteer.h"

namespace platform {

struct OfflineMapGazetteer::Index {};

OfflineMapGazetteer::OfflineMapGazetteer(std::shared_ptr<OfflineWorldMap> map, int limit)
    : m_map(std::move(map)), m_limit(limit), m_index(std::make_shared<Index>())
{
}

OfflineMapGazetteer::~OfflineMapGazetteer() = default;

Cancellable OfflineMapGazetteer::search(const QString &, Completion)
{
    return {};
}

std::vector<MapPlace> OfflineMapGazetteer::find(const QString &) const
{
    return {};
}

QString OfflineMapGazetteer::folded(const QString &text)
{
    return text.toLower();
}

} // namespace platform
