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
    qsizetype count() const { return static_cast<qsizetype>(array_.size()); }

    template <typename T> void encode(const T &value);
    void encodeNil();

    KeyedEncodingContainer &nestedContainer();
    UnkeyedEncodingContainer &nestedUnkeyedContainer();

private:
    friend class StructuredEncoder;
    explicit UnkeyedEncodingContainer(StructuredEncoder &encoder) : encoder_(encoder) {}
    StructuredEncoder &nestedEncoder();
    PlistValue finish();

    StructuredEncoder &encoder_;
    PlistArray array_;
    std::vector<std::pair<size_t, std::unique_ptr<StructuredEncoder>>> nested_;
};

} // namespace platform
