#pragma once

#include "KeyValueError.h"
#include "Object.h"
#include "PropertyTraits.h"
#include "VariantConverter.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace platform {

// The key-value face of one class: for each key a getter, an optional setter and an equality over
// QVariant, plus the keys each property's value depends on. Built once per class (a function-local
// static) from the base class's table, so an object carries no per-object description:
//
//     const PropertyTable &SVPoint::staticPropertyTable()
//     {
//         static const PropertyTable table = PropertyTable::derived<SVPoint>(SVModelObject::staticPropertyTable())
//             .property("x", &SVPoint::x, &SVPoint::setX, {"angle", "length"})
//             .readOnly("length", &SVPoint::length, {"x", "y"})
//             .build();
//         return table;
//     }
//
// Getters and setters are member functions or callables taking the object; the value type comes from
// the getter's result (see VariantConverter for the supported types). A property whose value is an
// object (std::shared_ptr of an Object subclass) is a child: key paths walk through it.
//
// Each property carries the traits an editor needs (PropertyTraits): the value type comes from the getter,
// the rest is declared after the property, or taken from a field table:
//
//             .property("zoom", &SVTransform::zoom, &SVTransform::setZoom).minimum(0.05).inPercent()
class PropertyTable {
public:
    class Property {
    public:
        using Equality = std::function<bool(const QVariant &, const QVariant &)>;
        using TableFunction = const PropertyTable &(*)();

        virtual ~Property() = default;

        const QString &key() const { return m_key; }
        bool isReadOnly() const { return m_readOnly; }
        bool isObject() const { return m_isObject; }
        bool acceptsNil() const { return m_acceptsNil; }
        const QStringList &dependencies() const { return m_dependencies; }
        const PropertyTraits &traits() const { return m_traits; }
        // The table of the class a child property's value is declared as; null for other properties and
        // for child classes without a table of their own.
        const PropertyTable *childTable() const { return m_childTable ? &m_childTable() : nullptr; }

        virtual QVariant get(const Object &object) const = 0;
        // Throws KeyValueError: readOnly without a setter, typeMismatch for a value of another type.
        virtual void set(Object &object, const QVariant &value) const = 0;
        // The child object of an object-valued property; empty for other properties.
        virtual ObjectPointer child(const Object &object) const = 0;
        // Whether the getter's value type is exactly V, so that the property can be read and written as a
        // detail::ValueProperty<V> without a variant.
        template <class V> bool holds() const { return *m_valueType == typeid(V); }
        bool equal(const QVariant &a, const QVariant &b) const
        {
            return m_customEquality ? m_customEquality(a, b) : defaultEqual(a, b);
        }

    protected:
        Property(QString key, bool readOnly, bool isObject, bool acceptsNil, QStringList dependencies,
                 PropertyValueType valueType, TableFunction childTable, const std::type_info &valueTypeInfo)
            : m_key(std::move(key)), m_readOnly(readOnly), m_isObject(isObject), m_acceptsNil(acceptsNil),
              m_dependencies(std::move(dependencies)), m_childTable(childTable), m_valueType(&valueTypeInfo)
        {
            m_traits.valueType = valueType;
        }
        virtual bool defaultEqual(const QVariant &a, const QVariant &b) const = 0;

    private:
        friend class PropertyTable;
        QString m_key;
        bool m_readOnly;
        bool m_isObject;
        bool m_acceptsNil;
        QStringList m_dependencies;
        Equality m_customEquality;
        PropertyTraits m_traits;
        TableFunction m_childTable = nullptr;
        const std::type_info *m_valueType;
    };

    template <class T> class Builder;

    // Starts the table of class T, which inherits every property of `base` (the table of T's base).
    template <class T> static Builder<T> derived(const PropertyTable &base);

    PropertyTable();
    PropertyTable(PropertyTable &&) noexcept;
    PropertyTable &operator=(PropertyTable &&) noexcept;
    ~PropertyTable();

    const Property *find(QStringView key) const;
    // Every property, the base class's first, in declaration order.
    const std::vector<std::shared_ptr<const Property>> &properties() const { return m_properties; }
    // The keys whose values change when `key` changes, following dependencies transitively; null when
    // no key depends on it.
    const QStringList *affectedKeys(QStringView key) const;

