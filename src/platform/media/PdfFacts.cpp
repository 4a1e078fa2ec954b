#include "PdfFacts.h"

#include <poppler-qt6.h>

#include <cmath>
#include <memory>

namespace platform::media {

namespace {

constexpr double pointsPerInch = 72.0;
// A page larger than this would not fit an image; the caller gets none rather than a huge allocation.
constexpr double largestSide = 32768.0;
// A large page is drawn at a lower scale rather than into gigabytes: a few hundred bytes of PDF can
// declare a page of any size.
constexpr double largestArea = 4096.0 * 4096.0;

// A page refers into its document, so the two are kept together.
struct OpenPage {
    std::unique_ptr<Poppler::Document> document;
    std::unique_ptr<Poppler::Page> page;
};

std::optional<OpenPage> openPage(const QString &path, int pageIndex)
{
    if (pageIndex < 0)
        return std::nullopt;
    OpenPage open;
    open.document = Poppler::Document::load(path);
    if (!open.document || open.document->isLocked() || pageIndex >= open.document->numPages())
        return std::nullopt;
    open.page = open.document->page(pageIndex);
    if (!open.page)
        return std::nullopt;
    const QSizeF size = open.page->pageSizeF();
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()) || size.width() <= 0.0 || size.height() <= 0.0)
        return std::nullopt;
    return open;
}

} // namespace

std::optional<QSizeF> PdfFacts::pageSize(const QString &path, int pageIndex)
{
    const std::optional<OpenPage> open = openPage(path, pageIndex);
    if (!open)
        return std::nullopt;
    return open->page->pageSizeF();
}

std::optional<QImage> PdfFacts::renderPage(const QString &path, int pageIndex, double scale)
{
    if (!std::isfinite(scale) || scale <= 0.0)
        return std::nullopt;
    const std::optional<OpenPage> open = openPage(path, pageIndex);
    if (!open)
        return std::nullopt;
    const QSizeF points = open->page->pageSizeF();
    scale = std::min(scale, std::sqrt(largestArea / (points.width() * points.height())));
    // The allowance keeps a lowered scale from losing a pixel to rounding.
    const double width = std::floor(points.width() * scale + 1e-6);
    const double height = std::floor(points.height() * scale + 1e-6);
    if (!(width >= 1.0 && height >= 1.0 && width <= largestSide && height <= largestSide))
        return std::nullopt;
    open->document->setRenderHint(Poppler::Document::Antialiasing);
    open->document->setRenderHint(Poppler::Document::TextAntialiasing);
    // What the page leaves unpainted stays transparent (a route head's shape, a logo on a slide): without
    // IgnorePaperColor the library composes the page over an opaque paper whatever its colour.
    open->document->setRenderHint(Poppler::Document::IgnorePaperColor);
    open->document->setPaperColor(Qt::transparent);
    // The box cuts the rendering to exactly the page at this scale, whatever the library rounds to.
    const double resolution = scale * pointsPerInch;
    QImage image = open->page->renderToImage(resolution, resolution, 0, 0, int(width), int(height));
    // The library answers a page it cannot draw with a stand-in image of another size.
    if (image.isNull() || image.size() != QSize(int(width), int(height)))
        return std::nullopt;
    image = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace platform::media
