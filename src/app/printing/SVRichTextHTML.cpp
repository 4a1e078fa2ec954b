/*
 * Turns styled text into a div of spans and colours into hex strings. body() takes the runs from
 * parts(), asks style() for the declarations of each and wraps its text in a span. Greys are told
 * apart in printColor() on the same truncated components that hexString() prints.
 */
#include "SVRichTextHTML.h"

#include "SVHTMLElement.h"

#include <cmath>

namespace {

// The components as whole numbers of 255, truncated.
int whole(float component)
{
    // 0.75 gives 191 (191.25 truncated) and 1.0 gives 255, so a component always fits two hex
    // digits.
    return static_cast<int>(std::floor(static_cast<double>(component) * 255.0));
}

std::optional<QColor> srgb(const QColor &color)
{
    if (!color.isValid())
        return std::nullopt;
    return color.toRgb();
}

} // namespace

QString hexString(const QColor &color)
{
    const std::optional<QColor> converted = srgb(color);
    if (!converted)
        return QStringLiteral("#000");
    return QStringLiteral("#%1%2%3")
        .arg(whole(converted->redF()), 2, 16, QLatin1Char('0'))
        .arg(whole(converted->greenF()), 2, 16, QLatin1Char('0'))
        .arg(whole(converted->blueF()), 2, 16, QLatin1Char('0'))
        .toUpper();
}

std::vector<SVRichTextHTML::Part> SVRichTextHTML::parts() const
{
    std::vector<Part> result;
    if (!text)
        return result;
    qsizetype position = 0;
    for (const SVAttributedString::Run &run : text->runs()) {
        // Runs hold lengths, not positions, so the start is summed up: lengths 6 and 5 cut "Hello
        // world" into "Hello " and "world".
        result.emplace_back(text->string().mid(position, run.length), run.attributes);
        position += run.length;
    }
    return result;
}

std::optional<QColor> SVRichTextHTML::printColor(const QColor &color, const std::optional<QColor> &neutral)
{
    const std::optional<QColor> converted = srgb(color);
    if (!converted)
        return std::nullopt;
    const int red = whole(converted->redF());
    // Equal whole components make a grey, so tiny differences lost in truncation still count as
    // one. The neutral colour is returned without this test.
    if (red == whole(converted->greenF()) && red == whole(converted->blueF()))
        return neutral ? srgb(*neutral) : std::nullopt;
    return converted;
}

QString SVRichTextHTML::style(const SVTextAttributes &attributes) const
{
    // Each declaration ends in "; " so that they can simply be joined: bold red gives
    // "color:#FF0000; font-weight:bold; ". An empty result makes body() leave out the style
    // attribute.
    QString declarations;
    if (attributes.foregroundColor) {
        if (const std::optional<QColor> color = printColor(*attributes.foregroundColor, neutralColor))
            declarations += QStringLiteral("color:") + hexString(*color) + QStringLiteral("; ");
    }
    if (attributes.font) {
        if (attributes.font->bold)
            declarations += QStringLiteral("font-weight:bold; ");
        if (attributes.font->italic)
            declarations += QStringLiteral("font-style:italic; ");
    }
    return declarations;
}

QString SVRichTextHTML::body(const QString &divClass) const
{
    QString spans;
    for (const auto &[string, attributes] : parts()) {
        const QString declarations = style(attributes);
        spans +=
            svhtml::textElement(QStringLiteral("span"), string,
                                declarations.isEmpty() ? svhtml::Attributes{}
                                                       : svhtml::Attributes{{QStringLiteral("style"), declarations}});
    }
    return svhtml::element(
        QStringLiteral("div"),
        divClass.isEmpty() ? svhtml::Attributes{} : svhtml::Attributes{{QStringLiteral("class"), divClass}}, spans);
}
