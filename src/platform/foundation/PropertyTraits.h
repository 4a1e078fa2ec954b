#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class QColor; // of Qt GUI, which this library does not link

namespace platform {

class Object;

// What kind of value a property holds, as an editor for it needs to know.
enum class PropertyValueType {
    none,       // traits not taken from a property
    boolean,    // a flag: a check box
    integer,    // a whole number, or a choice from `options`
    real,       // a number
    text,       // a string
    texts,      // a list of strings
    integers,   // a list of whole numbers
    point,      // a QPointF
    size,       // a QSizeF
    rect,       // a QRectF
    color,      // a QColor
    object,     // a child object: key paths walk through it
    objectList, // a list of child objects
    any,        // a value of a type the property does not fix (QVariant)
    record,     // a value record of the class's own
};

// What an editor shows of a property: the kind of value, its bounds and step, how it is written, the
// choices a menu offers, and whether it is shown at all. Unset bounds leave the editor's range open.
struct PropertyTraits {
    PropertyValueType valueType = PropertyValueType::none;
    std::optional<double> minimum;
    std::optional<double> maximum;
    // The amount an arrow key, a stepper or a wheel notch changes the value by.
    std::optional<double> step;
    // Written after the number ("px", "°", " s"); empty for a bare number.
    QString unit;
    // A fraction 0 … 1 shown as a percentage.
    bool percent = false;
    // The raw values a menu offers with their titles, in menu order; empty for values without a menu.
    std::vector<std::pair<qint64, QString>> options;
    // Stored and observable, but never shown.
    bool hidden = false;
    // The value changes over the object's time (an envelope).
    bool animated = false;

    // The value brought into the bounds; a NaN stays as it is.
    double clamped(double value) const
    {
        if (minimum && value < *minimum)
            value = *minimum;
        if (maximum && value > *maximum)
            value = *maximum;
        return value;
    }
    // The title of an option value; empty for a value the menu does not offer.
    QString optionTitle(qint64 value) const
    {
        for (const auto &[raw, title] : options) {
            if (raw == value)
                return title;
        }
        return {};
    }
};

namespace detail {

template <class T> struct IsSharedObject : std::false_type {
};
template <class D> struct IsSharedObject<std::shared_ptr<D>> : std::bool_constant<std::is_base_of_v<Object, D>> {
};
template <class T> struct IsSharedObjectList : std::false_type {
};
template <class D>
struct IsSharedObjectList<std::vector<std::shared_ptr<D>>> : std::bool_constant<std::is_base_of_v<Object, D>> {
};
template <class T> struct OptionalValue {
    using type = T;
};
template <class U> struct OptionalValue<std::optional<U>> {
    using type = U;
};

template <class T>
constexpr bool isTextList = std::is_same_v<T, QStringList> || std::is_same_v<T, std::vector<QString>>;
template <class T>
constexpr bool isIntegerList = std::is_same_v<T, std::vector<qint64>> || std::is_same_v<T, std::vector<int>> ||
                               std::is_same_v<T, QList<int>> || std::is_same_v<T, QList<qint64>>;

} // namespace detail

// The value type of a property whose getter answers a T (an optional value counts as its value).
template <class T> constexpr PropertyValueType propertyValueTypeOf()
{
    using V = typename detail::OptionalValue<std::remove_cvref_t<T>>::type;
    if constexpr (std::is_same_v<V, bool>)
        return PropertyValueType::boolean;
    else if constexpr (std::is_integral_v<V> || std::is_enum_v<V>)
        return PropertyValueType::integer;
    else if constexpr (std::is_floating_point_v<V>)
        return PropertyValueType::real;
    else if constexpr (std::is_same_v<V, QString>)
        return PropertyValueType::text;
    else if constexpr (detail::isTextList<V>)
        return PropertyValueType::texts;
    else if constexpr (detail::isIntegerList<V>)
        return PropertyValueType::integers;
    else if constexpr (std::is_same_v<V, QPointF>)
        return PropertyValueType::point;
    else if constexpr (std::is_same_v<V, QSizeF>)
        return PropertyValueType::size;
    else if constexpr (std::is_same_v<V, QRectF>)
        return PropertyValueType::rect;
    else if constexpr (std::is_same_v<V, QColor>)
        return PropertyValueType::color;
    else if constexpr (detail::IsSharedObject<V>::value)
        return PropertyValueType::object;
    else if constexpr (detail::IsSharedObjectList<V>::value)
        return PropertyValueType::objectList;
    else if constexpr (std::is_same_v<V, QVariant>)
        return PropertyValueType::any;
    else
        return PropertyValueType::record;
}

} // namespace platform
