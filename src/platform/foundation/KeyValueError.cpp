/*
 * Turns a failed key-value access into an exception whose message is built from the code, class
 * name and key path; code and path are also kept for handlers to query.
 */
#include "KeyValueError.h"

namespace platform {

namespace {

QString describe(KeyValueError::Code code, const QString &keyPath, const QString &className)
{
    switch (code) {
    case KeyValueError::Code::unknownKey:
        // One arg() call fills both places, so a "%2" inside a class name is not replaced in turn.
        return QStringLiteral("%1 has no value for the key path \"%2\"").arg(className, keyPath);
    case KeyValueError::Code::readOnly:
        return QStringLiteral("the key \"%2\" of %1 is read-only").arg(className, keyPath);
    case KeyValueError::Code::typeMismatch:
        return QStringLiteral("the value for the key \"%2\" of %1 has the wrong type").arg(className, keyPath);
    case KeyValueError::Code::nilValue:
        return QStringLiteral("the key \"%2\" of %1 cannot hold an empty value").arg(className, keyPath);
    }
    return {};
}

} // namespace

KeyValueError::KeyValueError(Code code, const QString &keyPath, const QString &className)
    : std::runtime_error(describe(code, keyPath, className).toStdString()), m_code(code), m_keyPath(keyPath)
{
}

} // namespace platform
