#pragma once

#include "SVAttributedString.h"

#include <QSize>
#include <QSizeF>
#include <limits>
#include <optional>
#include <utility>

class QTextDocument;

// The size arithmetic of text bitmaps: how large a laid-out text is in logical units (points at zoom 1)
// and in pixels at a requested scale, with a hard cap on the bitmap size.
class SVTextRenderer {
public:
    struct Sizes {
        QSizeF logicalSize;
        QSize pixelSize;
        double scale = 1.0;
    };

    static constexpr double maxFiniteSize = std::numeric_limits<double>::max();
    // The largest width or height of a text bitmap, in pixels.
    static constexpr int maxSize = 8192;

    // (pixel size, scale used): the scale is at least 0.01 and lowered so that neither side exceeds maxSize.
    static std::pair<QSize, double> physicalSize(const QSizeF &logicalSize, double requestedScale);
    // The container for a layout width: the width when it is greater than 0, else unlimited; the height is
    // always unlimited.
    static QSizeF containerSize(double width);
    // The used size of the text laid out at the width (unlimited when it is 0 or less), not rounded.
    static QSizeF exactLayoutSize(const SVAttributedString &text, double width);
    // The width the text is laid out at: `width` when it is greater than 0, else the wrap width, else
    // unlimited (returned as maxFiniteSize).
    static double layoutWidth(double width, const std::optional<double> &autoWrapWidth);
    // Logical size = (fixed width or used width, used height) plus twice the inset, rounded up; no floor.
    static Sizes calculateSize(const SVAttributedString &text, double width, const std::optional<double> &autoWrapWidth,
                               const QSizeF &textInset, double requestedScale);
    // The same on a document that the caller draws afterwards: at least 16 in each dimension, and a text
    // without a fixed width is laid out again at its used width, so that alignment works within it.
    static Sizes calculateSize(QTextDocument &document, double width, const std::optional<double> &autoWrapWidth,
                               const QSizeF &textInset, double requestedScale);
    // Lays the document out at the container width and answers the used size.
    static QSizeF usedSize(QTextDocument &document, double containerWidth);
};
