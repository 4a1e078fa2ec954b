/*
 * Keeps the tiles of loaded images for a limited time and lets requests with the same key share
 * one load. The first tiles() call for a key creates an entry without tiles and returns false,
 * which obliges its caller to load and then call set() or fail(); later calls join that entry's
 * handlers or are answered from its stored tiles. The methods collect handlers under the state's
 * mutex and call them after it is released. Each store also schedules its own removal, matched by
 * an id so that it cannot remove a newer store.
 */
#include "SVTextureTileCache.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"
#include "platform/gpu/Passes.h"

#include <QUuid>
#include <chrono>
#include <cmath>

namespace {

using Tiles = SVTextureTileCache::Tiles;
using Handler = SVTextureTileCache::CompletionHandler;

// Tile objects of their own over the same input textures.
std::shared_ptr<Tiles> sharing(const Tiles &tiles)
{
    auto copy = std::make_shared<Tiles>();
    copy->physicalSize = tiles.physicalSize;
    // A null tile stays a null element, so positions match those in the source list.
    for (const SVTextureTilePtr &tile : tiles.textureTiles)
        copy->textureTiles.push_back(tile ? tile->sharingInput() : nullptr);
    return copy;
}

// Must be called without the state's mutex held: a handler may call back into the cache, and
// std::mutex is not recursive. Each handler gets a separate copy, so one that changes its tiles
// doesn't affect the next. Empty handlers are skipped.
void answer(const std::vector<Handler> &handlers, const std::shared_ptr<const Tiles> &tiles)
{
    for (const Handler &handler : handlers) {
        if (handler)
            handler(tiles ? sharing(*tiles) : nullptr);
    }
}

void log(const QString &operation, const QString &what, const QString &key)
{
    const QString prefix =
        operation.isEmpty() ? QStringLiteral("SVTextureTileCache") : QStringLiteral("SVTextureTileCache.") + operation;
    platform::logRender().debug(prefix + what + key);
}

const QString tilesOperation = QStringLiteral("tiles(for:_:completionHandler:)");

} // namespace

// Held by shared_ptr so that a scheduled purge can refer to it weakly and do nothing once the
// cache is gone.
struct SVTextureTileCache::State {
    using Key = std::tuple<QString, qint64, bool, bool, bool, qint64, qint64>;
    // An entry without tiles is a load under way, with its waiting handlers. Once tiles are set,
    // the handler list is emptied again before the mutex is released.
    struct Entry {
        std::optional<QString> sourceID; // set once the tiles are stored
        std::shared_ptr<const Tiles> tiles;
        std::vector<Handler> handlers;
    };

    mutable std::mutex mutex;
    bool enabled = true;
    double purgeDelay = 20.0;
    std::map<Key, Entry> entries;
    Scheduler scheduler;

    static Key keyOf(const QString &path, double scale, Options options)
    {
        // The scaled-to-decode flag counts only together with deflickering, since it changes
        // nothing otherwise; requests differing in that flag alone then share an entry.
        return {path,
                scalePercent(scale),
                options.mipmapped,
                options.deflickered,
                options.deflickered && options.deflickerScaledToDecode,
                prefilteredPermille(options),
                prefilteredBandPermille(options)};
    }
};

SVTextureTileCache &SVTextureTileCache::shared()
{
    static SVTextureTileCache cache;
    return cache;
}

SVTextureTileCache::SVTextureTileCache(Scheduler scheduler) : state_(std::make_shared<State>())
{
    state_->scheduler = scheduler ? std::move(scheduler) : [](double seconds, std::function<void()> work) {
        // Rounded to whole milliseconds: 0.0126 seconds becomes 13 ms.
        const auto delay = std::chrono::milliseconds(static_cast<qint64>(std::llround(seconds * 1000)));
        platform::DispatchQueue::main().asyncAfter(delay, std::move(work));
    };
}

SVTextureTileCache::~SVTextureTileCache() = default;

bool SVTextureTileCache::isEnabled() const
{
    const std::lock_guard lock(state_->mutex);
    return state_->enabled;
}

