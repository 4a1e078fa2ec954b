#pragma once

#include "engine/SVLayerEffectValues.h"
#include "gpustage/SVMetalContext.h"

#include "platform/gpu/Texture.h"

#include <QImage>
#include <QString>
#include <QUrl>
#include <optional>

// A layer's per-pixel mask: the image of an image mask, or the person segmentation of the layer's media
// for background removal. It keeps the mask while its source (file and segmentation quality) stays the
// same, so redrawing or changing other effects never repeats a segmentation. The mask is computed on the
// calling thread and uploaded in the GL context current there, or, when none is, at the first call of
// texture() on a thread that has one (the render thread). Not locked: its owner calls it on the loading
// thread or under its own lock.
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

    // 255 in the red channel keeps the layer's pixel, 0 cuts it. None while no mask is needed or none could
    // be made (the layer is then drawn without the cut), and while a mask waits for a current context.
    const TexturePtr &texture();
    // Whether a mask is held, uploaded or waiting to be.
    bool hasMask() const { return texture_ || pending_; }
    // Unloading drops the mask but keeps what it was made from.
    void drop();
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
    // Throws std::runtime_error with the reader's reason.
    void loadImageMaskTexture(const QUrl &url);
    // Holds the mask image to upload (grey as r8, else as it is) and uploads it when a context is current.
    void hold(QImage image);

    QString owner_;
    TexturePtr texture_;
    std::optional<QImage> pending_;
    std::optional<QUrl> imageMaskURL_;
    SVBackgroundRemovalQuality imageMaskQuality_ = SVBackgroundRemovalQuality::accurate;
};
