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

StructuredEncoder::StructuredEncoder(const StructuredEncoder *parent, const CodingPath::Element &element, int indent)
    : parent_(parent), element_(element), userInfo_(parent->userInfo_), stream_(parent->stream_), indent_(indent)
{
}

StructuredEncoder::~StructuredEncoder() = default;

std::vector<coding_detail::StreamedEntry> &StructuredEncoder::Stream::entriesAt(int indent)
{
    if (static_cast<size_t>(indent) >= entries.size())
        entries.resize(static_cast<size_t>(indent) + 1);
    return entries[static_cast<size_t>(indent)];
}

void StructuredEncoder::finishStream()
{
    switch (storage_) {
    case Storage::keyed:
        keyed_->finishStream();
        return;
    case Storage::single:
        stream_->out.value(single_, indent_);
        return;
    case Storage::unkeyed:
        unkeyed_->finishStream();
        return;
    case Storage::none:
        break;
    }
    if (!parent_)
        throw CodingError(CodingError::Kind::invalidValue,
                          QStringLiteral("the top-level value did not encode any values"));
    stream_->out.openTag("<dict/>\n", indent_);
}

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

KeyedEncodingContainer::KeyedEncodingContainer(StructuredEncoder &encoder) : encoder_(encoder)
{
    if (encoder.stream_) {
        entries_ = &encoder.stream_->entriesAt(encoder.indent_);
        entries_->clear();
    } else {
        // Most stored objects have a handful of keys: one allocation instead of several regrowths.
        dictionary_.reserve(8);
    }
}

KeyedEncodingContainer::~KeyedEncodingContainer() = default;

qsizetype KeyedEncodingContainer::findStreamed(const QString &key) const
{
    for (size_t index = 0; index < entries_->size(); ++index) {
        if ((*entries_)[index].key == key)
            return static_cast<qsizetype>(index);
    }
    return -1;
}

KeyedEncodingContainer::StreamedSlot KeyedEncodingContainer::beginStreamedEntry(const QString &key)
{
    PlistXmlStream &out = encoder_.stream_->out;
    StreamedSlot slot;
    slot.mark = out.position();
    slot.existing = findStreamed(key);
    if (slot.existing < 0) {
        try {
            if (!opened_) {
                out.openTag("<dict>\n", encoder_.indent_);
                opened_ = true;
            }
            slot.keyStart = out.position();
            out.key(key, encoder_.indent_ + 1);
        } catch (...) {
            abandonStreamedEntry(slot);
            throw;
        }
    }
    slot.valueStart = out.position();
    return slot;
}

void KeyedEncodingContainer::abandonStreamedEntry(const StreamedSlot &slot)
{
    encoder_.stream_->out.rewind(slot.mark);
    if (entries_->empty())
        opened_ = false;
}

void KeyedEncodingContainer::endStreamedEntry(const QString &key, const StreamedSlot &slot)
{
    if (slot.existing < 0) {
        entries_->push_back({key, slot.keyStart, slot.valueStart, -1});
        return;
    }
    const auto existing = static_cast<size_t>(slot.existing);
    if ((*entries_)[existing].nested >= 0) {
        // A tree takes a nested container's value last, over what was written under its key.
        encoder_.stream_->out.rewind(slot.valueStart);
        return;
    }
    replaceStreamedValue(existing, slot.valueStart);
}

qsizetype KeyedEncodingContainer::streamedValueEnd(size_t entry) const
{
    return entry + 1 < entries_->size() ? (*entries_)[entry + 1].keyStart : -1;
}

void KeyedEncodingContainer::replaceStreamedValue(size_t entry, qsizetype replacement)
{
    PlistXmlStream &out = encoder_.stream_->out;
    const qsizetype from = (*entries_)[entry].valueStart;
    const qsizetype next = streamedValueEnd(entry);
    const qsizetype to = next < 0 ? replacement : next;
    const qsizetype shift = (out.position() - replacement) - (to - from);
    out.splice(from, to, replacement);
    for (size_t later = entry + 1; later < entries_->size(); ++later) {
        (*entries_)[later].keyStart += shift;
        (*entries_)[later].valueStart += shift;
    }
}