    // The property at a key path ("transform.zoom"), walking through the declared classes of the child
    // properties; null when a key on the way is not a property or not a child.
    const Property *findPath(QStringView keyPath) const;
    // The same through the object's own children, so that a child of a subclass of the declared class
    // answers with its own properties; a missing child falls back on the declared class.
    static const Property *findPath(const Object &object, QStringView keyPath);
    // The traits of the property at a key path; null where findPath finds none.
    const PropertyTraits *traits(QStringView keyPath) const;
    static const PropertyTraits *traits(const Object &object, QStringView keyPath);

private:
    // Open addressing over a few dozen keys, looked up by string view without building a QString.
    class Index {
    public:
        void rebuild(const std::vector<QString> &keys);
        int find(QStringView key, const std::vector<QString> &keys) const;

    private:
        std::vector<int> m_slots;
        std::size_t m_mask = 0;
    };

    Property &add(std::shared_ptr<Property> property);
    static void setEquality(Property &property, Property::Equality equality)
    {
        property.m_customEquality = std::move(equality);
    }
    static PropertyTraits &traitsOf(Property &property) { return property.m_traits; }
    void finish();

    std::vector<std::shared_ptr<const Property>> m_properties;
    std::vector<QString> m_propertyKeys;
    Index m_propertyIndex;
    std::vector<QString> m_affectedSources;
    std::vector<QStringList> m_affected;
    Index m_affectedIndex;
};

namespace detail {

// The table function of the class a child property is declared as.
template <class V> constexpr PropertyTable::Property::TableFunction childTableOf()
{
    if constexpr (IsObjectPointer<V>::value) {
        using D = typename V::element_type;
        if constexpr (requires { D::staticPropertyTable(); })
            return &D::staticPropertyTable;
        else
            return nullptr;
    } else {
        return nullptr;
    }
}

// A property whose value type is V, read and written as V itself: what callers that know the type use
// instead of the variant forms (after checking holds<V>()).
template <class V> class ValueProperty : public PropertyTable::Property {
public:
    virtual V getValue(const Object &object) const = 0;
    // Throws KeyValueError(readOnly) without a setter.
    virtual void setValue(Object &object, const V &value) const = 0;

protected:
    using Property::Property;
};

template <class T, class V, class Getter, class Setter> class TypedProperty final : public ValueProperty<V> {
public:
    using Converter = VariantConverter<V>;
    static constexpr bool hasSetter = !std::is_same_v<Setter, std::nullptr_t>;

    TypedProperty(QString key, Getter getter, Setter setter, QStringList dependencies)
        : ValueProperty<V>(std::move(key), !hasSetter, IsObjectPointer<V>::value, Converter::acceptsNil,
                           std::move(dependencies), propertyValueTypeOf<V>(), childTableOf<V>(), typeid(V)),
          m_getter(std::move(getter)), m_setter(std::move(setter))
    {
    }

    QVariant get(const Object &object) const override { return Converter::toVariant(getValue(object)); }

    V getValue(const Object &object) const override { return std::invoke(m_getter, static_cast<const T &>(object)); }

    void setValue(Object &object, const V &value) const override
    {
        if constexpr (hasSetter) {
            std::invoke(m_setter, static_cast<T &>(object), value);
        } else {
            Q_UNUSED(value);
            throw KeyValueError(KeyValueError::Code::readOnly, this->key(), object.instanceClassName());
        }
    }

    void set(Object &object, const QVariant &value) const override
    {
        if constexpr (hasSetter) {
            std::optional<V> converted = Converter::fromVariant(value);
            if (!converted)
                throw KeyValueError(KeyValueError::Code::typeMismatch, this->key(), object.instanceClassName());
            std::invoke(m_setter, static_cast<T &>(object), std::move(*converted));
        } else {
            Q_UNUSED(value);
            throw KeyValueError(KeyValueError::Code::readOnly, this->key(), object.instanceClassName());
        }
    }

    ObjectPointer child(const Object &object) const override
    {
        if constexpr (IsObjectPointer<V>::value) {
            return std::invoke(m_getter, static_cast<const T &>(object));
        } else {
            Q_UNUSED(object);
            return {};
        }
    }

protected:
    bool defaultEqual(const QVariant &a, const QVariant &b) const override
    {
        const std::optional<V> x = Converter::fromVariant(a);
        const std::optional<V> y = Converter::fromVariant(b);
        if (x && y)
            return Converter::equal(*x, *y);
        return variantsEqual(a, b);
    }

private:
    Getter m_getter;
    Setter m_setter;
};

} // namespace detail

