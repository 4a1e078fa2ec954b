#include "SVMetalImageLayerRenderer.h"

#include "gpustage/SVMetalContext.h"
#include "gpustage/SVMetalMipmapBuilder.h"
#include "gpustage/SVTextureTileLoader.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/GpuError.h"
#include "platform/media/ImageFactsReader.h"

#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <future>
#include <limits>
#include <mutex>

using platform::gpu::GpuError;

namespace {

// Whether pictures read in `format` have no alpha channel; an unknown format counts as having one.
bool opaqueFormat(QImage::Format format)
{
    // The opaque formats are named one by one, so a format missing here only makes
    // opaquePictureBounds() report nothing; it can't claim cover that isn't there.
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBX64:
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        return true;
    default:
        return false;
    }
}

// A value that is not a finite number is replaced; used for edges and ratios of degenerate tiles.
float validated(float value, float fallback)
{
    return std::isfinite(value) ? value : fallback;
}

// The part of the picture its tiles cover, from the picture's top-left corner.
QRectF boundsOf(const std::vector<SVTextureTilePtr> &tiles)
{
    // A null QRectF is neutral in united(): the first tile sets the bounds, and an empty list
    // gives a null rectangle of size 0 by 0.
    QRectF whole;
    for (const SVTextureTilePtr &tile : tiles)
        whole = whole.united(tile->bounds());
    return whole;
}

} // namespace

// What a background request finds its renderer by: none once the renderer is gone.
struct SVMetalImageLayerRenderer::TileArrival {
    // Held by the main-queue delivery for the whole of receiveTiles(), so a destructor on another
    // thread waits for that call to end. Being recursive, it can be locked again by the thread
    // that already holds it.
    std::recursive_mutex mutex;
    SVMetalImageLayerRenderer *owner = nullptr;
};

SVMetalImageLayerRenderer::SVMetalImageLayerRenderer(const SVStageSettingsValues &settingsValues)
    : SVMetalLayerRenderer(settingsValues), m_arrival(std::make_shared<TileArrival>())
{
    // Completions capture m_arrival instead of the renderer, because an answer may come after the
    // renderer has been destroyed.
    m_arrival->owner = this;
}

SVMetalImageLayerRenderer::~SVMetalImageLayerRenderer()
{
    {
        // Clearing the owner comes before anything else is torn down: a delivery that starts later
        // finds nobody, and one already running ends before this lock is granted.
        const std::lock_guard lock(m_arrival->mutex);
        m_arrival->owner = nullptr;
    }
    keepTilesInCache();
}

void SVMetalImageLayerRenderer::keepTilesInCache()
{
    // Tiles shown on the stage stay in the cache for a while after their renderer lets them go, so that a
    // rebuilt stage (or a reload after a purge) shows the same picture at once instead of decoding it again.
    // Only tiles of the current values: after a change of what tiles are made of, the old ones are no use.
    std::vector<SVTextureTilePtr> tiles;
    std::shared_ptr<SVTextureTileCache> cache;
    QString path;
    {
        // m_lock has to be recursive, as tilesKey() below reaches tileOptions(), which locks it
        // again.
        std::lock_guard lock(m_lock);
        if (!m_loadsTilesInBackground || m_showsStandIn || m_textureTiles.empty() || !m_tilesKey || !url() ||
            !url()->isLocalFile())
            return;
        path = url()->toLocalFile();
        if (*m_tilesKey != tilesKey(path))
            return;
        // Copied so that the cache is called without m_lock held.
        tiles = m_textureTiles;
        cache = m_tileCache;
    }
    SVTextureTileCache &target = cache ? *cache : SVTextureTileCache::shared();
    if (target.holds(path, decodeScale(), tileOptions()))
        return;
    target.set(tiles, boundsOf(tiles).size(), path, decodeScale(), tileOptions());
}

QSizeF SVMetalImageLayerRenderer::maxTextureSize() const
{
    std::lock_guard lock(m_lock);
    return m_maxTextureSize;
}

std::vector<SVTextureTilePtr> SVMetalImageLayerRenderer::textureTiles() const
{
    std::lock_guard lock(m_lock);
    return m_textureTiles;
}

std::vector<SVVertexBufferTile> SVMetalImageLayerRenderer::vertexTiles() const
{
    std::lock_guard lock(m_lock);
    return m_vertexTiles;
}

// Read when a load starts, so a load under way keeps the cache it began with. A null pointer
// selects the shared cache.
void SVMetalImageLayerRenderer::setTileCache(std::shared_ptr<SVTextureTileCache> cache)
{
    std::lock_guard lock(m_lock);
    m_tileCache = std::move(cache);
}

// The flag has a second effect: prefilteredCopy() takes it as the sign of a fixed frame size and
// then picks finer scale steps. It changes tileOptions(), but setting it starts no reload.
void SVMetalImageLayerRenderer::setDeflickerScaledToDecode(bool scaled)
{
    std::lock_guard lock(m_lock);
    m_deflickerScaledToDecode = scaled;
}

void SVMetalImageLayerRenderer::setUp(const SVLayerRendererSetup &setup)
{
    SVMetalLayerRenderer::setUp(setup);
    if (setup.standInPicture)
        setLoadsTilesInBackground(true);
}

// Beyond how a load waits, this mode also decides whether old tiles go back to the cache, whether
// a reload holds the old picture, and whether a resize may reload.
void SVMetalImageLayerRenderer::setLoadsTilesInBackground(bool background)
{
    std::lock_guard lock(m_lock);
    m_loadsTilesInBackground = background;
}

bool SVMetalImageLayerRenderer::loadsTilesInBackground() const
{
    std::lock_guard lock(m_lock);
    return m_loadsTilesInBackground;
}

// True from requestTiles() until its answer is received or unloadMedia() ends the load. An answer
// that comes before the loader's load() returns clears it at once.
bool SVMetalImageLayerRenderer::isAwaitingTiles() const
{
    std::lock_guard lock(m_lock);
    return m_awaitingTiles;
}

void SVMetalImageLayerRenderer::offerStandInPicture(const QImage &picture)
{
    if (picture.isNull())
        return;
    std::lock_guard lock(m_lock);
    // A reload's held picture is the whole picture: better than any stand-in.
    if (!m_awaitingTiles || m_heldPicture || (!m_textureTiles.empty() && !m_showsStandIn))
        return;
    m_pendingStandIn = picture;
    if (platform::gpu::hasCurrentContext())
        uploadPendingStandIn();
}

