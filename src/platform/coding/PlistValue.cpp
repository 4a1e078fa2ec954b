/*
 * Moves values in and out of the tagged storage behind a property list value. Reading goes by the
 * tag: an accessor asks the variant for one alternative and, on another type, answers a fallback
 * or a shared empty container, so lookups can be chained through absent parts. Containers sit
 * behind shared pointers to const, so copying a value copies a pointer and not the elements. The
 * conversions to and from QVariant recurse as deep as the value is nested, and the one from
 * QVariant throws CodingError for a type that has no counterpart.
 */
#include "PlistValue.h"

#include "CodingError.h"
#include "PlistDictionary.h"
#include "platform/foundation/VariantConverter.h"

#include <QVariantList>
#include <QVariantMap>

namespace platform {

namespace {

// toArray() answers a reference, so a value of another type needs an array that outlives the call.
// This one is built on first use and shared by every such answer.
const PlistArray &emptyArray()
{
    static const PlistArray empty;
    return empty;
}

const PlistDictionary &emptyDictionary()
{
    static const PlistDictionary empty;
    return empty;
}

} // namespace

// The array is moved into storage that is const from then on. Later copies of this value share it,
// which is sound because nothing can change it through them.
PlistValue::PlistValue(PlistArray array) : value_(std::make_shared<const PlistArray>(std::move(array)))
{
}

PlistValue::PlistValue(PlistDictionary dictionary)
    : value_(std::make_shared<const PlistDictionary>(std::move(dictionary)))
{
}

// Reached from checkedInteger() in the header, which thereby needs no knowledge of CodingError. An
// unsigned 9223372036854775808 (2^63) ends here, while 9223372036854775807 is stored.
void PlistValue::throwIntegerOutOfRange()
{
    throw CodingError(CodingError::Kind::invalidValue,
                      QStringLiteral("the integer does not fit in a property list's 64-bit integer"));
}

bool PlistValue::toBool(bool fallback) const
{
    const bool *value = std::get_if<bool>(&value_);
    return value ? *value : fallback;
}

// No conversion takes place: a real 2.0 or a boolean answers the fallback. numberAs() is the
// accessor that converts between the kinds of number.
qint64 PlistValue::toInteger(qint64 fallback) const
{
    const qint64 *value = std::get_if<qint64>(&value_);
    return value ? *value : fallback;
}

double PlistValue::toReal(double fallback) const
{
    if (const double *value = std::get_if<double>(&value_))
        return *value;
    // Integers beyond 2^53 may be rounded here: 9007199254740993 becomes 9007199254740992.0.
    if (const qint64 *value = std::get_if<qint64>(&value_))
        return static_cast<double>(*value);
    return fallback;
}

// An empty answer can mean an empty string or another type; stringIf() tells the two apart.
QString PlistValue::toString() const
{
    const QString *value = stringIf();
    return value ? *value : QString();
}

QByteArray PlistValue::toData() const
{
    const QByteArray *value = std::get_if<QByteArray>(&value_);
    return value ? *value : QByteArray();
}

QDateTime PlistValue::toDate() const
{
    const QDateTime *value = std::get_if<QDateTime>(&value_);
    return value ? *value : QDateTime();
}

// Null also for a value that was moved from: its tag still says array, but its shared pointer is
// empty. toArray() then answers the shared empty array.
const PlistArray *PlistValue::arrayIf() const
{
    const auto *value = std::get_if<std::shared_ptr<const PlistArray>>(&value_);
    return value ? value->get() : nullptr;
}

const PlistDictionary *PlistValue::dictionaryIf() const
{
    const auto *value = std::get_if<std::shared_ptr<const PlistDictionary>>(&value_);
    return value ? value->get() : nullptr;
}

// The reference points into shared storage and holds only while some value sharing that storage
// lives, so it must not be taken from a temporary and kept.
const PlistArray &PlistValue::toArray() const
{
    const PlistArray *array = arrayIf();
    return array ? *array : emptyArray();
}

const PlistDictionary &PlistValue::toDictionary() const
{
    const PlistDictionary *dictionary = dictionaryIf();
    return dictionary ? *dictionary : emptyDictionary();
}

PlistUid PlistValue::toUid() const
{
    const PlistUid *value = std::get_if<PlistUid>(&value_);
    return value ? *value : PlistUid{};
}

// Types must match first, so the integer 1 and the real 1.0 differ. Containers are taken out of
// the general case because comparing the variants would compare shared pointers, making two equal
// arrays built separately unequal. The address test spares walking storage that both sides share.
bool PlistValue::operator==(const PlistValue &other) const
{
    if (type() != other.type())
        return false;
    switch (type()) {
    case Type::array: {
        const PlistArray &a = toArray();
        const PlistArray &b = other.toArray();
        return &a == &b || a == b;
    }
    case Type::dictionary: {
        const PlistDictionary &a = toDictionary();
        const PlistDictionary &b = other.toDictionary();
        return &a == &b || a == b;
    }
    default:
        return value_ == other.value_;
    }
}

QVariant PlistValue::toVariant() const
{
    switch (type()) {
    case Type::null:
        return {};
    case Type::boolean:
        return toBool();
    case Type::integer:
        return toInteger();
    case Type::real:
        return toReal();
    case Type::string:
        return toString();
    case Type::data:
        return toData();
    case Type::date:
        return toDate();
    case Type::array: {
        QVariantList list;
        list.reserve(static_cast<qsizetype>(toArray().size()));
        for (const PlistValue &element : toArray())
            list.append(element.toVariant());
        return list;
    }
    case Type::dictionary: {
        // QVariantMap sorts by key, so the dictionary's own order is not carried over.
        QVariantMap map;
        for (const auto &[key, value] : toDictionary())
            map.insert(key, value.toVariant());
        return map;
    }
    case Type::uid:
        return QVariant::fromValue(toUid().value);
    }
    return {};
}

// Not every value survives the round trip as it was: a UID leaves toVariant() as a plain number,
// and nothing here makes a UID again.
PlistValue PlistValue::fromVariant(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return {};
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QByteArray:
        return value.toByteArray();
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        PlistArray array;
        array.reserve(static_cast<size_t>(list.size()));
        for (const QVariant &element : list)
            array.push_back(fromVariant(element));
        return array;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        // A hash is turned into a map as well, so its entries are inserted in key order rather
        // than in the hash's arbitrary one.
        const QVariantMap map = value.toMap();
        PlistDictionary dictionary;
        dictionary.reserve(map.size());
        for (auto it = map.begin(); it != map.end(); ++it)
            dictionary.insert(it.key(), fromVariant(it.value()));
        return dictionary;
    }
    default:
        break;
    }
    // Booleans have been answered by the switch, so they stay booleans and do not turn into 1 or 0
    // here.
    if (const std::optional<detail::Number> number = detail::numberIn(value))
        return number->isInteger ? PlistValue(number->integer) : PlistValue(number->floating);
    throw CodingError(CodingError::Kind::invalidValue, QStringLiteral("a property list cannot hold a value of type %1")
                                                           .arg(QString::fromLatin1(value.metaType().name())));
}

QString PlistValue::typeName(Type type)
{
    switch (type) {
    case Type::null:
        return QStringLiteral("a null value");
    case Type::boolean:
        return QStringLiteral("a boolean");
    case Type::integer:
        return QStringLiteral("an integer");
    case Type::real:
        return QStringLiteral("a real number");
    case Type::string:
        return QStringLiteral("a string");
    case Type::data:
        return QStringLiteral("data");
    case Type::date:
        return QStringLiteral("a date");
    case Type::array:
        return QStringLiteral("an array");
    case Type::dictionary:
        return QStringLiteral("a dictionary");
    case Type::uid:
        return QStringLiteral("a UID");
    }
    // Reached only by a number cast to Type that matches no enumerator.
    return QStringLiteral("an unknown value");
}

} // namespace platform
