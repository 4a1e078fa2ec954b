#pragma once

#include <QString>
#include <stdexcept>

namespace platform {

// Thrown by key-value access when a key path cannot be read or written as asked.
class KeyValueError : public std::runtime_error {
public:
    enum class Code {
        unknownKey,   // the object has no property of that name
        readOnly,     // the property has no setter
        typeMismatch, // the value cannot be converted to the property's type
        nilValue,     // an empty value for a property that cannot hold one
    };

    KeyValueError(Code code, const QString &keyPath, const QString &className);

    Code code() const noexcept { return m_code; }
    const QString &keyPath() const noexcept { return m_keyPath; }

private:
    Code m_code;
    QString m_keyPath;
};

} // namespace platform
