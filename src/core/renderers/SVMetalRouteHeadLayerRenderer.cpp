/*
 * Turns the head picture of a map route into an image for the inherited image renderer, with PDF
 * pages and tinting added on top. A path ending in .pdf is drawn from its first page, at a side
 * worked out from the head's size, the keyframes' zoom and the frame's density; other paths go to
 * the base class. Measuring and loading take the same side, so the reported size and the decoded
 * picture agree in proportion. The tint comes last, on whichever picture was loaded.
 */
#include "SVMetalRouteHeadLayerRenderer.h"

#include "model/SVColor.h"

#include "platform/foundation/LogCategories.h"
#include "platform/media/PdfFacts.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

double SVMetalRouteHeadLayerRenderer::pdfSide(const SVMapObject::HeadLayerValues &head,
                                              const std::vector<SVTransform::Values> &keyframes,
                                              std::optional<double> pixelsPerStageUnit)
{
    // Starts at 1, so keyframes that shrink the map don't shrink the drawing; a zoom that isn't
    // finite is passed over.
    double zoom = 1.0;
    for (const SVTransform::Values &keyframe : keyframes) {
        if (std::isfinite(keyframe.zoom) && keyframe.zoom > zoom)
            zoom = keyframe.zoom;
    }
    const double density = pixelsPerStageUnit && std::isfinite(*pixelsPerStageUnit) && *pixelsPerStageUnit > 1.0
                               ? *pixelsPerStageUnit
                               : 1.0;
    // Size 100, scale 2, zoom 3 and density 2 give 1200, which stays; size 40 with the same
    // factors gives 480 and is raised to 512.
    const double side = head.size * head.scale * zoom * density;
    // The page's drawing is capped in area where it is made (PdfFacts); a side past that gains nothing.
    return std::isfinite(side) ? std::clamp(side, minimumPdfSide, 4096.0) : minimumPdfSide;
}

bool SVMetalRouteHeadLayerRenderer::isPdf(const QString &path)
{
    return path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
}

namespace {

// Pixels to the point that draw the page with its shorter side `side` long.
std::optional<double> pdfScale(const QString &path, double side)
{
    const std::optional<QSizeF> page = platform::media::PdfFacts::pageSize(path, 0);
    if (!page)
        return std::nullopt;
    // A page of 600 by 300 with side 600 gets scale 2 and is drawn 1200 by 600. A page side of
    // zero makes the quotient infinite, which the next line turns into no scale.
    const double scale = side / std::min(page->width(), page->height());
    return std::isfinite(scale) && scale > 0.0 ? std::optional<double>(scale) : std::nullopt;
}

} // namespace

std::optional<QSize> SVMetalRouteHeadLayerRenderer::pdfPictureSize(const QString &path, double side)
{
    const std::optional<double> scale = pdfScale(path, side);
    if (!scale)
        return std::nullopt;
    // The size of the drawing itself, which a page too large for its scale is drawn smaller than.
    const std::optional<QImage> drawn = platform::media::PdfFacts::renderPage(path, 0, *scale);
    return drawn ? std::optional<QSize>(drawn->size()) : std::nullopt;
}

std::optional<QImage> SVMetalRouteHeadLayerRenderer::pdfPicture(const QString &path, double side, double decodeScale)
{
    const std::optional<double> scale = pdfScale(path, side);
    if (!scale)
        return std::nullopt;
    // A decode scale outside the open range 0 to 1 counts as full size, so the page is never
    // enlarged past `side` here.
    const double decoded = decodeScale > 0.0 && decodeScale < 1.0 ? decodeScale : 1.0;
    return platform::media::PdfFacts::renderPage(path, 0, *scale * decoded);
}

QImage SVMetalRouteHeadLayerRenderer::tinted(const QImage &image, const QColor &tint)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&result);
    // SourceIn replaces the colour and multiplies the tint by the alpha already there, so a
    // half-transparent edge pixel stays half transparent. This needs the alpha channel that the
    // conversion above guarantees.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), tint);
    painter.end();
    return result;
}

std::optional<QSize> SVMetalRouteHeadLayerRenderer::storedImageSize(const QString &path)
{
    if (!isPdf(path))
        return SVMetalImageLayerRenderer::storedImageSize(path);
    return pdfPictureSize(
        path, pdfSide(m_mapValues.head, transformValues(), framePixelsPerStageUnit(settingsValues(), context().get())));
}

std::optional<QImage> SVMetalRouteHeadLayerRenderer::loadImage(const QUrl &url)
{
    const QString path = url.toLocalFile();
    std::optional<QImage> image;
    if (isPdf(path)) {
        image = pdfPicture(
            path,
            pdfSide(m_mapValues.head, transformValues(), framePixelsPerStageUnit(settingsValues(), context().get())),
            decodeScale());
        if (!image) {
            const QString message = QStringLiteral("failed to draw the PDF head ") + url.toString();
            platform::logRender().error(QStringLiteral("SVMetalRouteHeadLayerRenderer.loadImage(from:) ") + message);
            setLoadError(message);
        }
    } else {
        image = SVMetalImageLayerRenderer::loadImage(url);
    }
    const SVMapObject::HeadLayerValues &head = m_mapValues.head;
    // A failed load leaves here too, before the image is dereferenced.
    if (!image || !head.tinted)
        return image;
    // The tint colours every pixel and keeps the picture's alpha.
    const SVColor::Values tint = head.tintColor ? head.tintColor->values() : SVColor::Values{1.0, 1.0, 1.0, 1.0};
    return tinted(*image, QColor::fromRgbF(float(tint.r), float(tint.g), float(tint.b), 1.0f));
}
