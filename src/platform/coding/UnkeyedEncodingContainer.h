#pragma once

#include "PlistValue.h"

#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

class StructuredEncoder;
class KeyedEncodingContainer;

// The unkeyed container of a structured encoder: one array, in the order of the calls. The member
// templates are defined in StructuredEncoder.h, which is the header to include.
class UnkeyedEncodingContainer {
public:
    UnkeyedEncodingContainer(const UnkeyedEncodingContainer &) = delete;
    UnkeyedEncodingContainer &operator=(const UnkeyedEncodingContainer &) = delete;
    ~UnkeyedEncodingContainer();

    QStringList codingPath() const;
    qsizetype count() const { return streamedCount_ + static_cast<qsizetype>(array_.size()); }

    template <typename T> void encode(const T &value);
    void encodeNil();

    KeyedEncodingContainer &nestedContainer();
    UnkeyedEncodingContainer &nestedUnkeyedContainer();

private:
    friend class StructuredEncoder;
    explicit UnkeyedEncodingContainer(StructuredEncoder &encoder) : encoder_(encoder) {}
    StructuredEncoder &nestedEncoder();
    PlistValue finish();
    // Streaming: the opening tag before the first element; the position before it, to take it back.
    qsizetype beginStreamedElement();
    void abandonStreamedElement(qsizetype mark);
    void finishStream();

    StructuredEncoder &encoder_;
    PlistArray array_;
    std::vector<std::pair<size_t, std::unique_ptr<StructuredEncoder>>> nested_;
    // Streaming only: elements written, whether the opening tag is out, and where each nested encoder's
    // value goes in the output (at the end, in the order of nested_).
    qsizetype streamedCount_ = 0;
    bool opened_ = false;
    std::vector<qsizetype> nestedStarts_;
};

} // namespace platform
