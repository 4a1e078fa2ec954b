#pragma once

#include "SVTextFont.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <memory>
#include <optional>

class HVInstanceInfoMixin;

// The attributes of one run of a styled text. Every attribute is optional: a run without a font draws in
// the default font, one without a colour in black.
struct SVTextAttributes {
    // The raw values of stored paragraph styles.
    enum class Alignment : int { left = 0, right = 1, center = 2, justified = 3, natural = 4 };
    static std::optional<Alignment> alignmentFromRaw(qint64 raw);

    struct ParagraphStyle {
        Alignment alignment = Alignment::natural;
        // Points added between lines; may be negative.
        double lineSpacing = 0.0;
        // Line height as a multiple of the font's; 0 leaves it to the font.
        double lineHeightMultiple = 0.0;
        bool operator==(const ParagraphStyle &) const = default;
    };

    std::optional<SVTextFont> font;
    std::optional<QColor> foregroundColor;
    std::optional<QColor> backgroundColor;
    std::optional<ParagraphStyle> paragraphStyle;
    // Extra space after each character, in points.
    std::optional<double> kern;
    // Kept in memory and in the text's own copies, but not archived: stored archives may hold only fonts,
    // colours and paragraph styles.
    std::optional<QString> link;
    std::optional<QByteArray> attachment;
    std::optional<QColor> shadowColor;
    // An object the characters stand for, under its class name (see SVAttributedString::defaultAttributes).
    // Held in memory only.
    struct ObjectAttribute {
        QString key;
        std::shared_ptr<const HVInstanceInfoMixin> object;
        bool operator==(const ObjectAttribute &) const = default;
    };
    std::optional<ObjectAttribute> object;

    bool operator==(const SVTextAttributes &) const = default;

    // Every attribute that `other` carries replaces this one's.
    void add(const SVTextAttributes &other)
    {
        const auto take = [](auto &target, const auto &source) {
            if (source)
                target = source;
        };
        take(font, other.font);
        take(foregroundColor, other.foregroundColor);
        take(backgroundColor, other.backgroundColor);
        take(paragraphStyle, other.paragraphStyle);
        take(kern, other.kern);
        take(link, other.link);
        take(attachment, other.attachment);
        take(shadowColor, other.shadowColor);
        take(object, other.object);
    }

    // The attributes an archive can hold and read back.
    SVTextAttributes archivable() const
    {
        SVTextAttributes result = *this;
        result.link.reset();
        result.attachment.reset();
        result.shadowColor.reset();
        result.object.reset();
        return result;
    }
};
