#pragma once

#include "model/SVColor.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"

#include <QtGlobal>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <variant>
#include <vector>

// The plain form of a stored value: numbers, flags and choices as they are, an envelope as its points, a
// colour as its components, a point as its coordinates.
template <class V> struct SVPlainValueOf {
    using type = V;
};
template <> struct SVPlainValueOf<std::shared_ptr<SVEnvelope>> {
    using type = SVEnvelope::Curve;
};
template <> struct SVPlainValueOf<std::shared_ptr<SVColor>> {
    using type = SVColor::Values;
};
template <> struct SVPlainValueOf<std::shared_ptr<SVPoint>> {
    using type = SVPoint::Values;
};
template <class V> using SVPlainValue = typename SVPlainValueOf<V>::type;

// The stored values that have a plain form: numbers, flags, envelopes, colours and points. Other children
// of an effect (a tint, a file) are members of the kind's own record.
template <class V>
inline constexpr bool svHasPlainValue =
    std::is_same_v<V, bool> || std::is_same_v<V, double> || std::is_same_v<V, qint64> ||
    std::is_same_v<V, std::shared_ptr<SVEnvelope>> || std::is_same_v<V, std::shared_ptr<SVColor>> ||
    std::is_same_v<V, std::shared_ptr<SVPoint>>;

// A kind's record as it starts, made once; read only.
template <class Values> const Values &svStartingValues()
{
    static const Values values;
    return values;
}

// The record of one effect kind as a renderer reads it: every field of the kind's table of stored fields
// as a plain value, taken from the kind's record on the model's thread, so that a render or export thread
// never reaches an effect object, its envelopes, colours or points. A field is read by the record's own
// member, plain[&SVBlurEffectValues::radius]; a field added to the kind's record and table reaches the
// renderers with nothing more written. A missing colour or point reads as the kind's starting one, a
// missing envelope as no points; a default record holds the kind's starting values.
//
// `Kind` provides `Values` and `fields()` (an SVEffectFields of its record). The switch and the strength are
// members of their own; a kind's fields stored in a form of their own, and those without a plain form, are
// members of a record derived from this one.
template <class Kind> class SVPlainEffect {
public:
    using Effect = Kind;
    using Values = typename Kind::Values;
    // Empty for a field stored in a form of its own or without a plain form, and for the switch and the
    // strength.
    using Plain =
        std::variant<std::monostate, bool, double, qint64, SVEnvelope::Curve, SVColor::Values, SVPoint::Values>;

    SVPlainEffect() : SVPlainEffect(starting()) {}
    explicit SVPlainEffect(const Values &values)
        : enabled(values.enabled), amount(values.amount ? values.amount->curve() : SVEnvelope::Curve())
    {
        const auto &fields = table().fields();
        m_values.reserve(fields.size());
        for (const auto &field : fields) {
            m_values.push_back(std::visit(
                [&](auto member) -> Plain {
                    if constexpr (std::is_same_v<decltype(member), std::monostate>)
                        return std::monostate();
                    else if constexpr (!svHasPlainValue<std::remove_cvref_t<decltype(values.*member)>>)
                        return std::monostate();
                    else
                        return isShared(member) ? Plain() : plainOf(values.*member, member);
                },
                field.member));
        }
    }

    // The plain value of a field of the table; throws std::invalid_argument for a member the table does not
    // code.
    template <class V> const SVPlainValue<V> &operator[](V Values::*member) const
    {
        return std::get<SVPlainValue<V>>(m_values[indexOf(member)]);
    }
    template <class V> SVPlainValue<V> &operator[](V Values::*member)
    {
        return std::get<SVPlainValue<V>>(m_values[indexOf(member)]);
    }

    bool operator==(const SVPlainEffect &other) const = default;

    bool enabled = false;
    // Empty when the effect has no strength curve.
    SVEnvelope::Curve amount;

protected:
    static const Values &starting() { return svStartingValues<Values>(); }

private:
    static const auto &table() { return Kind::fields().table(); }

    template <class M> static bool isShared(M member)
    {
        if constexpr (std::is_same_v<M, bool Values::*>)
            return member == static_cast<bool Values::*>(&Values::enabled);
        else if constexpr (std::is_same_v<M, std::shared_ptr<SVEnvelope> Values::*>)
            return member == static_cast<std::shared_ptr<SVEnvelope> Values::*>(&Values::amount);
        else
            return false;
    }

    template <class V> static Plain plainOf(const V &value, V Values::*member)
    {
        if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, double> || std::is_same_v<V, qint64>) {
            return value;
        } else if constexpr (std::is_same_v<V, std::shared_ptr<SVEnvelope>>) {
            return value ? value->curve() : SVEnvelope::Curve();
        } else {
            const V &present = value ? value : starting().*member;
            return present ? present->values() : SVPlainValue<V>();
        }
    }

    template <class V> static std::size_t indexOf(V Values::*member)
    {
        const auto &fields = table().fields();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const auto *stored = std::get_if<V Values::*>(&fields[i].member);
            if (stored && *stored == member && !isShared(member))
                return i;
        }
        throw std::invalid_argument("the effect's table codes no such field");
    }

    std::vector<Plain> m_values;
};
