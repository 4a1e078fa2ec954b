#pragma once

#include "KeyedCoding.h"
#include "PlistDictionary.h"
#include "PlistValue.h"
#include "platform/foundation/ValueHelpers.h"
#include "platform/foundation/VariantConverter.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// Reads a keyed archive written by KeyedArchiver or by the platform, with secure decoding: an object is
// read only when its class, or one of the bases its registration names, is among the allowed classes.
// Strings, numbers, data, dates, arrays and dictionaries come back as QString, bool/qint64/double,
// QByteArray, QDateTime (UTC), QVariantList and QVariantMap (classes NSString, NSNumber, NSData, NSDate,
// NSArray, NSDictionary and their mutable kinds); other objects come from the factory registered for their
// class, as a QVariant holding std::shared_ptr<KeyedCoding>. Broken archives, bad references, objects that
// contain themselves, nesting beyond 512 levels and refused classes end in CodingError.
class KeyedUnarchiver {
public:
    // Reads the object dictionary it is handed as the current one; answers the object or null ("no object").
    using Factory = std::function<std::shared_ptr<KeyedCoding>(KeyedUnarchiver &)>;

    KeyedUnarchiver(const QByteArray &data, const QStringList &allowedClasses);
    KeyedUnarchiver(const PlistValue &archive, const QStringList &allowedClasses);
    KeyedUnarchiver(const KeyedUnarchiver &) = delete;
    KeyedUnarchiver &operator=(const KeyedUnarchiver &) = delete;
    ~KeyedUnarchiver();

    // `classChain` is the class name first, then the bases it may be allowed as. Process-wide, for every
    // unarchiver made afterwards; setClass() adds one for this unarchiver only, ahead of those.
    static void registerClass(const QStringList &classChain, Factory factory);
    void setClass(const QStringList &classChain, Factory factory);

    // The root object of the archive, or null when it holds none.
    static QVariant unarchivedObject(const QByteArray &data, const QStringList &allowedClasses);

    bool containsValue(const QString &key) const;
    // Scalars of the current object: false or 0 when nothing is stored, typeMismatch for another kind of value.
    bool decodeBool(const QString &key) const;
    qint64 decodeInteger(const QString &key) const;
    float decodeFloat(const QString &key) const;
    double decodeDouble(const QString &key) const;
    // Bytes stored inline in the current object; empty when nothing is stored, typeMismatch for another value.
    QByteArray decodeBytes(const QString &key) const;
    // Null when nothing is stored. `classes` are allowed, besides those already allowed, for this object and
    // everything it holds.
    QVariant decodeObject(const QString &key);
    QVariant decodeObject(const QString &key, const QStringList &classes);
    // An array whose elements are read one by one: an element of a class no one registered is left out
    // instead of failing the whole array. Nothing when the key is missing or holds no object.
    std::optional<QVariantList> decodeArraySkippingUnknownClasses(const QString &key, const QStringList &classes);
    // The object when it is a T; null otherwise.
    template <typename T> std::shared_ptr<T> decodeObjectOf(const QString &key, const QStringList &classes = {})
    {
        return std::dynamic_pointer_cast<T>(codingObject(decodeObject(key, classes)));
    }

    template <RawKey Key> bool containsValue(Key key) const { return containsValue(QString(toString(key))); }
    template <RawKey Key> bool decodeBool(Key key) const { return decodeBool(QString(toString(key))); }
    template <RawKey Key> qint64 decodeInteger(Key key) const { return decodeInteger(QString(toString(key))); }
    template <RawKey Key> float decodeFloat(Key key) const { return decodeFloat(QString(toString(key))); }
    template <RawKey Key> double decodeDouble(Key key) const { return decodeDouble(QString(toString(key))); }
    template <RawKey Key> QVariant decodeObject(Key key, const QStringList &classes = {})
    {
        return decodeObject(QString(toString(key)), classes);
    }
    template <typename T, RawKey Key> std::shared_ptr<T> decodeObjectOf(Key key, const QStringList &classes = {})
    {
        return decodeObjectOf<T>(QString(toString(key)), classes);
    }