void SVTextureTileCache::setEnabled(bool enabled)
{
    const std::lock_guard lock(state_->mutex);
    state_->enabled = enabled;
}

double SVTextureTileCache::purgeDelay() const
{
    const std::lock_guard lock(state_->mutex);
    return state_->purgeDelay;
}

void SVTextureTileCache::setPurgeDelay(double seconds)
{
    const std::lock_guard lock(state_->mutex);
    state_->purgeDelay = seconds;
}

qint64 SVTextureTileCache::scalePercent(double scale)
{
    // Scales that round to the same percent share tiles: 0.486 and 0.494 both give 49, so the
    // second request gets what was loaded for the first.
    return std::llround(scale * 100);
}

qint64 SVTextureTileCache::prefilteredPermille(const Options &options)
{
    const double scale = options.prefilteredScale;
    // A mipmapped, non-finite, non-positive or full scale means no copy. Tiny scales are held at
    // 1, so 0.0001 does not become 0, while 0.9996 rounds up to 1000 and counts as no copy.
    return options.mipmapped || !std::isfinite(scale) || !(scale > 0) || scale >= 1
               ? 1000
               : std::max<qint64>(1, std::llround(scale * 1000));
}

qint64 SVTextureTileCache::prefilteredBandPermille(const Options &options)
{
    const double band = options.prefilteredBand;
    if (prefilteredPermille(options) >= 1000 || !std::isfinite(band) || band >= 1)
        return 1000;
    // Bands below the passes' minimum, negative ones included, are raised to it, so they share one
    // key.
    return std::llround(std::max(band, double(platform::gpu::Passes::minimumBand)) * 1000);
}

QString SVTextureTileCache::key(const QString &path, double scale, Options options)
{
    // The loader also identifies its prefetched tiles by this text, so an option that changes the
    // tiles must show here as well as in keyOf(). Scale 0.5 without mipmaps and with a prefiltered
    // scale of 0.25 ends in "-@50%% no mipmaps prefiltered to 25%%".
    QString text = path + QStringLiteral("-@") + QString::number(scalePercent(scale)) + QStringLiteral("%%");
    if (!options.mipmapped)
        text += QStringLiteral(" no mipmaps");
    if (options.deflickered)
        text +=
            options.deflickerScaledToDecode ? QStringLiteral(" deflickered to scale") : QStringLiteral(" deflickered");
    if (const qint64 permille = prefilteredPermille(options); permille < 1000)
        text += QStringLiteral(" prefiltered to ") + QString::number(double(permille) / 10.0) + QStringLiteral("%%");
    if (const qint64 permille = prefilteredBandPermille(options); permille < 1000)
        text +=
            QStringLiteral(" keeping ") + QString::number(double(permille) / 10.0) + QStringLiteral("%% of its band");
    return text;
}

bool SVTextureTileCache::holds(const QString &path, double scale, Options options) const
{
    const std::lock_guard lock(state_->mutex);
    return state_->entries.count(State::keyOf(path, scale, options)) > 0;
}

int SVTextureTileCache::entryCount() const
{
    const std::lock_guard lock(state_->mutex);
    return static_cast<int>(state_->entries.size());
}

bool SVTextureTileCache::tiles(const QString &path, double scale, Options options, CompletionHandler handler)
{
    std::vector<Handler> due;
    std::shared_ptr<const Tiles> tiles;
    {
        const std::lock_guard lock(state_->mutex);
        if (!state_->enabled)
            return false;
        const State::Key k = State::keyOf(path, scale, options);
        const auto found = state_->entries.find(k);
        if (found == state_->entries.end()) {
            log(tilesOperation, QStringLiteral("  NOT AVAILABLE  "), key(path, scale, options));
            // The handler is kept although the result is false: the caller's own set() or fail()
            // will call it. The new entry makes later requests wait instead of loading again.
            state_->entries[k].handlers.push_back(std::move(handler));
            return false;
        }
        State::Entry &entry = found->second;
        entry.handlers.push_back(std::move(handler));
        if (!entry.tiles) {
            log(tilesOperation, QStringLiteral("  WAITING FOR  "), key(path, scale, options));
            return true;
        }
        log(tilesOperation, QStringLiteral("  IS LOADED  "), key(path, scale, options));
        // Swapping empties the entry's list, so no later store or purge calls these handlers
        // again.
        due.swap(entry.handlers);
        tiles = entry.tiles;
    }
    answer(due, tiles);
    return true;
}

