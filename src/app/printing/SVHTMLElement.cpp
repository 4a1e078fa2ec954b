/*
 * Builds HTML by joining strings, with element() and voidElement() sharing one attribute writer.
 * Attribute values and plain text pass through escaped(), but tag and attribute names do not, so
 * callers must pass valid names.
 */
#include "SVHTMLElement.h"

namespace svhtml {

namespace {

QString attributeText(const Attributes &attributes)
{
    QString text;
    for (const auto &[name, value] : attributes)
        text += u' ' + name + QStringLiteral("=\"") + escaped(value) + u'"';
    return text;
}

} // namespace

QString escaped(const QString &text)
{
    // A null or half a surrogate pair is no text: either would end or spoil what reads the page after it.
    QString valid = text;
    for (qsizetype index = 0; index < valid.size(); ++index) {
        const QChar character = valid.at(index);
        if (character.isHighSurrogate() && index + 1 < valid.size() && valid.at(index + 1).isLowSurrogate()) {
            // Skips the low half of a valid pair, which would otherwise be taken for a lone
            // surrogate.
            ++index;
            continue;
        }
        if (character.isNull() || character.isSurrogate())
            valid[index] = QChar::ReplacementCharacter;
    }
    // The apostrophe is replaced last; done earlier, its "&" would be escaped again, giving
    // "&amp;#39;".
    return valid.toHtmlEscaped().replace(u'\'', QStringLiteral("&#39;"));
}

QString element(const QString &tag, const Attributes &attributes, const QString &markup)
{
    return u'<' + tag + attributeText(attributes) + u'>' + markup + QStringLiteral("</") + tag + u'>';
}

QString textElement(const QString &tag, const QString &text, const Attributes &attributes)
{
    return element(tag, attributes, escaped(text));
}

QString voidElement(const QString &tag, const Attributes &attributes)
{
    return u'<' + tag + attributeText(attributes) + u'>';
}

} // namespace svhtml
