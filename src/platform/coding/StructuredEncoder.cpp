#include "StructuredEncoder.h"

namespace platform {

StructuredEncoder::StructuredEncoder(CodingUserInfo userInfo)
    : userInfo_(std::make_shared<const CodingUserInfo>(std::move(userInfo)))
{
}

StructuredEncoder::StructuredEncoder(const StructuredEncoder *parent, const CodingPath::Element &element)
    : parent_(parent), element_(element), userInfo_(parent->userInfo_)
{
}

StructuredEncoder::~StructuredEncoder() = default;

QStringList StructuredEncoder::codingPath() const
{
    QStringList path;
    for (const StructuredEncoder *encoder = this; encoder && encoder->parent_; encoder = encoder->parent_) {
        if (encoder->element_.index >= 0 || !encoder->element_.key.isEmpty())
            path.prepend(encoder->element_.name());
    }
    return path;
}

QStringList StructuredEncoder::pathWith(const CodingPath::Element &element) const
{
    QStringList path = codingPath();
    if (element.index >= 0 || !element.key.isEmpty())
        path.append(element.name());
    return path;
}

void StructuredEncoder::throwInvalid(const CodingPath::Element &element, const QString &message) const
{
    throw CodingError(CodingError::Kind::invalidValue, message, pathWith(element));
}

void StructuredEncoder::claim(Storage storage)
{
    if (storage_ != Storage::none && storage_ != storage)
        throw CodingError(CodingError::Kind::invalidValue,
                          QStringLiteral("an encoder writes one keyed container, one unkeyed container or one value"),
                          codingPath());
    storage_ = storage;
}

KeyedEncodingContainer &StructuredEncoder::container()
{
    claim(Storage::keyed);
    if (!keyed_)
        keyed_.reset(new KeyedEncodingContainer(*this));
    return *keyed_;
}

UnkeyedEncodingContainer &StructuredEncoder::unkeyedContainer()
{
    claim(Storage::unkeyed);
    if (!unkeyed_)
        unkeyed_.reset(new UnkeyedEncodingContainer(*this));
    return *unkeyed_;
}

void StructuredEncoder::setSingleValue(PlistValue value)
{
    claim(Storage::single);
    single_ = std::move(value);
}

PlistValue StructuredEncoder::takeValue()
{
    switch (storage_) {
    case Storage::keyed:
        return keyed_->finish();
    case Storage::unkeyed:
        return unkeyed_->finish();
    case Storage::single:
        return std::move(single_);
    case Storage::none:
        break;
    }
    if (parent_)
        return PlistValue(PlistDictionary());
    throw CodingError(CodingError::Kind::invalidValue, QStringLiteral("the top-level value did not encode any values"));
}

KeyedEncodingContainer::~KeyedEncodingContainer() = default;

QStringList KeyedEncodingContainer::codingPath() const
{
    return encoder_.codingPath();
}

void KeyedEncodingContainer::encodeNil(const QString &key)
{
    dictionary_.insert(key, StructuredEncoder::nullValue());
}

StructuredEncoder &KeyedEncodingContainer::nestedEncoder(const QString &key)
{
    dictionary_.insert(key, PlistValue());
    nested_.emplace_back(
        key, std::unique_ptr<StructuredEncoder>(new StructuredEncoder(&encoder_, CodingPath::Element::forKey(key))));
    return *nested_.back().second;
}

KeyedEncodingContainer &KeyedEncodingContainer::nestedContainer(const QString &key)
{
    return nestedEncoder(key).container();
}

UnkeyedEncodingContainer &KeyedEncodingContainer::nestedUnkeyedContainer(const QString &key)
{
    return nestedEncoder(key).unkeyedContainer();
}

PlistValue KeyedEncodingContainer::finish()
{
    for (auto &[key, nested] : nested_)
        dictionary_.insert(key, nested->takeValue());
    nested_.clear();
    return PlistValue(std::move(dictionary_));
}

UnkeyedEncodingContainer::~UnkeyedEncodingContainer() = default;

QStringList UnkeyedEncodingContainer::codingPath() const
{
    return encoder_.codingPath();
}

void UnkeyedEncodingContainer::encodeNil()
{
    array_.push_back(StructuredEncoder::nullValue());
}

StructuredEncoder &UnkeyedEncodingContainer::nestedEncoder()
{
    const size_t index = array_.size();
    array_.emplace_back();
    nested_.emplace_back(index, std::unique_ptr<StructuredEncoder>(new StructuredEncoder(
                                    &encoder_, CodingPath::Element::forIndex(static_cast<qsizetype>(index)))));
    return *nested_.back().second;
}

KeyedEncodingContainer &UnkeyedEncodingContainer::nestedContainer()
{
    return nestedEncoder().container();
}

UnkeyedEncodingContainer &UnkeyedEncodingContainer::nestedUnkeyedContainer()
{
    return nestedEncoder().unkeyedContainer();
}

PlistValue UnkeyedEncodingContainer::finish()
{
    for (auto &[index, nested] : nested_)
        array_[index] = nested->takeValue();
    nested_.clear();
    return PlistValue(std::move(array_));
}

} // namespace platform
