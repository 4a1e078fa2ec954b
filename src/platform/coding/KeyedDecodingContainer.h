#pragma once

#include "CodingPath.h"
#include "CodingTraits.h"
#include "PlistDictionary.h"
#include "platform/foundation/ValueHelpers.h"

#include <QStringList>
#include <memory>
#include <optional>
#include <type_traits>

namespace platform {

class StructuredDecoder;
class UnkeyedDecodingContainer;

// The keyed container of a structured decoder, over one dictionary. Missing keys, nulls and values of the
// wrong type end in CodingError with the coding path. The member templates are defined in
// StructuredDecoder.h, which is the header to include.
class KeyedDecodingContainer {
public:
    QStringList codingPath() const { return path_.elements(); }
    // The keys in their stored order.
    QStringList allKeys() const { return dictionary().keys(); }
    bool contains(const QString &key) const { return dictionary().contains(key); }
    // The raw entries, for a reader that chooses a class from a stored name before decoding.
    const PlistDictionary &dictionary() const { return value_.toDictionary(); }

    // Throws keyNotFound when the key is absent.
    bool decodeNil(const QString &key) const;
    // keyNotFound when absent, valueNotFound for a null, typeMismatch or dataCorrupted for a bad value.
    template <typename T> T decode(const QString &key) const;
    // Nothing when the key is absent or holds a null; a value of the wrong type still throws.
    template <typename T> std::optional<T> decodeIfPresent(const QString &key) const;
    // Decodes through `factory(const StructuredDecoder &)`, for objects whose class the caller chooses.
    template <typename Factory> auto decode(const QString &key, Factory &&factory) const;
    template <typename Factory> auto decodeIfPresent(const QString &key, Factory &&factory) const;

    KeyedDecodingContainer nestedContainer(const QString &key) const;
    UnkeyedDecodingContainer nestedUnkeyedContainer(const QString &key) const;
    // A decoder for the value under the key; over a null value when the key is absent.
    StructuredDecoder decoder(const QString &key) const;

    template <RawKey Key> bool contains(Key key) const { return contains(QString(toString(key))); }
    template <RawKey Key> bool decodeNil(Key key) const { return decodeNil(QString(toString(key))); }
    template <typename T, RawKey Key> T decode(Key key) const { return decode<T>(QString(toString(key))); }
    template <typename T, RawKey Key> std::optional<T> decodeIfPresent(Key key) const
    {
        return decodeIfPresent<T>(QString(toString(key)));
    }
    template <RawKey Key, typename Factory> auto decode(Key key, Factory &&factory) const
    {
        return decode(QString(toString(key)), std::forward<Factory>(factory));
    }
    template <RawKey Key, typename Factory> auto decodeIfPresent(Key key, Factory &&factory) const
    {
        return decodeIfPresent(QString(toString(key)), std::forward<Factory>(factory));
    }
    template <RawKey Key> KeyedDecodingContainer nestedContainer(Key key) const
    {
        return nestedContainer(QString(toString(key)));
    }
    template <RawKey Key> UnkeyedDecodingContainer nestedUnkeyedContainer(Key key) const;
    template <RawKey Key> StructuredDecoder decoder(Key key) const;

private:
    friend class StructuredDecoder;
    KeyedDecodingContainer(PlistValue dictionary, std::shared_ptr<const CodingUserInfo> userInfo, CodingPath path)
        : value_(std::move(dictionary)), userInfo_(std::move(userInfo)), path_(std::move(path))
    {
    }
    // The value under a key that must be present.
    const PlistValue &required(const QString &key) const;

    PlistValue value_;
    std::shared_ptr<const CodingUserInfo> userInfo_;
    CodingPath path_;
};

} // namespace platform
