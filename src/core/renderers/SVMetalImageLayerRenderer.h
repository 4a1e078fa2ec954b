#pragma once

#include "SVMetalLayerRenderer.h"
#include "gpustage/SVTextureTile.h"
#include "gpustage/SVTextureTileCache.h"
#include "gpustage/SVVertexBufferTile.h"

#include <QImage>
#include <optional>
#include <vector>

// Draws the picture file at url(): a photo, or a map's picture. The picture is cut into texture tiles no
// larger than the device allows, shared with other renderers of the same file and scale through the tile
// cache unless a pre-applied effect will change its pixels, and drawn as one quad per tile.
class SVMetalImageLayerRenderer : public SVMetalLayerRenderer {
public:
    using TexturePtr = platform::gpu::TexturePtr;

    explicit SVMetalImageLayerRenderer(const SVStageSettingsValues &settingsValues);

    // The side of the square tiles of the last tiling, in image pixels.
    QSizeF maxTextureSize() const;
    std::vector<SVTextureTilePtr> textureTiles() const;
    std::vector<SVVertexBufferTile> vertexTiles() const;
    // The cache the picture's tiles are shared through: the process's own unless another is given (an
    // export gives one that keeps nothing, so that a shown picture goes as soon as its slide does).
    void setTileCache(std::shared_ptr<SVTextureTileCache> cache);
    // Whether the deflicker's pre-blur shrinks with a reduced decode (see SVTextureTileCache::Options); off
    // for the stage, on for an export, whose reduced decodes stand for the whole picture.
    void setDeflickerScaledToDecode(bool scaled);
    // False when a blur or stylize effect is on: those change the tiles' pixels, so the picture is then
    // decoded for this renderer alone.
    virtual bool allowTextureCaching() const;
    // What a renderer with these values asks the tile cache for, so that others can ask the same ahead.
    static bool allowsTextureCaching(const SVLayerEffectValues &effects);
    static double decodeScaleFor(double renderScale);
    static SVTextureTileCache::Options tileOptionsFor(const SVImageObject::DeflickerValues &deflicker, bool animated,
                                                      bool deflickerScaledToDecode = false);
    // Starts loading, on the tile loader's thread, the tiles a renderer with these values will ask the
    // shared cache for, so that its load finds them there instead of waiting for a decode; nothing for a
    // picture kept out of the cache or a path that is not a file's.
    static void prefetchTiles(const QString &path, double renderScale, const SVImageObject::DeflickerValues &deflicker,
                              bool animated, const SVLayerEffectValues &effects, bool deflickerScaledToDecode = false);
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
    // The tiles' whole picture, when it has no alpha channel and its tiles are uploaded.
    std::optional<QRectF> opaquePictureBounds() const override;
    // The tiles of a load (the cache's or this renderer's own), with the picture's pixel size.
    void adoptTiles(std::vector<SVTextureTilePtr> tiles);
    // The scale pictures are decoded at: the render scale, never above 1.
    double decodeScale() const;
    SVTextureTileCache::Options tileOptions() const;
    void setLoadError(std::optional<QString> error);

private:
    bool loadTiles(const QString &path);
    void uploadPendingImage();
    // The upload and the tile chains left for a thread with a GL context current; under the lock.
    void finishPendingTextureWork();
    // Gives every tile the intermediate textures the pre-applied effects need; under the lock, with a
    // GL context current (else at the next upload or draw).
    void updateTileChains();

    std::shared_ptr<SVTextureTileCache> m_tileCache;
    bool m_deflickerScaledToDecode = false;
    QSizeF m_maxTextureSize;
    std::vector<SVTextureTilePtr> m_textureTiles;
    std::vector<SVVertexBufferTile> m_vertexTiles;
    // A picture decoded where no GL context was current, uploaded at the next draw.
    std::optional<QImage> m_pendingImage;
    bool m_tileChainsPending = false;
    // Set when the tiles got intermediate textures that no pre-applied effect has written yet: a draw
    // before an effect ran on them shows the tiles' input instead of those blank textures.
    bool m_tileChainsUnwritten = false;
    std::optional<QString> m_loadError;
    mutable std::optional<QImage> m_previewPicture;
    // The picture the tiles come from has no alpha channel (its file's pixel format, or the decoded image's).
    bool m_opaquePicture = false;
};
