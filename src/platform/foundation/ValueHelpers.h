#pragma once

#include "ClippedValue.h"
#include "ClosedRange.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <QVariantMap>
#include <algorithm>
#include <concepts>
#include <cstdint>
#include <optional>

namespace platform {

// The integer of a real, truncated toward zero; `fallbackValue` when the real is not finite or its
// integer lies outside the 64-bit range.
std::int64_t intValidating(double value, std::int64_t fallbackValue);

// The shortest text that reads back as exactly the same real ("0.1", "-0", "1e+300", "inf", "nan").
QString shortestString(double value);
// shortestString() with ".0" after a whole number, so that the text always reads as a real ("10.0", "-0.0",
// "0.25", "1e+300", "inf").
QString decimalString(double value);
// Reads a real as written by shortestString() or as a decimal text (an optional '+' is accepted);
// nothing for anything else, surrounding blanks included.
std::optional<double> doubleFromString(QStringView text);

// A point's text form "{x, y}", with each coordinate in its shortest exact form, so that pointFromString
// gives back exactly the point written.
QString pointString(const QPointF &point);
// Reads "{x, y}" (blanks allowed around the numbers and braces), as stored documents carry it.
std::optional<QPointF> pointFromString(QStringView text);

// Appends the element when there is one.
template <typename List, typename T> void appendIfPresent(List &list, const std::optional<T> &element)
{
    if (element)
        list.push_back(*element);
}

// Inserts at `index` clipped into 0 … size of the list; answers the index used.
template <typename List, typename T> qsizetype safeInsert(List &list, T &&element, qsizetype index)
{
    const qsizetype used = std::clamp<qsizetype>(index, 0, static_cast<qsizetype>(list.size()));
    list.insert(list.begin() + used, std::forward<T>(element));
    return used;
}

// Entries of a string-keyed map by an enumeration key, through the key's toString() (found by
// argument-dependent lookup): the key's stored text is the map key.
template <typename Key>
concept RawKey = std::is_enum_v<Key> && requires(Key key)
{
    {
        toString(key)
        } -> std::convertible_to<QString>;
};

template <RawKey Key> QVariant entry(const QVariantMap &map, Key key)
{
    return map.value(toString(key));
}

template <RawKey Key> QVariant &entry(QVariantMap &map, Key key)
{
    return map[toString(key)];
}

} // namespace platform