bool SVMetalImageLayerRenderer::showsStandInPicture() const
{
    std::lock_guard lock(m_lock);
    return m_showsStandIn;
}

bool SVMetalImageLayerRenderer::showsPicture() const
{
    std::lock_guard lock(m_lock);
    return !m_vertexTiles.empty() || m_heldPicture;
}

// Passes the finished tiles to the loader under the path, scale and options that a load with these
// values would ask for. Unlike keepTilesInCache() it doesn't depend on the background mode, and
// this renderer goes on using its tiles.
void SVMetalImageLayerRenderer::handOverTiles() const
{
    std::vector<SVTextureTilePtr> tiles;
    QString path;
    {
        std::lock_guard lock(m_lock);
        if (m_showsStandIn || m_awaitingTiles || m_textureTiles.empty() || !m_tilesKey || !url() ||
            !url()->isLocalFile())
            return;
        path = url()->toLocalFile();
        if (*m_tilesKey != tilesKey(path))
            return;
        // The loader gets what sharingInput() returns and not the tiles themselves, because this
        // renderer keeps changing its own tiles' effect chains.
        for (const SVTextureTilePtr &tile : m_textureTiles)
            tiles.push_back(tile->sharingInput());
    }
    const QSizeF size = boundsOf(tiles).size();
    SVTextureTileLoader::shared().keep(
        path, decodeScale(), tileOptions(),
        std::make_shared<SVTextureTileCache::Tiles>(SVTextureTileCache::Tiles{std::move(tiles), size}));
}

// Call with m_lock held. Without a context the picture stays pending for a later try.
void SVMetalImageLayerRenderer::uploadPendingStandIn()
{
    if (!m_pendingStandIn || !context())
        return;
    // Taken out before the upload, so a picture that fails to upload isn't tried again at each
    // frame.
    const QImage picture = std::move(*m_pendingStandIn);
    m_pendingStandIn.reset();
    // Spread over the bounds the picture's tiles will have, so that the quads stay where they are when the
    // tiles replace it.
    const double scale = decodeScale();
    // A 4001 by 3000 picture at scale 0.5 gets bounds of 2001 by 1500, as 2000.5 rounds up. The
    // lower limit of 1 keeps a tiny picture from ending up with an empty tile.
    const QSizeF whole = physicalSize();
    const QRectF bounds(0, 0, std::max(1.0, std::round(whole.width() * scale)),
                        std::max(1.0, std::round(whole.height() * scale)));
    try {
        auto tile = std::make_shared<SVTextureTile>(
            platform::gpu::Texture::fromImage(picture, platform::gpu::PixelFormat::rgba8), bounds,
            url().value_or(QUrl()).toLocalFile());
        // One tile covers the whole picture, so all four of its sides are outer edges and get the
        // margin of buildVertexBuffer().
        tile->setWantsLeftMargin(true);
        tile->setWantsRightMargin(true);
        tile->setWantsTopMargin(true);
        tile->setWantsBottomMargin(true);
        m_textureTiles = {std::move(tile)};
    } catch (const GpuError &error) {
        platform::logRender().warning(instanceIdentifier() + QStringLiteral(" no stand-in picture: ") +
                                      error.message());
        return;
    }
    // Set only once the upload has worked. From here on the flag keeps the tile out of the cache,
    // the hand-over and the baked look.
    m_showsStandIn = true;
    m_maxTextureSize = bounds.size();
    updateTileChains();
    buildTileGeometry();
}

// Tiles still on their way count as held, so a caller can tell that no new load is needed. A
// recorded load error, or an effect that rules out shared tiles, makes the answer false.
bool SVMetalImageLayerRenderer::holdsTilesForCurrentValues() const
{
    const std::optional<QUrl> location = url();
    if (!location || !location->isLocalFile() || !allowTextureCaching())
        return false;
    const QString key = tilesKey(location->toLocalFile());
    std::lock_guard lock(m_lock);
    return m_tilesKey == key && !m_loadError && (m_awaitingTiles || !m_textureTiles.empty());
}

// Two equal keys mean that the tiles on hand were made from the same file with the same scale and
// options; resize(), keepTilesInCache() and handOverTiles() rely on this comparison.
QString SVMetalImageLayerRenderer::tilesKey(const QString &path) const
{
    // The cache's key leaves out the mipmap look, which a purge of the whole cache deals with.
    return SVTextureTileCache::key(path, decodeScale(), tileOptions()) +
           (SVMetalMipmapBuilder::shared().debugMipmap() ? QStringLiteral(" debug mipmaps") : QString());
}

bool SVMetalImageLayerRenderer::allowTextureCaching() const
{
    return allowsTextureCaching(effectValues());
}

// With any of these effects on, loadTiles() decodes the picture for this renderer alone. Being
// static, the test also serves prefetchTiles(), which has no renderer to ask.
bool SVMetalImageLayerRenderer::allowsTextureCaching(const SVLayerEffectValues &e)
{
    return !(e.blur.enabled || e.comic.enabled || e.watercolor.enabled || e.etching.enabled || e.woodcut.enabled);
}

// Only a scale between 0 and 1 shrinks the decode: 0.5 stays 0.5, while 2, 0, a negative value and
// NaN all give 1.
double SVMetalImageLayerRenderer::decodeScaleFor(double renderScale)
{
    return renderScale > 0 && renderScale < 1 ? renderScale : 1.0;
}

// Mipmaps on with a blur of 2 give a mip chain with the pre-blur; with a blur of 0 they give the
// chain alone. When a prefiltered copy is passed, the chain is switched off and the copy's scale
// and band are added.
SVTextureTileCache::Options SVMetalImageLayerRenderer::tileOptionsFor(const SVImageObject::DeflickerValues &deflicker,
                                                                      bool animated, bool deflickerScaledToDecode,
                                                                      std::optional<PrefilteredCopy> prefiltered)
{
    const auto [mipmap, blur] = deflicker.mipmapParams(animated);
    const bool deflickered = mipmap && blur > 0;
    // The copy takes the place of the mip chain; the deflicker's pre-blur is made in it once.
    if (prefiltered)
        return {false, deflickered, deflickered && deflickerScaledToDecode, prefiltered->scale, prefiltered->band};
    return {mipmap, deflickered, deflickered && deflickerScaledToDecode};
}

