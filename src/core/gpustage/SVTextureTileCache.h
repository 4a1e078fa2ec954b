#pragma once

#include "SVTextureTile.h"

#include <QSizeF>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

// One process-wide cache of the texture tiles of image files, so that renderers showing the same image at
// the same render scale within a few seconds share one load: the first request loads and stores, later
// requests wait for it or are answered at once. Every store is removed again `purgeDelay` seconds later.
//
// Entries are keyed by the exact file path, the render scale in whole percent, whether the tiles have
// mipmaps and were deflickered, and the scale of their prefiltered copy. Each answer gets tile objects of its
// own over the same input textures (see SVTextureTile::sharingInput), so no renderer's intermediate chain is
// changed by another's effects. Handlers run after the cache's lock is released; every handler kept by a
// request is called exactly once: with the tiles, or with none when the load failed, the entry was purged or
// the cache was switched off before the tiles came (the requester then loads the image itself).
class SVTextureTileCache {
public:
    struct Tiles {
        std::vector<SVTextureTilePtr> textureTiles;
        QSizeF physicalSize; // the whole image's size in pixels, as loaded
    };
    using CompletionHandler = std::function<void(std::shared_ptr<Tiles>)>;
    struct Options {
        bool mipmapped = true;
        bool deflickered = false;
        // The deflicker's pre-blur is meant in the whole picture's pixels: a picture decoded at a reduced
        // scale is blurred by that much less, as the whole picture's mipmap levels of its size are.
        bool deflickerScaledToDecode = false;
        // Without mipmaps: the tiles' textures hold a copy of the decoded picture resampled to this share of
        // its size with a high-quality filter (and pre-blurred when deflickered), for frames that shrink
        // it little enough for one bilinear look-up a pixel. 1 keeps the decoded size. The tiles' bounds stay
        // in the decoded picture's pixels either way.
        double prefilteredScale = 1.0;
        // The share of that copy's own band it keeps (SVSoftwareResample::stretch()): under 1 where the
        // frames never show the copy finer than this share of its texels (a fixed frame's copy, sized with
        // headroom over what its largest zoom needs). Only a copy smaller than the decoded picture has one.
        double prefilteredBand = 1.0;
    };
    // Runs `work` on the main queue `seconds` from now; tests put in a clock of their own.
    using Scheduler = std::function<void(double seconds, std::function<void()> work)>;

    static SVTextureTileCache &shared();
    explicit SVTextureTileCache(Scheduler scheduler = {});
    ~SVTextureTileCache();
    SVTextureTileCache(const SVTextureTileCache &) = delete;
    SVTextureTileCache &operator=(const SVTextureTileCache &) = delete;

    bool isEnabled() const;
    void setEnabled(bool enabled);
    double purgeDelay() const;
    void setPurgeDelay(double seconds);

    // True when the request is answered by the cache, now (handler called before returning) or when the
    // load under way ends; false when the caller must load the image and end with set() or fail(). The
    // first request of a key returns false and its handler waits for that load too.
    bool tiles(const QString &path, double scale, Options options, CompletionHandler handler);
    // Stores the tiles of a finished load and answers every waiting request.
    void set(const std::vector<SVTextureTilePtr> &tiles, QSizeF physicalSize, const QString &path, double scale,
             Options options);
    // Ends a load that failed: every waiting request hears of it (none), and the key is free for a new load.
    void fail(const QString &path, double scale, Options options);
    // Removes every entry; requests still waiting hear none.
    void purge();

    // The scale in whole percent, halves away from zero: 0.494 gives 49, 0.505 gives 51.
    static qint64 scalePercent(double scale);
    // The prefiltered copy's scale in tenths of a percent (1000 for none).
    static qint64 prefilteredPermille(const Options &options);
    // The copy's band in tenths of a percent (1000 for the whole band, and for no copy).
    static qint64 prefilteredBandPermille(const Options &options);
    // The key as the log lines show it: path, "-@", percent, "%%", and the options.
    static QString key(const QString &path, double scale, Options options);
    // Whether there is an entry of the key, loading or loaded.
    bool holds(const QString &path, double scale, Options options) const;
    // How many entries there are, loading or loaded.
    int entryCount() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};
