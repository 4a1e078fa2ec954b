/*
 * Draws a tiled map in a widget and turns wheel, pinch and drag input into moves of it. Changes of
 * centre and scale go through applyView(), which holds them to the limits, schedules a repaint and
 * announces the new rectangle. Painting drives the loading: drawTiles() works out the tiles in
 * view, draws those in m_cache, requests the others and drops requests for tiles no longer in
 * view. An answer goes into the cache and causes another paint. m_pending holds the token of each
 * tile being loaded, so clearing it cancels that work.
 */
#include "MapTileView.h"

#include "OfflineWorldMap.h"

#include <QGestureEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr double worldSize = MapRect::worldSize;
// How many coarser levels may stand in for a tile that is still loading.
constexpr int standInLevels = 8;

bool isFinite(const MapRect &rect)
{
    return std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) && std::isfinite(rect.height);
}

// x moved by whole worlds into [0, worldSize).
double wrapped(double x)
{
    // floor() rounds towards minus infinity, so negative values wrap too: -0.25 worlds gives -0.25
    // + 1 = 0.75 worlds.
    return x - std::floor(x / worldSize) * worldSize;
}

} // namespace

MapTileView::MapTileView(QWidget *parent, std::shared_ptr<MapTileSource> source)
    : QWidget(parent), m_source(std::move(source))
{
    // Qt then skips erasing the background, which relies on drawTiles() filling the whole widget
    // before it draws tiles.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::WheelFocus);
    grabGesture(Qt::PinchGesture);
}

MapTileView::~MapTileView() = default;

void MapTileView::setMapStyle(MapStyle style)
{
    if (style == m_style)
        return;
    m_style = style;
    // m_pending is keyed by tile without the style, so an entry left from the old style would keep
    // requestTile() from asking for that tile in the new one.
    m_pending.clear();
    update();
    updateStatus();
}

void MapTileView::setTileSource(std::shared_ptr<MapTileSource> source)
{
    if (source == m_source)
        return;
    m_source = std::move(source);
    m_pending.clear();
    update();
    updateStatus();
}

std::shared_ptr<MapTileMemoryCache> MapTileView::sharedTileCache()
{
    static const auto cache = std::make_shared<MapTileMemoryCache>();
    return cache;
}

void MapTileView::setTileCache(std::shared_ptr<MapTileMemoryCache> cache)
{
    // Null is refused because painting uses m_cache without a check.
    if (!cache || cache == m_cache)
        return;
    m_cache = std::move(cache);
    m_pending.clear();
    update();
}

QString MapTileView::status() const
{
    return m_status;
}

double MapTileView::leftMapX() const
{
    return m_center.x - width() / 2.0 / m_scale;
}

MapRect MapTileView::visibleMapRect() const
{
    // Before the view has a size, what it will show.
    if (m_requestedRect && (width() <= 0 || height() <= 0))
        return *m_requestedRect;
    return MapRect{wrapped(leftMapX()), m_center.y - height() / 2.0 / m_scale, width() / m_scale, height() / m_scale};
}

void MapTileView::setVisibleMapRect(const MapRect &rect)
{
    if (!isFinite(rect) || !(rect.width > 0.0) || !(rect.height > 0.0))
        return;
    m_requestedRect = rect;
    fitRequestedRect();
}

void MapTileView::fitRequestedRect()
{
    if (!m_requestedRect || width() <= 0 || height() <= 0)
        return;
    // A copy, because applyView() resets m_requestedRect.
    const MapRect rect = *m_requestedRect;
    // The smaller ratio shows the whole rectangle: 2000 by 500 map points in an 800 by 400 view
    // give 0.4 and 0.8, and at 0.4 the height needs just 200 view points.
    const double scale = std::min(width() / rect.width, height() / rect.height);
    applyView({rect.x + rect.width / 2.0, rect.y + rect.height / 2.0}, scale, false);
    // applyView forgets the request as for any other move: it stands until the map moves otherwise.
    m_requestedRect = rect;
}

void MapTileView::setCenterMapPoint(const MapPoint &center)
{
    if (!std::isfinite(center.x) || !std::isfinite(center.y))
        return;
    applyView(center, m_scale, false);
}