// Helps only if the values equal those the renderer will load with later, since path, scale and
// options together identify the tiles. It therefore goes through the same two static helpers as
// the renderer.
void SVMetalImageLayerRenderer::prefetchTiles(const QString &path, double renderScale,
                                              const SVImageObject::DeflickerValues &deflicker, bool animated,
                                              const SVLayerEffectValues &effects, bool deflickerScaledToDecode,
                                              std::optional<PrefilteredCopy> prefiltered)
{
    if (path.isEmpty() || !allowsTextureCaching(effects))
        return;
    SVTextureTileLoader::shared().prefetch(path, decodeScaleFor(renderScale),
                                           tileOptionsFor(deflicker, animated, deflickerScaledToDecode, prefiltered));
}

// Tiles without an input texture are skipped, so the list can be shorter than the tile list and
// its positions needn't match.
std::vector<SVMetalImageLayerRenderer::TexturePtr> SVMetalImageLayerRenderer::srcTextures() const
{
    std::lock_guard lock(m_lock);
    std::vector<TexturePtr> textures;
    for (const SVTextureTilePtr &tile : m_textureTiles) {
        if (TexturePtr input = tile->inputTexture())
            textures.push_back(std::move(input));
    }
    return textures;
}

// Gives one list per tile, in tile order; a tile without a chain still has its place.
std::vector<std::vector<SVMetalImageLayerRenderer::TexturePtr>>
SVMetalImageLayerRenderer::getIntermediateTextures() const
{
    std::lock_guard lock(m_lock);
    std::vector<std::vector<TexturePtr>> textures;
    for (const SVTextureTilePtr &tile : m_textureTiles)
        textures.push_back(tile->textures());
    return textures;
}

std::vector<std::vector<SVMetalImageLayerRenderer::TexturePtr>>
SVMetalImageLayerRenderer::guidedFilterIntermediateTextures() const
{
    std::lock_guard lock(m_lock);
    std::vector<std::vector<TexturePtr>> textures;
    for (const SVTextureTilePtr &tile : m_textureTiles)
        textures.push_back(tile->guidedFilterTextures());
    return textures;
}

void SVMetalImageLayerRenderer::updateIntermediateTextures()
{
    // The tiles are this renderer's own objects (the cache hands out tiles over shared inputs), so their
    // chains may change; the input textures never do.
    std::lock_guard lock(m_lock);
    updateTileChains();
}

// Call with m_lock held. Textures can be made only with a current GPU context; otherwise the work
// is noted and finishPendingTextureWork() does it later.
void SVMetalImageLayerRenderer::updateTileChains()
{
    m_tileChainsPending = !platform::gpu::hasCurrentContext();
    if (m_tileChainsPending)
        return;
    for (const SVTextureTilePtr &tile : m_textureTiles) {
        // Remembered to notice a replaced output: a new texture has no picture in it until an
        // effect has run. An output that is the input itself needs no writing.
        const TexturePtr output = tile->outputTexture();
        tile->updateIntermediateTextures(neededIntermediateTextureCount(), needsGuidedFilter(),
                                         guidedFilterSubsampling());
        if (tile->outputTexture() != output && tile->outputTexture() != tile->inputTexture())
            m_tileChainsUnwritten = true;
    }
}

// Call with m_lock held. The uploads go first because they bring the chains of their new tiles up
// to date themselves; the last step is for tiles whose chains alone are still due.
void SVMetalImageLayerRenderer::finishPendingTextureWork()
{
    uploadPendingImage();
    uploadPendingStandIn();
    if (m_tileChainsPending)
        updateTileChains();
}

void SVMetalImageLayerRenderer::preApplyEffects(double currentLayerLifetimeFraction,
                                                const std::optional<SVTime> &currentSystemTime)
{
    // The textures have to exist before the base class runs the effects on them. The lock is
    // released again before that call.
    if (platform::gpu::hasCurrentContext()) {
        std::lock_guard lock(m_lock);
        finishPendingTextureWork();
    }
    SVMetalLayerRenderer::preApplyEffects(currentLayerLifetimeFraction, currentSystemTime);
    // New intermediate textures hold a result once a wanted kind ran on them; until then (a kind whose
    // pipeline is missing, a frame without a command buffer) the picture is drawn unaltered.
    const std::set<SVEffectType> applied = appliedEffects();
    // Blur is added by hand, because a blur that ran also fills the chain's output.
    std::vector<SVEffectType> kinds = SVMetalPreAppliedEffects::preAppliedEffectTypes();
    kinds.push_back(SVEffectType::blur);
    {
        std::lock_guard lock(m_lock);
        for (SVEffectType type : kinds) {
            // One wanted kind that ran is enough. If none did, the flag stays set and
            // drawTexture() keeps to the input textures.
            if (wantsEffect(type) && applied.count(type))
                m_tileChainsUnwritten = false;
        }
    }
    // Done after the pending uploads, since bakedLookSources() gives nothing while a decoded
    // picture still waits.
    if (platform::gpu::hasCurrentContext())
        updateBakedLook();
}

std::optional<SVMetalBakedLook::Matrix> SVMetalImageLayerRenderer::bakedLookMatrix() const
{
    // The look is baked from the input textures, so it can't be used when an effect chain is
    // needed: the picture would lose those effects.
    if (!wantsEffect(SVEffectType::grayscale) || neededIntermediateTextureCount() > 0)
        return std::nullopt;
    return SVMetalBakedLook::linearLook(effectValues());
}

// Call with m_lock held. It is all or nothing: one tile without an input empties the list, because
// drawTexture() pairs baked textures with quads by position.
std::vector<SVMetalImageLayerRenderer::TexturePtr> SVMetalImageLayerRenderer::bakedLookSources() const
{
    if (m_showsStandIn || m_pendingImage)
        return {};
    std::vector<TexturePtr> sources;
    for (const SVVertexBufferTile &tile : m_vertexTiles) {
        TexturePtr input = tile.textureTile() ? tile.textureTile()->inputTexture() : nullptr;
        if (!input)
            return {};
        sources.push_back(std::move(input));
    }
    return sources;
}

// Whatever stands in the way, be it no linear look, no context, no sources or a failed update,
// ends in a reset, so that a look baked for earlier values isn't drawn.
void SVMetalImageLayerRenderer::updateBakedLook()
{
    const std::optional<SVMetalBakedLook::Matrix> look = bakedLookMatrix();
    const auto metal = context();
    platform::gpu::Passes *passes = look && metal ? imagePasses(*metal) : nullptr;
    std::lock_guard lock(m_lock);
    if (!passes) {
        m_bakedLook.reset();
        return;
    }
    const std::vector<TexturePtr> sources = bakedLookSources();
    if (sources.empty() || !m_bakedLook.update(*passes, sources, *look))
        m_bakedLook.reset();
}

