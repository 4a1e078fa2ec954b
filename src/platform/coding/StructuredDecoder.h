/*
 * Turns a property-list tree into typed C++ values. A decoder pairs one value of the tree with the
 * shared user info and its coding path, and decode() picks the conversion for the requested type
 * at compile time. Dictionaries and arrays go through the keyed and unkeyed containers, whose
 * template bodies stand here because they build child decoders, so nested types recurse between
 * the two. A failed conversion throws CodingError with the path of the value concerned. Keyed
 * reads may come in any order, while an unkeyed container reads forward through an index that
 * moves on only after a success.
 */
#pragma once

#include "CodingError.h"
#include "CodingPath.h"
#include "CodingTraits.h"
#include "KeyedDecodingContainer.h"
#include "PlistDictionary.h"
#include "PlistValue.h"
#include "PropertyList.h"
#include "UnkeyedDecodingContainer.h"

#include <QByteArray>
#include <QLatin1String>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace platform {

// Reads values and objects back from a property-list tree. Objects take part by a constructor from
// `const StructuredDecoder &` (or through a factory given to the container), reading their keys through
// container(). Both a null and the text "$null" count as null.
class StructuredDecoder {
public:
    explicit StructuredDecoder(PlistValue root, CodingUserInfo userInfo = {});
    // Reads either property-list form; throws CodingError (dataCorrupted) for bytes that are not one.
    static StructuredDecoder fromData(const QByteArray &data, CodingUserInfo userInfo = {});
    // The decoder is a temporary that ends with this call, so a T built from it must not keep a
    // reference to it.
    template <typename T> static T decode(const QByteArray &data, CodingUserInfo userInfo = {})
    {
        return fromData(data, std::move(userInfo)).decode<T>();
    }
    // Reads as fromData() does, while the elements of the array under `key` of the top dictionary go to
    // `element` one by one as they are parsed, each as a decoder of its own (coding path: the key, the
    // index); the decoder answered holds that array empty. A large document is so never held whole as a
    // tree. What `element` throws ends the read.
    static StructuredDecoder fromData(const QByteArray &data, CodingUserInfo userInfo,
                                      const PropertyList::Limits &limits, const QString &key,
                                      const std::function<void(const StructuredDecoder &)> &element);

    const CodingUserInfo &userInfo() const { return *userInfo_; }
    // Null both when the key is absent and when the stored value is of another type than exactly
    // T. The pointer leads into the shared user info and must not outlive the last decoder or
    // container holding it.
    template <typename T> const T *userInfoValue(const QString &key) const
    {
        const auto found = userInfo_->find(key);
        return found == userInfo_->end() ? nullptr : std::any_cast<T>(&found->second);
    }
    QStringList codingPath() const { return path().elements(); }
    const PlistValue &value() const { return value_; }
    bool isNil() const { return isNilValue(value_); }

    // valueNotFound for a null, typeMismatch for anything but a dictionary (an array).
    KeyedDecodingContainer container() const;
    UnkeyedDecodingContainer unkeyedContainer() const;
    // The value itself as a T.
    template <typename T> T decode() const;

    // Because the text "$null" counts as null, decoding such a string as QString throws
    // valueNotFound instead of answering the text.
    static bool isNilValue(const PlistValue &value)
    {
        const QString *text = value.stringIf();
        return value.isNull() || (text && *text == QLatin1String("$null"));
    }

private:
    friend class KeyedDecodingContainer;
    friend class UnkeyedDecodingContainer;

    // Makes the decoder of a child value. Parent path and last element are kept apart and joined
    // only when path() is asked for, so a plain value that decodes without error never has its
    // full path built.
    StructuredDecoder(PlistValue value, std::shared_ptr<const CodingUserInfo> userInfo, CodingPath parentPath,
                      const CodingPath::Element &element)
        : value_(std::move(value)), userInfo_(std::move(userInfo)), parentPath_(std::move(parentPath)),
          element_(element), hasElement_(true)
    {
    }
    CodingPath path() const { return hasElement_ ? parentPath_.appending(element_) : parentPath_; }
    // Being noreturn, this and the two below let callers go on as if the check had passed:
    // decode() dereferences a string pointer right after its null check, and decodeInteger() ends
    // without a return.
    [[noreturn]] void fail(CodingError::Kind kind, const QString &message) const;
    [[noreturn]] void mismatch(const QString &expected) const;
    [[noreturn]] void doesNotFit(const QString &number, const QString &type) const;
    template <typename Integer> Integer decodeInteger() const;

    PlistValue value_;
    // Shared by a decoder and the containers and children made from it. It is dereferenced without
    // a check, so each constructor has to set it.
    std::shared_ptr<const CodingUserInfo> userInfo_;
    CodingPath parentPath_;
    CodingPath::Element element_;
    // Tells a child from the root, whose element_ means nothing and whose path is empty.
    bool hasElement_ = false;
};

