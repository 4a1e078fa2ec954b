/*
 * Shrinks the working files of image layers in a fixed sequence: decode, scale, write into a
 * temporary folder, import into the document, and only then change the layer. resizeImageFiles()
 * filters the list and hands the remaining layers on one by one; it ignores the answers, so a
 * layer that fails does not stop the next. The new file reference and the divided zooms belong
 * together, since either alone would change the layer's size on the stage.
 */
#include "SVImageFileResizer.h"

#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVImageObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "model/SVTransform.h"

#include "platform/media/ImageFileWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <cmath>

namespace {

// Works by exclusion: a layer of another kind passes even if it has no picture, and is turned away
// later for want of a local working file.
bool isResizable(const SVVisualObject &layer)
{
    return !dynamic_cast<const SVVideoObject *>(&layer) && !dynamic_cast<const SVTextObject *>(&layer) &&
           !dynamic_cast<const SVMapObject *>(&layer);
}

// The picture as stored, in 8 bits per channel: the stage shows no extended range.
QImage loadStandardRangeImage(const QString &path)
{
    QImageReader reader(path);
    // Orientation stored in the file is not applied, so width, height and pixels are those of the
    // stored picture.
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull())
        return image;
    if (image.depth() > 32 || image.format() == QImage::Format_RGBA16FPx4 ||
        image.format() == QImage::Format_RGBA32FPx4 || image.format() == QImage::Format_RGBX16FPx4 ||
        image.format() == QImage::Format_RGBX32FPx4)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return image;
}

} // namespace

SVImageFileResizer::ScaledFile SVImageFileResizer::scaledFile(const QString &workingFileName, bool hasAlphaChannel)
{
    // Only the last suffix is cut off: "Trip.day1.TIFF" without alpha becomes
    // "Trip.day1-scaled.jpg", and "Photo.JPEG" becomes "Photo-scaled.jpeg".
    const QFileInfo info(workingFileName);
    const QString base = info.completeBaseName() + QStringLiteral("-scaled.");
    const QString extension = info.suffix().toLower();
    if (extension == QLatin1String("png"))
        return {base + extension, "PNG"};
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        return {base + extension, "JPEG"};
    if (hasAlphaChannel)
        return {base + QStringLiteral("png"), "PNG"};
    return {base + QStringLiteral("jpg"), "JPEG"};
}

void SVImageFileResizer::resizeImageFiles(const std::vector<std::shared_ptr<SVVisualObject>> &layers, double maxZoom,
                                          double quality, const std::shared_ptr<SVDocument> &document)
{
    for (const std::shared_ptr<SVVisualObject> &layer : layers) {
        if (!layer || !isResizable(*layer) || !layer->parent() || layer->locked())
            continue;
        // Written as a negation so that a NaN on either side skips the layer. With a threshold of
        // 2.0, a layer of zoom 1.5 passes here but is refused by resizeImageFile(), which needs a
        // zoom below 1.
        if (!(maxZoom > layer->maxZoom()))
            continue;
        resizeImageFile(*layer, quality, document);
    }
}

bool SVImageFileResizer::resizeImageFile(SVVisualObject &layer, double quality,
                                         const std::shared_ptr<SVDocument> &document)
{
    // Kept in a variable because the loop at the end changes the very zooms this maximum comes
    // from, and all of them must be divided by the same factor.
    const double zoom = layer.maxZoom();
    // A zoom of 0 (or none that is a number) shows nothing to keep the size of.
    if (!(zoom < 1.0) || !(zoom > 0.0) || !document)
        return false;
    const std::shared_ptr<SVMediaFileRef> &workingFile = layer.workingFileRef();
    const std::optional<QUrl> url = workingFile ? workingFile->url() : std::nullopt;
    if (!url || !url->isLocalFile())
        return false;
    const QImage image = loadStandardRangeImage(url->toLocalFile());
    if (image.isNull())
        return false;
    // 4000 x 3000 at zoom 0.25 gives 1000 x 750. The lower bound of 1 matters for thin pictures: 3
    // pixels at 0.1 round to 0, which would leave no picture.
    const QSize size(std::max(1, static_cast<int>(std::lround(image.width() * zoom))),
                     std::max(1, static_cast<int>(std::lround(image.height() * zoom))));
    const QImage scaled = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull())
        return false;

    // A folder of our own (made with owner-only rights under a name no one can foresee), so that no other
    // user's file can stand in for the copy before it is imported.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/SlidoviaScaled-XXXXXX"));
    if (!folder.isValid())
        return false;
    const ScaledFile target = scaledFile(QFileInfo(url->toLocalFile()).fileName(), scaled.hasAlphaChannel());
    const QString path = folder.filePath(target.fileName);
    // Maps 0.0 to 1.0 onto 0 to 100, so 0.85 becomes 85; values outside the range are clamped
    // first.
    const int jpegQuality = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100.0));
    if (!platform::media::writeImageFile(scaled, path, target.format, jpegQuality))
        return false;

    std::shared_ptr<SVMediaFileRef> imported;
    try {
        // Has to happen while the temporary folder object lives, since its destructor deletes the
        // folder with the scaled copy.
        imported = document->importMediaFile(QUrl::fromLocalFile(path));
    } catch (const std::exception &) {
        return false;
    }
    if (!imported)
        return false;
    layer.setWorkingFileRef(imported);
    for (const std::shared_ptr<SVTransform> &transform : layer.transforms()) {
        // With a largest zoom of 0.5, keyframes of 0.5 and 0.2 become 1.0 and 0.4. A picture 2000
        // pixels wide is now 1000, and 1000 x 1.0 covers the same width as 2000 x 0.5 did.
        if (transform)
            transform->setZoom(transform->zoom() / zoom);
    }
    return true;
}
