#pragma once

#include "SVAttributedString.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>

class QPainter;
class QTextDocument;

// One text laid out and drawn into an 8-bit sRGB bitmap with premultiplied alpha, over a background that
// its caller draws. The background handler paints with y growing upwards, in pixels: it gets the whole
// bitmap rectangle and the scale used.
class SVTextBitmap {
public:
    using BackgroundDrawHandler = std::function<void(QPainter &painter, const QRectF &frame, double scale)>;

    static constexpr int maxSize = 8192;

    // Lays out and draws at once. `width` 0 or less means none; `autoWrapWidth` none means no wrapping.
    SVTextBitmap(const SVAttributedString &string, double width, const std::optional<double> &autoWrapWidth,
                 const QSizeF &textInset, double requestedScale,
                 const BackgroundDrawHandler &backgroundDrawHandler = {}, double backgroundAlpha = 1.0);
    ~SVTextBitmap();

    double width() const { return m_width; }
    const std::optional<double> &autoWrapWidth() const { return m_autoWrapWidth; }
    const QSizeF &textInset() const { return m_textInset; }
    double scale() const { return m_scale; }
    // None when drawing failed (a bitmap of no pixels).
    const std::optional<QImage> &bitmapImage() const { return m_bitmapImage; }
    double logicalWidth() const { return m_logicalWidth; }
    double logicalHeight() const { return m_logicalHeight; }
    double physicalWidth() const { return m_physicalWidth; }
    double physicalHeight() const { return m_physicalHeight; }

    // False when there is no bitmap or writing fails.
    bool savePNG(const QString &path) const;

private:
    std::optional<QImage> render(const BackgroundDrawHandler &handler, double backgroundAlpha) const;

    double m_width = 0.0;
    std::optional<double> m_autoWrapWidth;
    QSizeF m_textInset;
    double m_scale = 1.0;
    std::optional<QImage> m_bitmapImage;
    std::unique_ptr<QTextDocument> m_document;
    double m_logicalWidth = 0.0;
    double m_logicalHeight = 0.0;
    double m_physicalWidth = 0.0;
    double m_physicalHeight = 0.0;
};
