#pragma once

#include "SVMetalLayerRenderer.h"
#include "gpustage/SVTextureTile.h"
#include "gpustage/SVTextureTileCache.h"
#include "gpustage/SVVertexBufferTile.h"

#include <QImage>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// Draws the picture file at url(): a photo, or a map's picture. The picture is cut into texture tiles no
// larger than the device allows, shared with other renderers of the same file and scale through the tile
// cache unless a pre-applied effect will change its pixels, and drawn as one quad per tile.
class SVMetalImageLayerRenderer : public SVMetalLayerRenderer {
public:
    using TexturePtr = platform::gpu::TexturePtr;

    explicit SVMetalImageLayerRenderer(const SVStageSettingsValues &settingsValues);
    ~SVMetalImageLayerRenderer() override;

    // A setup with a stand-in picture turns the background loads on.
    void setUp(const SVLayerRendererSetup &setup) override;

    // The side of the square tiles of the last tiling, in image pixels.
    QSizeF maxTextureSize() const;
    std::vector<SVTextureTilePtr> textureTiles() const;
    std::vector<SVVertexBufferTile> vertexTiles() const;
    // The cache the picture's tiles are shared through: the process's own unless another is given (an
    // export gives one that keeps nothing, so that a shown picture goes as soon as its slide does).
    void setTileCache(std::shared_ptr<SVTextureTileCache> cache);
    // Whether the deflicker's pre-blur shrinks with a reduced decode (see SVTextureTileCache::Options); off
    // for the stage, on for an export, whose reduced decodes stand for the whole picture. An export's frames
    // also keep their size, so its pictures' copies fit them closely (prefilteredCopyFor()).
    void setDeflickerScaledToDecode(bool scaled);
    // Whether load() returns while the tiles of a cached picture are still being made, taking them when
    // they arrive (the editing stage: its frames meanwhile draw what a renderer draws before its picture is
    // loaded), or waits for them (the default: an export or a printed page draws the picture in the frame it
    // asks for). The tiles arrive on the main queue, where didReceiveTiles() is told.
    void setLoadsTilesInBackground(bool background);
    // In the background form a reload goes on drawing the picture it had until the new tiles arrive or
    // cannot be had, unless the file it loads now has another size; an unload lets it go.
    void reloadMedia(platform::DispatchGroup *group = nullptr) override;
    void unload(platform::DispatchGroup *group = nullptr) override;
    // A stage resized so that its picture's copy no longer fits reloads the picture in the background
    // form, drawing the copy it has until the new one comes.
    void resize(const QSizeF &size) override;
    bool loadsTilesInBackground() const;
    // A load whose tiles have not arrived yet.
    bool isAwaitingTiles() const;
    // While the tiles of a background load are on their way, the renderer draws a small picture of the same
    // file in their place, spread over the whole picture (soft, until the tiles replace it). Offered when the
    // load starts (standInPicture()) or later, for as long as no tile has arrived; nothing otherwise.
    void offerStandInPicture(const QImage &picture);
    // Whether what is drawn now is such a stand-in.
    bool showsStandInPicture() const;
    // Something to draw: the picture's tiles, a stand-in, or the picture a reload holds.
    bool showsPicture() const;
    // Hands the tiles drawn now to the tile loader for the next load of the same file and values, which
    // takes them at once whether or not the cache is on: a playback that starts on this picture draws it in
    // its first frame instead of decoding it again. Nothing while a stand-in or no tile is drawn.
    void handOverTiles() const;
    // Whether the tiles held, or on their way, are the ones a load would ask for now: the same file,
    // decode scale, tile options and mipmap look. Loading again would only fetch the same tiles.
    bool holdsTilesForCurrentValues() const;
    // False when a blur or stylize effect is on: those change the tiles' pixels, so the picture is then
    // decoded for this renderer alone.
    virtual bool allowTextureCaching() const;
    // What a renderer with these values asks the tile cache for, so that others can ask the same ahead.
    static bool allowsTextureCaching(const SVLayerEffectValues &effects);
    static double decodeScaleFor(double renderScale);
    // The copy of the decoded picture a layer's frames draw with one bilinear look-up a pixel: its share of
    // the decoded size (1: the decoded picture itself), and the share of its own band it keeps.
    struct PrefilteredCopy {
        double scale = 1.0;
        double band = 1.0;
    };
    // How the frames sample the picture: none keeps the mip chain the deflicker asks for; a copy draws that
    // copy, without mipmaps.
    static SVTextureTileCache::Options tileOptionsFor(const SVImageObject::DeflickerValues &deflicker, bool animated,
                                                      bool deflickerScaledToDecode = false,
                                                      std::optional<PrefilteredCopy> prefiltered = std::nullopt);
    // The copy a layer's frames want: sized for the largest zoom of its keyframes on frames of
    // `framePixelsPerStageUnit`, in the decoded picture's pixels (`zoomCompensation`, the engine's render
    // scale times the media content scale, is what the engine divides the zooms by). A fixed frame (an
    // export) gets the copy rounded up to the next quarter octave, and keeps only the band its largest zoom
    // shows (what the frames need of the rounded copy, never under the quarter octave): the detail above it
    // would only alias where the frames shrink the copy, and cost an encoder bits. A stage whose view may be
    // resized gets the next power of two, an octave of headroom that a resize seldom outgrows, and never less
    // than its own pixels want (one a stage unit), so that the editing stage and a playback share it; it
    // keeps the copy's whole band, for the resize. None where the zoom varies by more than two octaves (the
    // mip chain serves those) or nothing is known of the frame.
    static std::optional<PrefilteredCopy> prefilteredCopyFor(const std::vector<SVTransform::Values> &keyframes,
                                                             double zoomCompensation,
                                                             std::optional<double> framePixelsPerStageUnit,
                                                             bool fixedFrame);
    // Drawable pixels per stage unit of the frames a context draws: by its stage textures, as the layers are
    // placed, else by its view; none without either.
    static std::optional<double> framePixelsPerStageUnit(const SVStageSettingsValues &settings,
                                                         const SVMetalContext *context);
    // Starts loading, on the tile loader's thread, the tiles a renderer with these values will ask the
    // shared cache for, so that its load finds them there instead of waiting for a decode; nothing for a
    // picture kept out of the cache or a path that is not a file's. `prefiltered` as the renderer's
    // prefilteredCopyFor() gives it.
    static void prefetchTiles(const QString &path, double renderScale, const SVImageObject::DeflickerValues &deflicker,
                              bool animated, const SVLayerEffectValues &effects, bool deflickerScaledToDecode = false,
                              std::optional<PrefilteredCopy> prefiltered = std::nullopt);
    // The input texture of every tile that has one, in tile order.
    std::vector<TexturePtr> srcTextures() const;
    // Per tile: the input and intermediate textures, and the guided filter's work textures.
    std::vector<std::vector<TexturePtr>> getIntermediateTextures() const override;
    std::vector<std::vector<TexturePtr>> guidedFilterIntermediateTextures() const override;
    void updateIntermediateTextures() override;
    // Uploads a picture decoded off the render thread and gives the tiles their intermediate textures
    // before the effects are run on them, so that the frame draws what they wrote.
    void preApplyEffects(double currentLayerLifetimeFraction, const std::optional<SVTime> &currentSystemTime) override;
    void buildVertexBuffer() override;
    // Whether the frames draw the grayscale or sepia look from textures made once for the tiles drawn now
    // (SVMetalBakedLook): a still picture whose look is linear per texel and constant, once a pre-application
    // made them for the current tiles and look. Until then, and for every other picture, the layer's program
    // applies the look in each frame.
    bool drawsBakedLook() const override;
    // The one texture and quad a draw of the picture samples as it is, for a caller that draws the layer by
    // other means: none unless the picture is a single uploaded tile drawn from its own texture (no stand-in,
    // held picture, baked look, pre-applied effect or upload still pending).
    struct PlainTile {
        TexturePtr texture;
        std::vector<SVVertex> vertices;
    };
    std::optional<PlainTile> plainTile() const;
    // Why the picture could not be shown; none after a load that worked.
    std::optional<QString> loadError() const;
    std::optional<QImage> picture() const override;

