#pragma once

#include "PlistValue.h"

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
