#pragma once

#include "text/SVAttributedString.h"

#include <QColor>
#include <QFont>
#include <optional>

class QTextDocument;

// Styled text drawn in one base font and colour: each run keeps its bold and italic (when it names a font)
// and its colour when that colour is not a grey (saturation at least 0.05 in sRGB); everything else of the
// run gives way to the base. No text gives an empty one.
struct SVAttributedText {
    static constexpr double minimumSaturation = 0.05;
    // The system font at 30 points.
    static QFont defaultBaseFont();

    static SVAttributedString styled(const std::optional<SVAttributedString> &text,
                                     const QFont &baseFont = defaultBaseFont(),
                                     const QColor &baseColor = QColor(Qt::white));
    // The styled text in the document, laid out in points.
    static void fill(QTextDocument &document, const std::optional<SVAttributedString> &text,
                     const QFont &baseFont = defaultBaseFont(), const QColor &baseColor = QColor(Qt::white));
    // Whether a run's colour is drawn as it is rather than in the base colour.
    static bool keepsColor(const QColor &color);
};
