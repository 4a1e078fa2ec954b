#include "MapSnapshotter.h"

#include "MapTileRequest.h"

#include "platform/foundation/DispatchGroup.h"
#include "platform/foundation/DispatchQueue.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace platform {

struct MapSnapshotter::Run {
    std::shared_ptr<MapTileRequest<QImage, QString>> request;
    Cancellable token;
};

namespace {

// Pixels per band of a snapshot drawn on several threads, and the most bands.
constexpr qint64 bandPixels = 600 * 1000;
constexpr int maxBands = 4;

// Where the bands of a large picture are drawn side by side.
std::shared_ptr<DispatchQueue> bandQueue()
{
    static const auto queue =
        DispatchQueue::create(QStringLiteral("maptiles.snapshot-bands"), DispatchQueue::Kind::concurrent,
                              DispatchQueue::QualityOfService::userInitiated);
    return queue;
}

std::shared_ptr<DispatchQueue> snapshotQueue()
{
    static const auto queue =
        DispatchQueue::create(QStringLiteral("maptiles.snapshot"), DispatchQueue::Kind::concurrent,
                              DispatchQueue::QualityOfService::userInitiated);
    return queue;
}

} // namespace

MapSnapshotter::MapSnapshotter(Options options, std::shared_ptr<OfflineWorldMap> map)
    : m_options(std::move(options)), m_map(std::move(map))
{
}

MapSnapshotter::~MapSnapshotter()
{
    cancel();
}

QImage MapSnapshotter::render(const Options &options, const OfflineWorldMap &map, QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return QImage();
    };
    const MapRect &rect = options.rect;
    if (options.size.width() <= 0 || options.size.height() <= 0)
        return fail(QStringLiteral("The map picture has no size (%1 × %2 pixels).")
                        .arg(options.size.width())
                        .arg(options.size.height()));
    if (options.size.width() > maxSide || options.size.height() > maxSide)
        return fail(QStringLiteral("The map picture of %1 × %2 pixels is larger than %3 pixels on a side.")
                        .arg(options.size.width())
                        .arg(options.size.height())
                        .arg(maxSide));
    if (!std::isfinite(rect.x) || !std::isfinite(rect.y) || !std::isfinite(rect.width) || !std::isfinite(rect.height) ||
        !(rect.width > 0.0) || !(rect.height > 0.0))
        return fail(QStringLiteral("The map area is empty or not a number."));
    QImage image(options.size, QImage::Format_RGB32);
    if (image.isNull())
        return fail(QStringLiteral("There is not enough memory for a map picture of %1 × %2 pixels.")
                        .arg(options.size.width())
                        .arg(options.size.height()));
    // Points of interest are a setting without data: nothing more to draw for them.
    // A large picture is drawn in bands on several threads at once: each band is the same drawing of its
    // part of the area at the same scale, so that they meet without a seam.
    const int rows = options.size.height();
    const int bandCount = std::clamp(int(qint64(options.size.width()) * rows / bandPixels), 1, maxBands);
    std::vector<int> bandStarts;
    for (int band = 0; band < bandCount; ++band)
        bandStarts.push_back(rows * band / bandCount);
    const double rowHeight = rect.height / rows;
    std::atomic<bool> drawn{true};
    const auto drawBand = [&](int first) {
        const auto next = std::upper_bound(bandStarts.begin(), bandStarts.end(), first);
        const int last = next == bandStarts.end() ? rows : *next;
        QImage band(image.scanLine(first), image.width(), last - first, image.bytesPerLine(), image.format());
        const MapRect part{rect.x, rect.y + first * rowHeight, rect.width, (last - first) * rowHeight};
        if (!map.draw(band, part, options.style, options.pixelRatio))
            drawn = false;
    };
    if (bandCount == 1) {
        drawBand(0);
    } else {
        // The other bands on the bands' own queue (threads of Qt's, whose thread data the database
        // connections need), this one here, then a wait for them all.
        DispatchGroup bands;
        for (std::size_t band = 1; band < bandStarts.size(); ++band)
            bands.async(*bandQueue(), [&drawBand, first = bandStarts[band]] { drawBand(first); });
        drawBand(bandStarts.front());
        bands.wait();
    }
    if (!drawn)
        return fail(QStringLiteral("The map cannot be drawn: %1.").arg(OfflineWorldMap::missingDataStatus()));
    return image;
}

void MapSnapshotter::start(Completion completion)
{
    if (m_run)
        return;
    m_run = std::make_shared<Run>();
    std::weak_ptr<Run> weakRun = m_run;
    // The run ends before the completion is called, so that it may start this snapshotter again.
    auto request = std::make_shared<MapTileRequest<QImage, QString>>(
        [this, weakRun, completion = std::move(completion)](const QImage &image, const QString &error) {
            if (weakRun.lock() == m_run)
                m_run.reset();
            if (completion)
                completion(image, error);
        });
    m_run->request = request;
    m_run->token = MapTileRequest<QImage, QString>::token(request);
    snapshotQueue()->async([options = m_options, map = m_map, request] {
        if (request->isCancelled())
            return;
        QString error;
        QImage image = map ? render(options, *map, &error) : QImage();
        if (image.isNull() && error.isEmpty())
            error = QStringLiteral("The map cannot be drawn: %1.").arg(OfflineWorldMap::missingDataStatus());
        DispatchQueue::main().async(
            [request, image = std::move(image), error = std::move(error)] { request->complete(image, error); });
    });
}

void MapSnapshotter::cancel()
{
    // Dropping the token drops the completion: it is not called.
    m_run.reset();
}

bool MapSnapshotter::isRunning() const
{
    return m_run != nullptr;
}

} // namespace platform
