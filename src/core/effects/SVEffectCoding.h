#pragma once

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/PlistDictionary.h"
#include "platform/foundation/ValueHelpers.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

// Readers of single stored entries for the effect kinds that code some fields by hand.
namespace SVEffectCoding {

// The integer value of a stored number (a real is cut to its integer part); nothing for other entries.
inline std::optional<qint64> plistInteger(const platform::PlistDictionary &plist, const QString &key)
{
    const platform::PlistValue *value = plist.find(key);
    if (!value)
        return std::nullopt;
    if (value->type() == platform::PlistValue::Type::integer)
        return value->toInteger();
    if (value->type() == platform::PlistValue::Type::real)
        return platform::intValidating(value->toReal(), 0);
    return std::nullopt;
}

// Only an entry stored as an integer.
inline std::optional<qint64> plistStrictInteger(const platform::PlistDictionary &plist, const QString &key)
{
    const platform::PlistValue *value = plist.find(key);
    if (!value || value->type() != platform::PlistValue::Type::integer)
        return std::nullopt;
    return value->toInteger();
}

inline std::optional<double> plistNumber(const platform::PlistDictionary &plist, const QString &key)
{
    const platform::PlistValue *value = plist.find(key);
    if (!value || !value->isNumber())
        return std::nullopt;
    return value->toReal();
}

inline std::optional<bool> plistBool(const platform::PlistDictionary &plist, const QString &key)
{
    const platform::PlistValue *value = plist.find(key);
    if (!value || value->type() != platform::PlistValue::Type::boolean)
        return std::nullopt;
    return value->toBool();
}

inline const platform::PlistDictionary *plistDictionary(const platform::PlistDictionary &plist, const QString &key)
{
    const platform::PlistValue *value = plist.find(key);
    return value ? value->dictionaryIf() : nullptr;
}

// An archived object, or null when it is missing, refused or unreadable.
inline QVariant archivedObject(platform::KeyedUnarchiver &coder, const QString &key, const QStringList &classes)
{
    try {
        return coder.decodeObject(key, classes);
    } catch (const platform::CodingError &) {
        return QVariant();
    }
}

template <class T>
std::shared_ptr<T> archivedObjectOf(platform::KeyedUnarchiver &coder, const QString &key, const QString &className)
{
    return std::dynamic_pointer_cast<T>(
        platform::KeyedUnarchiver::codingObject(archivedObject(coder, key, {className})));
}

// Archived scalars: nothing when the key is missing or holds another kind of value.
inline std::optional<qint64> archivedInteger(const platform::KeyedUnarchiver &coder, const QString &key)
{
    if (!coder.containsValue(key))
        return std::nullopt;
    try {
        return coder.decodeInteger(key);
    } catch (const platform::CodingError &) {
        return std::nullopt;
    }
}

inline std::optional<double> archivedDouble(const platform::KeyedUnarchiver &coder, const QString &key)
{
    if (!coder.containsValue(key))
        return std::nullopt;
    try {
        return coder.decodeDouble(key);
    } catch (const platform::CodingError &) {
        return std::nullopt;
    }
}

inline std::optional<bool> archivedBool(const platform::KeyedUnarchiver &coder, const QString &key)
{
    if (!coder.containsValue(key))
        return std::nullopt;
    try {
        return coder.decodeBool(key);
    } catch (const platform::CodingError &) {
        return std::nullopt;
    }
}

} // namespace SVEffectCoding
