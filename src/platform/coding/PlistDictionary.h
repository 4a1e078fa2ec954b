#pragma once

#include "PlistValue.h"

#include "platform/foundation/ValueHelpers.h"

#include <QHash>
#include <QStringList>
#include <initializer_list>
#include <utility>
#include <vector>

namespace platform {

// A string-keyed dictionary that keeps its keys in writing order: stored documents are read by people, and
// their keys come out in the order the model wrote them.
class PlistDictionary {
public:
    using Entry = std::pair<QString, PlistValue>;
    using const_iterator = std::vector<Entry>::const_iterator;

    PlistDictionary() = default;
    PlistDictionary(std::initializer_list<Entry> entries);

    qsizetype size() const { return static_cast<qsizetype>(entries_.size()); }
    bool isEmpty() const { return entries_.empty(); }
    void reserve(qsizetype size) { entries_.reserve(static_cast<size_t>(size)); }

    bool contains(const QString &key) const { return indexOf(key) >= 0; }
    // The value under the key: null when the key is absent.
    const PlistValue *find(const QString &key) const;
    // The value under the key, or a null value when the key is absent.
    const PlistValue &value(const QString &key) const;

    // The entry as T, or none when it is absent or of another kind. Types are kept apart as the property list
    // keeps them: a bool is only a boolean, an integer only an integer (one the type can hold), a real any
    // number; strings, data and dates as they are stored.
    template <class T> std::optional<T> decodeIfPresent(const QString &key) const
    {
        const PlistValue *stored = find(key);
        if (!stored)
            return std::nullopt;
        if constexpr (std::is_same_v<T, bool>) {
            return stored->type() == PlistValue::Type::boolean ? std::optional<bool>(stored->toBool()) : std::nullopt;
        } else if constexpr (std::is_integral_v<T>) {
            return stored->type() == PlistValue::Type::integer ? stored->numberAs<T>() : std::nullopt;
        } else if constexpr (std::is_floating_point_v<T>) {
            return stored->isNumber() ? stored->numberAs<T>() : std::nullopt;
        } else if constexpr (std::is_same_v<T, QString>) {
            const QString *text = stored->stringIf();
            return text ? std::optional<QString>(*text) : std::nullopt;
        } else if constexpr (std::is_same_v<T, QByteArray>) {
            return stored->type() == PlistValue::Type::data ? std::optional<QByteArray>(stored->toData())
                                                            : std::nullopt;
        } else if constexpr (std::is_same_v<T, QDateTime>) {
            return stored->type() == PlistValue::Type::date ? std::optional<QDateTime>(stored->toDate()) : std::nullopt;
        } else {
            static_assert(std::is_arithmetic_v<T>, "a number, QString, QByteArray or QDateTime");
        }
    }
    // Any stored number (not a boolean) as T: for the older layouts that wrote whole numbers as reals, a real
    // read as an integer is cut toward zero; a number the type cannot hold is none.
    template <class T> std::optional<T> decodeNumberIfPresent(const QString &key) const
    {
        static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
        const PlistValue *stored = find(key);
        return stored && stored->isNumber() ? stored->numberAs<T>() : std::nullopt;
    }
    template <class T, RawKey Key> std::optional<T> decodeNumberIfPresent(Key key) const
    {
        return decodeNumberIfPresent<T>(QString(toString(key)));
    }
    template <class T, RawKey Key> std::optional<T> decodeIfPresent(Key key) const
    {
        return decodeIfPresent<T>(QString(toString(key)));
    }
    // The entry when it is a dictionary, else null.
    const PlistDictionary *dictionaryIfPresent(const QString &key) const
    {
        const PlistValue *stored = find(key);
        return stored ? stored->dictionaryIf() : nullptr;
    }
    QStringList keys() const;

    // Replaces the value of an existing key where it stands, or appends the key.
    void insert(const QString &key, PlistValue value);
    bool remove(const QString &key);

    const Entry &at(qsizetype index) const { return entries_[static_cast<size_t>(index)]; }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    // Equal entries, in any order.
    bool operator==(const PlistDictionary &other) const;

private:
    qsizetype indexOf(const QString &key) const;
    void rebuildIndex();

    std::vector<Entry> entries_;
    // Only large dictionaries get an index; small ones are searched in order, which is faster.
    QHash<QString, qsizetype> index_;
};

} // namespace platform
