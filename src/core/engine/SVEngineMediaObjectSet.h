#pragma once

#include <algorithm>
#include <memory>
#include <vector>

class SVEngineMediaObject;

// A set of engine media objects that keeps the order of insertion, so that every pass over it, and with it
// a whole run of the engine, is the same from one run to the next. Members are the engine's own objects;
// copying the set shares them. The sets it serves hold a few dozen objects at most.
class SVEngineMediaObjectSet {
public:
    using value_type = std::shared_ptr<SVEngineMediaObject>;
    using const_iterator = std::vector<value_type>::const_iterator;

    SVEngineMediaObjectSet() = default;
    SVEngineMediaObjectSet(std::initializer_list<value_type> members)
    {
        for (const auto &member : members)
            insert(member);
    }

    // False when the object is already there (or is none).
    bool insert(const value_type &object)
    {
        if (!object || contains(object.get()))
            return false;
        m_members.push_back(object);
        return true;
    }
    bool erase(const value_type &object)
    {
        const auto found = std::find(m_members.begin(), m_members.end(), object);
        if (found == m_members.end())
            return false;
        m_members.erase(found);
        return true;
    }
    bool contains(const SVEngineMediaObject *object) const
    {
        return std::any_of(m_members.begin(), m_members.end(),
                           [object](const value_type &m) { return m.get() == object; });
    }
    bool contains(const value_type &object) const { return contains(object.get()); }
    void clear() { m_members.clear(); }

    size_t size() const { return m_members.size(); }
    bool empty() const { return m_members.empty(); }
    const_iterator begin() const { return m_members.begin(); }
    const_iterator end() const { return m_members.end(); }
    const std::vector<value_type> &members() const { return m_members; }

    // The same members, whatever their order.
    bool operator==(const SVEngineMediaObjectSet &other) const
    {
        return size() == other.size() &&
               std::all_of(m_members.begin(), m_members.end(), [&](const value_type &m) { return other.contains(m); });
    }

private:
    std::vector<value_type> m_members;
};
