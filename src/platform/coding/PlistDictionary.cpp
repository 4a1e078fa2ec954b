/*
 * Keeps entries in a vector in insertion order and, beyond a threshold, a hash from key to
 * position beside it. Lookups by key go through indexOf, which takes a non-empty hash as complete,
 * so insert and remove must bring it up to date with each change to the vector.
 */
#include "PlistDictionary.h"

#include <cstring>

namespace platform {

namespace {

// Beyond this size a lookup by hash beats a search through the entries.
constexpr qsizetype indexThreshold = 12;

} // namespace

PlistDictionary::PlistDictionary(std::initializer_list<Entry> entries)
{
    reserve(static_cast<qsizetype>(entries.size()));
    // Going through insert keeps keys unique: a repeated key holds its first place and takes its
    // last value.
    for (const Entry &entry : entries)
        insert(entry.first, entry.second);
}

qsizetype PlistDictionary::indexOf(const QString &key) const
{
    if (!index_.isEmpty())
        return index_.value(key, -1);
    // Keys are mostly the same few texts, often the very same string data: compare sizes and data first.
    const qsizetype length = key.size();
    const QChar *characters = key.constData();
    for (size_t i = 0; i < entries_.size(); ++i) {
        const QString &candidate = entries_[i].first;
        if (candidate.size() == length &&
            (candidate.constData() == characters ||
             std::memcmp(candidate.constData(), characters, size_t(length) * sizeof(QChar)) == 0))
            return static_cast<qsizetype>(i);
    }
    return -1;
}

const PlistValue *PlistDictionary::find(const QString &key) const
{
    // The pointer leads into the vector, so a later insert or remove can leave it dangling.
    const qsizetype index = indexOf(key);
    return index < 0 ? nullptr : &entries_[static_cast<size_t>(index)].second;
}

const PlistValue &PlistDictionary::value(const QString &key) const
{
    static const PlistValue null;
    const PlistValue *found = find(key);
    return found ? *found : null;
}

QStringList PlistDictionary::keys() const
{
    QStringList keys;
    keys.reserve(size());
    for (const Entry &entry : entries_)
        keys.append(entry.first);
    return keys;
}

void PlistDictionary::insert(const QString &key, PlistValue value)
{
    const qsizetype index = indexOf(key);
    if (index >= 0) {
        entries_[static_cast<size_t>(index)].second = std::move(value);
        return;
    }
    entries_.emplace_back(key, std::move(value));
    // The 13th entry indexes all 13; later ones add just their own position.
    if (!index_.isEmpty())
        index_.insert(key, size() - 1);
    else if (size() > indexThreshold)
        rebuildIndex();
}

bool PlistDictionary::remove(const QString &key)
{
    const qsizetype index = indexOf(key);
    if (index < 0)
        return false;
    entries_.erase(entries_.begin() + index);
    // Erasing moves later entries down one place, which makes their stored positions stale;
    // falling from 13 to 12 leaves the index empty, and lookups scan again.
    if (!index_.isEmpty())
        rebuildIndex();
    return true;
}

void PlistDictionary::rebuildIndex()
{
    index_.clear();
    if (size() <= indexThreshold)
        return;
    index_.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        index_.insert(entries_[static_cast<size_t>(i)].first, i);
}

bool PlistDictionary::operator==(const PlistDictionary &other) const
{
    // Keys are unique, so with equal sizes it is enough to find each entry in the other.
    if (size() != other.size())
        return false;
    for (const Entry &entry : entries_) {
        const PlistValue *found = other.find(entry.first);
        if (!found || !(*found == entry.second))
            return false;
    }
    return true;
}

} // namespace platform