// Asks with the present sources and matrix, so a change of tiles or of the look since the last
// updateBakedLook() makes this false.
bool SVMetalImageLayerRenderer::drawsBakedLook() const
{
    const std::optional<SVMetalBakedLook::Matrix> look = bakedLookMatrix();
    std::lock_guard lock(m_lock);
    return look && m_bakedLook.holds(bakedLookSources(), *look);
}

std::optional<QString> SVMetalImageLayerRenderer::loadError() const
{
    std::lock_guard lock(m_lock);
    return m_loadError;
}

void SVMetalImageLayerRenderer::setLoadError(std::optional<QString> error)
{
    std::lock_guard lock(m_lock);
    m_loadError = std::move(error);
}

double SVMetalImageLayerRenderer::decodeScale() const
{
    return decodeScaleFor(renderScale());
}

// Loads, keys, uploads and cache calls all get their options here, which is what makes them agree
// on the same tiles.
SVTextureTileCache::Options SVMetalImageLayerRenderer::tileOptions() const
{
    bool scaled = false;
    {
        std::lock_guard lock(m_lock);
        scaled = m_deflickerScaledToDecode;
    }
    return tileOptionsFor(deflickerValues(), isAnimated(), scaled, prefilteredCopy());
}

// Needs a context to learn the frame's size in pixels; without one no copy is asked for. Since
// this feeds tileOptions(), a change of zoom keyframes or view size can change tilesKey().
std::optional<SVMetalImageLayerRenderer::PrefilteredCopy> SVMetalImageLayerRenderer::prefilteredCopy() const
{
    bool fixedFrame = false;
    {
        std::lock_guard lock(m_lock);
        fixedFrame = m_deflickerScaledToDecode;
    }
    const auto metal = context();
    return prefilteredCopyFor(transformValues(), setup().renderScale * setup().mediaContentScale,
                              framePixelsPerStageUnit(settingsValues(), metal.get()), fixedFrame);
}

// Chooses how far the picture may be shrunk before upload so that the largest zoom still has
// enough texels. No result means that the plain tile options apply.
std::optional<SVMetalImageLayerRenderer::PrefilteredCopy>
SVMetalImageLayerRenderer::prefilteredCopyFor(const std::vector<SVTransform::Values> &keyframes,
                                              double zoomCompensation, std::optional<double> framePixelsPerStageUnit,
                                              bool fixedFrame)
{
    // Written as !(x > 0) so that NaN is turned away too, which x <= 0 would let through.
    if (keyframes.empty() || !framePixelsPerStageUnit || !(*framePixelsPerStageUnit > 0) ||
        !std::isfinite(*framePixelsPerStageUnit) || !(zoomCompensation > 0) || !std::isfinite(zoomCompensation))
        return std::nullopt;
    double smallest = std::numeric_limits<double>::infinity();
    double largest = 0;
    for (const SVTransform::Values &keyframe : keyframes) {
        // The sign of a zoom doesn't matter to the size. A zoom of zero, or one that isn't finite,
        // rules out a copy for the whole set of keyframes.
        const double zoom = std::abs(keyframe.zoom);
        if (!std::isfinite(zoom) || !(zoom > 0))
            return std::nullopt;
        smallest = std::min(smallest, zoom);
        largest = std::max(largest, zoom);
    }
    // Beyond two octaves one copy would be shrunk too far at the small end for a single bilinear look-up.
    if (largest > 4 * smallest)
        return std::nullopt;
    // A stage's copy has at least a texel for each of the stage's own pixels, however small its view: the
    // editing stage and a playback of the show then ask for the same copy and share it.
    const double density = fixedFrame ? *framePixelsPerStageUnit : std::max(*framePixelsPerStageUnit, 1.0);
    // With a largest zoom of 1, a compensation of 4 and a density of 1.2, 0.3 is needed. A stage
    // rounds that up to the next power of two, 0.5, with a band of 1. A fixed frame rounds up to
    // the next quarter octave, 2^-1.5 or about 0.354, with a band of 0.3 / 0.354, about 0.85.
    const double needed = largest / zoomCompensation * density;
    // Steps per octave: whole octaves let nearby zooms and view sizes share a copy, while quarter
    // octaves stay closer to what a fixed frame needs.
    const double steps = fixedFrame ? 4.0 : 1.0;
    // The small allowance keeps a scale that is a step exactly on that step.
    const double rounded = std::exp2(std::ceil(std::log2(needed) * steps - 1e-6) / steps);
    // The upper limit keeps the copy from outgrowing the decoded picture: a need of 3 rounds up to
    // 4 and is cut to 1.
    const double scale = std::clamp(rounded, 1.0 / 64, 1.0);
    // A fixed frame's copy that shrinks the picture keeps the band the frames need of it; a copy clamped up
    // to its smallest size keeps no less than the quarter octave's share.
    const double band = fixedFrame && scale < 1 ? std::clamp(needed / scale, std::exp2(-1.0 / steps), 1.0) : 1.0;
    return PrefilteredCopy{scale, band};
}

// Tells how many drawn pixels fall on one unit of the stage's width or height, taking the denser
// direction. There is no answer without a context, with an empty stage or with nothing to draw on.
std::optional<double> SVMetalImageLayerRenderer::framePixelsPerStageUnit(const SVStageSettingsValues &settings,
                                                                         const SVMetalContext *context)
{
    if (!context || settings.width <= 0 || settings.height <= 0)
        return std::nullopt;
    QSizeF drawn;
    // The stage texture is preferred to the view, because its size is what the layers are drawn at
    // when there is one.
    if (const TexturePtr stage = context->incomingStageTexture())
        drawn = QSizeF(stage->width(), stage->height());
    else
        drawn = context->viewSize() * double(context->contentScaleFactor());
    if (drawn.isEmpty())
        return std::nullopt;
    // As the layers are placed (letterboxed into the stage texture); across, a pixel may be narrower.
    const double across = double(drawn.width()) / double(settings.width);
    const double down = double(drawn.height()) / double(settings.height);
    const double pixelAspect = context->pixelAspectRatio() > 0 ? context->pixelAspectRatio() : 1.0;
    // The smaller ratio is the one that fits: a 1280 by 1080 target for a 1920 by 1080 stage with
    // square pixels gives min(0.667, 1) = 0.667.
    const double density = std::min(across * pixelAspect, down);
    // With narrow pixels more of them lie across. A 2400 by 1080 target for the same stage at a
    // pixel aspect of 0.8 has a density of 1 down and 1.25 across, so 1.25 is returned.
    return std::max(density, density / pixelAspect);
}