    static std::shared_ptr<KeyedCoding> codingObject(const QVariant &object);

    // Typed readers that never throw: the value under the key, or none when nothing is stored there or what
    // is stored cannot be read as asked (a refused class, a broken reference, another kind of value).
    // Numbers (and bool) follow the rule every reader follows (PlistValue::numberAs), whether stored as a
    // scalar or as a number object; strings are string objects.
    template <class T> std::optional<T> decodeIfPresent(const QString &key)
    {
        static_assert(std::is_arithmetic_v<T> || std::is_same_v<T, QString>, "a number or QString");
        const PlistValue *stored = entry(key);
        if (!stored)
            return std::nullopt;
        if constexpr (std::is_arithmetic_v<T>) {
            if (stored->type() != PlistValue::Type::uid)
                return stored->numberAs<T>();
            return detail::numberAs<T>(decodeObjectIfPresent(key, {QStringLiteral("NSNumber")}));
        } else {
            if (const QString *text = stored->stringIf())
                return *text;
            const QVariant object = decodeObjectIfPresent(key, {QStringLiteral("NSString")});
            if (object.metaType() != QMetaType::fromType<QString>())
                return std::nullopt;
            return object.toString();
        }
    }
    // The object under the key, allowing these classes as well; empty when there is none or it cannot be read.
    QVariant decodeObjectIfPresent(const QString &key, const QStringList &classes = {});
    template <typename T>
    std::shared_ptr<T> decodeObjectOfIfPresent(const QString &key, const QStringList &classes = {})
    {
        return std::dynamic_pointer_cast<T>(codingObject(decodeObjectIfPresent(key, classes)));
    }
    template <class T, RawKey Key> std::optional<T> decodeIfPresent(Key key)
    {
        return decodeIfPresent<T>(QString(toString(key)));
    }
    template <RawKey Key> QVariant decodeObjectIfPresent(Key key, const QStringList &classes = {})
    {
        return decodeObjectIfPresent(QString(toString(key)), classes);
    }
    template <typename T, RawKey Key>
    std::shared_ptr<T> decodeObjectOfIfPresent(Key key, const QStringList &classes = {})
    {
        return decodeObjectOfIfPresent<T>(QString(toString(key)), classes);
    }

private:
    enum class Builtin { none, string, number, data, date, array, dictionary };
    struct Registration {
        QStringList chain;
        Factory factory;
    };
    struct Resolved {
        QStringList chain;
        Builtin builtin = Builtin::none;
        Factory factory;
    };
    enum class State : quint8 { unread, reading, done };

    class AllowedClassesScope;

    const PlistValue *entry(const QString &key) const;
    // The reference stored under `key`; none when nothing is stored, typeMismatch for another kind of value.
    std::optional<quint64> objectReference(const QString &key) const;
    // Corrupt unless `uid` names one of the archived objects.
    void checkReference(quint64 uid, const QString &key) const;
    QVariant decodeReference(quint64 uid, const QString &key, bool inCollection);
    Resolved resolve(quint64 uid, const QString &key) const;
    // Nothing, with the stored class name, when no registration or built-in class matches.
    std::optional<Resolved> resolveKnown(quint64 uid, const QString &key, QString &unknownClass) const;
    void checkAllowed(const Resolved &resolved, const QString &key) const;
    QVariant read(quint64 uid, const Resolved &resolved, const QString &key);
    QVariant readCollectionElement(const PlistValue &reference, const QString &key);
    // The elements of the array object `uid`; with `skipUnknownClasses`, elements not read yet whose class no
    // registration or built-in class matches are left out.
    QVariantList readArrayElements(quint64 uid, const QString &key, bool skipUnknownClasses);
    [[noreturn]] void corrupt(const QString &why) const;

    PlistValue archive_;
    const PlistArray *objects_ = nullptr;
    std::vector<const PlistDictionary *> current_;
    std::vector<QSet<QString>> allowed_;
    std::vector<State> states_;
    std::vector<QVariant> decoded_;
    std::vector<QStringList> chains_;
    QHash<QString, Registration> classes_;
    int depth_ = 0;
};

} // namespace platform
