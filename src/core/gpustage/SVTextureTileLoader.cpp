#include "SVTextureTileLoader.h"

#include "SVMetalMipmapBuilder.h"
#include "SVSoftwareResample.h"

#include "platform/gpu/Context.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/GpuError.h"
#include "platform/media/ImageFactsReader.h"

#include <QImageReader>
#include <QSysInfo>
#include <algorithm>
#include <cmath>

using platform::gpu::GpuError;
using platform::gpu::PixelFormat;
using platform::gpu::Texture;
using platform::gpu::TexturePtr;

SVTextureTileLoader &SVTextureTileLoader::shared()
{
    // Never destroyed: its context would have to outlive the process's other GL objects.
    static SVTextureTileLoader *const loader = new SVTextureTileLoader;
    return *loader;
}

SVTextureTileLoader::SVTextureTileLoader()
    : queue_(platform::DispatchQueue::create(QStringLiteral("SVTextureTileLoader")))
{
    try {
        context_ = platform::gpu::Device::shared().makeContext();
    } catch (const GpuError &error) {
        contextError_ = error.message();
    }
}

QImage SVTextureTileLoader::decode(const QString &path, double scale)
{
    QImageReader reader(path);
    const QSize stored = reader.size();
    if (stored.isValid() && qint64(stored.width()) * stored.height() > platform::media::ImageFactsReader::maxPixelCount)
        throw GpuError(GpuError::Code::imageTooLarge,
                       QStringLiteral("%1 has %2 x %3 pixels, more than the %4 a picture may have")
                           .arg(path)
                           .arg(stored.width())
                           .arg(stored.height())
                           .arg(platform::media::ImageFactsReader::maxPixelCount));
    const bool whole = !(scale > 0) || !std::isfinite(scale) || std::abs(scale - 1) < 1e-9;
    const std::optional<QImage> image =
        whole ? platform::media::ImageFactsReader::image(path) : platform::media::ImageFactsReader::image(path, scale);
    if (!image)
        throw GpuError(GpuError::Code::unreadableImage, QStringLiteral("%1 cannot be decoded").arg(path));
    if (whole || scale < 1)
        return *image;
    const QSize scaled(std::max(1, int(std::lround(image->width() * scale))),
                       std::max(1, int(std::lround(image->height() * scale))));
    return image->scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

namespace {

// Whether a piece gets a prefiltered copy at all.
bool wantsCopy(double scale, double sigma)
{
    return scale < 1 || sigma > 0;
}

// The size of a piece's prefiltered copy, and its pre-blur in the copy's pixels: the blur is meant in the
// decoded picture's pixels, and the copy's are larger by the shrink.
struct CopySize {
    QSize size;
    double blur = 0;
};
CopySize copySize(QSize piece, double scale, double sigma)
{
    const int width = std::max(1, int(std::lround(piece.width() * std::min(scale, 1.0))));
    const int height = std::max(1, int(std::lround(piece.height() * std::min(scale, 1.0))));
    return {QSize(width, height), sigma * double(width) / piece.width()};
}

// Pictures of four premultiplied 8-bit channels are resampled as they are: those in the byte order B, G, R,
// A (Qt's 32-bit formats on a little-endian machine) with red and blue swapped on the way out.
bool isBgra(QImage::Format format)
{
    return QSysInfo::ByteOrder == QSysInfo::LittleEndian &&
           (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied);
}
bool readsAsIs(QImage::Format format)
{
    return isBgra(format) || format == QImage::Format_RGBA8888_Premultiplied || format == QImage::Format_RGBX8888;
}

// The threads of a copy made on the CPU: the loading thread and one more.
constexpr int resampleThreads = 2;

} // namespace

SVTextureTileLoader::TexturePtr SVTextureTileLoader::prefilteredCopy(TexturePtr texture, double scale, double sigma,
                                                                     double band)
{
    if (!texture || !wantsCopy(scale, sigma))
        return texture;
    const CopySize copied = copySize(QSize(texture->width(), texture->height()), scale, sigma);
    // Without the builder's device the decoded picture itself stands in; with it, the builder lets the
    // picture go as soon as the copy is scaled.
    TexturePtr copy = SVMetalMipmapBuilder::shared().createPrefilteredCopy(texture, copied.size.width(),
                                                                           copied.size.height(), copied.blur, band);
    return copy ? copy : texture;
}

QImage SVTextureTileLoader::softwarePrefilteredCopy(const QImage &picture, const QRect &piece, double scale,
                                                    double sigma, double band)
{
    const QImage::Format format = picture.format();
    const QImage source = readsAsIs(format) ? picture : picture.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const bool bgra = isBgra(format);
    const bool opaque = format == QImage::Format_RGB32 || format == QImage::Format_RGBX8888;
    const CopySize copied = copySize(piece.size(), scale, sigma);
    QImage copy(copied.size, QImage::Format_RGBA8888_Premultiplied);
    SVSoftwareResample::resample(source.constBits() + qsizetype(piece.y()) * source.bytesPerLine() + piece.x() * 4,
                                 piece.width(), piece.height(), source.bytesPerLine(), copy.bits(), copy.width(),
                                 copy.height(), copy.bytesPerLine(), copied.blur, band, bgra, opaque, resampleThreads);
    return copy;
}

bool SVTextureTileLoader::prefiltersOnTheCpu()
{
    static const bool software = [] {
        try {
            return platform::gpu::isSoftwareRasteriser(platform::gpu::Device::shared().name());
        } catch (const GpuError &) {
            return false;
        }
    }();
    return software;
}

std::vector<SVTextureTilePtr> SVTextureTileLoader::upload(QImage image, const QString &path, int maxTextureSize,
                                                          SVTextureTileCache::Options options, double decodedScale)
{
    const int side = std::max(1, maxTextureSize);
    double sigma = options.deflickered ? deflickerSigma : 0.0;
    if (options.deflickerScaledToDecode && decodedScale > 0 && decodedScale < 1)
        sigma *= decodedScale;
    // The prefiltered copy's share of the decoded size, as the cache's key has it.
    const double prefiltered =
        options.mipmapped ? 1.0 : double(SVTextureTileCache::prefilteredPermille(options)) / 1000.0;
    const double band = double(SVTextureTileCache::prefilteredBandPermille(options)) / 1000.0;
    const int width = image.width();
    const int height = image.height();
    const int columns = (width + side - 1) / side;
    const int rows = (height + side - 1) / side;
    const auto pieceBounds = [&](int row, int column) {
        return QRect(column * side, row * side, std::min(side, width - column * side),
                     std::min(side, height - row * side));
    };
    // On a software rasteriser the GPU's scale and blur passes are the CPU's work anyway, at several
    // full-size passes and work textures: the copies are made on the CPU from the decoded picture, which
    // goes before they are uploaded, so only the copies ever become textures.
    std::vector<QImage> copies;
    const bool onCpu = !options.mipmapped && wantsCopy(prefiltered, sigma) && prefiltersOnTheCpu();
    if (onCpu) {
        // Other formats are made premultiplied RGBA once for every piece, in place where they can be.
        if (!readsAsIs(image.format()))
            image = std::move(image).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
                copies.push_back(softwarePrefilteredCopy(image, pieceBounds(row, column), prefiltered, sigma, band));
        image = QImage();
    }
    // In place when this is the image's only reference (same depth, so no second buffer).
    QImage premultiplied = onCpu ? QImage() : std::move(image).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    std::vector<SVTextureTilePtr> tiles;
    std::vector<TexturePtr> chains;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QRect bounds = pieceBounds(row, column);
            TexturePtr texture;
            if (onCpu) {
                // Each copy goes once it is uploaded.
                QImage &copy = copies[std::size_t(row * columns + column)];
                texture = Texture::fromImage(copy, PixelFormat::rgba8, false);
                copy = QImage();
            } else {
                // A single tile takes the picture itself, which then goes with the piece.
                const QImage piece = columns * rows == 1 ? std::move(premultiplied) : premultiplied.copy(bounds);
                if (options.mipmapped) {
                    // The full chain: level 0 is the upload, the builder fills the rest.
                    texture = Texture::create(PixelFormat::rgba8, piece.width(), piece.height(),
                                              Texture::fullMipLevelCount(piece.width(), piece.height()));
                    texture->upload(piece, 0);
                    chains.push_back(texture);
                } else {
                    texture = Texture::fromImage(piece, PixelFormat::rgba8, false);
                }
            }
            // The pixels are in the texture: the copy's passes make their work textures without the piece.
            if (!options.mipmapped && !onCpu)
                texture = prefilteredCopy(std::move(texture), prefiltered, sigma, band);
            tiles.push_back(std::make_shared<SVTextureTile>(texture, QRectF(bounds), path));
            tiles.back()->setWantsLeftMargin(column == 0);
            tiles.back()->setWantsRightMargin(column == columns - 1);
            tiles.back()->setWantsTopMargin(row == 0);
            tiles.back()->setWantsBottomMargin(row == rows - 1);
        }
    }
    // The pixels are in the textures now: the picture goes before the mipmap passes make their work
    // textures, so that it is never held beside them.
    premultiplied = QImage();
    for (const TexturePtr &texture : chains)
        SVMetalMipmapBuilder::shared().createHighQualityMipmapLevels(*texture, sigma, true);
    return tiles;
}

