#pragma once

#include <QMetaType>
#include <QStringList>
#include <memory>

namespace platform {

class KeyedArchiver;

// An object that can be stored in a keyed archive. It is read back by the factory registered for its class
// name on the unarchiver (KeyedUnarchiver::registerClass).
class KeyedCoding {
public:
    virtual ~KeyedCoding() = default;

    // The class names stored with the object: its own first, then its bases, ending with "NSObject", so that
    // archives read elsewhere find the class they know.
    virtual QStringList archiveClassChain() const = 0;
    virtual void encodeWith(KeyedArchiver &archiver) const = 0;
};

} // namespace platform

// Archived objects travel inside QVariant values (the contents of archived dictionaries and lists).
Q_DECLARE_METATYPE(std::shared_ptr<platform::KeyedCoding>)