template <typename Integer> Integer StructuredDecoder::decodeInteger() const
{
    if (value_.type() == PlistValue::Type::integer) {
        const qint64 number = value_.toInteger();
        // Compares by mathematical value, whatever the signedness: 300 is refused for an 8-bit
        // type and -1 for an unsigned one, where a cast would wrap them.
        if (!std::in_range<Integer>(number))
            doesNotFit(QString::number(number), coding_detail::typeLabel<Integer>());
        return static_cast<Integer>(number);
    }
    if (value_.type() == PlistValue::Type::real) {
        // A real is taken when it holds a whole number that fits.
        const double number = value_.toReal();
        // The bounds come before the cast, which is undefined for a double outside qint64. The
        // lower bound, -2^63, is itself a valid qint64; the upper, 2^63, is one past the largest,
        // hence the strict comparison. So 3.0 reads as 3, while 3.5, NaN and 1e19 are refused.
        if (std::isfinite(number) && number == std::trunc(number) && number >= -9223372036854775808.0 &&
            number < 9223372036854775808.0 && std::in_range<Integer>(static_cast<qint64>(number)))
            return static_cast<Integer>(number);
        // Seventeen significant digits tell any two doubles apart. A fraction is thus reported as
        // dataCorrupted, not as a type mismatch.
        doesNotFit(QString::number(number, 'g', 17), coding_detail::typeLabel<Integer>());
    }
    mismatch(coding_detail::typeLabel<Integer>());
}

// The order of the branches matters. PlistValue and optionals come before the null check because
// they accept a null; bool comes before the integers because it is an integral type too, and would
// otherwise be read as a number.
template <typename T> T StructuredDecoder::decode() const
{
    using namespace coding_detail;
    if constexpr (std::is_same_v<T, PlistValue>) {
        return value_;
    } else if constexpr (IsOptional<T>::value) {
        if (isNil())
            return std::nullopt;
        // Only a null gives an empty optional; a value of the wrong type still throws.
        return T(decode<typename T::value_type>());
    } else {
        if (isNil())
            fail(CodingError::Kind::valueNotFound,
                 QStringLiteral("Expected %1 value but found null instead.").arg(typeLabel<T>()));
        if constexpr (std::is_same_v<T, bool>) {
            if (value_.type() != PlistValue::Type::boolean)
                mismatch(typeLabel<T>());
            return value_.toBool();
        } else if constexpr (std::is_integral_v<T>) {
            return decodeInteger<T>();
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!value_.isNumber())
                mismatch(typeLabel<T>());
            const double number = value_.toReal();
            if constexpr (std::is_same_v<T, float>) {
                // A finite double beyond float's range, such as 1e39, has no defined conversion
                // and is refused. Infinities and NaN pass through.
                if (std::isfinite(number) && std::abs(number) > double(std::numeric_limits<float>::max()))
                    doesNotFit(QString::number(number, 'g', 17), typeLabel<T>());
            }
            return static_cast<T>(number);
        } else if constexpr (std::is_same_v<T, QString>) {
            const QString *text = value_.stringIf();
            if (!text)
                mismatch(typeLabel<T>());
            return *text;
        } else if constexpr (std::is_same_v<T, QByteArray>) {
            if (value_.type() != PlistValue::Type::data)
                mismatch(typeLabel<T>());
            return value_.toData();
        } else if constexpr (std::is_same_v<T, QDateTime>) {
            if (value_.type() != PlistValue::Type::date)
                mismatch(typeLabel<T>());
            return value_.toDate();
        } else if constexpr (std::is_same_v<T, QUuid>) {
            const QString *text = value_.stringIf();
            if (!text)
                mismatch(typeLabel<T>());
            const QUuid uuid = QUuid::fromString(*text);
            // fromString() answers a null UUID for text it cannot parse, so a null result is
            // accepted only for the all-zero text in exactly this form; the same zeros in braces
            // are refused.
            if (uuid.isNull() && *text != QLatin1String("00000000-0000-0000-0000-000000000000"))
                fail(CodingError::Kind::dataCorrupted,
                     QStringLiteral("Attempted to decode UUID from invalid UUID string."));
            return uuid;
        } else if constexpr (IsSequence<T>::value) {
            UnkeyedDecodingContainer elements = unkeyedContainer();
            T result;
            result.reserve(elements.count());
            // Each decode() moves the index on, which ends the loop. The first element that fails
            // abandons the whole sequence, and its index is in the error's path.
            while (!elements.isAtEnd())
                result.push_back(elements.template decode<typename T::value_type>());
            return result;
        } else if constexpr (IsStringMap<T>::value) {
            const KeyedDecodingContainer entries = container();
            T result;
            for (const auto &[key, entry] : entries.dictionary()) {
                auto decoded = StructuredDecoder(entry, userInfo_, entries.path_, CodingPath::Element::forKey(key))
                                   .template decode<typename T::mapped_type>();
                // Chosen at compile time: maps whose insert() takes a key and a value, as Qt's do,
                // use it, and the others use emplace().
                if constexpr (requires { result.insert(key, decoded); })
                    result.insert(key, std::move(decoded));
                else
                    result.emplace(key, std::move(decoded));
            }
            return result;
        } else if constexpr (IsSharedPointer<T>::value) {
            using Object = typename T::element_type;
            static_assert(SelfDecoding<Object>, "objects are built by a constructor from const StructuredDecoder &");
            // Never a null pointer, since a null value has already thrown above; a reference that
            // may be null has to be decoded as an optional of the pointer.
            return std::make_shared<Object>(*this);
        } else if constexpr (SelfDecoding<T>) {
            return T(*this);
        } else {
            // Depends on T so that it fires only when decode() is instantiated for an unsupported
            // type.
            static_assert(alwaysFalse<T>, "this type cannot be read by the structured decoder");
        }
    }
}