void KeyedEncodingContainer::finishStream()
{
    PlistXmlStream &out = encoder_.stream_->out;
    for (size_t entry = 0; entry < entries_->size(); ++entry) {
        const qsizetype nested = (*entries_)[entry].nested;
        if (nested < 0)
            continue;
        const qsizetype replacement = out.position();
        out.value(nested_[static_cast<size_t>(nested)].second->takeValue(), encoder_.indent_ + 1);
        replaceStreamedValue(entry, replacement);
    }
    nested_.clear();
    if (opened_)
        out.closeTag("</dict>\n", encoder_.indent_);
    else
        out.openTag("<dict/>\n", encoder_.indent_);
}

QStringList KeyedEncodingContainer::codingPath() const
{
    return encoder_.codingPath();
}

void KeyedEncodingContainer::encodeNil(const QString &key)
{
    encode(key, StructuredEncoder::nullValue());
}

StructuredEncoder &KeyedEncodingContainer::nestedEncoder(const QString &key)
{
    // A nested container is filled after later keys are written: it builds a tree, written into its
    // place when this container finishes.
    auto nested =
        std::unique_ptr<StructuredEncoder>(new StructuredEncoder(&encoder_, CodingPath::Element::forKey(key)));
    if (!encoder_.streaming()) {
        dictionary_.insert(key, PlistValue());
        nested_.emplace_back(key, std::move(nested));
        return *nested_.back().second;
    }
    const StreamedSlot slot = beginStreamedEntry(key);
    const auto index = static_cast<qsizetype>(nested_.size());
    if (slot.existing < 0) {
        entries_->push_back({key, slot.keyStart, slot.valueStart, index});
    } else {
        const auto existing = static_cast<size_t>(slot.existing);
        if ((*entries_)[existing].nested < 0)
            replaceStreamedValue(existing, slot.valueStart);
        (*entries_)[existing].nested = index;
    }
    nested_.emplace_back(key, std::move(nested));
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
    encode(StructuredEncoder::nullValue());
}

StructuredEncoder &UnkeyedEncodingContainer::nestedEncoder()
{
    const auto index = static_cast<size_t>(count());
    auto nested = std::unique_ptr<StructuredEncoder>(
        new StructuredEncoder(&encoder_, CodingPath::Element::forIndex(static_cast<qsizetype>(index))));
    if (encoder_.streaming()) {
        beginStreamedElement();
        nestedStarts_.push_back(encoder_.stream_->out.position());
        ++streamedCount_;
    } else {
        array_.emplace_back();
    }
    nested_.emplace_back(index, std::move(nested));
    return *nested_.back().second;
}

qsizetype UnkeyedEncodingContainer::beginStreamedElement()
{
    PlistXmlStream &out = encoder_.stream_->out;
    const qsizetype mark = out.position();
    if (!opened_) {
        out.openTag("<array>\n", encoder_.indent_);
        opened_ = true;
    }
    return mark;
}

void UnkeyedEncodingContainer::abandonStreamedElement(qsizetype mark)
{
    encoder_.stream_->out.rewind(mark);
    if (count() == 0)
        opened_ = false;
}

void UnkeyedEncodingContainer::finishStream()
{
    PlistXmlStream &out = encoder_.stream_->out;
    for (size_t index = 0; index < nested_.size(); ++index) {
        const qsizetype replacement = out.position();
        out.value(nested_[index].second->takeValue(), encoder_.indent_ + 1);
        const qsizetype length = out.position() - replacement;
        out.splice(nestedStarts_[index], nestedStarts_[index], replacement);
        for (size_t later = index + 1; later < nestedStarts_.size(); ++later)
            nestedStarts_[later] += length;
    }
    nested_.clear();
    nestedStarts_.clear();
    if (opened_)
        out.closeTag("</array>\n", encoder_.indent_);
    else
        out.openTag("<array/>\n", encoder_.indent_);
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
