#pragma once

// A picture that tells top from bottom and left from right: four quarters of distinct colours. Outputs of
// the stage are checked by the colours at the centres of the quarters of the area where the picture shows.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace orientation {

inline const QColor topLeft{230, 30, 30};
inline const QColor topRight{30, 200, 40};
inline const QColor bottomLeft{30, 40, 220};
inline const QColor bottomRight{240, 240, 240};

inline QImage quarters(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const bool left = x < size.width() / 2;
            const bool top = y < size.height() / 2;
            image.setPixelColor(x, y, top ? (left ? topLeft : topRight) : (left ? bottomLeft : bottomRight));
        }
    }
    return image;
}

// The picture saved as a PNG at the path; the path again.
inline QString writeQuarters(const QString &path, QSize size)
{
    EXPECT_TRUE(quarters(size).save(path, "PNG")) << path.toStdString();
    return path;
}

// Whether the centres of the four quarters of `area` (in the image's pixels, row 0 at the top) show the
// picture's colours, each channel within `tolerance`.
inline ::testing::AssertionResult showsQuartersUpright(const QImage &image, const QRectF &area, int tolerance = 40)
{
    if (image.isNull())
        return ::testing::AssertionFailure() << "no image";
    const struct {
        double x, y;
        const QColor &colour;
        const char *name;
    } corners[] = {{0.25, 0.25, topLeft, "top left"},
                   {0.75, 0.25, topRight, "top right"},
                   {0.25, 0.75, bottomLeft, "bottom left"},
                   {0.75, 0.75, bottomRight, "bottom right"}};
    for (const auto &corner : corners) {
        const QPoint at(int(area.x() + corner.x * area.width()), int(area.y() + corner.y * area.height()));
        const QColor seen = image.pixelColor(at);
        const int off =
            std::max({std::abs(seen.red() - corner.colour.red()), std::abs(seen.green() - corner.colour.green()),
                      std::abs(seen.blue() - corner.colour.blue())});
        if (off > tolerance)
            return ::testing::AssertionFailure()
                   << "the " << corner.name << " quarter at (" << at.x() << ", " << at.y() << ") is "
                   << seen.name().toStdString() << ", expected " << corner.colour.name().toStdString();
    }
    return ::testing::AssertionSuccess();
}

} // namespace orientation
