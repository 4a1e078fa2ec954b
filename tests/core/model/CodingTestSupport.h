#pragma once

#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/PlistDictionary.h"
#include "platform/coding/PlistValue.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace codingtest {

// The dictionary with the key set to the value, or without the key when the value is null.
inline platform::PlistDictionary with(platform::PlistDictionary dictionary, const QString &key,
                                      const platform::PlistValue &value)
{
    if (value.isNull())
        dictionary.remove(key);
    else
        dictionary.insert(key, value);
    return dictionary;
}

// A keyed archive whose root is the object.
inline QByteArray archived(const std::shared_ptr<platform::KeyedCoding> &root)
{
    platform::KeyedArchiver archiver;
    archiver.encodeRootObject(root);
    return archiver.encodedData();
}

} // namespace codingtest