// A new size can call for a prefiltered copy of another scale. The base class goes first, so that
// the key is worked out from the new size.
void SVMetalImageLayerRenderer::resize(const QSizeF &size)
{
    SVMetalLayerRenderer::resize(size);
    QString path;
    std::optional<QString> held;
    {
        std::lock_guard lock(m_lock);
        if (!m_loadsTilesInBackground || !url() || !url()->isLocalFile())
            return;
        path = url()->toLocalFile();
        held = m_tilesKey;
    }
    // Compares keys, not sizes: a stage going from a density of 0.5 to 0.9 counts as 1 both times
    // and keeps its tiles. It runs without m_lock, as reloadMedia() does its own locking.
    if (isLoaded() && held && *held != tilesKey(path))
        reloadMedia();
}

// ---- loading ----

bool SVMetalImageLayerRenderer::loadMedia()
{
    platform::logRender().debug(instanceIdentifier() + QStringLiteral("._load(with:)"));
    // Also makes answers to earlier requests void, so it has to come before the new request.
    unloadMedia();
    dropGpuResources();
    const std::optional<QUrl> &location = url();
    const QString path = location && location->isLocalFile() ? location->toLocalFile() : QString();
    // Read from the file ahead of the pixels, so the layer has its right size while tiles are
    // still on their way, and an unreadable file fails here at once.
    const std::optional<QSize> stored = storedImageSize(path);
    if (!stored) {
        const QString error =
            QStringLiteral("failed to load image from ") + (location ? location->toString() : QString());
        platform::logRender().error(QStringLiteral("SVMetalImageLayerRenderer.loadImage(from:) ") + error);
        setLoadError(error);
        return false;
    }
    setPhysicalSize(QSizeF(*stored));
    // Without a context there is nothing to upload to; the load still succeeds, with the size
    // known and no tiles.
    if (!context())
        return true;
    if (!loadTiles(path))
        return false;
    buildTileGeometry();
    loadImageMaskTexture();
    return true;
}

std::optional<QSize> SVMetalImageLayerRenderer::storedImageSize(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // QImageReader::size() is the stored size, before any rotation that auto-transform applies, so
    // it isn't returned as it is.
    const QSize stored = reader.size();
    if (!stored.isValid())
        return std::nullopt;
    // The size comes from the file, not from the bitmap, which may be decoded smaller.
    return shownSize(reader, stored);
}

// Takes one of three routes: a background request, a request awaited on this thread, or a decode
// for this renderer alone when effects rule out shared tiles. After a background request, true may
// only mean that the load is under way.
bool SVMetalImageLayerRenderer::loadTiles(const QString &path)
{
    if (allowTextureCaching()) {
        if (loadsTilesInBackground()) {
            // Answered at once when the tiles are in the cache: taken as the waiting form takes them.
            std::optional<TilesAnswer> answer = requestTiles(path, droppedLoadRetries);
            if (answer)
                return takeTiles(path, std::move(*answer));
            if (std::optional<QImage> standIn = standInPicture())
                offerStandInPicture(*standIn);
            return true;
        }
        std::shared_ptr<SVTextureTileCache> cache;
        {
            std::lock_guard lock(m_lock);
            cache = m_tileCache;
            // Noted before the request; takeTiles() clears it again if the load fails.
            m_tilesKey = tilesKey(path);
        }
        TilesAnswer tiles;
        for (int attempt = 0; attempt <= droppedLoadRetries; ++attempt) {
            // A promise can be fulfilled only once, so each attempt has its own.
            std::promise<TilesAnswer> answer;
            auto answered = answer.get_future();
            // The answer is awaited here, so the cache outlives the load that uses it.
            SVTextureTileLoader::shared().load(
                cache ? *cache : SVTextureTileCache::shared(), path, decodeScale(), tileOptions(),
                [&answer](std::shared_ptr<SVTextureTileCache::Tiles> tiles, std::optional<QString> error) {
                    answer.set_value({std::move(tiles), std::move(error)});
                });
            tiles = answered.get();
            // A purge of the cache (from another thread) let the request go before its tiles came.
            if (tiles.first || tiles.second != SVTextureTileLoader::droppedLoadMessage())
                break;
        }
        return takeTiles(path, std::move(tiles));
    }
    // m_tilesKey stays empty on this route, which keeps these tiles out of the cache and the
    // hand-over and stops a resize from reloading them.
    std::optional<QImage> image = loadImage(url().value_or(QUrl()));
    if (!image)
        return false;
    std::lock_guard lock(m_lock);
    // Has to be read before the image is moved away on the next line.
    m_opaquePicture = !image->hasAlphaChannel();
    m_pendingImage = std::move(image);
    if (platform::gpu::hasCurrentContext())
        uploadPendingImage();
    return true;
}

// Loads again while the old picture stays on show. Its quads and textures are kept in
// m_heldPicture, which drawTexture() uses as long as there are no new quads.
void SVMetalImageLayerRenderer::reloadMedia(platform::DispatchGroup *group)
{
    QSizeF size;
    {
        std::lock_guard lock(m_lock);
        // A reload while the last one's tiles are still on their way keeps what that one kept.
        if (std::optional<ShownPicture> shown = shownPicture(); shown && m_loadsTilesInBackground)
            m_heldPicture = std::move(shown);
        size = physicalSize();
    }
    // The base class's unload is called on purpose: the override in this class would drop the
    // picture just held.
    SVMetalLayerRenderer::unload(group);
    load(group);
    std::lock_guard lock(m_lock);
    // Nothing is held once the load has settled, nor when the picture's size has changed, since
    // the old quads would then have the wrong shape.
    if (!m_awaitingTiles || physicalSize() != size)
        m_heldPicture.reset();
}

// A plain unload leaves nothing to bridge to, so the held picture goes as well.
void SVMetalImageLayerRenderer::unload(platform::DispatchGroup *group)
{
    {
        std::lock_guard lock(m_lock);
        m_heldPicture.reset();
    }
    SVMetalLayerRenderer::unload(group);
}

