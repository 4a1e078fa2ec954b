#pragma once

#include "CodingError.h"
#include "CodingPath.h"
#include "CodingTraits.h"
#include "KeyedEncodingContainer.h"
#include "PlistDictionary.h"
#include "PlistValue.h"
#include "PlistXmlWriter.h"
#include "PropertyList.h"
#include "UnkeyedEncodingContainer.h"

#include <QByteArray>
#include <QStringList>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

// Writes values and objects into a property-list tree through keyed and unkeyed containers. Objects take
// part by offering `void encode(StructuredEncoder &) const`; each nested object gets an encoder of its own
// that shares the top encoder's user info. A null is written as the text "$null", as stored documents
// have it.
//
//     StructuredEncoder::encode(document, PropertyList::Format::xml, {{purposeKey, purpose}});
//
// A copy made by coding an object and decoding it again needs no bytes: encodeToValue() and a
// StructuredDecoder over the value skip the writer, whose binary form takes time growing with the square
// of a large tree's size.
//
// The XML form is written as the objects encode, without a tree: a large document would otherwise build
// millions of short-lived values only to write them out. A key written again has its new value moved into
// the old one's place, and nested containers handed out are written from trees of their own into the place
// of their key when their holder finishes, so the bytes are those of the tree's writer either way; every
// object is asked to encode once (some count their saves).
class StructuredEncoder {
public:
    explicit StructuredEncoder(CodingUserInfo userInfo = {});
    StructuredEncoder(const StructuredEncoder &) = delete;
    StructuredEncoder &operator=(const StructuredEncoder &) = delete;
    ~StructuredEncoder();

    const CodingUserInfo &userInfo() const { return *userInfo_; }
    // The entry of the user info when it holds a T, else null.
    template <typename T> const T *userInfoValue(const QString &key) const
    {
        const auto found = userInfo_->find(key);
        return found == userInfo_->end() ? nullptr : std::any_cast<T>(&found->second);
    }
    QStringList codingPath() const;

    // The one keyed container of this encoder: asking again gives the same container, so that a class and
    // its base write into one dictionary. Throws CodingError (invalidValue) when this encoder already
    // writes an array or a single value.
    KeyedEncodingContainer &container();
    UnkeyedEncodingContainer &unkeyedContainer();
    template <typename T> void encodeSingleValue(const T &value) { setSingleValue(box(value, CodingPath::Element{})); }
    void encodeNil() { setSingleValue(nullValue()); }

    // The tree written so far. A nested object that wrote nothing becomes an empty dictionary; the top
    // encoder throws CodingError (invalidValue) instead.
    PlistValue takeValue();

    template <typename T> static PlistValue encodeToValue(const T &value, CodingUserInfo userInfo = {})
    {
        StructuredEncoder encoder(std::move(userInfo));
        if constexpr (coding_detail::SelfEncoding<T>)
            value.encode(encoder);
        else
            encoder.encodeSingleValue(value);
        return encoder.takeValue();
    }
    // `indent` lays out the XML form; the binary form has none.
    template <typename T>
    static QByteArray encode(const T &value, PropertyList::Format format, CodingUserInfo userInfo = {},
                             XmlIndent indent = XmlIndent::tabs)
    {
        if (format != PropertyList::Format::xml)
            return PropertyList::write(encodeToValue(value, std::move(userInfo)), format);
        StructuredEncoder encoder(std::move(userInfo));
        return encoder.streamTop(value, indent);
    }

    // The XML form handed to `sink` while it is written, all but the last `held` bytes at a time, so that a
    // large document is never held whole. Throws PlistXmlStream::ReachedBack when the encoding had to rewrite
    // bytes already handed over (a value rewritten that is longer than `held`): what the sink took is then
    // no document, and the value is to be encoded again with encode().
    template <typename T>
    static void encodeXML(const PlistXmlStream::Sink &sink, qsizetype held, const T &value,
                          CodingUserInfo userInfo = {}, XmlIndent indent = XmlIndent::tabs)
    {
        StructuredEncoder encoder(std::move(userInfo));
        encoder.streamTop(value, indent, &sink, held);
    }

