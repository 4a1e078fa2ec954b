#pragma once

#include "Object.h"
#include "PropertyTable.h"
#include "VariantConverter.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

// One key path read and written on many objects, as a selection does: the path is split once, and the
// property each key names is remembered per property table (one per class), so that an object whose classes
// along the path were seen before is walked without looking its keys up again. The result is always what
// Object::value and Object::setValue give: an object whose path leaves the plain chain of properties (a key
// its class lacks, which goes to the undefined-key hooks, "self", a key that is no child on the way) is handed
// to them, and values of the property's own type go without a variant.
//
// Property tables are built once per class and live as long as the program; an accessor keeps pointers to
// them. Main thread only, like key-value access.
class KeyPathAccessor {
public:
    explicit KeyPathAccessor(QString keyPath);

    const QString &keyPath() const { return m_keyPath; }

    // Where the path ends on one object.
    struct End {
        enum class Kind {
            property, // `object` holds the last key as `property`
            nil,      // an empty child on the way: reading gives nil, writing is swallowed
            other,    // the plain walk does not cover it: use Object::value and setValue
        };
        Kind kind = Kind::other;
        const Object *object = nullptr;
        ObjectPointer hold; // keeps a child alive that only its getter returned
        const PropertyTable::Property *property = nullptr;
    };
    End resolve(const Object &root) const;

    // Object::value(keyPath) of the object.
    QVariant value(const Object &root) const;
    // The same at the end resolve() found for the object, for callers that also compare its values.
    QVariant value(const Object &root, const End &end) const;
    // The value at the path as a T, as VariantConverter<T>::fromVariant makes it from Object::value; none for
    // nil, a value of another type, or a key the object lacks (the KeyValueError is swallowed).
    template <class T> std::optional<T> heldValue(const Object &root) const;
    // Object::setValue(toVariant(value), keyPath) of the object, errors included.
    template <class T> void setValue(Object &root, const T &value) const;
    // Object::isEqualValue(keyPath, a, b) of the object, at the end resolve() found for it.
    bool isEqualValue(const Object &root, const End &end, const QVariant &a, const QVariant &b) const;

private:
    struct Step {
        QString key;
        // The property the key names in each table met so far; null where the table has none.
        mutable std::vector<std::pair<const PropertyTable *, const PropertyTable::Property *>> found;
        const PropertyTable::Property *lookUp(const PropertyTable &table) const;
    };

    QString m_keyPath;
    std::vector<Step> m_steps; // empty when the path names "self", which the plain walk leaves to Object
};

template <class T> std::optional<T> KeyPathAccessor::heldValue(const Object &root) const
{
    using Converter = VariantConverter<T>;
    const End end = resolve(root);
    if (end.kind == End::Kind::nil)
        return std::nullopt;
    if (end.kind == End::Kind::property && end.property->holds<T>()) {
        T held = static_cast<const detail::ValueProperty<T> &>(*end.property).getValue(*end.object);
        if (Converter::isNil(held))
            return std::nullopt;
        return held;
    }
    QVariant held;
    try {
        held = end.kind == End::Kind::property ? end.property->get(*end.object) : root.value(m_keyPath);
    } catch (const KeyValueError &) {
        return std::nullopt;
    }
    if (!held.isValid())
        return std::nullopt;
    return Converter::fromVariant(held);
}

template <class T> void KeyPathAccessor::setValue(Object &root, const T &value) const
{
    const End end = resolve(root);
    if (end.kind == End::Kind::nil)
        return;
    if (end.kind == End::Kind::property && end.property->holds<T>() && !end.property->isReadOnly() &&
        !VariantConverter<T>::isNil(value)) {
        // Only the walk is const: it hands back the object itself or a child that is ours to change.
        static_cast<const detail::ValueProperty<T> &>(*end.property).setValue(const_cast<Object &>(*end.object), value);
        return;
    }
    root.setValue(VariantConverter<T>::toVariant(value), m_keyPath);
}

} // namespace platform