QString SVTextureTileLoader::droppedLoadMessage()
{
    return QStringLiteral("the load was dropped");
}

void SVTextureTileLoader::load(SVTextureTileCache &cache, const QString &path, double scale,
                               SVTextureTileCache::Options options, Completion completion)
{
    auto shared = std::make_shared<Completion>(std::move(completion));
    // The error of a failed load, for the waiting requests of this call.
    auto failure = std::make_shared<std::optional<QString>>();
    const auto answer = [shared, failure](std::shared_ptr<SVTextureTileCache::Tiles> tiles) {
        (*shared)(tiles, tiles ? std::nullopt
                               : (failure->has_value() ? *failure : std::optional<QString>(droppedLoadMessage())));
    };
    if (!context_) {
        (*shared)(nullptr, contextError_);
        return;
    }
    // A prefetch of the key was queued before this request, so on the serial queue it has ended by the
    // time this job runs: its tiles answer, or (when it failed) the request loads as usual.
    const QString key = SVTextureTileCache::key(path, scale, options);
    bool prefetching = false;
    std::shared_ptr<SVTextureTileCache::Tiles> finished;
    {
        const std::lock_guard lock(prefetchMutex_);
        const auto entry =
            std::find_if(prefetched_.begin(), prefetched_.end(), [&key](const auto &item) { return item.key == key; });
        prefetching = entry != prefetched_.end();
        if (prefetching && entry->tiles)
            finished = answerFrom(entry);
    }
    if (finished) {
        (*shared)(std::move(finished), std::nullopt);
        return;
    }
    if (prefetching) {
        queue_->async([this, &cache, path, scale, options, key, shared] {
            if (auto tiles = takePrefetched(key))
                (*shared)(std::move(tiles), std::nullopt);
            else
                load(cache, path, scale, options, *shared);
        });
        return;
    }
    const bool answered = cache.tiles(path, scale, options, answer);
    if (answered)
        return;
    const bool cached = cache.isEnabled();
    queue_->async([this, &cache, path, scale, options, cached, answer, failure] {
        try {
            QImage image = decode(path, scale);
            const QSizeF size(image.size());
            std::vector<SVTextureTilePtr> tiles;
            {
                const platform::gpu::EglContext::Scope scope(*context_);
                tiles = upload(std::move(image), path, context_->maxTextureSize(), options, scale);
            }
            if (cached)
                cache.set(tiles, size, path, scale, options);
            else
                answer(std::make_shared<SVTextureTileCache::Tiles>(SVTextureTileCache::Tiles{tiles, size}));
        } catch (const GpuError &error) {
            *failure = error.message();
            if (cached)
                cache.fail(path, scale, options);
            else
                answer(nullptr);
        }
    });
}

