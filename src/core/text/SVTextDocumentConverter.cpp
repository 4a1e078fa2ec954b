/*
 * Converts between attributed strings and Qt text documents, in both directions. Filling a
 * document splits the text into blocks at newlines and shrinks the fonts to suit the resolution of
 * a shared layout device; reading it back joins the blocks with newlines and undoes the shrinking.
 * Values the layout cannot hold exactly, such as the point size and the paragraph spacing, travel
 * as user properties on the formats, which the reading side looks up.
 */
#include "SVTextDocumentConverter.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <algorithm>
#include <cmath>

// The resolution Qt lays out unscaled fonts at; it scales absolute letter spacing by the whole part of the
// layout device's resolution over this one, which a 72-dpi device would turn into 0.
Q_GUI_EXPORT int qt_defaultDpiY();

namespace {

// The exact spacing of a paragraph style, kept beside the layout's own line height, which cannot hold
// both a line spacing and a multiple.
constexpr int lineSpacingProperty = QTextFormat::UserProperty + 1;
constexpr int lineHeightMultipleProperty = QTextFormat::UserProperty + 2;
// The run's size in points, which the layout font holds scaled to the layout device.
constexpr int pointSizeProperty = QTextFormat::UserProperty + 3;

// Text is laid out on a device at Qt's own resolution, so that its letter spacing is kept whole. Fonts are
// given to it at 72 / that resolution of their size: a point is still one logical unit.
int layoutDpi()
{
    // Read once and kept for the whole run, so that fonts scaled early and late agree. The lower
    // bound of 1 keeps the division in layoutPointScale() defined.
    static const int dpi = std::max(qt_defaultDpiY(), 1);
    return dpi;
}

double layoutPointScale()
{
    // At 96 dpi this is 0.75: a 12-point font is laid out as 9 points, which that device renders
    // as 9 × 96 / 72 = 12 units.
    return 72.0 / layoutDpi();
}

QPaintDevice *layoutDevice()
{
    // One image per thread, created on first use. Documents are given a bare pointer to it, so
    // they must not be laid out after the thread that filled them has ended.
    thread_local QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        const int dotsPerMeter = int(std::lround(layoutDpi() / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

QFont layoutFontOf(const SVTextFont &font)
{
    QFont result = font.toQFont();
    result.setPointSizeF(result.pointSizeF() * layoutPointScale());
    return result;
}

// The size in points of a layout font: the exact size the run was given unless the font has been changed
// since.
double pointSizeOf(const QTextCharFormat &format)
{
    const double layoutSize = format.font().pointSizeF();
    // A font sized in pixels reports a point size of -1; the negated test also catches NaN.
    if (!(layoutSize > 0.0))
        return 0.0;
    const double size = layoutSize / layoutPointScale();
    const double exact = format.doubleProperty(pointSizeProperty);
    // Scaling down and up again can leave a rounding error, so the stored size wins while both
    // agree. At 96 dpi a run stored as 12 with a layout font of 9 gives 12; if the font is later
    // set to 18, the result is 24 and the stored 12 is ignored. A missing property reads as 0 and
    // is ignored too.
    return exact > 0.0 && std::abs(exact - size) <= 1e-9 * exact ? exact : size;
}

QTextCharFormat charFormat(const SVTextAttributes &attributes)
{
    QTextCharFormat format;
    const SVTextFont font = attributes.font.value_or(SVTextDocumentConverter::defaultFont());
    // Has to precede the kern below: setting all font properties also writes the font's own letter
    // spacing, which would overwrite it.
    format.setFont(layoutFontOf(font), QTextCharFormat::FontPropertiesAll);
    format.setProperty(pointSizeProperty, font.toQFont().pointSizeF());
    format.setForeground(attributes.foregroundColor.value_or(QColor(Qt::black)));
    if (attributes.backgroundColor)
        format.setBackground(*attributes.backgroundColor);
    if (attributes.kern) {
        format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        format.setFontLetterSpacing(*attributes.kern);
    }
    if (attributes.link) {
        format.setAnchor(true);
        format.setAnchorHref(*attributes.link);
    }
    return format;
}

QTextBlockFormat blockFormat(const SVTextAttributes &attributes)
{
    QTextBlockFormat format;
    const SVTextAttributes::Alignment alignment =
        attributes.paragraphStyle ? attributes.paragraphStyle->alignment : SVTextAttributes::Alignment::natural;
    switch (alignment) {
    case SVTextAttributes::Alignment::left:
        // AlignAbsolute keeps the text on the left in right-to-left paragraphs as well. Natural
        // alignment leaves it out, so there the side follows the text direction; paragraphStyle()
        // tells the two apart by this flag.
        format.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        break;
    case SVTextAttributes::Alignment::right:
        format.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        break;
    case SVTextAttributes::Alignment::center:
        format.setAlignment(Qt::AlignHCenter);
        break;
    case SVTextAttributes::Alignment::justified:
        format.setAlignment(Qt::AlignJustify);
        break;
    case SVTextAttributes::Alignment::natural:
        format.setAlignment(Qt::AlignLeft);
        break;
    }
    if (attributes.paragraphStyle) {
        // Both values are stored as given, whichever of them the layout uses. With a multiple of
        // 0.8 and a spacing of 4 the lines are set at 80 percent, yet both numbers can be read
        // back. Zeros are not stored, since a missing property reads as 0.
        const double spacing = attributes.paragraphStyle->lineSpacing;
        const double multiple = attributes.paragraphStyle->lineHeightMultiple;
        if (spacing != 0.0)
            format.setProperty(lineSpacingProperty, spacing);
        if (multiple != 0.0)
            format.setProperty(lineHeightMultipleProperty, multiple);
        // Tighter lines come from the multiple; looser ones add the spacing below each line.
        if (multiple > 0.0 && multiple < 1.0)
            format.setLineHeight(multiple * 100.0, QTextBlockFormat::ProportionalHeight);
        else if (spacing > 0.0)
            format.setLineHeight(spacing, QTextBlockFormat::LineDistanceHeight);
    }
    return format;
}

std::optional<SVTextAttributes::ParagraphStyle> paragraphStyle(const QTextBlockFormat &format)
{
    // blockFormat() sets an alignment in every case, so a paragraph filled without a style comes
    // back with a natural one, not with none.
    if (!format.hasProperty(QTextFormat::BlockAlignment))
        return std::nullopt;
    const Qt::Alignment alignment = format.alignment();
    SVTextAttributes::ParagraphStyle style;
    if (alignment & Qt::AlignHCenter)
        style.alignment = SVTextAttributes::Alignment::center;
    else if (alignment & Qt::AlignJustify)
        style.alignment = SVTextAttributes::Alignment::justified;
    else if (alignment & Qt::AlignRight)
        style.alignment = SVTextAttributes::Alignment::right;
    else if ((alignment & Qt::AlignLeft) && (alignment & Qt::AlignAbsolute))
        style.alignment = SVTextAttributes::Alignment::left;
    else
        style.alignment = SVTextAttributes::Alignment::natural;
    style.lineSpacing = format.doubleProperty(lineSpacingProperty);
    style.lineHeightMultiple = format.doubleProperty(lineHeightMultipleProperty);
    return style;
}

SVTextAttributes attributesOf(const QTextCharFormat &format, const QTextBlockFormat &block)
{
    SVTextAttributes attributes;
    attributes.font = SVTextFont::fromQFont(format.font());
    // The font read above still has the layout size, 9 for a 12-point run at 96 dpi, so the real
    // size replaces it. Without a usable point size it stays as read.
    if (const double size = pointSizeOf(format); size > 0.0)
        attributes.font->pointSize = size;
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        attributes.foregroundColor = format.foreground().color();
    if (format.hasProperty(QTextFormat::BackgroundBrush))
        attributes.backgroundColor = format.background().color();
    // Percentage spacing is not a kern and is passed over. A kern of 0 comes back as none.
    if (format.fontLetterSpacingType() == QFont::AbsoluteSpacing && format.fontLetterSpacing() != 0.0)
        attributes.kern = format.fontLetterSpacing();
    if (format.isAnchor() && !format.anchorHref().isEmpty())
        attributes.link = format.anchorHref();
    attributes.paragraphStyle = paragraphStyle(block);
    return attributes;
}

} // namespace

QTextCharFormat SVTextDocumentConverter::charFormat(const SVTextAttributes &attributes)
{
    // The qualifier picks the free function; the bare name would find this member and call itself
    // without end.
    return ::charFormat(attributes);
}

QTextBlockFormat SVTextDocumentConverter::blockFormat(const SVTextAttributes &attributes)
{
    return ::blockFormat(attributes);
}

SVTextAttributes SVTextDocumentConverter::attributes(const QTextCharFormat &format, const QTextBlockFormat &block)
{
    return attributesOf(format, block);
}

QFont SVTextDocumentConverter::layoutFont(const QFont &font)
{
    QFont result = font;
    // Fonts without a point size pass through unchanged. Each call scales again, so a font already
    // scaled for layout must not be passed in.
    if (font.pointSizeF() > 0.0)
        result.setPointSizeF(font.pointSizeF() * layoutPointScale());
    return result;
}

double SVTextDocumentConverter::pointSize(const QTextCharFormat &format)
{
    return pointSizeOf(format);
}

SVTextFont SVTextDocumentConverter::defaultFont()
{
    return SVTextFont{QStringLiteral("DejaVu Sans"), 12.0, false, false};
}

void SVTextDocumentConverter::fill(QTextDocument &document, const SVAttributedString &text)
{
    document.clear();
    document.setDocumentMargin(0.0);
    document.setUseDesignMetrics(true);
    // Set before any text goes in, because the scaled fonts have their intended size only on this
    // device.
    document.documentLayout()->setPaintDevice(layoutDevice());
    document.setDefaultFont(layoutFontOf(defaultFont()));
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    // A cleared document already holds one block, so the first paragraph formats that block
    // instead of inserting one.
    cursor.setBlockFormat(blockFormat(text.attributesAt(0)));
    qsizetype position = 0;
    for (const SVAttributedString::Run &run : text.runs()) {
        const QTextCharFormat format = charFormat(run.attributes);
        const QString piece = text.string().mid(position, run.length);
        qsizetype start = 0;
        while (start <= piece.size()) {
            const qsizetype newline = piece.indexOf(QLatin1Char('\n'), start);
            const qsizetype end = newline < 0 ? piece.size() : newline;
            if (end > start)
                cursor.insertText(piece.mid(start, end - start), format);
            if (newline < 0)
                break;
            // A paragraph takes its style from its first character, which may belong to the next
            // run. For "ab\ncd" the newline is at 2, so the new block uses the attributes at 3 and
            // the search resumes there. The newline's own character format goes to the new block,
            // where attributedString() finds it again.
            cursor.insertBlock(blockFormat(text.attributesAt(position + newline + 1)), format);
            start = newline + 1;
        }
        position += run.length;
    }
    cursor.endEditBlock();
}

SVAttributedString SVTextDocumentConverter::attributedString(const QTextDocument &document)
{
    SVAttributedString text;
    // Newlines are written only between blocks, so three blocks give two newlines and an empty
    // block adds no text of its own.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The break ends the previous paragraph and has that paragraph's style.
        if (block != document.begin())
            text.append(QStringLiteral("\n"), attributesOf(block.charFormat(), block.previous().blockFormat()));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                text.append(fragment.text(), attributesOf(fragment.charFormat(), block.blockFormat()));
        }
    }
    return text;
}
