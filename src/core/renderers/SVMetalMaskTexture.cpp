/*
 * Chooses, loads and uploads the mask that cuts a layer, holding it either as an image waiting in
 * pending_ or as a GPU texture in texture_. The loaders read or segment on the CPU and pass the
 * result to hold(), which tries the upload through texture(). Without a current GL context the
 * image stays pending and a later texture() call finishes the job. The source URL is recorded only
 * once a mask image has been made, and the public loadImageMaskTexture() compares it with the
 * wanted source to decide whether the held mask can stay.
 */
#include "SVMetalMaskTexture.h"

#include "SVPersonSegmenter.h"

#include "platform/foundation/LogCategories.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/GpuError.h"

#include <QImageReader>
#include <QMimeDatabase>

#include <stdexcept>

using platform::gpu::PixelFormat;
using platform::gpu::Texture;

SVMetalMaskTexture::SVMetalMaskTexture(QString owner) : owner_(std::move(owner))
{
}

void SVMetalMaskTexture::loadImageMaskTexture(const SVLayerEffectValues::Mask &mask,
                                              const SVLayerEffectValues::BackgroundRemoval &backgroundRemoval,
                                              const std::optional<QUrl> &mediaURL, const SVMetalContext *context)
{
    if (!context || !context->device())
        return;
    if (backgroundRemoval.enabled && mediaURL) {
        if (mediaURL != imageMaskURL_ || backgroundRemoval.quality != imageMaskQuality_)
            drop();
        if (!hasMask())
            loadPersonMaskTexture(*mediaURL, backgroundRemoval.quality);
        return;
    }
    if (mask.enabled && mask.maskType == SVMaskType::image) {
        if (!mask.fileURL || mask.fileURL->isEmpty()) {
            drop();
            return;
        }
        if (mask.fileURL != imageMaskURL_)
            drop();
        // Also true when an earlier read of this URL failed, so each new call tries the file
        // again.
        if (!hasMask()) {
            try {
                loadImageMaskTexture(*mask.fileURL);
            } catch (const std::runtime_error &error) {
                platform::logRender().error(owner_ + QStringLiteral(".loadImageMaskTexture() ERROR ") +
                                            QString::fromUtf8(error.what()));
            }
        }
        return;
    }
    drop();
}

const SVMetalMaskTexture::TexturePtr &SVMetalMaskTexture::texture()
{
    if (pending_ && platform::gpu::hasCurrentContext()) {
        try {
            const bool grey = pending_->format() == QImage::Format_Grayscale8;
            texture_ = Texture::fromImage(*pending_, grey ? PixelFormat::r8 : PixelFormat::rgba8);
            texture_->setLabel(QStringLiteral("SVMetalMaskTexture.maskTexture"));
        } catch (const platform::gpu::GpuError &error) {
            platform::logRender().error(owner_ + QStringLiteral(".loadImageMaskTexture() ERROR ") + error.message());
            texture_.reset();
        }
        // Cleared after a failed upload too, so later calls do not repeat it with the same image;
        // hasMask() is then false and the next loadImageMaskTexture() goes back to the source.
        pending_.reset();
    }
    return texture_;
}

void SVMetalMaskTexture::drop()
{
    texture_.reset();
    pending_.reset();
}

void SVMetalMaskTexture::hold(QImage image)
{
    // The old texture must go first: with no context current, texture() would otherwise keep
    // returning the previous mask.
    texture_.reset();
    pending_ = std::move(image);
    texture();
}

bool SVMetalMaskTexture::isVideoFile(const QUrl &url)
{
    if (!url.isLocalFile())
        return false;
    return QMimeDatabase().mimeTypeForFile(url.toLocalFile()).name().startsWith(QStringLiteral("video/"));
}

std::optional<QImage> SVMetalMaskTexture::personMask(const QUrl &url, SVBackgroundRemovalQuality quality)
{
    if (!url.isLocalFile() || isVideoFile(url))
        return std::nullopt;
    QImageReader reader(url.toLocalFile());
    // Applies the orientation stored in the file before segmenting, so a photo tagged as rotated
    // yields an upright mask.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull())
        return std::nullopt;
    return SVPersonSegmenter::segment(picture, quality);
}

void SVMetalMaskTexture::loadPersonMaskTexture(const QUrl &url, SVBackgroundRemovalQuality quality)
{
    platform::logRender().debug(owner_ + QStringLiteral(".loadPersonMaskTexture(for:device:) CREATE BACKGROUND MASK"));
    // A movie read as a picture gives at best its first frame, which would cut every later frame wrongly:
    // its frames are segmented as they are decoded, through the frame entry.
    if (isVideoFile(url)) {
        platform::logRender().warning(owner_ + QStringLiteral(".loadPersonMaskTexture(for:device:) ") + url.fileName() +
                                      QStringLiteral(" is a movie: its frames are segmented"));
        return;
    }
    std::optional<QImage> mask = personMask(url, quality);
    if (!mask)
        return;
    hold(std::move(*mask));
    imageMaskURL_ = url;
    imageMaskQuality_ = quality;
}

bool SVMetalMaskTexture::loadPersonMaskTexture(const QImage &frame, const QUrl &source,
                                               SVBackgroundRemovalQuality quality)
{
    // Dropped before segmenting, so that a frame without a result is not cut with the previous
    // frame's mask.
    drop();
    std::optional<QImage> mask = SVPersonSegmenter::segment(frame, quality);
    if (!mask)
        return false;
    hold(std::move(*mask));
    // With this record, a later loadImageMaskTexture() for the same media and quality keeps the
    // frame's mask instead of turning to the file, where a movie yields none.
    imageMaskURL_ = source;
    imageMaskQuality_ = quality;
    return true;
}

void SVMetalMaskTexture::loadImageMaskTexture(const QUrl &url)
{
    platform::logRender().debug(owner_ + QStringLiteral(".loadImageMaskTexture(for:device:) LOAD IMAGE MASK"));
    QImageReader reader(url.toLocalFile());
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        throw std::runtime_error(
            QStringLiteral("%1: %2").arg(url.toDisplayString(), reader.errorString()).toStdString());
    // A mask with transparency cuts by its alpha alone; the copy is made here rather than on the GPU, so
    // that a mask read where no context is current waits only for its upload.
    if (image.hasAlphaChannel()) {
        // Both formats use one byte per pixel, so the alpha bytes are relabelled as grey without
        // conversion: alpha 128 becomes grey 128, which texture() uploads as r8.
        QImage alpha = image.convertToFormat(QImage::Format_Alpha8);
        alpha.reinterpretAsFormat(QImage::Format_Grayscale8);
        hold(std::move(alpha));
    } else {
        hold(image.convertToFormat(QImage::Format_RGBA8888));
    }
    imageMaskURL_ = url;
}
