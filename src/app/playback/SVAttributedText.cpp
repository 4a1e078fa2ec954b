/*
 * Rebuilds styled text on one base font and colour: styled() walks the runs and asks keepsColor()
 * about their colours, and fill() hands the result to the document converter.
 */
#include "SVAttributedText.h"

#include "text/SVTextDocumentConverter.h"

#include <QFontDatabase>
#include <QTextDocument>

QFont SVAttributedText::defaultBaseFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(30);
    font.setWeight(QFont::Normal);
    return font;
}

bool SVAttributedText::keepsColor(const QColor &color)
{
    // HSV saturation is (max - min) / max of the channels: (200, 196, 196) gives 0.02 and is
    // replaced, (100, 90, 90) gives 0.1 and is kept. An invalid colour is not kept.
    const QColor rgb = color.toRgb();
    return rgb.isValid() && rgb.hsvSaturationF() >= minimumSaturation;
}

SVAttributedString SVAttributedText::styled(const std::optional<SVAttributedString> &text, const QFont &baseFont,
                                            const QColor &baseColor)
{
    SVAttributedString result;
    if (!text)
        return result;
    const SVTextFont base = SVTextFont::fromQFont(baseFont);
    const QString &characters = text->string();
    // Runs carry lengths only, so the offset is summed up: lengths 2 and 3 take characters 0-1 and
    // 2-4.
    qsizetype position = 0;
    for (const SVAttributedString::Run &run : text->runs()) {
        SVTextAttributes attributes;
        attributes.font = base;
        // A run without a font takes bold and italic from the base.
        if (const auto &font = run.attributes.font) {
            attributes.font->bold = font->bold;
            attributes.font->italic = font->italic;
        }
        const auto &color = run.attributes.foregroundColor;
        attributes.foregroundColor = color && keepsColor(*color) ? *color : baseColor;
        result.append(characters.mid(position, run.length), attributes);
        position += run.length;
    }
    return result;
}

void SVAttributedText::fill(QTextDocument &document, const std::optional<SVAttributedString> &text,
                            const QFont &baseFont, const QColor &baseColor)
{
    SVTextDocumentConverter::fill(document, styled(text, baseFont, baseColor));
    // An empty text still has the line height of the base font.
    document.setDefaultFont(SVTextDocumentConverter::layoutFont(baseFont));
}
