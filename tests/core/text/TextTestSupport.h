#pragma once

#include "text/SVAttributedString.h"

#include <QColor>
#include <QImage>
#include <QString>

namespace texttest {

inline SVTextAttributes attributes(double size = 40.0, const QColor &color = Qt::black, bool bold = false,
                                   bool italic = false)
{
    SVTextAttributes result;
    result.font = SVTextFont{QStringLiteral("DejaVu Sans"), size, bold, italic};
    result.foregroundColor = color;
    return result;
}

inline SVAttributedString title(const QString &text, double size = 40.0, const QColor &color = Qt::black)
{
    return SVAttributedString(text, attributes(size, color));
}

// Whether a premultiplied pixel is within `tolerance` of the colour in every channel.
inline bool near(QRgb pixel, const QColor &color, int tolerance = 8)
{
    const QColor p = QColor::fromRgba(pixel);
    return std::abs(p.red() - color.red()) <= tolerance && std::abs(p.green() - color.green()) <= tolerance &&
           std::abs(p.blue() - color.blue()) <= tolerance && std::abs(p.alpha() - color.alpha()) <= tolerance;
}

// The number of pixels close to the colour.
inline int countNear(const QImage &image, const QColor &color, int tolerance = 8)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            count += near(argb.pixel(x, y), color, tolerance) ? 1 : 0;
    return count;
}

inline QRgb pixelAt(const QImage &image, int x, int y)
{
    return image.convertToFormat(QImage::Format_ARGB32).pixel(x, y);
}

// A pixel in the background shapes' coordinates (y growing upwards).
inline QRgb shapePixel(const QImage &image, double x, double y)
{
    return pixelAt(image, int(x), image.height() - 1 - int(y));
}

} // namespace texttest
