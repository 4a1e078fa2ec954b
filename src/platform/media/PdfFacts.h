#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <optional>

namespace platform::media {

// The pages of a PDF file through the PDF rendering library. Never throws; any thread (each call opens
// the file on its own). Encrypted files, files without the page and unreadable files give none.
class PdfFacts {
public:
    // The size of the page in points (1/72 inch); `pageIndex` counts from 0.
    static std::optional<QSizeF> pageSize(const QString &path, int pageIndex = 0);
    // The page drawn `scale` pixels to the point, antialiased, on a transparent ground: the image is the
    // page size times the scale, cut to whole pixels, in RGBA with premultiplied alpha. A page that would
    // pass 4096 x 4096 pixels in area is drawn at the lower scale that fills that area.
    static std::optional<QImage> renderPage(const QString &path, int pageIndex, double scale);
};

} // namespace platform::media
