#pragma once

#include "text/SVAttributedString.h"

#include <QColor>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

// Styled text (slide notes) as HTML that keeps its text, colour, bold and italic: a div of one span per
// run. Greys (black and white among them) print in the neutral colour, or in none when it is absent.
struct SVRichTextHTML {
    std::optional<SVAttributedString> text;
    std::optional<QColor> neutralColor = QColor(Qt::black);

    using Part = std::pair<QString, SVTextAttributes>;
    std::vector<Part> parts() const;
    QString style(const SVTextAttributes &attributes) const;
    static std::optional<QColor> printColor(const QColor &color, const std::optional<QColor> &neutral);
    // Classes added to the div ("notes" for the printed notes).
    QString body(const QString &divClass = QString()) const;
};

// "#RRGGBB" in upper case, components truncated (0.5 gives 7F); "#000" for a colour without an sRGB form.
QString hexString(const QColor &color);
