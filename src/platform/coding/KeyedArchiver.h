#pragma once

#include "KeyedCoding.h"
#include "PlistDictionary.h"
#include "PlistValue.h"
#include "PropertyList.h"
#include "platform/foundation/ValueHelpers.h"

#include <QHash>
#include <QVariant>
#include <concepts>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform {

// Writes a keyed archive in the platform's layout, so that stored archives stay readable both ways:
//   {"$archiver": "NSKeyedArchiver", "$objects": ["$null", …], "$top": {"root": UID}, "$version": 100000}
// Objects live once in "$objects" and are referenced by UID; each archived object is a dictionary whose
// "$class" refers to {"$classes": [chain], "$classname": name}. Scalars are stored inline in the dictionary
// of the object being written. Objects given as QVariant may be null, bool, integer, real, QString,
// QByteArray, QDateTime, lists, string-keyed maps, or a std::shared_ptr<KeyedCoding>.
class KeyedArchiver {
public:
    KeyedArchiver();
    KeyedArchiver(const KeyedArchiver &) = delete;
    KeyedArchiver &operator=(const KeyedArchiver &) = delete;
    ~KeyedArchiver();

    void encode(const QString &key, bool value);
    template <std::integral Integer>
    requires(!std::same_as<Integer, bool>) void encode(const QString &key, Integer value)
    {
        encodeScalar(key, PlistValue(value));
    }
    void encode(const QString &key, float value);
    void encode(const QString &key, double value);
    // Bytes stored inline in the object's dictionary, as the platform's byte fields are (colour components).
    void encodeBytes(const QString &key, const QByteArray &bytes);
    // Objects; throws CodingError (invalidValue) for a value no archive can hold.
    void encode(const QString &key, const QVariant &object);
    void encode(const QString &key, const QString &object) { encode(key, QVariant(object)); }
    void encode(const QString &key, const char *object);
    template <std::derived_from<KeyedCoding> T> void encode(const QString &key, const std::shared_ptr<T> &object)
    {
        encodeReference(key, object ? encodeCodingObject(object) : 0);
    }
    // Stored only when the object is also stored unconditionally somewhere in the archive; null otherwise.
    template <std::derived_from<KeyedCoding> T>
    void encodeConditionalObject(const QString &key, const std::shared_ptr<T> &object)
    {
        encodeConditional(key, std::shared_ptr<const KeyedCoding>(object));
    }

    template <RawKey Key, typename Value> void encode(Key key, const Value &value)
    {
        encode(QString(toString(key)), value);
    }
    template <RawKey Key, typename T> void encodeConditionalObject(Key key, const std::shared_ptr<T> &object)
    {
        encodeConditionalObject(QString(toString(key)), object);
    }

    void encodeRootObject(const QVariant &root) { encode(QStringLiteral("root"), root); }
    template <std::derived_from<KeyedCoding> T> void encodeRootObject(const std::shared_ptr<T> &root)
    {
        encode(QStringLiteral("root"), root);
    }

    // Ends the archive; nothing may be encoded afterwards.
    PlistValue finishEncoding();
    QByteArray encodedData(PropertyList::Format format = PropertyList::Format::binary);

    // The archive of one root object; throws CodingError (invalidValue) when it cannot be stored.
    static QByteArray archivedData(const QVariant &root, PropertyList::Format format = PropertyList::Format::binary);

    static QVariant objectVariant(const std::shared_ptr<KeyedCoding> &object) { return QVariant::fromValue(object); }

private:
    struct Conditional {
        quint64 owner; // the object whose dictionary holds the key; topOwner for "$top"
        QString key;
        const KeyedCoding *object;
    };
    static constexpr quint64 topOwner = ~quint64(0);

    PlistDictionary &current();
    void encodeScalar(const QString &key, PlistValue value);
    void encodeReference(const QString &key, quint64 uid);
    void encodeConditional(const QString &key, const std::shared_ptr<const KeyedCoding> &object);
    quint64 encodeVariant(const QVariant &object);
    quint64 encodeCodingObject(const std::shared_ptr<const KeyedCoding> &object);
    quint64 encodePrimitive(const PlistValue &value);
    quint64 encodeList(const QVariantList &list);
    quint64 encodeMap(const QVariantMap &map);
    quint64 encodeDate(const QDateTime &date);
    quint64 classReference(const QStringList &chain);
    quint64 reserve();
    // Runs `fill` on a fresh dictionary for the object `uid`, then stores it with its class.
    template <typename Fill> void storeObject(quint64 uid, const QStringList &chain, Fill &&fill);

    std::vector<PlistValue> objects_;
    PlistDictionary top_;
    // The dictionaries being written, innermost last, with the UID of their object.
    std::vector<std::pair<quint64, PlistDictionary *>> stack_;
    QHash<QString, quint64> stringUids_;
    QHash<qint64, quint64> integerUids_;
    QHash<quint64, quint64> realUids_; // by bit pattern
    quint64 boolUids_[2] = {0, 0};
    QHash<QString, quint64> classUids_;
    std::unordered_map<const KeyedCoding *, quint64> objectUids_;
    // Keeps every written object alive, so that no address is reused while identities are compared.
    std::vector<std::shared_ptr<const KeyedCoding>> retained_;
    std::vector<Conditional> conditionals_;
    bool finished_ = false;
};

} // namespace platform
