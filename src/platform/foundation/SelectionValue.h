#pragma once

#include "Object.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

// The distinct values a selection holds, gathered one selected object (or text run) at a time, in the
// order of their first holder. A selection whose objects all hold one value has a unique value; one whose
// objects hold several is mixed ("multiple values"), which an editor shows as such.
template <class T> class DistinctValues {
public:
    // Adds the value of one more holder; answers whether it was new. `equal` compares it with the values
    // gathered so far.
    template <class Equal = std::equal_to<>> bool add(const T &value, Equal &&equal = Equal())
    {
        for (const T &held : m_values) {
            if (equal(held, value))
                return false;
        }
        m_values.push_back(value);
        return true;
    }

    const std::vector<T> &values() const { return m_values; }
    bool isEmpty() const { return m_values.empty(); }
    bool isMixed() const { return m_values.size() > 1; }
    // The one value of a selection that holds exactly one; none for an empty or a mixed one.
    std::optional<T> unique() const { return m_values.size() == 1 ? std::optional<T>(m_values.front()) : std::nullopt; }

private:
    std::vector<T> m_values;
};

// The selection's value at a key path, or why there is none.
struct SelectionValue {
    enum class Kind {
        value,          // every selected object holds `value` (an empty variant when that is nil)
        noSelection,    // nothing is selected
        multipleValues, // the selected objects hold different values
        notApplicable,  // a selected object has no such key path
    };
    Kind kind = Kind::noSelection;
    QVariant value;

    bool isMixed() const { return kind == Kind::multipleValues; }
};

// Calls visit(object, value) for each object that holds a value at the key path; objects holding nil
// there, or without the key path, are passed over.
void forEachHeldValue(const ObjectList &objects, const QString &keyPath,
                      const std::function<void(const Object &, const QVariant &)> &visit);

// Whether found(object, value) answers true for one of the held values, visited as above; the first true ends
// the walk.
bool anyHeldValue(const ObjectList &objects, const QString &keyPath,
                  const std::function<bool(const Object &, const QVariant &)> &found);

// The distinct values the objects hold at the key path, compared with each object's own equality for it.
// Objects holding nil there, or without the key path, add nothing.
DistinctValues<QVariant> distinctValues(const ObjectList &objects, const QString &keyPath);

// One value when every object holds the same value at the key path; nil counts as a value, and an object
// without the key path makes the whole selection not applicable.
SelectionValue selectionValue(const ObjectList &objects, const QString &keyPath);

} // namespace platform
