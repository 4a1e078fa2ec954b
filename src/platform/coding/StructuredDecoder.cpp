#include "StructuredDecoder.h"

namespace platform {

StructuredDecoder::StructuredDecoder(PlistValue root, CodingUserInfo userInfo)
    : value_(std::move(root)), userInfo_(std::make_shared<const CodingUserInfo>(std::move(userInfo)))
{
}

StructuredDecoder StructuredDecoder::fromData(const QByteArray &data, CodingUserInfo userInfo)
{
    return StructuredDecoder(PropertyList::read(data), std::move(userInfo));
}

StructuredDecoder StructuredDecoder::fromData(const QByteArray &data, CodingUserInfo userInfo,
                                              const PropertyList::Limits &limits, const QString &key,
                                              const std::function<void(const StructuredDecoder &)> &element)
{
    auto shared = std::make_shared<const CodingUserInfo>(std::move(userInfo));
    const CodingPath arrayPath = CodingPath().appending(CodingPath::Element::forKey(key));
    PlistValue root = PropertyList::read(data, limits, key, [&](qsizetype index, PlistValue &&value) {
        element(StructuredDecoder(std::move(value), shared, arrayPath, CodingPath::Element::forIndex(index)));
    });
    StructuredDecoder top(std::move(root), CodingUserInfo{});
    top.userInfo_ = std::move(shared);
    return top;
}

void StructuredDecoder::fail(CodingError::Kind kind, const QString &message) const
{
    throw CodingError(kind, message, codingPath());
}

void StructuredDecoder::mismatch(const QString &expected) const
{
    fail(CodingError::Kind::typeMismatch, QStringLiteral("Expected to decode %1 but found %2 instead.")
                                              .arg(expected, PlistValue::typeName(value_.type())));
}

void StructuredDecoder::doesNotFit(const QString &number, const QString &type) const
{
    fail(CodingError::Kind::dataCorrupted,
         QStringLiteral("Parsed property list number <%1> does not fit in %2.").arg(number, type));
}

KeyedDecodingContainer StructuredDecoder::container() const
{
    if (isNil())
        fail(CodingError::Kind::valueNotFound,
             QStringLiteral("Cannot get keyed decoding container -- found null value instead."));
    if (value_.type() != PlistValue::Type::dictionary)
        mismatch(QStringLiteral("Dictionary"));
    return KeyedDecodingContainer(value_, userInfo_, path());
}

UnkeyedDecodingContainer StructuredDecoder::unkeyedContainer() const
{
    if (isNil())
        fail(CodingError::Kind::valueNotFound,
             QStringLiteral("Cannot get unkeyed decoding container -- found null value instead."));
    if (value_.type() != PlistValue::Type::array)
        mismatch(QStringLiteral("Array"));
    return UnkeyedDecodingContainer(value_, userInfo_, path());
}

bool KeyedDecodingContainer::decodeNil(const QString &key) const
{
    return StructuredDecoder::isNilValue(required(key));
}

KeyedDecodingContainer KeyedDecodingContainer::nestedContainer(const QString &key) const
{
    return StructuredDecoder(required(key), userInfo_, path_, CodingPath::Element::forKey(key)).container();
}

UnkeyedDecodingContainer KeyedDecodingContainer::nestedUnkeyedContainer(const QString &key) const
{
    return StructuredDecoder(required(key), userInfo_, path_, CodingPath::Element::forKey(key)).unkeyedContainer();
}

StructuredDecoder KeyedDecodingContainer::decoder(const QString &key) const
{
    const PlistValue *found = dictionary().find(key);
    return StructuredDecoder(found ? *found : PlistValue(), userInfo_, path_, CodingPath::Element::forKey(key));
}

const PlistValue &UnkeyedDecodingContainer::current() const
{
    if (isAtEnd())
        throw CodingError(CodingError::Kind::valueNotFound, QStringLiteral("Unkeyed container is at end."),
                          path_.elementsWith(CodingPath::Element::forIndex(index_)));
    return array()[static_cast<size_t>(index_)];
}

bool UnkeyedDecodingContainer::decodeNil()
{
    if (!StructuredDecoder::isNilValue(current()))
        return false;
    ++index_;
    return true;
}

KeyedDecodingContainer UnkeyedDecodingContainer::nestedContainer()
{
    KeyedDecodingContainer nested =
        StructuredDecoder(current(), userInfo_, path_, CodingPath::Element::forIndex(index_)).container();
    ++index_;
    return nested;
}

UnkeyedDecodingContainer UnkeyedDecodingContainer::nestedUnkeyedContainer()
{
    UnkeyedDecodingContainer nested =
        StructuredDecoder(current(), userInfo_, path_, CodingPath::Element::forIndex(index_)).unkeyedContainer();
    ++index_;
    return nested;
}

StructuredDecoder UnkeyedDecodingContainer::decoder()
{
    StructuredDecoder element(current(), userInfo_, path_, CodingPath::Element::forIndex(index_));
    ++index_;
    return element;
}

} // namespace platform