void SVTextureTileCache::set(const std::vector<SVTextureTilePtr> &tiles, QSizeF physicalSize, const QString &path,
                             double scale, Options options)
{
    // A handler may end the cache's owner; the state lives until this call is done with it.
    const std::shared_ptr<State> state = state_;
    Tiles given{tiles, physicalSize};
    // Stored as separate tile objects, so intermediate textures the caller later adds to its own
    // tiles don't reach the cache.
    const std::shared_ptr<const Tiles> stored = sharing(given);
    const State::Key k = State::keyOf(path, scale, options);
    std::vector<Handler> due;
    std::optional<QString> sourceID;
    double delay = 0;
    {
        const std::lock_guard lock(state_->mutex);
        const auto found = state_->entries.find(k);
        if (!state_->enabled) {
            // Nothing is stored, but requests made before the cache was switched off still get the tiles.
            if (found != state_->entries.end()) {
                due.swap(found->second.handlers);
                // Tiles stored earlier stay until their scheduled removal; only an entry still
                // loading is dropped.
                if (!found->second.tiles)
                    state_->entries.erase(found);
            }
        } else {
            log(QStringLiteral("set(_:_:for:_:)"), QStringLiteral("  "), key(path, scale, options));
            // Creates the entry anew if a purge removed it during the load.
            State::Entry &entry = state_->entries[k];
            // A fresh id for each store. With a delay of 20 seconds and stores at 0 and 15, the
            // removal at 20 finds another id and does nothing; the one at 35 removes the entry.
            entry.sourceID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
            entry.tiles = stored;
            due.swap(entry.handlers);
            sourceID = entry.sourceID;
            delay = state_->purgeDelay;
        }
    }
    answer(due, stored);
    if (!sourceID)
        return;
    // Removes this store only: a later store or a new load under the same key keeps its own entry (and
    // its waiting requests) until its own removal.
    const QString logKey = key(path, scale, options);
    // Called without the mutex, so a scheduler that runs the work at once doesn't deadlock. The
    // delay was read at the store, so a later setPurgeDelay() affects only later stores.
    state->scheduler(delay, [weak = std::weak_ptr<State>(state), k, id = *sourceID, logKey] {
        const std::shared_ptr<State> state = weak.lock();
        if (!state)
            return;
        const std::lock_guard lock(state->mutex);
        const auto found = state->entries.find(k);
        // An entry still loading has no id, which compares unequal to any string, so it survives
        // too.
        if (found == state->entries.end() || found->second.sourceID != id)
            return;
        log(QString(), QStringLiteral("  PURGING  "), logKey);
        state->entries.erase(found);
    });
}

void SVTextureTileCache::fail(const QString &path, double scale, Options options)
{
    std::vector<Handler> due;
    {
        const std::lock_guard lock(state_->mutex);
        const auto found = state_->entries.find(State::keyOf(path, scale, options));
        // Stored tiles outlast a failure reported for the same key.
        if (found == state_->entries.end() || found->second.tiles)
            return;
        due.swap(found->second.handlers);
        state_->entries.erase(found);
    }
    answer(due, nullptr);
}

void SVTextureTileCache::purge()
{
    std::vector<Handler> due;
    {
        const std::lock_guard lock(state_->mutex);
        for (auto &[k, entry] : state_->entries) {
            for (Handler &handler : entry.handlers)
                due.push_back(std::move(handler));
        }
        // Loads under way are not stopped: a later set() stores under a new entry, and a later
        // fail() finds nothing unless the key was requested again.
        state_->entries.clear();
    }
    answer(due, nullptr);
}
