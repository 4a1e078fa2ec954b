#pragma once

#include "CodingPath.h"
#include "CodingTraits.h"
#include "PlistValue.h"

#include <QStringList>
#include <memory>
#include <optional>

namespace platform {

class StructuredDecoder;
class KeyedDecodingContainer;

// The unkeyed container of a structured decoder, over one array, read front to back. A decode that fails
// does not move on. The member templates are defined in StructuredDecoder.h, which is the header to include.
class UnkeyedDecodingContainer {
public:
    QStringList codingPath() const { return path_.elements(); }
    qsizetype count() const { return static_cast<qsizetype>(array().size()); }
    qsizetype currentIndex() const { return index_; }
    bool isAtEnd() const { return index_ >= count(); }
    const PlistArray &array() const { return value_.toArray(); }

    // Moves on only when the current element is a null.
    bool decodeNil();
    // valueNotFound at the end or for a null; typeMismatch or dataCorrupted for a bad element.
    template <typename T> T decode();
    // Nothing at the end or for a null (which is then passed over).
    template <typename T> std::optional<T> decodeIfPresent();
    template <typename Factory> auto decode(Factory &&factory);

    KeyedDecodingContainer nestedContainer();
    UnkeyedDecodingContainer nestedUnkeyedContainer();
    // A decoder for the current element; moves on.
    StructuredDecoder decoder();

private:
    friend class StructuredDecoder;
    UnkeyedDecodingContainer(PlistValue array, std::shared_ptr<const CodingUserInfo> userInfo, CodingPath path)
        : value_(std::move(array)), userInfo_(std::move(userInfo)), path_(std::move(path))
    {
    }
    // The current element; valueNotFound at the end.
    const PlistValue &current() const;

    PlistValue value_;
    std::shared_ptr<const CodingUserInfo> userInfo_;
    CodingPath path_;
    qsizetype index_ = 0;
};

} // namespace platform