void MapTileView::setZoomScale(double scale)
{
    if (!std::isfinite(scale) || !(scale > 0.0))
        return;
    applyView(m_center, scale, false);
}

double MapTileView::minimumZoomScale() const
{
    // Counting at least one point of height keeps the minimum, and so each clamped scale, above
    // zero; other methods divide by the scale.
    return std::max(height(), 1) / worldSize;
}

void MapTileView::setMaximumZoomScale(double scale)
{
    if (!std::isfinite(scale) || !(scale > 0.0))
        return;
    m_maximumScale = scale;
    // Applying the current view again brings a scale above the new maximum down to it.
    applyView(m_center, m_scale, false);
}

double MapTileView::clampedScale(double scale) const
{
    // std::clamp needs its lower bound not to exceed the upper one, so a maximum below the minimum
    // gives way to the minimum.
    return std::clamp(scale, minimumZoomScale(), std::max(m_maximumScale, minimumZoomScale()));
}

MapPoint MapTileView::clampedCenter(MapPoint center, double scale) const
{
    center.x = wrapped(center.x);
    const double halfHeight = height() / 2.0 / scale;
    // A world no taller than the view is centred, as the bounds below would cross. Otherwise the
    // centre stays half a view from both ends: a height of 400 at scale 0.5 keeps it 400 map
    // points away.
    if (2.0 * halfHeight >= worldSize)
        center.y = worldSize / 2.0;
    else
        center.y = std::clamp(center.y, halfHeight, worldSize - halfHeight);
    return center;
}

void MapTileView::applyView(const MapPoint &center, double scale, bool byUser)
{
    // Taken before the request is reset, since visibleMapRect() answers with the request while the
    // view has no size. After that the scale comes first, because the limits of the centre depend
    // on it.
    const MapRect before = visibleMapRect();
    m_requestedRect.reset();
    const double oldScale = m_scale;
    m_scale = clampedScale(scale);
    m_center = clampedCenter(center, m_scale);
    const MapRect after = visibleMapRect();
    // In a view without width and height the rectangle is empty at any scale, so the scale is
    // compared as well.
    if (after == before && oldScale == m_scale)
        return;
    update();
    m_visibleRectChanges.send(VisibleRectChange{after, byUser});
}

int MapTileView::tileZoomLevel() const
{
    const double pixelsPerMapPoint = m_scale * std::max(devicePixelRatioF(), 1.0);
    // The world's width in device pixels over the tile size is the number of tiles across, and its
    // log2 is the level. A world 1536 pixels wide needs 6 tiles; log2(6) is about 2.58, which
    // rounds to level 3, whose 2048 pixels are drawn at three quarters of their size.
    const double level = std::log2(pixelsPerMapPoint * worldSize / MapTileKey::pixelSize);
    return std::clamp(int(std::lround(level)), 0, MapTileKey::maxZoom);
}

QPointF MapTileView::viewPoint(const MapPoint &point) const
{
    double dx = point.x - m_center.x;
    // Taking off the nearest whole number of worlds leaves dx within half a world of the middle:
    // 0.9 worlds becomes -0.1.
    dx -= std::round(dx / worldSize) * worldSize;
    return {width() / 2.0 + dx * m_scale, height() / 2.0 + (point.y - m_center.y) * m_scale};
}

MapPoint MapTileView::mapPoint(const QPointF &viewPoint) const
{
    // Starts from the same wrapped left edge as visibleMapRect(), so both give x values in the
    // same copy of the world.
    return {wrapped(leftMapX()) + viewPoint.x() / m_scale, m_center.y + (viewPoint.y() - height() / 2.0) / m_scale};
}

QRectF MapTileView::viewRect(const MapRect &rect) const
{
    const QPointF topLeft = viewPoint({rect.x, rect.y});
    // The size is scaled directly instead of converting the opposite corner, which could land in
    // another copy of the world.
    return {topLeft, QSizeF(rect.width * m_scale, rect.height * m_scale)};
}