    static PlistValue nullValue() { return PlistValue(QStringLiteral("$null")); }

private:
    friend class KeyedEncodingContainer;
    friend class UnkeyedEncodingContainer;
    enum class Storage { none, keyed, unkeyed, single };

    struct Stream {
        explicit Stream(XmlIndent indent) : out(indent) {}
        PlistXmlStream out;
        // The entries of the one keyed container open at each indent (a deque: growing it keeps the open
        // containers' references).
        std::deque<std::vector<coding_detail::StreamedEntry>> entries;
        std::vector<coding_detail::StreamedEntry> &entriesAt(int indent);
    };

    StructuredEncoder(const StructuredEncoder *parent, const CodingPath::Element &element);
    // A nested encoder that streams at `indent` when its parent streams.
    StructuredEncoder(const StructuredEncoder *parent, const CodingPath::Element &element, int indent);
    void setSingleValue(PlistValue value);
    bool streaming() const { return stream_ != nullptr; }
    // Writes what this streaming encoder holds that is not written yet, and its closing tag.
    void finishStream();
    template <typename T>
    QByteArray streamTop(const T &value, XmlIndent indent, const PlistXmlStream::Sink *sink = nullptr,
                         qsizetype held = 0);
    void claim(Storage storage);
    QStringList pathWith(const CodingPath::Element &element) const;
    [[noreturn]] void throwInvalid(const CodingPath::Element &element, const QString &message) const;

    // One value for a container of this encoder, at the step `element` below it.
    template <typename T> PlistValue box(const T &value, const CodingPath::Element &element) const;
    // The same value written to the stream at `indent`.
    template <typename T> void stream(const T &value, const CodingPath::Element &element, int indent) const;

    const StructuredEncoder *parent_ = nullptr;
    CodingPath::Element element_;
    std::shared_ptr<const CodingUserInfo> userInfo_;
    Stream *stream_ = nullptr;
    int indent_ = 0;
    Storage storage_ = Storage::none;
    std::unique_ptr<KeyedEncodingContainer> keyed_;
    std::unique_ptr<UnkeyedEncodingContainer> unkeyed_;
    PlistValue single_;
};