// Only a missing key throws here. A null stored under the key is returned, and the caller decides
// what it means.
inline const PlistValue &KeyedDecodingContainer::required(const QString &key) const
{
    const PlistValue *found = dictionary().find(key);
    if (!found)
        throw CodingError(CodingError::Kind::keyNotFound,
                          QStringLiteral("No value associated with key \"%1\".").arg(key),
                          path_.elementsWith(CodingPath::Element::forKey(key)));
    return *found;
}

template <typename T> T KeyedDecodingContainer::decode(const QString &key) const
{
    return StructuredDecoder(required(key), userInfo_, path_, CodingPath::Element::forKey(key)).decode<T>();
}

// A missing key and a null both give nothing. Calling decode() with an optional type differs: it
// still throws keyNotFound when the key is missing.
template <typename T> std::optional<T> KeyedDecodingContainer::decodeIfPresent(const QString &key) const
{
    const PlistValue *found = dictionary().find(key);
    if (!found || StructuredDecoder::isNilValue(*found))
        return std::nullopt;
    return StructuredDecoder(*found, userInfo_, path_, CodingPath::Element::forKey(key)).decode<T>();
}

// The factory is called even for a null, and its decoder lasts only for the call.
template <typename Factory> auto KeyedDecodingContainer::decode(const QString &key, Factory &&factory) const
{
    const StructuredDecoder decoder(required(key), userInfo_, path_, CodingPath::Element::forKey(key));
    return std::invoke(std::forward<Factory>(factory), decoder);
}

template <typename Factory> auto KeyedDecodingContainer::decodeIfPresent(const QString &key, Factory &&factory) const
{
    using Result = std::invoke_result_t<Factory, const StructuredDecoder &>;
    const PlistValue *found = dictionary().find(key);
    if (!found || StructuredDecoder::isNilValue(*found))
        return std::optional<Result>();
    const StructuredDecoder decoder(*found, userInfo_, path_, CodingPath::Element::forKey(key));
    return std::optional<Result>(std::invoke(std::forward<Factory>(factory), decoder));
}

template <RawKey Key> UnkeyedDecodingContainer KeyedDecodingContainer::nestedUnkeyedContainer(Key key) const
{
    return nestedUnkeyedContainer(QString(toString(key)));
}

// A missing key does not throw here: the decoder answered holds a null, and the error comes when a
// value is asked of it.
template <RawKey Key> StructuredDecoder KeyedDecodingContainer::decoder(Key key) const
{
    return decoder(QString(toString(key)));
}

// The index moves only after the element has decoded, so after a throw the same element can be
// read again as another type.
template <typename T> T UnkeyedDecodingContainer::decode()
{
    T result = StructuredDecoder(current(), userInfo_, path_, CodingPath::Element::forIndex(index_)).decode<T>();
    ++index_;
    return result;
}

template <typename T> std::optional<T> UnkeyedDecodingContainer::decodeIfPresent()
{
    // The end is tested first because decodeNil() throws there. A null is consumed: from null, 5
    // the first call gives nothing and the second 5. Callers tell a null from the end with
    // isAtEnd().
    if (isAtEnd() || decodeNil())
        return std::nullopt;
    return decode<T>();
}

template <typename Factory> auto UnkeyedDecodingContainer::decode(Factory &&factory)
{
    const StructuredDecoder decoder(current(), userInfo_, path_, CodingPath::Element::forIndex(index_));
    // The result is held so that the index advances only once the factory has returned.
    auto result = std::invoke(std::forward<Factory>(factory), decoder);
    ++index_;
    return result;
}

} // namespace platform
