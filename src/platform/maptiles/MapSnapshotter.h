#pragma once

#include "MapTile.h"
#include "OfflineWorldMap.h"

#include "platform/maps/MapRect.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

namespace platform {

// Draws a map rectangle into an image of a given pixel size on a worker thread, with the same drawing as
// the tiles of the offline world map. The rectangle is stretched to the image; give them the same aspect.
class MapSnapshotter {
public:
    struct Options {
        MapRect rect;
        QSize size;
        MapStyle style = MapStyle::standardLight;
        bool showsPointsOfInterest = false;
        // Pixels of the image per point of the drawing (see OfflineWorldMap::draw).
        double pixelRatio = 1.0;
    };
    // Exactly one of the two is set: the image, or a text that says why there is none.
    using Completion = std::function<void(const QImage &image, const QString &error)>;

    // The largest image side it draws; a larger size is an error.
    static constexpr int maxSide = 16384;

    explicit MapSnapshotter(Options options, std::shared_ptr<OfflineWorldMap> map = OfflineWorldMap::shared());
    // Cancels: the completion is not called after this.
    ~MapSnapshotter();
    MapSnapshotter(const MapSnapshotter &) = delete;
    MapSnapshotter &operator=(const MapSnapshotter &) = delete;

    const Options &options() const { return m_options; }

    // Starts drawing; the completion runs on the main thread. Bad options (an empty or too large size, a
    // rectangle that is empty or not finite) and missing map data end with an error, also on the main
    // thread. Starting again while a drawing runs is ignored.
    void start(Completion completion);
    void cancel();
    bool isRunning() const;

    // The drawing itself, on the calling thread: what start() does on its worker. A null image and the
    // reason in `error` when it cannot draw.
    static QImage render(const Options &options, const OfflineWorldMap &map, QString *error = nullptr);

private:
    struct Run;
    Options m_options;
    std::shared_ptr<OfflineWorldMap> m_map;
    std::shared_ptr<Run> m_run;
};

} // namespace platform
