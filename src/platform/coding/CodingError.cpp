/*
 * Puts the kind, message and coding path of a failure into the one text that what() returns, while
 * the parts stay readable on their own through the accessors.
 */
#include "CodingError.h"

namespace platform {

namespace {

std::string describe(CodingError::Kind kind, const QString &message, const QStringList &codingPath)
{
    // With kind typeMismatch, message "not a number" and path "slides", "Index 2", this gives
    // "typeMismatch: not a number (coding path: slides.Index 2)"; an empty path leaves the bracket
    // out.
    QString text = CodingError::kindName(kind) + QStringLiteral(": ") + message;
    if (!codingPath.isEmpty())
        text += QStringLiteral(" (coding path: ") + codingPath.join(QLatin1Char('.')) + QLatin1Char(')');
    return text.toStdString();
}

} // namespace

// The base is built before the members, so the text is made from the parameters and not from kind_
// or message_.
CodingError::CodingError(Kind kind, const QString &message, const QStringList &codingPath)
    : std::runtime_error(describe(kind, message, codingPath)), kind_(kind), message_(message), codingPath_(codingPath)
{
}

QString CodingError::kindName(Kind kind)
{
    switch (kind) {
    case Kind::keyNotFound:
        return QStringLiteral("keyNotFound");
    case Kind::typeMismatch:
        return QStringLiteral("typeMismatch");
    case Kind::valueNotFound:
        return QStringLiteral("valueNotFound");
    case Kind::dataCorrupted:
        return QStringLiteral("dataCorrupted");
    case Kind::invalidValue:
        return QStringLiteral("invalidValue");
    }
    // Reached only by a value outside the enumeration; with no default above, compilers can warn
    // when a new kind has no name.
    return QStringLiteral("unknown");
}

} // namespace platform
