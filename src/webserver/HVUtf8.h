#pragma once

#include <QByteArrayView>
#include <QString>

namespace hvutf8 {

// Whether the bytes are UTF-8 as RFC 3629 has it: no overlong forms, no surrogates, nothing past U+10FFFF. A
// byte-order mark is a character like any other.
bool isValid(QByteArrayView bytes);

// The text of bytes that are valid UTF-8, a leading byte-order mark kept as the character it is.
QString decoded(QByteArrayView bytes);

} // namespace hvutf8
