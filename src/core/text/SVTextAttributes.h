#pragma once

#include "SVTextFont.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <optional>

// The attributes of one run of a styled text. Every attribute is optional: a run without a font draws in
// the default font, one without a colour in black.
struct SVTextAttributes {
    // The raw values of stored paragraph styles.
    enum class Alignment : int { left = 0, right = 1, center = 2, justified = 3, natural = 4 };
    static std::optional<Alignment> alignmentFromRaw(qint64 raw);

    struct ParagraphStyle {
        Alignment alignment = Alignment::natural;
        bool operator==(const ParagraphStyle &) const = default;
    };

    std::optional<SVTextFont> font;
    std::optional<QColor> foregroundColor;
    std::optional<QColor> backgroundColor;
    std::optional<ParagraphStyle> paragraphStyle;
    // Kept in memory and in the text's own copies, but not archived: stored archives may hold only fonts,
    // colours and paragraph styles.
    std::optional<QString> link;
    std::optional<QByteArray> attachment;
    std::optional<QColor> shadowColor;

    bool operator==(const SVTextAttributes &) const = default;

    // The attributes an archive can hold and read back.
    SVTextAttributes archivable() const
    {
        SVTextAttributes result = *this;
        result.link.reset();
        result.attachment.reset();
        result.shadowColor.reset();
        return result;
    }
};
