#include "SVMetalMaskTexture.h"

#include "SVPersonSegmenter.h"

#include "stage/SVMetalShadow.h"

#include "platform/foundation/LogCategories.h"
#include "platform/gpu/GpuError.h"

#include <QImageReader>
#include <QMimeDatabase>

#include <epoxy/gl.h>

#include <stdexcept>

using platform::gpu::PixelFormat;
using platform::gpu::Texture;

SVMetalMaskTexture::SVMetalMaskTexture(QString owner)
    : owner_(std::move(owner))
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
            texture_.reset();
        if (!texture_)
            loadPersonMaskTexture(*mediaURL, backgroundRemoval.quality);
        return;
    }
    if (mask.enabled && mask.maskType == SVMaskType::image) {
        if (!mask.fileURL || mask.fileURL->isEmpty()) {
            texture_.reset();
            return;
        }
        if (mask.fileURL != imageMaskURL_)
            texture_.reset();
        if (!texture_) {
            try {
                loadImageMaskTexture(*mask.fileURL);
            } catch (const platform::gpu::GpuError &error) {
                platform::logRender().error(owner_ + QStringLiteral(".loadImageMaskTexture() ERROR ") + error.message());
            } catch (const std::runtime_error &error) {
                platform::logRender().error(owner_ + QStringLiteral(".loadImageMaskTexture() ERROR ") +
                                            QString::fromUtf8(error.what()));
            }
        }
        return;
    }
    texture_.reset();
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
        platform::logRender().warning(owner_ + QStringLiteral(".loadPersonMaskTexture(for:device:) ") +
                                      url.fileName() + QStringLiteral(" is a movie: its frames are segmented"));
        return;
    }
    const std::optional<QImage> mask = personMask(url, quality);
    if (!mask)
        return;
    try {
        texture_ = Texture::fromImage(*mask, PixelFormat::r8);
        texture_->setLabel(QStringLiteral("SVMetalMaskTexture.personMask"));
    } catch (const platform::gpu::GpuError &) {
        texture_.reset();
    }
    imageMaskURL_ = url;
    imageMaskQuality_ = quality;
}

bool SVMetalMaskTexture::loadPersonMaskTexture(const QImage &frame, const QUrl &source,
                                               SVBackgroundRemovalQuality quality)
{
    texture_.reset();
    const std::optional<QImage> mask = SVPersonSegmenter::segment(frame, quality);
    if (!mask)
        return false;
    try {
        texture_ = Texture::fromImage(*mask, PixelFormat::r8);
        texture_->setLabel(QStringLiteral("SVMetalMaskTexture.personMask"));
    } catch (const platform::gpu::GpuError &) {
        texture_.reset();
        return false;
    }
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
    TexturePtr loaded = Texture::fromImage(image, PixelFormat::rgba8);
    loaded->setLabel(QStringLiteral("SVMetalMaskTexture.imageMask"));
    if (image.hasAlphaChannel()) {
        // The shadow builder reads the texture in a context of its own: the upload must have reached the GPU.
        glFinish();
        if (TexturePtr alpha = SVMetalShadow::shared().copyAlphaChannel(*loaded))
            loaded = std::move(alpha);
    }
    texture_ = std::move(loaded);
    imageMaskURL_ = url;
}
