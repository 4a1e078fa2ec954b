/*
 * Sorts C++ types at compile time by how they can be coded: optionals, shared pointers, sequences,
 * string-keyed maps, and types that write or build themselves. Templates can branch on these
 * answers without running any code, and typeLabel uses two of them to name a type in messages.
 */
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>
#include <any>
#include <concepts>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace platform {

class StructuredEncoder;
class StructuredDecoder;

// What a structured coder carries for the objects it codes, by key (the coding purpose, the document).
using CodingUserInfo = std::map<QString, std::any>;

namespace coding_detail {

// This trait and those below match the exact type: a const or reference form such as const
// std::optional<int> & gives false, so qualifiers must be stripped first.
template <typename T> struct IsOptional : std::false_type {
};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type {
};

template <typename T> struct IsSharedPointer : std::false_type {
};
template <typename T> struct IsSharedPointer<std::shared_ptr<T>> : std::true_type {
};

template <typename T> struct IsSequence : std::false_type {
};
template <typename T, typename A> struct IsSequence<std::vector<T, A>> : std::true_type {
};
template <typename T> struct IsSequence<QList<T>> : std::true_type {
};

// Maps count only when their key is QString; a std::map<int, T> stays false.
template <typename T> struct IsStringMap : std::false_type {
};
template <typename T, typename C, typename A> struct IsStringMap<std::map<QString, T, C, A>> : std::true_type {
};
template <typename T> struct IsStringMap<QMap<QString, T>> : std::true_type {
};

// A type that writes itself: `void encode(StructuredEncoder &) const`.
template <typename T>
concept SelfEncoding = requires(const T &value, StructuredEncoder &encoder)
{
    // Only that the call compiles on a const value is checked; its result type is not.
    value.encode(encoder);
};

// A type built from a decoder, as the model objects are.
template <typename T>
concept SelfDecoding = std::constructible_from<T, const StructuredDecoder &>;

// Depends on T, so a static_assert on it in a discarded branch fails only when that branch is
// really instantiated.
template <typename T> inline constexpr bool alwaysFalse = false;

// The name of a decoded type in error messages.
template <typename T> QString typeLabel()
{
    // The order matters: bool is also an integral type and float a floating-point one, so each is
    // tested before its wider group. Optionals and shared pointers match no branch and end as
    // "object".
    if constexpr (std::is_same_v<T, bool>)
        return QStringLiteral("Bool");
    else if constexpr (std::is_integral_v<T>)
        return QStringLiteral("Int");
    else if constexpr (std::is_same_v<T, float>)
        return QStringLiteral("Float");
    else if constexpr (std::is_floating_point_v<T>)
        return QStringLiteral("Double");
    else if constexpr (std::is_same_v<T, QString>)
        return QStringLiteral("String");
    else if constexpr (std::is_same_v<T, QByteArray>)
        return QStringLiteral("Data");
    else if constexpr (std::is_same_v<T, QDateTime>)
        return QStringLiteral("Date");
    else if constexpr (std::is_same_v<T, QUuid>)
        return QStringLiteral("UUID");
    else if constexpr (IsSequence<T>::value)
        return QStringLiteral("Array");
    else if constexpr (IsStringMap<T>::value)
        return QStringLiteral("Dictionary");
    else
        return QStringLiteral("object");
}

} // namespace coding_detail
} // namespace platform
