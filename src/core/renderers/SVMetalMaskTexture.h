#pragma once

#include "engine/SVLayerEffectValues.h"
#include "stage/SVMetalContext.h"

#include "platform/gpu/Texture.h"

#include <QImage>
#include <QString>
#include <QUrl>
#include <optional>

// A layer's per-pixel mask: the image of an image mask, or the person segmentation of the layer's media
// for background removal. It keeps the texture while its source (file and segmentation quality) stays
// the same, so redrawing or changing other effects never repeats a segmentation. The texture is made in
// the context current on the calling thread (a context of the process's share group). Not locked: its
// owner calls it on the loading thread or under its own lock.
class SVMetalMaskTexture {
public:
    using TexturePtr = platform::gpu::TexturePtr;

    // `owner` begins the log lines (the renderer's class name).
    explicit SVMetalMaskTexture(QString owner = QStringLiteral("SVMetalMaskTexture"));

    // Which mask the layer needs now: background removal (with a media file) before an image mask, else
    // none. Keeps the texture when it was made from the same source; otherwise drops it and makes it anew.
    // Without a context nothing changes.
    void loadImageMaskTexture(const SVLayerEffectValues::Mask &mask,
                              const SVLayerEffectValues::BackgroundRemoval &backgroundRemoval,
                              const std::optional<QUrl> &mediaURL, const SVMetalContext *context);
    // The person mask of a decoded frame (a video layer's), recorded as made from `source` at `quality`.
    // False, with the texture dropped, when nobody is found in the frame or the texture cannot be made.
    bool loadPersonMaskTexture(const QImage &frame, const QUrl &source, SVBackgroundRemovalQuality quality);

    // One channel: 255 keeps the layer's pixel, 0 cuts it. None while no mask is needed or none could be made;
    // the layer is then drawn without the cut.
    const TexturePtr &texture() const { return texture_; }
    // Unloading drops the texture but keeps what it was made from.
    void drop() { texture_.reset(); }
    const std::optional<QUrl> &imageMaskURL() const { return imageMaskURL_; }
    SVBackgroundRemovalQuality imageMaskQuality() const { return imageMaskQuality_; }

    // Whether the file is a movie (by its content, then its name): background removal must segment its
    // decoded frames instead.
    static bool isVideoFile(const QUrl &url);
    // The one-channel person mask of the picture file, none for a file that is no picture (a movie
    // included), cannot be read, or shows nobody.
    static std::optional<QImage> personMask(const QUrl &url, SVBackgroundRemovalQuality quality);

private:
    void loadPersonMaskTexture(const QUrl &url, SVBackgroundRemovalQuality quality);
    // Throws platform::gpu::GpuError, or std::runtime_error with the reader's reason.
    void loadImageMaskTexture(const QUrl &url);

    QString owner_;
    TexturePtr texture_;
    std::optional<QUrl> imageMaskURL_;
    SVBackgroundRemovalQuality imageMaskQuality_ = SVBackgroundRemovalQuality::accurate;
};
