#pragma once

#include "SVTextureTileCache.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/gpu/EglContext.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// Loads the tiles of image files: decodes the file (refusing pictures over the media readers' pixel cap),
// scales it to the render scale, cuts it into tiles no larger than the texture limit and uploads them,
// with high-quality mipmaps when asked. load() does the work on a queue and context of its own and goes
// through the tile cache, so the thread that renders never waits for a decode.
class SVTextureTileLoader {
public:
    // The sigma of the pre-blur of level 0 of a deflickered image, in pixels.
    static constexpr double deflickerSigma = 0.75;

    static SVTextureTileLoader &shared();

    // The picture at `scale` (1 keeps its size). Throws GpuError::imageTooLarge when its header announces
    // more pixels than the cap, GpuError::unreadableImage when it cannot be decoded; any thread.
    static QImage decode(const QString &path, double scale);
    // The image cut into tiles of at most `maxTextureSize` pixels a side, with their margin flags, uploaded
    // into rgba8 textures (a full mip chain when `mipmapped`). Needs a current context of the share group.
    // An image handed over by move is converted in place, so that a large picture is not held twice.
    // `decodedScale` is the scale the image was decoded at, for a deflicker scaled to the decode.
    static std::vector<SVTextureTilePtr> upload(QImage image, const QString &path, int maxTextureSize,
                                                SVTextureTileCache::Options options, double decodedScale = 1.0);
    // A tile's texture without mipmaps as the options want it: resampled to `scale` of its size with the
    // mipmap builder's filter, keeping `band` of the copy's own band, and pre-blurred by `sigma` of its own
    // pixels; the texture itself when neither applies or the copy cannot be made. Needs a current context of
    // the share group.
    using TexturePtr = platform::gpu::TexturePtr;
    static TexturePtr prefilteredCopy(TexturePtr texture, double scale, double sigma, double band = 1.0);
    // The same copy of the `piece` of a decoded picture made on the CPU (SVSoftwareResample), premultiplied
    // RGBA; any thread. upload() makes its copies so where prefiltersOnTheCpu().
    static QImage softwarePrefilteredCopy(const QImage &picture, const QRect &piece, double scale, double sigma,
                                          double band = 1.0);
    // Whether the process's GPU is a software rasteriser, where the copies are cheaper made on the CPU.
    static bool prefiltersOnTheCpu();

    // The tiles of a file from the cache, or loaded on the loader's queue and stored in the cache. The
    // completion runs once: with the tiles, or with none and the reason (droppedLoadMessage() when the
    // cache let the request go before the tiles came, for a purge: the file itself may be fine).
    using Completion = std::function<void(std::shared_ptr<SVTextureTileCache::Tiles>, std::optional<QString> error)>;
    void load(SVTextureTileCache &cache, const QString &path, double scale, SVTextureTileCache::Options options,
              Completion completion);
    static QString droppedLoadMessage();

    // Decodes and uploads a file's tiles ahead on the loader's queue and keeps them for the next load() of
    // the same path, scale and options, which takes them (once) whether or not the cache is on; a failed
    // prefetch keeps nothing, and that load does the work itself. At most `maxPrefetched` wait: the oldest
    // goes when another comes.
    void prefetch(const QString &path, double scale, SVTextureTileCache::Options options);
    // Keeps tiles loaded elsewhere (a stage's) as a finished prefetch of the key: every load() of it answers
    // with them at once, on its own thread, until they are dropped. Another stage that asks for the same
    // picture meanwhile (a hidden one that loads late) shares them with the stage they are kept for.
    void keep(const QString &path, double scale, SVTextureTileCache::Options options,
              std::shared_ptr<SVTextureTileCache::Tiles> tiles);
    // Lets go of every prefetch not taken yet (one that is still under way keeps nothing).
    void dropPrefetched();
    static constexpr std::size_t maxPrefetched = 4;

private:
    SVTextureTileLoader();
    // The prefetched tiles of the key, taken out; none when there are none.
    std::shared_ptr<SVTextureTileCache::Tiles> takePrefetched(const QString &key);
    struct Prefetched;
    // The tiles of an entry for a load; a prefetch's entry goes with them, a kept one stays. Under the lock.
    std::shared_ptr<SVTextureTileCache::Tiles> answerFrom(std::deque<Prefetched>::iterator entry);
    // Lets the tiles go on the loader's queue, with its context current.
    void releaseOnQueue(std::shared_ptr<SVTextureTileCache::Tiles> tiles);

    std::unique_ptr<platform::gpu::EglContext> context_;
    std::optional<QString> contextError_;
    std::shared_ptr<platform::DispatchQueue> queue_;
    std::mutex prefetchMutex_;
    struct Prefetched {
        QString key;
        std::shared_ptr<SVTextureTileCache::Tiles> tiles; // none while under way
        bool kept = false;                                // by keep(): answers every load until dropped
    };
    // Keys in the order they were asked for, with their tiles once uploaded.
    std::deque<Prefetched> prefetched_;
    // Raised by dropPrefetched(), so that a prefetch under way then keeps nothing.
    std::uint64_t prefetchGeneration_ = 0;
};