void SVTextureTileLoader::prefetch(const QString &path, double scale, SVTextureTileCache::Options options)
{
    if (!context_)
        return;
    const QString key = SVTextureTileCache::key(path, scale, options);
    std::uint64_t generation = 0;
    {
        const std::lock_guard lock(prefetchMutex_);
        if (std::any_of(prefetched_.begin(), prefetched_.end(), [&key](const auto &entry) { return entry.key == key; }))
            return;
        if (prefetched_.size() >= maxPrefetched) {
            releaseOnQueue(std::move(prefetched_.front().tiles));
            prefetched_.pop_front();
        }
        prefetched_.push_back({key, nullptr});
        generation = prefetchGeneration_;
    }
    queue_->async([this, path, scale, options, key, generation] {
        std::shared_ptr<SVTextureTileCache::Tiles> made;
        try {
            QImage image = decode(path, scale);
            const QSizeF size(image.size());
            const platform::gpu::EglContext::Scope scope(*context_);
            made = std::make_shared<SVTextureTileCache::Tiles>(SVTextureTileCache::Tiles{
                upload(std::move(image), path, context_->maxTextureSize(), options, scale), size});
        } catch (const GpuError &) {
            // The load that asks for it reports the failure when it meets it itself.
        }
        {
            const std::lock_guard lock(prefetchMutex_);
            const auto entry = std::find_if(prefetched_.begin(), prefetched_.end(),
                                            [&key](const auto &item) { return item.key == key; });
            // An entry with tiles already is one kept since (keep()); it stays.
            if (entry != prefetched_.end() && !entry->tiles) {
                if (made && generation == prefetchGeneration_) {
                    entry->tiles = std::move(made);
                    return;
                }
                prefetched_.erase(entry);
            }
        }
        releaseOnQueue(std::move(made));
    });
}