template <typename T> PlistValue StructuredEncoder::box(const T &value, const CodingPath::Element &element) const
{
    using namespace coding_detail;
    if constexpr (std::is_same_v<T, PlistValue>) {
        return value.isNull() ? nullValue() : value;
    } else if constexpr (std::is_same_v<T, bool>) {
        return PlistValue(value);
    } else if constexpr (std::is_integral_v<T>) {
        if (!std::in_range<qint64>(value))
            throwInvalid(element, QStringLiteral("the integer %1 does not fit in 64 bits").arg(value));
        return PlistValue(static_cast<qint64>(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        return PlistValue(static_cast<double>(value));
    } else if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, QByteArray> || std::is_same_v<T, QDateTime>) {
        return PlistValue(value);
    } else if constexpr (std::is_array_v<T> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char>) {
        return PlistValue(QString::fromUtf8(value));
    } else if constexpr (std::is_same_v<T, QUuid>) {
        return PlistValue(value.toString(QUuid::WithoutBraces).toUpper());
    } else if constexpr (IsOptional<T>::value || IsSharedPointer<T>::value) {
        return value ? box(*value, element) : nullValue();
    } else if constexpr (IsSequence<T>::value) {
        const StructuredEncoder elements(this, element);
        PlistArray array;
        array.reserve(static_cast<size_t>(value.size()));
        qsizetype index = 0;
        for (const auto &item : value)
            array.push_back(elements.box(item, CodingPath::Element::forIndex(index++)));
        return PlistValue(std::move(array));
    } else if constexpr (IsStringMap<T>::value) {
        const StructuredEncoder entries(this, element);
        PlistDictionary dictionary;
        dictionary.reserve(static_cast<qsizetype>(value.size()));
        for (auto it = value.begin(); it != value.end(); ++it) {
            if constexpr (requires { it.key(); })
                dictionary.insert(it.key(), entries.box(it.value(), CodingPath::Element::forKey(it.key())));
            else
                dictionary.insert(it->first, entries.box(it->second, CodingPath::Element::forKey(it->first)));
        }
        return PlistValue(std::move(dictionary));
    } else if constexpr (SelfEncoding<T>) {
        StructuredEncoder nested(this, element);
        value.encode(nested);
        return nested.takeValue();
    } else {
        static_assert(alwaysFalse<T>, "this type cannot be written by the structured encoder");
    }
}

template <typename T>
void StructuredEncoder::stream(const T &value, const CodingPath::Element &element, int indent) const
{
    using namespace coding_detail;
    PlistXmlStream &out = stream_->out;
    if constexpr (IsOptional<T>::value || IsSharedPointer<T>::value) {
        if (value)
            stream(*value, element, indent);
        else
            out.value(nullValue(), indent);
    } else if constexpr (!std::is_same_v<T, QString> && !std::is_same_v<T, QByteArray> && IsSequence<T>::value) {
        if (value.size() == 0) {
            out.openTag("<array/>\n", indent);
            return;
        }
        const StructuredEncoder elements(this, element, indent);
        out.openTag("<array>\n", indent);
        qsizetype index = 0;
        for (const auto &item : value)
            elements.stream(item, CodingPath::Element::forIndex(index++), indent + 1);
        out.closeTag("</array>\n", indent);
    } else if constexpr (SelfEncoding<T> && !std::is_same_v<T, PlistValue>) {
        const qsizetype mark = out.position();
        try {
            StructuredEncoder nested(this, element, indent);
            value.encode(nested);
            nested.finishStream();
        } catch (...) {
            out.rewind(mark);
            throw;
        }
    } else {
        out.value(box(value, element), indent);
    }
}

template <typename T>
QByteArray StructuredEncoder::streamTop(const T &value, XmlIndent indent, const PlistXmlStream::Sink *sink,
                                        qsizetype held)
{
    Stream top(indent);
    if (sink)
        top.out.spillTo(*sink, held);
    stream_ = &top;
    if constexpr (coding_detail::SelfEncoding<T>) {
        value.encode(*this);
        finishStream();
    } else {
        top.out.value(box(value, CodingPath::Element{}), 0);
    }
    stream_ = nullptr;
    return top.out.finish();
}

template <typename T> void KeyedEncodingContainer::encode(const QString &key, const T &value)
{
    if (!encoder_.streaming()) {
        dictionary_.insert(key, encoder_.box(value, CodingPath::Element::forKey(key)));
        return;
    }
    const StreamedSlot slot = beginStreamedEntry(key);
    try {
        encoder_.stream(value, CodingPath::Element::forKey(key), encoder_.indent_ + 1);
    } catch (...) {
        abandonStreamedEntry(slot);
        throw;
    }
    endStreamedEntry(key, slot);
}

template <typename T> void KeyedEncodingContainer::encodeIfPresent(const QString &key, const std::optional<T> &value)
{
    if (value)
        encode(key, *value);
}

template <typename T> void KeyedEncodingContainer::encodeIfPresent(const QString &key, const std::shared_ptr<T> &value)
{
    if (value)
        encode(key, *value);
}

template <typename T> void UnkeyedEncodingContainer::encode(const T &value)
{
    if (!encoder_.streaming()) {
        array_.push_back(encoder_.box(value, CodingPath::Element::forIndex(count())));
        return;
    }
    const qsizetype mark = beginStreamedElement();
    try {
        encoder_.stream(value, CodingPath::Element::forIndex(count()), encoder_.indent_ + 1);
    } catch (...) {
        abandonStreamedElement(mark);
        throw;
    }
    ++streamedCount_;
}

} // namespace platform
