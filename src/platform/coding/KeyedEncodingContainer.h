#pragma once

#include "PlistDictionary.h"
#include "platform/foundation/ValueHelpers.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

class StructuredEncoder;
class UnkeyedEncodingContainer;

// The keyed container of a structured encoder: one dictionary, written in the order of the calls. The
// member templates are defined in StructuredEncoder.h, which is the header to include.
class KeyedEncodingContainer {
public:
    KeyedEncodingContainer(const KeyedEncodingContainer &) = delete;
    KeyedEncodingContainer &operator=(const KeyedEncodingContainer &) = delete;
    ~KeyedEncodingContainer();

    QStringList codingPath() const;

    // Writes the value under the key; a second write to the same key replaces the first where it stands.
    template <typename T> void encode(const QString &key, const T &value);
    // Writes nothing when there is no value.
    template <typename T> void encodeIfPresent(const QString &key, const std::optional<T> &value);
    template <typename T> void encodeIfPresent(const QString &key, const std::shared_ptr<T> &value);
    void encodeNil(const QString &key);

    KeyedEncodingContainer &nestedContainer(const QString &key);
    UnkeyedEncodingContainer &nestedUnkeyedContainer(const QString &key);

    template <RawKey Key, typename T> void encode(Key key, const T &value) { encode(QString(toString(key)), value); }
    template <RawKey Key, typename T> void encodeIfPresent(Key key, const T &value)
    {
        encodeIfPresent(QString(toString(key)), value);
    }
    template <RawKey Key> void encodeNil(Key key) { encodeNil(QString(toString(key))); }
    template <RawKey Key> KeyedEncodingContainer &nestedContainer(Key key)
    {
        return nestedContainer(QString(toString(key)));
    }
    template <RawKey Key> UnkeyedEncodingContainer &nestedUnkeyedContainer(Key key)
    {
        return nestedUnkeyedContainer(QString(toString(key)));
    }

private:
    friend class StructuredEncoder;
    // Most stored objects have a handful of keys: one allocation instead of several regrowths.
    explicit KeyedEncodingContainer(StructuredEncoder &encoder) : encoder_(encoder) { dictionary_.reserve(8); }
    StructuredEncoder &nestedEncoder(const QString &key);
    PlistValue finish();

    StructuredEncoder &encoder_;
    PlistDictionary dictionary_;
    // Nested containers are filled after they are handed out; their values replace placeholders at the end.
    std::vector<std::pair<QString, std::unique_ptr<StructuredEncoder>>> nested_;
};

} // namespace platform