    // A rectangle over a tile, both in image pixels centred on the image (y down): the quad's corners
    // (y up) and its texture coordinates, which lie slightly outside 0 … 1 where the quad has a margin.
    struct TexCoords {
        float xmin, xmax, ymin, ymax, smin, smax, tmin, tmax;
    };
    static TexCoords texCoords(const QRectF &tileBounds, const QRectF &rect);

protected:
    bool loadMedia() override;
    void unloadMedia() override;
    // The picture decoded at the render scale (never larger); none, logged, when it cannot be read. Used
    // for pictures that are not cached.
    virtual std::optional<QImage> loadImage(const QUrl &url);
    // The pixel size of the picture shown, none when there is none to show: the file's at `path`.
    virtual std::optional<QSize> storedImageSize(const QString &path);
    void drawTexture(platform::gpu::RenderCommandEncoder &encoder) override;
    // The tiles' own textures and the layer's vertices, where the tiles draw their pictures as uploaded
    // (an upload makes new textures); none where effects ahead of the frame write the textures drawn.
    std::optional<std::vector<std::shared_ptr<const void>>> stillDrawnInputs() override;
    // The tiles' whole picture, when it has no alpha channel and its tiles are uploaded.
    std::optional<QRectF> opaquePictureBounds() const override;
    // The tiles of a load (the cache's or this renderer's own), with the picture's pixel size.
    void adoptTiles(std::vector<SVTextureTilePtr> tiles);
    // The scale pictures are decoded at: the render scale, never above 1.
    double decodeScale() const;
    SVTextureTileCache::Options tileOptions() const;
    // prefilteredCopyFor() with this renderer's keyframes, scales and context.
    std::optional<PrefilteredCopy> prefilteredCopy() const;
    void setLoadError(std::optional<QString> error);
    // The tiles of a background load were taken (succeeded) or could not be had; on the main queue, outside
    // the renderer's lock. The base does nothing.
    virtual void didReceiveTiles(bool succeeded) { (void)succeeded; }
    // A small picture of the file that is at hand at once (the layer's thumbnail), asked for when a
    // background load starts without its tiles; the base's is the setup's.
    virtual std::optional<QImage> standInPicture() { return setup().standInPicture; }

private:
    struct TileArrival;
    using TilesAnswer = std::pair<std::shared_ptr<SVTextureTileCache::Tiles>, std::optional<QString>>;

