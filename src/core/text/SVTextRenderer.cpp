/*
 * Measures laid-out text and turns the result into a logical size and a capped pixel size. Both
 * calculateSize overloads run the same chain: layoutWidth picks the width to break lines at,
 * usedSize lays out and measures, logicalSizeOf adds the inset and rounds up, and physicalSize
 * applies the scale. One works on a temporary document, the other on the caller's, which it may
 * leave laid out at a new width.
 */
#include "SVTextRenderer.h"

#include "SVTextDocumentConverter.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {

// Negative values become 0 as well as NaN and infinities, so no size or inset passed through here
// can shrink the result.
double finiteOrZero(double value)
{
    return std::isfinite(value) && value > 0.0 ? value : 0.0;
}

QSizeF logicalSizeOf(double width, const QSizeF &used, const QSizeF &inset)
{
    const double w = width > 0.0 ? width : used.width();
    // Rounded once, after the inset is added: a used width of 100.2 with an inset of 10 gives
    // ceil(120.2) = 121.
    return QSizeF(std::ceil(finiteOrZero(w) + 2.0 * finiteOrZero(inset.width())),
                  std::ceil(finiteOrZero(used.height()) + 2.0 * finiteOrZero(inset.height())));
}

} // namespace

std::pair<QSize, double> SVTextRenderer::physicalSize(const QSizeF &logicalSize, double requestedScale)
{
    double scale = std::isfinite(requestedScale) ? std::max(requestedScale, 0.01) : 1.0;
    const double w = finiteOrZero(logicalSize.width());
    const double h = finiteOrZero(logicalSize.height());
    const double largest = std::max(std::ceil(scale * w), std::ceil(scale * h));
    bool capped = false;
    // For 10000 x 5000 at scale 1 the largest side is 10000, so the scale drops to 0.8192 and the
    // pixels to 8192 x 4096. The lowered scale is returned too, so that drawing can match the
    // bitmap. An empty size never reaches the division.
    if (largest > maxSize) {
        scale *= maxSize / largest;
        capped = true;
    }
    double pw = std::ceil(w * scale);
    double ph = std::ceil(h * scale);
    // Rounding of the lowered scale must not push a side past the cap.
    if (capped) {
        pw = std::min<double>(pw, maxSize);
        ph = std::min<double>(ph, maxSize);
    }
    return {QSize(int(pw), int(ph)), scale};
}

QSizeF SVTextRenderer::containerSize(double width)
{
    return QSizeF(std::isfinite(width) && width > 0.0 ? width : maxFiniteSize, maxFiniteSize);
}

double SVTextRenderer::layoutWidth(double width, const std::optional<double> &autoWrapWidth)
{
    if (std::isfinite(width) && width > 0.0)
        return width;
    if (autoWrapWidth && std::isfinite(*autoWrapWidth) && *autoWrapWidth > 0.0)
        return *autoWrapWidth;
    return maxFiniteSize;
}

QSizeF SVTextRenderer::usedSize(QTextDocument &document, double containerWidth)
{
    // A text width of -1 is how QTextDocument is told not to wrap; maxFiniteSize is only the
    // marker for it here.
    document.setTextWidth(containerWidth >= maxFiniteSize ? -1.0 : containerWidth);
    // Lays the text out.
    const QSizeF documentSize = document.documentLayout()->documentSize();
    // The widest line counts, not the container: a short text in a wide container reports its own
    // width. Lines exist only once the layout above has run.
    double usedWidth = 0.0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        if (!layout)
            continue;
        for (int index = 0; index < layout->lineCount(); ++index)
            usedWidth = std::max(usedWidth, layout->lineAt(index).naturalTextWidth());
    }
    return QSizeF(usedWidth, documentSize.height());
}

QSizeF SVTextRenderer::exactLayoutSize(const SVAttributedString &text, double width)
{
    QTextDocument document;
    SVTextDocumentConverter::fill(document, text);
    return usedSize(document, containerSize(width).width());
}

SVTextRenderer::Sizes SVTextRenderer::calculateSize(const SVAttributedString &text, double width,
                                                    const std::optional<double> &autoWrapWidth, const QSizeF &textInset,
                                                    double requestedScale)
{
    const QSizeF used = exactLayoutSize(text, layoutWidth(width, autoWrapWidth));
    // Takes the fixed width, not the wrap width. With no fixed width, a wrap width of 300 and
    // lines reaching 120, the text is 120 wide before the inset.
    const QSizeF logical = logicalSizeOf(width, used, textInset);
    const auto [pixels, scale] = physicalSize(logical, requestedScale);
    return {logical, pixels, scale};
}

SVTextRenderer::Sizes SVTextRenderer::calculateSize(QTextDocument &document, double width,
                                                    const std::optional<double> &autoWrapWidth, const QSizeF &textInset,
                                                    double requestedScale)
{
    const QSizeF used = usedSize(document, layoutWidth(width, autoWrapWidth));
    QSizeF logical = logicalSizeOf(width, used, textInset);
    // The floor comes before scaling, so an empty text without inset is 16 wide and gets 32 pixels
    // at scale 2.
    logical = QSizeF(std::max(logical.width(), 16.0), std::max(logical.height(), 16.0));
    const auto [pixels, scale] = physicalSize(logical, requestedScale);
    // Written as a negation so that a NaN width counts as no fixed width. A text that uses no
    // width keeps its first layout; one that uses 120.3 is laid out again at 121.5.
    if (!(width > 0.0) && used.width() > 0.0) {
        // Widened by a hair so that the lines broken at the wrap width are not broken again.
        document.setTextWidth(std::ceil(used.width()) + 0.5);
        // Called for its effect: it completes the layout before the caller draws.
        document.documentLayout()->documentSize();
    }
    return {logical, pixels, scale};
}
