/*
 * Holds a class's properties by key and works out which keys a change of another key affects.
 * Properties are added first; finish() then builds the hash index over their keys and the
 * dependency lists, and lookups rely on both. Path lookups go key by key, from one table to the
 * table of the child the key leads to.
 */
#include "PropertyTable.h"

#include <QHash>
#include <algorithm>
#include <bit>

namespace platform {

namespace {

// Keys are short ASCII words: an inline FNV-1a beats the general string hash, and a length check
// with a plain loop beats the general comparison.
std::size_t hashOf(QStringView key)
{
    std::size_t hash = 14695981039346656037ull;
    for (const QChar c : key)
        hash = (hash ^ c.unicode()) * 1099511628211ull;
    return hash;
}

bool sameKey(const QString &stored, QStringView key)
{
    // The sizes are compared first because std::equal reads as many characters from the stored key
    // as the sought key has.
    return stored.size() == key.size() && std::equal(key.begin(), key.end(), stored.constData());
}

} // namespace

PropertyTable::PropertyTable() = default;
PropertyTable::PropertyTable(PropertyTable &&) noexcept = default;
PropertyTable &PropertyTable::operator=(PropertyTable &&) noexcept = default;
PropertyTable::~PropertyTable() = default;

void PropertyTable::Index::rebuild(const std::vector<QString> &keys)
{
    // A power of two lets the mask replace a division, and at least twice as many slots as keys
    // leaves free ones, which end the probing in find. Five keys ask for 10 slots and get 16, with
    // mask 15; no keys get 4.
    const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(4, keys.size() * 2));
    m_slots.assign(capacity, -1);
    m_mask = capacity - 1;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::size_t slot = hashOf(keys[i]) & m_mask;
        // A taken slot sends the key on to the next one, wrapping round at the end; find follows
        // the same steps.
        while (m_slots[slot] >= 0)
            slot = (slot + 1) & m_mask;
        m_slots[slot] = static_cast<int>(i);
    }
}

int PropertyTable::Index::find(QStringView key, const std::vector<QString> &keys) const
{
    if (m_slots.empty())
        return -1;
    for (std::size_t slot = hashOf(key) & m_mask;; slot = (slot + 1) & m_mask) {
        const int index = m_slots[slot];
        // A free slot holds -1, which doubles as the answer for a key that is not there.
        if (index < 0 || sameKey(keys[static_cast<std::size_t>(index)], key))
            return index;
    }
}

PropertyTable::Property &PropertyTable::add(std::shared_ptr<Property> property)
{
    Property &added = *property;
    // A subclass redeclaring a key replaces the base's property in place, and keeps its traits (those of
    // a field table, say) until it declares its own.
    for (std::size_t i = 0; i < m_propertyKeys.size(); ++i) {
        if (m_propertyKeys[i] == added.key()) {
            // The value type belongs to the new property; its other traits are overwritten by
            // those of the one it replaces.
            const PropertyValueType valueType = added.m_traits.valueType;
            added.m_traits = m_properties[i]->m_traits;
            added.m_traits.valueType = valueType;
            m_properties[i] = std::move(property);
            return added;
        }
    }
    // A new key is not found by find() until finish() rebuilds the index.
    m_propertyKeys.push_back(added.key());
    m_properties.push_back(std::move(property));
    return added;
}

void PropertyTable::finish()
{
    m_propertyIndex.rebuild(m_propertyKeys);

    // Invert "Y depends on X" into "X affects Y", then close it transitively; dependency cycles (a
    // point's x and its angle depend on each other) end where a key is reached again.
    QHash<QString, QStringList> direct;
    for (const auto &property : m_properties) {
        for (const QString &dependency : property->dependencies())
            direct[dependency].append(property->key());
    }
    m_affectedSources.clear();
    m_affected.clear();
    for (auto it = direct.cbegin(); it != direct.cend(); ++it) {
        QStringList closure;
        // With x and angle depending on each other, the list for x starts with angle; angle leads
        // back to x, which is skipped as the starting key, so x affects angle alone. A key is thus
        // never listed as affecting itself.
        QStringList pending = it.value();
        while (!pending.isEmpty()) {
            const QString key = pending.takeFirst();
            if (key == it.key() || closure.contains(key))
                continue;
            closure.append(key);
            pending.append(direct.value(key));
        }
        // Both lists grow together: the position the index gives for a source key is also that of
        // its affected keys.
        m_affectedSources.push_back(it.key());
        m_affected.push_back(std::move(closure));
    }
    m_affectedIndex.rebuild(m_affectedSources);
}

const PropertyTable::Property *PropertyTable::find(QStringView key) const
{
    const int index = m_propertyIndex.find(key, m_propertyKeys);
    return index < 0 ? nullptr : m_properties[static_cast<std::size_t>(index)].get();
}

const QStringList *PropertyTable::affectedKeys(QStringView key) const
{
    const int index = m_affectedIndex.find(key, m_affectedSources);
    return index < 0 ? nullptr : &m_affected[static_cast<std::size_t>(index)];
}

namespace {

// Calls step(key, last) for each key of the path; stops at the first step that answers false.
template <class Step> void forEachKey(QStringView keyPath, Step &&step)
{
    // For "a.b" the step gets "a" and then "b" as the last key; a path without a dot gives one
    // call.
    qsizetype start = 0;
    while (true) {
        const qsizetype dot = keyPath.indexOf(u'.', start);
        const bool last = dot < 0;
        if (!step(keyPath.mid(start, last ? -1 : dot - start), last) || last)
            return;
        start = dot + 1;
    }
}

} // namespace

// Follows the declared child tables, with no object at hand, so it finds only what the declared
// type of each child offers.
const PropertyTable::Property *PropertyTable::findPath(QStringView keyPath) const
{
    const PropertyTable *table = this;
    const Property *found = nullptr;
    forEachKey(keyPath, [&](QStringView key, bool last) {
        found = table ? table->find(key) : nullptr;
        if (!found || last)
            return found != nullptr;
        table = found->childTable();
        // Cleared so that a path ending here for want of a child table answers null and not the
        // property before it.
        found = nullptr;
        return table != nullptr;
    });
    return found;
}

const PropertyTable::Property *PropertyTable::findPath(const Object &object, QStringView keyPath)
{
    const Property *found = nullptr;
    ObjectPointer child;
    const Object *current = &object;
    const PropertyTable *table = &object.propertyTable();
    forEachKey(keyPath, [&](QStringView key, bool last) {
        found = table->find(key);
        if (!found || last)
            return found != nullptr;
        if (current)
            child = found->child(*current);
        current = child.get();
        // A living child answers with the table of its actual class, which may have more keys than
        // the declared one. Past an empty child the walk goes on through declared tables, so the
        // property is still found.
        table = current ? &current->propertyTable() : found->childTable();
        found = nullptr;
        return table != nullptr;
    });
    return found;
}

const PropertyTraits *PropertyTable::traits(QStringView keyPath) const
{
    const Property *property = findPath(keyPath);
    return property ? &property->traits() : nullptr;
}

const PropertyTraits *PropertyTable::traits(const Object &object, QStringView keyPath)
{
    const Property *property = findPath(object, keyPath);
    return property ? &property->traits() : nullptr;
}

} // namespace platform