// Call with m_lock held. Without quads of its own it returns the picture already held, which is
// how two reloads in a row keep the first one's picture.
std::optional<SVMetalImageLayerRenderer::ShownPicture> SVMetalImageLayerRenderer::shownPicture() const
{
    if (m_vertexTiles.empty())
        return m_heldPicture;
    ShownPicture shown{layerVertexStore(), {}};
    if (shown.vertices.vertices.empty())
        return std::nullopt;
    // The texture is chosen as in drawTexture(), apart from the baked look. The shared pointers
    // keep the textures alive after unloadMedia() has cleared the tiles.
    for (const SVVertexBufferTile &tile : m_vertexTiles) {
        const SVTextureTilePtr &drawn = tile.textureTile();
        shown.quads.push_back(
            {m_tileChainsUnwritten ? drawn->inputTexture() : drawn->outputTexture(), tile.index(), tile.count()});
    }
    return shown;
}

// Returns the answer if it is there by the time the loader's load() returns, otherwise nothing,
// and receiveTiles() gets it later. Each call has a new request number, which makes earlier ones
// stale.
std::optional<SVMetalImageLayerRenderer::TilesAnswer> SVMetalImageLayerRenderer::requestTiles(const QString &path,
                                                                                              int retries)
{
    // The answer may come before load() returns: on this thread from the cache, or from a loader that
    // was quick. It is handed back then; a later one goes through the main queue.
    struct Call {
        // Guards the race between the completion and the return of load(): whichever locks first
        // decides which way the answer goes.
        std::mutex mutex;
        bool returned = false;
        std::optional<TilesAnswer> early;
    };
    const auto call = std::make_shared<Call>();
    std::shared_ptr<SVTextureTileCache> cache;
    std::uint64_t request = 0;
    const QString key = tilesKey(path);
    {
        std::lock_guard lock(m_lock);
        cache = m_tileCache;
        // Number and flag are set before load() is called, because the answer may come while it is
        // still running.
        request = ++m_tileRequest;
        m_awaitingTiles = true;
        m_tilesKey = key;
    }
    // The completion holds a given cache, so it outlives the load under way.
    SVTextureTileLoader::shared().load(
        cache ? *cache : SVTextureTileCache::shared(), path, decodeScale(), tileOptions(),
        [call, cache, arrival = m_arrival, request, path, retries](std::shared_ptr<SVTextureTileCache::Tiles> tiles,
                                                                   std::optional<QString> error) {
            {
                const std::lock_guard lock(call->mutex);
                if (!call->returned) {
                    call->early = TilesAnswer{std::move(tiles), std::move(error)};
                    return;
                }
            }
            // The renderer isn't touched on the loader's thread. On the main queue the owner is
            // looked up under the arrival's mutex, which stays locked during the call.
            platform::DispatchQueue::main().async(
                [arrival, request, path, retries, answer = TilesAnswer{std::move(tiles), std::move(error)}]() mutable {
                    const std::lock_guard lock(arrival->mutex);
                    if (arrival->owner)
                        arrival->owner->receiveTiles(request, path, std::move(answer), retries);
                });
        });
    std::optional<TilesAnswer> early;
    {
        const std::lock_guard lock(call->mutex);
        // Set under the same lock that takes the early answer, so the answer is neither lost nor
        // delivered twice.
        call->returned = true;
        early = std::move(call->early);
    }
    if (early) {
        std::lock_guard lock(m_lock);
        m_awaitingTiles = false;
    }
    return early;
}

// Finishes on the main queue what loadMedia() had to leave open, with the arrival's mutex held by
// its caller.
void SVMetalImageLayerRenderer::receiveTiles(std::uint64_t request, const QString &path, TilesAnswer answer,
                                             int retries)
{
    {
        std::lock_guard lock(m_lock);
        // If request 3 is under way and unloadMedia() raises the number to 4, answer 3 is dropped
        // here and can't put old tiles into a newer load.
        if (request != m_tileRequest || !m_awaitingTiles)
            return;
        m_awaitingTiles = false;
    }
    // A purge of the cache let the request go before its tiles came: the file is asked for again.
    if (!answer.first && answer.second == SVTextureTileLoader::droppedLoadMessage() && retries > 0) {
        // The new request has its own number and one try fewer, so a cache that is purged again
        // and again can't keep this going for ever. No answer means it will come through this
        // method again.
        std::optional<TilesAnswer> again = requestTiles(path, retries - 1);
        if (!again)
            return;
        answer = std::move(*again);
    }
    const bool succeeded = takeTiles(path, std::move(answer));
    if (succeeded) {
        buildTileGeometry();
    } else {
        // load() had already reported success for a background request, so the failure has to be
        // recorded now.
        setLoadFailed(true);
        dropStandIn();
    }
    {
        std::lock_guard lock(m_lock);
        // Let go only after the new quads have been built, so a frame drawn in between still has a
        // picture.
        m_heldPicture.reset();
    }
    // Called last, when tiles, geometry and the failure flag are settled and m_lock is free.
    didReceiveTiles(succeeded);
}

void SVMetalImageLayerRenderer::dropStandIn()
{
    std::lock_guard lock(m_lock);
    m_pendingStandIn.reset();
    if (!m_showsStandIn)
        return;
    m_showsStandIn = false;
    m_textureTiles.clear();
    m_vertexTiles.clear();
    setLayerVertices({});
}

void SVMetalImageLayerRenderer::buildTileGeometry()
{
    buildVertexBuffer();
    // The frame quad's margin is in drawable pixels.
    setStageViewScale(calcStageViewScale());
    buildSelectionVertexBuffer();
}

// The common end of the waiting and the background route. It settles tiles, key and error but
// builds no geometry; that is left to the callers.
bool SVMetalImageLayerRenderer::takeTiles(const QString &path, TilesAnswer answer)
{
    auto [tiles, error] = std::move(answer);
    if (!tiles) {
        const QString message = QStringLiteral("failed to load image from ") + path + QStringLiteral(": ") +
                                error.value_or(QStringLiteral("no tiles"));
        platform::logRender().error(QStringLiteral("SVMetalImageLayerRenderer.loadImage(from:) ") + message);
        setLoadError(message);
        std::lock_guard lock(m_lock);
        // Without a key a later resize doesn't reload the failed picture, and
        // holdsTilesForCurrentValues() gives false.
        m_tilesKey.reset();
        return false;
    }
    adoptTiles(tiles->textureTiles);
    // The loader's answer isn't asked about alpha, so the format is read from the file, before
    // m_lock is taken.
    const bool opaque = opaqueFormat(QImageReader(path).imageFormat());
    std::lock_guard lock(m_lock);
    m_opaquePicture = opaque;
    return true;
}

