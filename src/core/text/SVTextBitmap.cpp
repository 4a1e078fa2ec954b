/*
 * Turns an attributed string into an image during construction: the string fills a text document,
 * the document is measured, and the measured pixel size and scale then steer the drawing. The
 * background is painted first, in pixels with y upwards, and the text goes over it in logical
 * units.
 */
#include "SVTextBitmap.h"

#include "SVTextDocumentConverter.h"
#include "SVTextRenderer.h"

#include <QAbstractTextDocumentLayout>
#include <QColorSpace>
#include <QPainter>
#include <QTextDocument>

SVTextBitmap::SVTextBitmap(const SVAttributedString &string, double width, const std::optional<double> &autoWrapWidth,
                           const QSizeF &textInset, double requestedScale,
                           const BackgroundDrawHandler &backgroundDrawHandler, double backgroundAlpha)
    : m_width(width), m_autoWrapWidth(autoWrapWidth), m_textInset(textInset), m_scale(requestedScale),
      m_document(std::make_unique<QTextDocument>())
{
    SVTextDocumentConverter::fill(*m_document, string);
    const SVTextRenderer::Sizes sizes =
        SVTextRenderer::calculateSize(*m_document, width, autoWrapWidth, textInset, requestedScale);
    m_logicalWidth = sizes.logicalSize.width();
    m_logicalHeight = sizes.logicalSize.height();
    m_physicalWidth = sizes.pixelSize.width();
    m_physicalHeight = sizes.pixelSize.height();
    // render() reads the scale and the physical size from the members, so the measured scale has
    // to replace the requested one before the call below.
    m_scale = sizes.scale;
    m_bitmapImage = render(backgroundDrawHandler, backgroundAlpha);
}

SVTextBitmap::~SVTextBitmap() = default;

std::optional<QImage> SVTextBitmap::render(const BackgroundDrawHandler &handler, double backgroundAlpha) const
{
    const int pixelWidth = int(m_physicalWidth);
    const int pixelHeight = int(m_physicalHeight);
    if (pixelWidth <= 0 || pixelHeight <= 0)
        return std::nullopt;
    QImage image(pixelWidth, pixelHeight, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    image.setColorSpace(QColorSpace::SRgb);
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    image.fill(Qt::transparent);

    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    if (handler) {
        painter.save();
        // Flips the y axis for the handler: in a bitmap 100 pixels high, its y = 0 lands on the
        // bottom edge and y = 100 on the top. The restore also ends the opacity, so
        // backgroundAlpha does not fade the text.
        painter.translate(0.0, pixelHeight);
        painter.scale(1.0, -1.0);
        painter.setOpacity(backgroundAlpha);
        handler(painter, QRectF(0.0, 0.0, pixelWidth, pixelHeight), m_scale);
        painter.restore();
    }
    painter.save();
    painter.scale(m_scale, m_scale);
    // Coming after the scale, the inset counts in logical units: 5 at scale 2 moves the text 10
    // pixels.
    painter.translate(m_textInset.width(), m_textInset.height());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    m_document->documentLayout()->draw(&painter, context);
    painter.restore();
    // The painter has to let go of the image before the return moves it out.
    painter.end();
    return image;
}

bool SVTextBitmap::savePNG(const QString &path) const
{
    return m_bitmapImage && m_bitmapImage->save(path, "PNG");
}