void MapTileView::panBy(const QPointF &viewDelta)
{
    // The centre moves against the pointer: 50 view points to the right at scale 0.5 move it 100
    // map points west.
    applyView({m_center.x - viewDelta.x() / m_scale, m_center.y - viewDelta.y() / m_scale}, m_scale, true);
}

void MapTileView::zoomBy(double factor, const QPointF &at)
{
    if (!std::isfinite(factor) || !(factor > 0.0))
        return;
    const MapPoint anchor = mapPoint(at);
    // Clamped before the centre is worked out: an offset computed for a scale that applyView()
    // then cuts would shift the map at the zoom limits. With the pointer 100 points right of the
    // middle, going from scale 1 to 2 puts the centre 50 map points west of the anchor instead of
    // 100.
    const double scale = clampedScale(m_scale * factor);
    applyView({anchor.x - (at.x() - width() / 2.0) / scale, anchor.y - (at.y() - height() / 2.0) / scale}, scale, true);
}

void MapTileView::paintOverlays(QPainter &)
{
}

MapTileId MapTileView::tileId(const MapTileKey &tile) const
{
    return MapTileId{m_source ? m_source->identifier() : QString(), m_style, tile};
}

void MapTileView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setClipRect(rect());
    drawTiles(painter);
    painter.save();
    paintOverlays(painter);
    painter.restore();
}

void MapTileView::drawTiles(QPainter &painter)
{
    // Where no tile is drawn yet (or none can be), the style's water.
    painter.fillRect(rect(), OfflineWorldMap::palette(m_style).water);
    // Stays empty without a source or a size, and then the call at the end drops all pending
    // requests.
    QSet<MapTileKey> needed;
    if (m_source && width() > 0 && height() > 0) {
        const int level = tileZoomLevel();
        const int count = 1 << level;
        const double tileSide = worldSize / count;
        const double left = leftMapX();
        const double top = m_center.y - height() / 2.0 / m_scale;
        const double dpr = std::max(devicePixelRatioF(), 1.0);
        // Tile edges on whole device pixels, so that neighbours meet without a seam.
        const auto edge = [dpr](double v) { return std::round(v * dpr) / dpr; };
        // Columns are counted from the unwrapped left edge, so they may be negative or pass the
        // last column where the map repeats. Rows are cut to the world instead.
        const auto firstColumn = qint64(std::floor(left / tileSide));
        // The last tile that reaches into the view (not one that only touches its edge).
        const auto lastColumn = qint64(std::ceil((left + width() / m_scale) / tileSide)) - 1;
        const int firstRow = std::max(0, int(std::floor(top / tileSide)));
        const int lastRow = std::min(count - 1, int(std::ceil((top + height() / m_scale) / tileSide)) - 1);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (int row = firstRow; row <= lastRow; ++row) {
            for (qint64 column = firstColumn; column <= lastColumn; ++column) {
                // The remainder of a negative column is negative in C++, hence the added count: at
                // level 2, column -1 gives (-1 + 4) % 4 = 3. The unwrapped column still places the
                // tile on screen.
                const MapTileKey key{level, int(((column % count) + count) % count), row};
                const double x0 = (column * tileSide - left) * m_scale;
                const double y0 = (row * tileSide - top) * m_scale;
                const double side = tileSide * m_scale;
                const QRectF target(QPointF(edge(x0), edge(y0)), QPointF(edge(x0 + side), edge(y0 + side)));
                needed.insert(key);
                // A held null image is a hit too: the water stays visible and the tile is not
                // requested again.
                if (const auto tile = m_cache->find(tileId(key))) {
                    if (!tile->isNull())
                        painter.drawImage(target, *tile);
                    continue;
                }
                requestTile(key);
                drawStandIn(painter, key, target);
            }
        }
    }
    dropUnneededRequests(needed);
}