// Turns a decoder exception into a recorded load error, so that loadTiles() only has to check for
// an empty result.
std::optional<QImage> SVMetalImageLayerRenderer::loadImage(const QUrl &location)
{
    try {
        return SVTextureTileLoader::decode(location.toLocalFile(), decodeScale());
    } catch (const GpuError &error) {
        const QString message =
            QStringLiteral("failed to load image from ") + location.toString() + QStringLiteral(": ") + error.message();
        platform::logRender().error(QStringLiteral("SVMetalImageLayerRenderer.loadImage(from:) ") + message);
        setLoadError(message);
        return std::nullopt;
    }
}

// Call with m_lock held. It does nothing until a context exists, and the picture then stays
// pending.
void SVMetalImageLayerRenderer::uploadPendingImage()
{
    const auto metal = context();
    if (!m_pendingImage || !metal)
        return;
    // Keeps tiles a little under the device's limit: 16384 gives 16000 and 8192 gives 8000.
    const int side = metal->maxTextureSize() * 16000 / 16384;
    try {
        // Handed over, so that the upload converts the picture in place instead of beside this copy.
        m_textureTiles = SVTextureTileLoader::upload(std::move(*m_pendingImage), url().value_or(QUrl()).toLocalFile(),
                                                     side, tileOptions(), decodeScale());
        m_maxTextureSize = QSizeF(side, side);
    } catch (const GpuError &error) {
        platform::logRender().error(instanceIdentifier() + QStringLiteral(".__load(with:) ERROR ") + error.message());
        m_loadError = error.message();
    }
    // Moving from the image doesn't empty the optional. It is reset after a failure as well, so
    // the upload isn't repeated at each frame.
    m_pendingImage.reset();
    updateTileChains();
    buildVertexBuffer();
}

void SVMetalImageLayerRenderer::adoptTiles(std::vector<SVTextureTilePtr> tiles)
{
    std::lock_guard lock(m_lock);
    m_textureTiles = std::move(tiles);
    m_showsStandIn = false;
    m_pendingStandIn.reset();
    double side = 0;
    // Tiles of 2048 by 1000 and 500 by 1000 give a size of 2048 by 2048.
    for (const SVTextureTilePtr &tile : m_textureTiles)
        side = std::max({side, tile->bounds().width(), tile->bounds().height()});
    m_maxTextureSize = QSizeF(side, side);
    updateTileChains();
}

void SVMetalImageLayerRenderer::unloadMedia()
{
    // Has to come first, as it needs the tiles and their key, both of which are cleared below.
    // m_heldPicture is left alone for the sake of reloadMedia().
    keepTilesInCache();
    std::lock_guard lock(m_lock);
    m_textureTiles.clear();
    m_vertexTiles.clear();
    m_pendingImage.reset();
    m_pendingStandIn.reset();
    m_showsStandIn = false;
    m_loadError.reset();
    m_previewPicture.reset();
    m_opaquePicture = false;
    // An answer still on its way belongs to the load this ends.
    ++m_tileRequest;
    m_awaitingTiles = false;
    m_tilesKey.reset();
    m_bakedLook.reset();
}

// ---- geometry ----

SVMetalImageLayerRenderer::TexCoords SVMetalImageLayerRenderer::texCoords(const QRectF &tile, const QRectF &rect)
{
    // Whole units are used, cut off towards zero: a 201 wide tile centred on the origin runs from
    // -100.5 to 100.5 and becomes -100 to 100.
    const float tx0 = validated(std::trunc(float(tile.left())), 0);
    const float tx1 = validated(std::trunc(float(tile.right())), 1);
    const float ty0 = validated(std::trunc(float(tile.top())), 0);
    const float ty1 = validated(std::trunc(float(tile.bottom())), 1);
    const float x0 = validated(std::trunc(float(rect.left())), 0);
    const float x1 = validated(std::trunc(float(rect.right())), 1);
    const float y0 = validated(std::trunc(float(rect.top())), 0);
    const float y1 = validated(std::trunc(float(rect.bottom())), 1);
    // A tile from -100 to 100 widened to -104 to 104 gets -0.02 and 1.02, so the margin lies
    // outside the picture's 0 to 1. A tile without width divides by zero and falls back to 0 and
    // 1. The y values are negated, because vertices count upwards and the tile's rectangle
    // downwards.
    return {x0,
            x1,
            -y0,
            -y1,
            validated((x0 - tx0) / (tx1 - tx0), 0),
            validated((x1 - tx0) / (tx1 - tx0), 1),
            validated((y0 - ty0) / (ty1 - ty0), 0),
            validated((y1 - ty0) / (ty1 - ty0), 1)};
}

void SVMetalImageLayerRenderer::buildVertexBuffer()
{
    if (!context())
        return;
    std::lock_guard lock(m_lock);
    // Widens the quads at the picture's outer edges by about two screen pixels at the smallest zoom, so
    // that the soft edge band has pixels to fade.
    double margin = 2.0 / minZoom();
    // A smallest zoom of 0 makes the margin infinite, and 2 is used instead. Otherwise a zoom of
    // 0.5 gives 4, and 0.05 gives 40, which is cut to 20.
    if (!std::isfinite(margin))
        margin = 2.0;
    margin = std::clamp(margin, 0.0, 20.0);
    // The tiles' bounds run from the picture's top-left corner; the layer's origin is its centre.
    const QPointF centre = boundsOf(m_textureTiles).center();
    std::vector<SVVertex> vertices;
    m_vertexTiles.clear();
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    for (const SVTextureTilePtr &tile : m_textureTiles) {
        const QRectF bounds = tile->bounds().translated(-centre);
        const double l = tile->wantsLeftMargin() ? margin : 0;
        const double r = tile->wantsRightMargin() ? margin : 0;
        const double t = tile->wantsTopMargin() ? margin : 0;
        const double b = tile->wantsBottomMargin() ? margin : 0;
        // Only sides marked as outer edges are widened; inner sides stay put, so neighbouring
        // tiles don't overlap.
        const QRectF rect(bounds.x() - l, bounds.y() - t, bounds.width() + l + r, bounds.height() + t + b);
        const TexCoords c = texCoords(bounds, rect);
        const std::vector<SVVertex> quad =
            verticesForTile(c.xmin, c.xmax, c.ymin, c.ymax, c.smin, c.smax, c.tmin, c.tmax);
        // Notes where the tile's vertices start in the common buffer. It has to come before the
        // insert, while vertices.size() is still that start.
        m_vertexTiles.emplace_back(tile, rect, int(vertices.size()), int(quad.size()));
        vertices.insert(vertices.end(), quad.begin(), quad.end());
        xmin = std::min(xmin, c.xmin);
        xmax = std::max(xmax, c.xmax);
        // The vertical limits look swapped because y is negated: a centred tile 200 high has
        // c.ymin at 100 and c.ymax at -100. The shadow call below therefore passes ymax first, as
        // the lower edge.
        ymin = std::max(ymin, c.ymin);
        ymax = std::min(ymax, c.ymax);
    }
    setLayerVertices(std::move(vertices));
    if (!m_textureTiles.empty())
        buildShadowVertexBuffer(xmin, xmax, ymax, ymin);
}

