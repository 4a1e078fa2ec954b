#include "MapSnapshotter.h"

namespace platform {

struct MapSnapshotter::Run {};

MapSnapshotter::MapSnapshotter(Options options, std::shared_ptr<OfflineWorldMap> map)
    : m_options(std::move(options)), m_map(std::move(map))
{
}

MapSnapshotter::~MapSnapshotter() = default;

void MapSnapshotter::start(Completion completion)
{
    if (completion)
        completion({}, QStringLiteral("not drawn"));
}

void MapSnapshotter::cancel()
{
}

bool MapSnapshotter::isRunning() const
{
    return false;
}

QImage MapSnapshotter::render(const Options &, const OfflineWorldMap &, QString *error)
{
    if (error)
        *error = QStringLiteral("not drawn");
    return {};
}

} // namespace platform
