/*
 * Keeps thumbnails in a hash until a delayed call clears them all. Storing an image starts the
 * wait again; when it runs out, the mouse buttons are checked and the cache is either emptied or
 * given another full delay. Both the button query and the timer are replaceable functions.
 */
#include "SVThumbnailCache.h"

#include "platform/foundation/DelayedPerform.h"

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cmath>

SVThumbnailCache &SVThumbnailCache::shared()
{
    static SVThumbnailCache cache;
    return cache;
}

SVThumbnailCache::SVThumbnailCache(MouseButtonsProvider mouseButtons, Scheduler scheduler)
    : m_mouseButtons(std::move(mouseButtons)), m_scheduler(std::move(scheduler))
{
    if (!m_mouseButtons)
        m_mouseButtons = [] { return QGuiApplication::mouseButtons(); };
    if (!m_scheduler.schedule) {
        m_scheduler.schedule = [this](std::chrono::milliseconds delay, std::function<void()> work) {
            platform::performCoalesced(this, QStringLiteral("_purgeLater"), delay, std::move(work));
        };
    }
    if (!m_scheduler.cancel)
        m_scheduler.cancel = [this] { platform::cancelAllDelayedPerforms(this); };
}

SVThumbnailCache::~SVThumbnailCache()
{
    // The pending call holds a bare `this`, so it must not outlive the cache.
    m_scheduler.cancel();
}

void SVThumbnailCache::set(const std::optional<QImage> &image, const std::optional<QUrl> &url)
{
    if (!image || !url)
        return;
    m_scheduler.cancel();
    m_cache.insert(*url, *image);
    purgeLater();
}

std::optional<QImage> SVThumbnailCache::image(const std::optional<QUrl> &url) const
{
    if (!url)
        return std::nullopt;
    const auto found = m_cache.constFind(*url);
    return found == m_cache.constEnd() ? std::nullopt : std::optional<QImage>(*found);
}

void SVThumbnailCache::purgeLater()
{
    // A NaN, infinite or negative delay becomes 0. The cap of 1.0e6 seconds below keeps the
    // product within integer range; 2.5 seconds give 2500 ms.
    const double seconds = std::isfinite(m_purgeDelay) && m_purgeDelay > 0.0 ? m_purgeDelay : 0.0;
    const auto delay = std::chrono::milliseconds(static_cast<qint64>(std::llround(std::min(seconds, 1.0e6) * 1000.0)));
    m_scheduler.schedule(delay, [this] { purgeWhenIdle(); });
}

void SVThumbnailCache::purgeWhenIdle()
{
    if (m_mouseButtons() != Qt::NoButton)
        purgeLater();
    else
        purge();
}

void SVThumbnailCache::purge()
{
    m_cache = {};
}