bool MapTileView::drawStandIn(QPainter &painter, const MapTileKey &tile, const QRectF &target)
{
    for (int up = 1; up <= std::min(standInLevels, tile.z); ++up) {
        const MapTileKey coarser{tile.z - up, tile.x >> up, tile.y >> up};
        const auto image = m_cache->find(tileId(coarser));
        if (!image || image->isNull())
            continue;
        // Each level up halves the part that covers the tile. For z 5, x 13, y 6 and up = 2, the
        // coarser tile is z 3, x 3, y 1; a 256-pixel image gives a part of 64, taken at (1 * 64, 2
        // * 64).
        const double part = double(image->width()) / (1 << up);
        const QRectF source((tile.x & ((1 << up) - 1)) * part, (tile.y & ((1 << up) - 1)) * part, part, part);
        painter.drawImage(target, *image, source);
        return true;
    }
    return false;
}

void MapTileView::requestTile(const MapTileKey &tile)
{
    // Each paint asks again for tiles still missing, and a repeated world can show one tile twice,
    // so a request under way must not be doubled.
    if (m_pending.count(tile) != 0)
        return;
    const MapTileId id = tileId(tile);
    // The completion may use `this` because the token lives in m_pending and goes with the view.
    // The captured id files the image under the style and source it was requested for.
    m_pending.emplace(tile, m_source->request(tile, m_style, [this, id](const QImage &image) {
        m_cache->insert(id, image);
        // Ends this request's token, which no longer calls anything.
        m_pending.erase(id.tile);
        update();
        updateStatus();
    }));
}

void MapTileView::dropUnneededRequests(const QSet<MapTileKey> &needed)
{
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        // Erasing the token cancels the request; a tile that comes back into view is requested
        // anew by a later paint.
        if (needed.contains(it->first))
            ++it;
        else
            it = m_pending.erase(it);
    }
}

void MapTileView::updateStatus()
{
    const QString status = m_source ? m_source->status(m_style) : OfflineWorldMap::missingDataStatus();
    if (status == m_status)
        return;
    m_status = status;
    m_statusChanges.send(m_status);
}

void MapTileView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (width() <= 0 || height() <= 0)
        return;
    if (m_requestedRect) {
        fitRequestedRect();
        return;
    }
    // The scale and centre limits depend on the height, so the view is clamped again even though
    // nobody moved the map.
    applyView(m_center, m_scale, false);
}

void MapTileView::mousePressEvent(QMouseEvent *event)
{
    // The setting is checked at the press alone, so a drag already begun goes on when panning is
    // turned off.
    if (m_panOnDrag && event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_lastDragPoint = event->position();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void MapTileView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        const QPointF point = event->position();
        panBy(point - m_lastDragPoint);
        // The last point must advance with each step, or the next move would count the same
        // distance again.
        m_lastDragPoint = point;
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void MapTileView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void MapTileView::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    // A horizontal turn counts when there is no vertical one.
    const int steps = delta.y() != 0 ? delta.y() : delta.x();
    if (steps == 0) {
        event->ignore();
        return;
    }
    // One notch (120) halves or doubles the scale in two notches: a zoom level per two notches.
    zoomBy(std::pow(2.0, steps / 240.0), event->position());
    event->accept();
}

bool MapTileView::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        nativeGestureEvent(static_cast<QNativeGestureEvent *>(event));
        return true;
    }
    if (event->type() == QEvent::Gesture) {
        gestureEvent(static_cast<QGestureEvent *>(event));
        return true;
    }
    return QWidget::event(event);
}

void MapTileView::nativeGestureEvent(QNativeGestureEvent *event)
{
    if (event->gestureType() == Qt::ZoomNativeGesture) {
        // The value is the change in scale, so 0.1 zooms by 1.1; at -1 or below the factor is not
        // positive and zoomBy() ignores it.
        zoomBy(1.0 + event->value(), event->position());
        event->accept();
        return;
    }
    event->ignore();
}

void MapTileView::gestureEvent(QGestureEvent *event)
{
    auto *pinch = static_cast<QPinchGesture *>(event->gesture(Qt::PinchGesture));
    if (!pinch) {
        event->ignore();
        return;
    }
    // scaleFactor() is the change since the previous step, which suits zoomBy()'s multiplying. A
    // step that merely moves or turns the fingers changes nothing.
    if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged)
        zoomBy(pinch->scaleFactor(), mapFromGlobal(pinch->centerPoint()));
    event->accept(pinch);
}

} // namespace platform
