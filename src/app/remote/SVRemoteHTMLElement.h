#pragma once

#include <QString>
#include <utility>
#include <vector>

// An HTML element tree of the remote pages, written out as text without indentation. Attribute values
// are written as they are between double quotes (a double quote in one becomes &quot;); text escapes
// "<", ">" and an "&" that does not begin a complete character reference, so text escaped once before
// stays as it is; raw markup is written character for character.
struct SVRemoteHTMLElement {
    enum class Kind { element, text, raw };
    using Attributes = std::vector<std::pair<QString, QString>>;

    Kind kind = Kind::element;
    QString tag;
    Attributes attributes;
    std::vector<SVRemoteHTMLElement> children;
    // The text of a text node, the markup of a raw one.
    QString content;

    static SVRemoteHTMLElement element(const QString &tag, Attributes attributes = {},
                                       std::vector<SVRemoteHTMLElement> children = {});
    static SVRemoteHTMLElement text(const QString &text);
    static SVRemoteHTMLElement raw(const QString &markup);

    bool isElement(const QString &name) const { return kind == Kind::element && tag == name; }
    // Adds the attribute, or replaces the value of one of that name.
    SVRemoteHTMLElement &setAttribute(const QString &name, const QString &value);
    QString attribute(const QString &name) const;
    QString render() const;

    // Text content escaping (see above).
    static QString escapedText(const QString &text);
    // An attribute value between double quotes.
    static QString escapedAttribute(const QString &value);
    // "&", "<", ">", '"', "'" and every character outside ASCII as character references, named where HTML
    // names the character, else hexadecimal.
    static QString escapedEntities(const QString &text);
    // Elements without content or end tag.
    static bool isVoid(const QString &tag);
};
