#pragma once

#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/PlistDictionary.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"

#include <QString>

// How a field table stores a value in a form of its own, where the table's coding of the value's type does
// not fit: an enumeration by its checked raw value, a size as text, a dictionary as archived data, a list
// written only when it holds something. The table's row names the form,
//
//     Field(QStringLiteral("placement"), &Values::placement, SVStoredAsForm<Placement, qint64>(...))
//
// and each road calls it in the row's place under the row's key. A reader starts from the value as it
// stands (the starting value) and keeps it where the stored form holds nothing it takes; the structured
// reader may throw the decoder's errors, the others never fail. A road the form leaves alone stores and
// reads nothing. A form whose `V` is one of the table's records codes what needs several of its values,
// such as an older key read into a newer field.
template <class V> class SVFieldForm {
public:
    using Value = V;

    virtual ~SVFieldForm() = default;

    virtual void encode(platform::KeyedEncodingContainer &, const QString &, const V &) const {}
    virtual void decode(const platform::KeyedDecodingContainer &, const QString &, V &) const {}

    virtual void write(platform::PlistDictionary &, const QString &, const V &) const {}
    virtual void read(const platform::PlistDictionary &, const QString &, V &) const {}

    virtual void archive(platform::KeyedArchiver &, const QString &, const V &) const {}
    virtual void unarchive(platform::KeyedUnarchiver &, const QString &, V &) const {}

    // The value's text in its owner's description.
    virtual QString description(const V &) const { return QString(); }
};
