/*
 * Builds a small tree of HTML nodes and writes it out as one string. The factory functions make
 * element, text and raw nodes; rendering walks the tree depth first and picks the escaping by the
 * kind of node. Two escapings work together: one turns plain text into character references, and
 * the one used for text nodes leaves complete references alone, so text may pass through both
 * without being escaped twice.
 */
#include "SVRemoteHTMLElement.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// The characters HTML names that the pages' texts meet: the markup characters, Latin-1 and common
// punctuation. Everything else is written as a hexadecimal reference.
const QHash<char32_t, QString> &entityNames()
{
    // Built on the first call and shared afterwards, so iterators taken from two calls belong to
    // the same table and may be compared.
    static const QHash<char32_t, QString> names = [] {
        QHash<char32_t, QString> table{
            {U'&', QStringLiteral("amp")},      {U'<', QStringLiteral("lt")},      {U'>', QStringLiteral("gt")},
            {U'"', QStringLiteral("quot")},     {U'\'', QStringLiteral("apos")},   {0x2013, QStringLiteral("ndash")},
            {0x2014, QStringLiteral("mdash")},  {0x2018, QStringLiteral("lsquo")}, {0x2019, QStringLiteral("rsquo")},
            {0x201C, QStringLiteral("ldquo")},  {0x201D, QStringLiteral("rdquo")}, {0x2022, QStringLiteral("bull")},
            {0x2026, QStringLiteral("hellip")}, {0x20AC, QStringLiteral("euro")},  {0x2122, QStringLiteral("trade")}};
        // U+00A0 … U+00FF in order.
        static const char *latin1[] = {
            "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",
            "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",
            "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12",
            "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
            "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde",
            "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",
            "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",
            "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
            "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
            "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};
        // The array has one name for each of the 96 codes, so its order must not change. U+00E9
        // minus 0xA0 is index 73, "eacute".
        for (char32_t code = 0xA0; code <= 0xFF; ++code)
            table.insert(code, QString::fromLatin1(latin1[code - 0xA0]));
        return table;
    }();
    return names;
}

} // namespace

SVRemoteHTMLElement SVRemoteHTMLElement::element(const QString &tag, Attributes attributes,
                                                 std::vector<SVRemoteHTMLElement> children)
{
    SVRemoteHTMLElement node;
    node.kind = Kind::element;
    node.tag = tag;
    node.attributes = std::move(attributes);
    node.children = std::move(children);
    return node;
}

SVRemoteHTMLElement SVRemoteHTMLElement::text(const QString &text)
{
    SVRemoteHTMLElement node;
    node.kind = Kind::text;
    node.content = text;
    return node;
}

SVRemoteHTMLElement SVRemoteHTMLElement::raw(const QString &markup)
{
    SVRemoteHTMLElement node;
    node.kind = Kind::raw;
    node.content = markup;
    return node;
}

SVRemoteHTMLElement &SVRemoteHTMLElement::setAttribute(const QString &name, const QString &value)
{
    // Replacing in place keeps the attribute's position, and thus the order in which attributes
    // are written.
    for (auto &[existing, existingValue] : attributes)
        if (existing == name) {
            existingValue = value;
            return *this;
        }
    attributes.emplace_back(name, value);
    return *this;
}

QString SVRemoteHTMLElement::attribute(const QString &name) const
{
    for (const auto &[existing, value] : attributes)
        if (existing == name)
            return value;
    // A missing attribute and one with an empty value look the same to the caller.
    return QString();
}

bool SVRemoteHTMLElement::isVoid(const QString &tag)
{
    static const QStringList tags{QStringLiteral("img"),   QStringLiteral("meta"), QStringLiteral("link"),
                                  QStringLiteral("input"), QStringLiteral("hr"),   QStringLiteral("br")};
    return tags.contains(tag);
}

// Children are rendered recursively and appended in order. The tag and the attribute names go out
// as given; attribute values, text and raw content each follow their own rule.
QString SVRemoteHTMLElement::render() const
{
    switch (kind) {
    case Kind::text:
        return escapedText(content);
    case Kind::raw:
        return content;
    case Kind::element:
        break;
    }
    QString html = u'<' + tag;
    for (const auto &[name, value] : attributes)
        html += u' ' + name + QStringLiteral("=\"") + escapedAttribute(value) + u'"';
    html += u'>';
    // Children given to a void element are dropped, since it has no end tag to close them.
    if (isVoid(tag))
        return html;
    for (const SVRemoteHTMLElement &child : children)
        html += child.render();
    return html + QStringLiteral("</") + tag + u'>';
}

QString SVRemoteHTMLElement::escapedText(const QString &text)
{
    // This tests the form of a reference, not whether HTML knows the name. "&amp;" and "&#x2014;"
    // match, while the "&" in "AT&T" does not, as no semicolon follows.
    static const QRegularExpression reference(
        QStringLiteral("&(?:#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[A-Za-z][A-Za-z0-9]{1,31});"));
    QString escaped;
    escaped.reserve(text.size());
    // A kept reference needs no skipping ahead: its "&" is copied and its remaining characters
    // pass through the last branch. "a & b &lt; c" becomes "a &amp; b &lt; c".
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'<')
            escaped += QStringLiteral("&lt;");
        else if (c == u'>')
            escaped += QStringLiteral("&gt;");
        else if (c == u'&' &&
                 !reference
                      .match(text, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)
                      .hasMatch())
            escaped += QStringLiteral("&amp;");
        else
            escaped += c;
    }
    return escaped;
}

QString SVRemoteHTMLElement::escapedAttribute(const QString &value)
{
    QString escaped = value;
    // The value stands between double quotes, so a double quote would end it early. An "&" is left
    // as it is, and a reference in the value is still decoded by the browser.
    return escaped.replace(u'"', QStringLiteral("&quot;"));
}

QString SVRemoteHTMLElement::escapedEntities(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    // Going by code points joins surrogate pairs, so U+1F600 gives the single reference
    // "&#x1F600;" and not two halves.
    for (const char32_t scalar : text.toUcs4()) {
        const bool special = scalar == U'&' || scalar == U'<' || scalar == U'>' || scalar == U'"' || scalar == U'\'';
        // Plain ASCII, line breaks included, is copied. An "&" is replaced even when it begins a
        // reference, so applying this function twice turns "&amp;" into "&amp;amp;".
        if (scalar < 0x80 && !special) {
            escaped += QChar(char16_t(scalar));
            continue;
        }
        const auto name = entityNames().constFind(scalar);
        if (name != entityNames().constEnd())
            escaped += u'&' + *name + u';';
        else
            escaped += QStringLiteral("&#x") + QString::number(uint(scalar), 16).toUpper() + u';';
    }
    return escaped;
}
