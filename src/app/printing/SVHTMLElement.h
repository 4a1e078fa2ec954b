#pragma once

#include <QString>
#include <utility>
#include <vector>

// A few helpers that write HTML elements as text: attribute values and text content are escaped here,
// content passed as markup is inserted as it is.
namespace svhtml {

using Attributes = std::vector<std::pair<QString, QString>>;

// "<", ">", "&" and quotes as character references; a null or a lone half of a surrogate pair becomes
// U+FFFD, so that the page is valid text.
QString escaped(const QString &text);
// <tag attributes>markup</tag>
QString element(const QString &tag, const Attributes &attributes, const QString &markup);
// <tag attributes>escaped text</tag>
QString textElement(const QString &tag, const QString &text, const Attributes &attributes = {});
// <tag attributes> without content or end tag (img, link).
QString voidElement(const QString &tag, const Attributes &attributes);

} // namespace svhtml