void SVTextureTileLoader::keep(const QString &path, double scale, SVTextureTileCache::Options options,
                               std::shared_ptr<SVTextureTileCache::Tiles> tiles)
{
    if (!tiles || tiles->textureTiles.empty())
        return;
    const QString key = SVTextureTileCache::key(path, scale, options);
    const std::lock_guard lock(prefetchMutex_);
    // A prefetch of the key under way finds its entry gone and keeps nothing.
    if (const auto entry =
            std::find_if(prefetched_.begin(), prefetched_.end(), [&key](const auto &item) { return item.key == key; });
        entry != prefetched_.end()) {
        releaseOnQueue(std::move(entry->tiles));
        prefetched_.erase(entry);
    }
    if (prefetched_.size() >= maxPrefetched) {
        releaseOnQueue(std::move(prefetched_.front().tiles));
        prefetched_.pop_front();
    }
    prefetched_.push_back({key, std::move(tiles), true});
}

void SVTextureTileLoader::dropPrefetched()
{
    const std::lock_guard lock(prefetchMutex_);
    for (auto &entry : prefetched_)
        releaseOnQueue(std::move(entry.tiles));
    prefetched_.clear();
    ++prefetchGeneration_;
}

void SVTextureTileLoader::releaseOnQueue(std::shared_ptr<SVTextureTileCache::Tiles> tiles)
{
    if (!tiles || !context_)
        return;
    // GL names are freed only where a context of the share group is current: the loader's own.
    queue_->async([this, tiles = std::move(tiles)]() mutable {
        const platform::gpu::EglContext::Scope scope(*context_);
        tiles.reset();
    });
}

std::shared_ptr<SVTextureTileCache::Tiles> SVTextureTileLoader::takePrefetched(const QString &key)
{
    const std::lock_guard lock(prefetchMutex_);
    const auto entry =
        std::find_if(prefetched_.begin(), prefetched_.end(), [&key](const auto &item) { return item.key == key; });
    if (entry == prefetched_.end())
        return nullptr;
    return answerFrom(entry);
}

std::shared_ptr<SVTextureTileCache::Tiles> SVTextureTileLoader::answerFrom(std::deque<Prefetched>::iterator entry)
{
    if (entry->kept)
        return entry->tiles;
    auto tiles = std::move(entry->tiles);
    prefetched_.erase(entry);
    return tiles;
}