template <class T> class PropertyTable::Builder {
public:
    explicit Builder(const PropertyTable &base)
    {
        static_assert(std::is_base_of_v<Object, T>, "a property table describes an Object subclass");
        m_table.m_properties = base.m_properties;
        m_table.m_propertyKeys = base.m_propertyKeys;
    }

    // A readable and writable property. `dependsOn` names the keys whose changes change this value.
    template <class Getter, class Setter>
    Builder &property(const QString &key, Getter getter, Setter setter, QStringList dependsOn = {})
    {
        using V = std::remove_cvref_t<std::invoke_result_t<Getter, const T &>>;
        static_assert(std::is_invocable_v<Setter, T &, V>, "the setter must take the getter's value type");
        m_last = &m_table.add(std::make_shared<detail::TypedProperty<T, V, Getter, Setter>>(
            key, std::move(getter), std::move(setter), std::move(dependsOn)));
        return *this;
    }

    template <class Getter> Builder &readOnly(const QString &key, Getter getter, QStringList dependsOn = {})
    {
        using V = std::remove_cvref_t<std::invoke_result_t<Getter, const T &>>;
        m_last = &m_table.add(std::make_shared<detail::TypedProperty<T, V, Getter, std::nullptr_t>>(
            key, std::move(getter), nullptr, std::move(dependsOn)));
        return *this;
    }

    // Replaces the equality of the property declared last, for types compared with a tolerance.
    template <class V> Builder &equality(bool (*equal)(const V &, const V &))
    {
        Q_ASSERT(m_last);
        setEquality(*m_last, [equal](const QVariant &a, const QVariant &b) {
            const std::optional<V> x = VariantConverter<V>::fromVariant(a);
            const std::optional<V> y = VariantConverter<V>::fromVariant(b);
            return x && y ? equal(*x, *y) : detail::variantsEqual(a, b);
        });
        return *this;
    }

    // Traits of the property declared last. Bounds are of the stored value (a fraction for a percentage).
    Builder &ranging(double minimum, double maximum)
    {
        lastTraits().minimum = minimum;
        lastTraits().maximum = maximum;
        return *this;
    }
    Builder &minimum(double minimum)
    {
        lastTraits().minimum = minimum;
        return *this;
    }
    Builder &maximum(double maximum)
    {
        lastTraits().maximum = maximum;
        return *this;
    }
    Builder &stepping(double step)
    {
        lastTraits().step = step;
        return *this;
    }
    Builder &inUnit(QString unit)
    {
        lastTraits().unit = std::move(unit);
        return *this;
    }
    Builder &inPercent()
    {
        lastTraits().percent = true;
        return *this;
    }
    Builder &offering(std::vector<std::pair<qint64, QString>> options)
    {
        lastTraits().options = std::move(options);
        return *this;
    }
    Builder &hiddenFromPanels()
    {
        lastTraits().hidden = true;
        return *this;
    }
    Builder &animated()
    {
        lastTraits().animated = true;
        return *this;
    }
    // Every trait but the value type, which stays the getter's.
    Builder &withTraits(const PropertyTraits &traits)
    {
        PropertyTraits &last = lastTraits();
        const PropertyValueType valueType = last.valueType;
        last = traits;
        last.valueType = valueType;
        return *this;
    }
    PropertyTable build()
    {
        m_table.finish();
        return std::move(m_table);
    }

private:
    PropertyTraits &lastTraits()
    {
        Q_ASSERT(m_last);
        return PropertyTable::traitsOf(*m_last);
    }

    PropertyTable m_table;
    Property *m_last = nullptr;
};

template <class T> PropertyTable::Builder<T> PropertyTable::derived(const PropertyTable &base)
{
    return Builder<T>(base);
}

} // namespace platform
