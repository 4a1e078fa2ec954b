#pragma once

#include "platform/foundation/StoredNumber.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <concepts>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace platform {

class PlistValue;
class PlistDictionary;
using PlistArray = std::vector<PlistValue>;

// A reference into the object table of a keyed archive.
struct PlistUid {
    quint64 value = 0;
    bool operator==(const PlistUid &) const = default;
};

// One value of a property list. Arrays and dictionaries are shared and never changed once built, so copies
// are cheap: a document holds about a million of these.
class PlistValue {
public:
    // The order matches the alternatives of the storage.
    enum class Type : quint8 { null, boolean, integer, real, string, data, date, array, dictionary, uid };

    PlistValue() = default;
    PlistValue(bool value) : value_(value) {}
    template <std::integral Integer>
    requires(!std::same_as<Integer, bool>) PlistValue(Integer value) : value_(checkedInteger(value)) {}
    template <std::floating_point Real> PlistValue(Real value) : value_(static_cast<double>(value)) {}
    PlistValue(const QString &value) : value_(value) {}
    PlistValue(QString &&value) : value_(std::move(value)) {}
    PlistValue(const char *utf8) : value_(QString::fromUtf8(utf8)) {}
    PlistValue(const QByteArray &value) : value_(value) {}
    PlistValue(const QDateTime &value) : value_(value) {}
    PlistValue(PlistArray array);
    PlistValue(PlistDictionary dictionary);
    PlistValue(PlistUid uid) : value_(uid) {}

    Type type() const { return static_cast<Type>(value_.index()); }
    bool isNull() const { return type() == Type::null; }
    bool isNumber() const { return type() == Type::integer || type() == Type::real; }

    // Each answers the fallback (or an empty value) when the value is of another type; toReal also takes
    // an integer.
    bool toBool(bool fallback = false) const;
    qint64 toInteger(qint64 fallback = 0) const;
    double toReal(double fallback = 0.0) const;
    QString toString() const;
    QByteArray toData() const;
    QDateTime toDate() const;
    const PlistArray &toArray() const;
    const PlistDictionary &toDictionary() const;
    PlistUid toUid() const;

    // The value as a number of type T by the rule every reader follows (platform/foundation/StoredNumber.h):
    // integers, reals and booleans are numbers, a real read as an integer is cut toward zero, and a number
    // the type cannot hold is none; so is a value of any other type.
    template <class T> std::optional<T> numberAs() const
    {
        switch (type()) {
        case Type::boolean:
            return detail::numberAs<T>(detail::Number{true, std::get<bool>(value_) ? 1 : 0, 0.0});
        case Type::integer:
            return detail::numberAs<T>(detail::Number{true, std::get<qint64>(value_), 0.0});
        case Type::real:
            return detail::numberAs<T>(detail::Number{false, 0, std::get<double>(value_)});
        default:
            return std::nullopt;
        }
    }

    // Direct access without copies, null when the value is of another type.
    const QString *stringIf() const { return std::get_if<QString>(&value_); }
    const PlistDictionary *dictionaryIf() const;
    const PlistArray *arrayIf() const;

    // Dictionaries compare without regard to key order.
    bool operator==(const PlistValue &other) const;

    // Strings, numbers, booleans, data, dates, lists and string-keyed maps; a UID becomes its number.
    QVariant toVariant() const;
    // The inverse of toVariant(); throws CodingError (invalidValue) for a type a property list cannot hold.
    static PlistValue fromVariant(const QVariant &value);

    // "a string", "an integer", … for error messages.
    static QString typeName(Type type);

private:
    template <typename Integer> static qint64 checkedInteger(Integer value)
    {
        if (!std::in_range<qint64>(value))
            throwIntegerOutOfRange();
        return static_cast<qint64>(value);
    }
    [[noreturn]] static void throwIntegerOutOfRange();

    std::variant<std::monostate, bool, qint64, double, QString, QByteArray, QDateTime,
                 std::shared_ptr<const PlistArray>, std::shared_ptr<const PlistDictionary>, PlistUid>
        value_;
};

} // namespace platform