// ---- drawing ----

void SVMetalImageLayerRenderer::drawTexture(platform::gpu::RenderCommandEncoder &encoder)
{
    std::lock_guard lock(m_lock);
    // May upload pictures and rebuild the quads, so it has to run before the quads and the vertex
    // buffer are looked at.
    finishPendingTextureWork();
    const auto drawQuad = [&encoder](const TexturePtr &texture, int first, int count) {
        encoder.setFragmentTexture(texture, 0);
        encoder.drawPrimitives(platform::gpu::RenderCommandEncoder::PrimitiveType::triangle, first, count);
    };
    // The held picture is drawn from its own vertices and textures, and only while the renderer
    // has no quads.
    if (m_vertexTiles.empty() && m_heldPicture) {
        if (const auto held = m_heldPicture->vertices.bufferOnDemand()) {
            encoder.setVertexBuffer(held, 0, 0);
            for (const ShownPicture::Quad &quad : m_heldPicture->quads)
                drawQuad(quad.texture, quad.first, quad.count);
        }
        return;
    }
    const auto buffer = layerVertexBuffer();
    if (!buffer)
        return;
    encoder.setVertexBuffer(buffer, 0, 0);
    // The look's textures follow the tiles' order (bakedLookSources()).
    const std::vector<TexturePtr> &looked = m_bakedLook.textures();
    // The count is compared because looked[i] is used for quad i; with unequal lists the tiles'
    // own textures are drawn.
    const bool baked = drawingBakedLook() && looked.size() == m_vertexTiles.size();
    for (std::size_t i = 0; i < m_vertexTiles.size(); ++i) {
        const SVVertexBufferTile &tile = m_vertexTiles[i];
        const SVTextureTilePtr &drawn = tile.textureTile();
        // A chain no effect has written to holds no picture yet, so the input is drawn until
        // preApplyEffects() clears the flag.
        const TexturePtr texture =
            baked ? looked[i] : (m_tileChainsUnwritten ? drawn->inputTexture() : drawn->outputTexture());
        drawQuad(texture, tile.index(), tile.count());
    }
}

// Lists the textures and the vertex buffer that a draw would read, provided that each texture is a
// tile's unchanged input. It gives nothing when a baked look or a chain's output would be drawn.
std::optional<std::vector<std::shared_ptr<const void>>> SVMetalImageLayerRenderer::stillDrawnInputs()
{
    std::lock_guard lock(m_lock);
    finishPendingTextureWork();
    if (m_vertexTiles.empty() || drawingBakedLook())
        return std::nullopt;
    std::vector<std::shared_ptr<const void>> inputs;
    for (const SVVertexBufferTile &tile : m_vertexTiles) {
        const SVTextureTilePtr &drawn = tile.textureTile();
        if (!drawn)
            return std::nullopt;
        // As drawTexture() chooses; an output of the tile's chain is written in place by its effects.
        const TexturePtr texture = m_tileChainsUnwritten ? drawn->inputTexture() : drawn->outputTexture();
        if (!texture || texture != drawn->inputTexture())
            return std::nullopt;
        inputs.push_back(texture);
    }
    const auto buffer = layerVertexBuffer();
    if (!buffer)
        return std::nullopt;
    inputs.push_back(buffer);
    return inputs;
}

std::optional<SVMetalImageLayerRenderer::PlainTile> SVMetalImageLayerRenderer::plainTile() const
{
    std::lock_guard lock(m_lock);
    if (m_vertexTiles.size() != 1 || m_showsStandIn || m_pendingImage || m_pendingStandIn || m_tileChainsPending ||
        m_tileChainsUnwritten || !m_bakedLook.textures().empty())
        return std::nullopt;
    const SVTextureTilePtr &tile = m_vertexTiles.front().textureTile();
    if (!tile || tile->inputTexture() != tile->outputTexture() || !tile->inputTexture())
        return std::nullopt;
    std::vector<SVVertex> vertices = layerVertices();
    // Six vertices are one quad made of two triangles; other shapes aren't offered as plain.
    if (vertices.size() != 6)
        return std::nullopt;
    return PlainTile{tile->inputTexture(), std::move(vertices)};
}

std::optional<QRectF> SVMetalImageLayerRenderer::opaquePictureBounds() const
{
    std::lock_guard lock(m_lock);
    if (!m_opaquePicture || m_vertexTiles.empty() || m_pendingImage || m_textureTiles.empty())
        return std::nullopt;
    // As buildVertexBuffer() lays the tiles: from the picture's top-left corner, moved to its centre.
    const QRectF whole = boundsOf(m_textureTiles);
    return whole.translated(-whole.center());
}

std::optional<QImage> SVMetalImageLayerRenderer::picture() const
{
    std::lock_guard lock(m_lock);
    // Gives the preview already made, if there is one; without a successfully loaded local file
    // nothing is decoded.
    if (m_previewPicture || !isLoaded() || loadFailed() || !url() || !url()->isLocalFile())
        return m_previewPicture;
    // Previews paint on the CPU; their picture is decoded at the first paint, at most at the stage's size.
    const int limit = int(std::clamp<qint64>(std::max(settingsValues().width, settingsValues().height), 256, 8192));
    // The limit is the stage's longer side, kept between 256 and 8192: a 1920 by 1080 stage gives
    // 1920. The result is kept until unloadMedia() clears it.
    m_previewPicture = platform::media::ImageFactsReader::thumbnail(url()->toLocalFile(), limit);
    return m_previewPicture;
}