    bool loadTiles(const QString &path);
    // Asks the tile loader for the picture's tiles without waiting; an answer given before the request
    // returns is taken at once.
    std::optional<TilesAnswer> requestTiles(const QString &path, int retries);
    // How often a background request dropped by a purge of the cache asks again before it fails.
    static constexpr int droppedLoadRetries = 2;
    // An answer of a background request, on the main queue: taken unless the renderer was unloaded or
    // asked again meanwhile.
    void receiveTiles(std::uint64_t request, const QString &path, TilesAnswer answer, int retries);
    // Takes the tiles of an answer, or records why there are none; false then.
    bool takeTiles(const QString &path, TilesAnswer answer);
    // The quads, the frame quad's margin and the selection of the tiles taken.
    void buildTileGeometry();
    // A failed load draws nothing, not the stand-in it had.
    void dropStandIn();
    // Stores the stage's tiles of the current values in the cache when it has none of them.
    void keepTilesInCache();
    // What the tiles of the current values are known by: the cache's key and the mipmap look.
    QString tilesKey(const QString &path) const;
    void uploadPendingImage();
    // Makes the stand-in's tile and quads; under the lock, with a GL context current.
    void uploadPendingStandIn();
    // The upload and the tile chains left for a thread with a GL context current; under the lock.
    void finishPendingTextureWork();
    // Gives every tile the intermediate textures the pre-applied effects need; under the lock, with a
    // GL context current (else at the next upload or draw).
    void updateTileChains();
    // The grayscale or sepia look the frames may draw from textures of its own: none while a pre-applied
    // effect writes the tiles' output (their pixels are then this renderer's own and change) or where
    // SVMetalBakedLook::linearLook() gives none.
    std::optional<SVMetalBakedLook::Matrix> bakedLookMatrix() const;
    // The input textures of the tiles drawn now, in their order; none while there are none to draw, a
    // stand-in is drawn or a tile has no input. Under the lock.
    std::vector<TexturePtr> bakedLookSources() const;
    // Makes the look's textures for the tiles drawn now when they or the look changed, or lets them go;
    // with a GL context current.
    void updateBakedLook();

    // The quads of the tiles drawn last, each with the texture it showed.
    struct ShownPicture {
        struct Quad {
            TexturePtr texture;
            int first = 0;
            int count = 0;
        };
        VertexStore vertices;
        std::vector<Quad> quads;
    };
    // What the tiles taken draw now; none before their quads are built. Under the lock.
    std::optional<ShownPicture> shownPicture() const;

    std::shared_ptr<SVTextureTileCache> m_tileCache;
    bool m_deflickerScaledToDecode = false;
    QSizeF m_maxTextureSize;
    std::vector<SVTextureTilePtr> m_textureTiles;
    std::vector<SVVertexBufferTile> m_vertexTiles;
    // A picture decoded where no GL context was current, uploaded at the next draw.
    std::optional<QImage> m_pendingImage;
    // A stand-in offered where no GL context was current, made at the next frame.
    std::optional<QImage> m_pendingStandIn;
    // m_textureTiles is a stand-in's one tile, not the picture's.
    bool m_showsStandIn = false;
    bool m_tileChainsPending = false;
    // Set when the tiles got intermediate textures that no pre-applied effect has written yet: a draw
    // before an effect ran on them shows the tiles' input instead of those blank textures.
    bool m_tileChainsUnwritten = false;
    std::optional<QString> m_loadError;
    mutable std::optional<QImage> m_previewPicture;
    // The picture the tiles come from has no alpha channel (its file's pixel format, or the decoded image's).
    bool m_opaquePicture = false;
    bool m_loadsTilesInBackground = false;
    // Shared with the background requests under way, which find the renderer through it while it lives.
    std::shared_ptr<TileArrival> m_arrival;
    // Raised by every tile request and unload: an answer to an older request is dropped.
    std::uint64_t m_tileRequest = 0;
    bool m_awaitingTiles = false;
    // The key of the cached tiles held or on their way; none for a picture decoded for this renderer alone.
    std::optional<QString> m_tilesKey;
    // The picture a reload in the background draws until its tiles come.
    std::optional<ShownPicture> m_heldPicture;
    // A still picture's grayscale or sepia look, made once for its tiles (drawsBakedLook()). Under the lock.
    SVMetalBakedLook m_bakedLook;
};
