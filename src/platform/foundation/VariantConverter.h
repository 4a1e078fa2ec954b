#pragma once

#include "Object.h"
#include "StoredNumber.h"

#include <QVariant>
#include <cmath>
#include <concepts>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

namespace detail {

template <class T> struct IsObjectPointer : std::false_type {
};
template <class D> struct IsObjectPointer<std::shared_ptr<D>> : std::bool_constant<std::is_base_of_v<Object, D>> {
};

template <class T> struct IsObjectVector : std::false_type {
};
template <class D>
struct IsObjectVector<std::vector<std::shared_ptr<D>>> : std::bool_constant<std::is_base_of_v<Object, D>> {
};

template <class T> struct IsOptional : std::false_type {
};
template <class U> struct IsOptional<std::optional<U>> : std::true_type {
};

// The number a variant holds, if it holds one (bools count as numbers, as the platform's did).
std::optional<Number> numberIn(const QVariant &variant);

template <class T> std::optional<T> numberAs(const QVariant &variant)
{
    const std::optional<Number> number = numberIn(variant);
    return number ? numberAs<T>(*number) : std::nullopt;
}

bool variantsEqual(const QVariant &a, const QVariant &b);

} // namespace detail

// How a property type travels in a QVariant, and when two of its values are the same.
//   numbers and bool: any number converts (floating to integer truncates; out of range is refused);
//   enums: as int; QString, QPointF, QColor, value structs: the exact type;
//   std::shared_ptr<Derived> of Object subclasses: as ObjectPointer, an empty pointer as an empty variant;
//   std::vector<std::shared_ptr<Derived>>: as ObjectList; std::optional<T>: empty as an empty variant;
//   QVariant: as it is.
// Objects compare by isEqual, lists of objects element by element; other types by operator== (or by
// QVariant equality when they have none).
template <class T> struct VariantConverter {
    static constexpr bool acceptsNil =
        detail::IsObjectPointer<T>::value || detail::IsOptional<T>::value || std::is_same_v<T, QVariant>;

    static QVariant toVariant(const T &value)
    {
        if constexpr (std::is_same_v<T, QVariant>) {
            return value;
        } else if constexpr (detail::IsObjectPointer<T>::value) {
            return value ? QVariant::fromValue(ObjectPointer(value)) : QVariant();
        } else if constexpr (detail::IsObjectVector<T>::value) {
            return QVariant::fromValue(ObjectList(value.begin(), value.end()));
        } else if constexpr (detail::IsOptional<T>::value) {
            using U = typename T::value_type;
            return value ? VariantConverter<U>::toVariant(*value) : QVariant();
        } else if constexpr (std::is_enum_v<T>) {
            using U = std::underlying_type_t<T>;
            if constexpr (sizeof(U) <= sizeof(int))
                return QVariant(static_cast<int>(value));
            else
                return QVariant(static_cast<qlonglong>(value));
        } else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, bool> || std::is_same_v<T, int> ||
                             std::is_same_v<T, QString>) {
            return QVariant(value); // the typed constructors skip the generic metatype path
        } else {
            return QVariant::fromValue(value);
        }
    }

    // Whether the value travels as an empty variant (toVariant answers an invalid one), without making it.
    static bool isNil(const T &value)
    {
        if constexpr (std::is_same_v<T, QVariant>) {
            return !value.isValid();
        } else if constexpr (detail::IsObjectPointer<T>::value) {
            return !value;
        } else if constexpr (detail::IsOptional<T>::value) {
            return !value || VariantConverter<typename T::value_type>::isNil(*value);
        } else {
            Q_UNUSED(value);
            return false;
        }
    }

    // Empty when the variant holds no value of a convertible type.
    static std::optional<T> fromVariant(const QVariant &variant)
    {
        if constexpr (std::is_same_v<T, QVariant>) {
            return variant;
        } else if constexpr (detail::IsObjectPointer<T>::value) {
            using D = typename T::element_type;
            if (!variant.isValid())
                return T();
            if (variant.metaType() != QMetaType::fromType<ObjectPointer>())
                return std::nullopt;
            const auto object = variant.value<ObjectPointer>();
            if (!object)
                return T();
            auto derived = std::dynamic_pointer_cast<D>(object);
            if (!derived)
                return std::nullopt;
            return derived;
        } else if constexpr (detail::IsObjectVector<T>::value) {
            using D = typename T::value_type::element_type;
            if (variant.metaType() != QMetaType::fromType<ObjectList>())
                return std::nullopt;
            const auto objects = variant.value<ObjectList>();
            T result;
            result.reserve(objects.size());
            for (const auto &object : objects) {
                auto derived = std::dynamic_pointer_cast<D>(object);
                if (object && !derived)
                    return std::nullopt;
                result.push_back(std::move(derived));
            }
            return result;
        } else if constexpr (detail::IsOptional<T>::value) {
            using U = typename T::value_type;
            if (!variant.isValid())
                return T();
            std::optional<U> inner = VariantConverter<U>::fromVariant(variant);
            if (!inner)
                return std::nullopt;
            return T(std::move(*inner));
        } else if constexpr (std::is_enum_v<T>) {
            const auto raw = detail::numberAs<std::underlying_type_t<T>>(variant);
            if (!raw)
                return std::nullopt;
            return static_cast<T>(*raw);
        } else if constexpr (std::is_arithmetic_v<T>) {
            return detail::numberAs<T>(variant);
        } else {
            if (variant.metaType() != QMetaType::fromType<T>())
                return std::nullopt;
            return variant.value<T>();
        }
    }

    static bool equal(const T &a, const T &b)
    {
        if constexpr (detail::IsObjectPointer<T>::value) {
            return a == b || (a && b && a->isEqual(*b));
        } else if constexpr (detail::IsObjectVector<T>::value) {
            if (a.size() != b.size())
                return false;
            for (std::size_t i = 0; i < a.size(); ++i) {
                if (!VariantConverter<typename T::value_type>::equal(a[i], b[i]))
                    return false;
            }
            return true;
        } else if constexpr (detail::IsOptional<T>::value) {
            if (!a || !b)
                return !a && !b;
            return VariantConverter<typename T::value_type>::equal(*a, *b);
        } else if constexpr (std::is_same_v<T, QVariant>) {
            return detail::variantsEqual(a, b);
        } else if constexpr (std::equality_comparable<T>) {
            return a == b;
        } else {
            return toVariant(a) == toVariant(b);
        }
    }
};

} // namespace platform
