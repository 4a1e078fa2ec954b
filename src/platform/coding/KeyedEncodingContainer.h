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

namespace coding_detail {
// A key a streaming keyed container has written: where its line and its value begin in the output, and the
// nested encoder whose value goes there at the end (-1 for none).
struct StreamedEntry {
    QString key;
    qsizetype keyStart = 0;
    qsizetype valueStart = 0;
    qsizetype nested = -1;
};
} // namespace coding_detail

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
    explicit KeyedEncodingContainer(StructuredEncoder &encoder);
    StructuredEncoder &nestedEncoder(const QString &key);
    PlistValue finish();
    // Streaming: where the value of an encode() goes, and what to take back when the value fails.
    struct StreamedSlot {
        qsizetype mark = 0;       // the output before the call
        qsizetype keyStart = 0;   // the key's line (a new key)
        qsizetype valueStart = 0; // the value just written
        qsizetype existing = -1;  // the entry of a key written before
    };
    qsizetype findStreamed(const QString &key) const;
    StreamedSlot beginStreamedEntry(const QString &key);
    void abandonStreamedEntry(const StreamedSlot &slot);
    void endStreamedEntry(const QString &key, const StreamedSlot &slot);
    // The entry's value bytes give way to those written from `replacement` on; later entries move.
    void replaceStreamedValue(size_t entry, qsizetype replacement);
    qsizetype streamedValueEnd(size_t entry) const;
    void finishStream();

    StructuredEncoder &encoder_;
    PlistDictionary dictionary_;
    // Nested containers are filled after they are handed out; their values replace placeholders at the end.
    std::vector<std::pair<QString, std::unique_ptr<StructuredEncoder>>> nested_;
    // Streaming only: the entries written so far, and whether the opening tag is out.
    std::vector<coding_detail::StreamedEntry> *entries_ = nullptr;
    bool opened_ = false;
};

} // namespace platform
