/*
 * Flattens a graph of values into one list of objects that refer to each other by their position
 * in it, the uid. A stack holds the dictionary being filled for each object still open, and the
 * encode calls write into the innermost one; scalars go in directly, other values as a uid. Nested
 * values are written recursively, while equal primitives, class descriptions and repeated coding
 * objects share an entry. finishEncoding settles the conditional references, wraps the list and
 * the top dictionary, and leaves the archiver unusable for further writing.
 */
#include "KeyedArchiver.h"

#include "CodingError.h"

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>
#include <cstring>

namespace platform {

namespace {

// Seconds between the Unix epoch and the reference date of archived dates, 2001-01-01 UTC.
constexpr double referenceDateOffset = 978307200.0;
// Bounds the recursion, so that a list or object graph nested too deeply ends in an error and not
// in a stack overflow.
constexpr int maximumDepth = 512;

// Keys of the archive's own start with '$'; an object's keys that do are stored with one more.
QString escapedKey(const QString &key)
{
    // An object's own key "$class" is stored as "$$class" and so cannot overwrite the class
    // reference of its dictionary.
    return key.startsWith(QLatin1Char('$')) ? QLatin1Char('$') + key : key;
}

[[noreturn]] void cannotArchive(const QString &why)
{
    throw CodingError(CodingError::Kind::invalidValue, QStringLiteral("Cannot archive: ") + why);
}

QStringList builtinChain(const char *name)
{
    return {QString::fromLatin1(name), QStringLiteral("NSObject")};
}

} // namespace

KeyedArchiver::KeyedArchiver()
{
    // Takes position 0, which makes uid 0 mean null everywhere below.
    objects_.emplace_back(QStringLiteral("$null"));
    // The bottom entry stays for the archiver's whole life: values encoded outside any object land
    // in top_.
    stack_.emplace_back(topOwner, &top_);
}

KeyedArchiver::~KeyedArchiver() = default;

PlistDictionary &KeyedArchiver::current()
{
    // The encode calls come through here, so this one check stops them all after finishEncoding,
    // when the lists have been moved away.
    if (finished_)
        throw CodingError(CodingError::Kind::invalidValue, QStringLiteral("the archive is already finished"));
    return *stack_.back().second;
}

// Stores the value in the open dictionary itself, with no entry in objects_ and no uid.
void KeyedArchiver::encodeScalar(const QString &key, PlistValue value)
{
    current().insert(escapedKey(key), std::move(value));
}

void KeyedArchiver::encode(const QString &key, bool value)
{
    encodeScalar(key, PlistValue(value));
}

void KeyedArchiver::encode(const QString &key, float value)
{
    encodeScalar(key, PlistValue(value));
}

void KeyedArchiver::encode(const QString &key, double value)
{
    encodeScalar(key, PlistValue(value));
}

void KeyedArchiver::encodeBytes(const QString &key, const QByteArray &bytes)
{
    encodeScalar(key, PlistValue(bytes));
}

void KeyedArchiver::encode(const QString &key, const QVariant &object)
{
    current(); // refuse before writing anything once finished
    encodeReference(key, encodeVariant(object));
}

// Without this overload a string literal would choose the bool one, since a pointer converts to
// bool before it converts to QVariant.
void KeyedArchiver::encode(const QString &key, const char *object)
{
    encode(key, object ? QVariant(QString::fromUtf8(object)) : QVariant());
}

void KeyedArchiver::encodeReference(const QString &key, quint64 uid)
{
    current().insert(escapedKey(key), PlistValue(PlistUid{uid}));
}

void KeyedArchiver::encodeConditional(const QString &key, const std::shared_ptr<const KeyedCoding> &object)
{
    // Null for now; it stays so if nobody writes the object unconditionally.
    current().insert(escapedKey(key), PlistValue(PlistUid{0}));
    if (!object)
        return;
    // Resolved at the end: the object may still be written unconditionally later on.
    retained_.push_back(object);
    // The owner is noted by uid because its dictionary is a local of storeObject and will have
    // moved into objects_ by the time this is resolved.
    conditionals_.push_back({stack_.back().first, escapedKey(key), object.get()});
}

// Claims a uid before the contents are known, so an object comes before the ones it holds. The
// stack starts with the top entry, so 512 nested objects pass and the 513th throws.
quint64 KeyedArchiver::reserve()
{
    if (stack_.size() > static_cast<size_t>(maximumDepth))
        cannotArchive(QStringLiteral("objects nested deeper than %1 levels").arg(maximumDepth));
    objects_.emplace_back();
    return objects_.size() - 1;
}

// Fills a dictionary for a reserved uid and puts it in place. The dictionary is a local, as
// objects_ may reallocate while nested objects are added and a pointer into it would dangle.
template <typename Fill> void KeyedArchiver::storeObject(quint64 uid, const QStringList &chain, Fill &&fill)
{
    PlistDictionary dictionary;
    dictionary.insert(QStringLiteral("$class"), PlistValue()); // keeps "$class" first, as the platform writes it
    stack_.emplace_back(uid, &dictionary);
    try {
        fill(dictionary);
    } catch (...) {
        // The entry points at the local dictionary, which is about to be destroyed.
        stack_.pop_back();
        throw;
    }
    stack_.pop_back();
    // The class is looked up after the contents, so a new description follows them in the list: a
    // lone date has uid 1 and its class uid 2.
    dictionary.insert(QStringLiteral("$class"), PlistValue(PlistUid{classReference(chain)}));
    objects_[uid] = PlistValue(std::move(dictionary));
}

quint64 KeyedArchiver::classReference(const QStringList &chain)
{
    if (chain.isEmpty() || chain.first().isEmpty())
        cannotArchive(QStringLiteral("an object without a class name"));
    // The whole chain is the key, for example "NSArray", line break, "NSObject": two classes of
    // the same name with different parents get separate descriptions.
    const QString signature = chain.join(QLatin1Char('\n'));
    if (const auto found = classUids_.constFind(signature); found != classUids_.constEnd())
        return *found;
    PlistArray classes;
    for (const QString &name : chain)
        classes.emplace_back(name);
    PlistDictionary description;
    description.insert(QStringLiteral("$classes"), PlistValue(std::move(classes)));
    description.insert(QStringLiteral("$classname"), chain.first());
    objects_.emplace_back(std::move(description));
    const quint64 uid = objects_.size() - 1;
    classUids_.insert(signature, uid);
    return uid;
}

quint64 KeyedArchiver::encodePrimitive(const PlistValue &value)
{
    // Points at the remembered uid for this value. A new map entry starts at 0, the uid of null,
    // which here means not stored yet. Each type has its own map, so 1, 1.0 and true remain three
    // objects.
    quint64 *known = nullptr;
    switch (value.type()) {
    case PlistValue::Type::string:
        known = &stringUids_[value.toString()];
        break;
    case PlistValue::Type::integer:
        known = &integerUids_[value.toInteger()];
        break;
    case PlistValue::Type::real: {
        const double real = value.toReal();
        quint64 bits = 0;
        // Compared by bits, so 0.0 and -0.0 stay apart and a NaN finds its own earlier entry.
        std::memcpy(&bits, &real, sizeof bits);
        known = &realUids_[bits];
        break;
    }
    case PlistValue::Type::boolean:
        known = &boolUids_[value.toBool() ? 1 : 0];
        break;
    // Other types, such as data, are not shared and get a new entry each time.
    default:
        break;
    }
    if (known && *known != 0)
        return *known;
    objects_.push_back(value);
    const quint64 uid = objects_.size() - 1;
    if (known)
        *known = uid;
    return uid;
}

// Returns the uid of the written object, or 0 for null; a list or map refuses that 0, while a
// keyed value may be null.
quint64 KeyedArchiver::encodeVariant(const QVariant &object)
{
    // Tested before the switch because the id of this type is assigned at run time and cannot be a
    // case label.
    if (object.metaType() == QMetaType::fromType<std::shared_ptr<KeyedCoding>>()) {
        const auto coding = object.value<std::shared_ptr<KeyedCoding>>();
        return coding ? encodeCodingObject(coding) : 0;
    }
    switch (object.metaType().id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return 0;
    case QMetaType::QDateTime:
        return encodeDate(object.toDateTime());
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
        return encodeList(object.toList());
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return encodeMap(object.toMap());
    case QMetaType::QByteArray: {
        objects_.emplace_back(object.toByteArray());
        return objects_.size() - 1;
    }
    default:
        break;
    }
    // A type the property list cannot hold is reported again under its Qt type name.
    try {
        return encodePrimitive(PlistValue::fromVariant(object));
    } catch (const CodingError &) {
        cannotArchive(QStringLiteral("a value of type %1").arg(QString::fromLatin1(object.metaType().name())));
    }
}

quint64 KeyedArchiver::encodeDate(const QDateTime &date)
{
    if (!date.isValid())
        cannotArchive(QStringLiteral("an invalid date"));
    const quint64 uid = reserve();
    storeObject(uid, builtinChain("NSDate"), [&](PlistDictionary &dictionary) {
        // Milliseconds are kept as a fraction: half a second past 2001-01-01 00:00:01 UTC is
        // 978307201.5 - 978307200 = 1.5. Earlier dates give negative numbers.
        const double seconds = double(date.toMSecsSinceEpoch()) / 1000.0 - referenceDateOffset;
        dictionary.insert(QStringLiteral("NS.time"), PlistValue(seconds));
    });
    return uid;
}

quint64 KeyedArchiver::encodeList(const QVariantList &list)
{
    // Reserved before the elements are written: the list "a", "a" as first object gets uid 1, both
    // elements share uid 2, and the class follows as 3.
    const quint64 uid = reserve();
    storeObject(uid, builtinChain("NSArray"), [&](PlistDictionary &dictionary) {
        PlistArray references;
        references.reserve(static_cast<size_t>(list.size()));
        for (const QVariant &element : list) {
            const quint64 reference = encodeVariant(element);
            if (reference == 0)
                cannotArchive(QStringLiteral("a null element in a list"));
            references.emplace_back(PlistUid{reference});
        }
        dictionary.insert(QStringLiteral("NS.objects"), PlistValue(std::move(references)));
    });
    return uid;
}

quint64 KeyedArchiver::encodeMap(const QVariantMap &map)
{
    const quint64 uid = reserve();
    storeObject(uid, builtinChain("NSDictionary"), [&](PlistDictionary &dictionary) {
        PlistArray keys;
        PlistArray values;
        keys.reserve(static_cast<size_t>(map.size()));
        values.reserve(static_cast<size_t>(map.size()));
        for (auto it = map.begin(); it != map.end(); ++it)
            keys.emplace_back(PlistUid{encodePrimitive(PlistValue(it.key()))});
        // A second pass, so all keys are numbered before the values; both arrays follow the map's
        // order and pair up by position. For "a": 5, "b": "a" in a new archive the map is 1, the
        // keys 2 and 3, the values 4 and again 2.
        for (auto it = map.begin(); it != map.end(); ++it) {
            const quint64 reference = encodeVariant(it.value());
            if (reference == 0)
                cannotArchive(QStringLiteral("a null value under the key \"%1\"").arg(it.key()));
            values.emplace_back(PlistUid{reference});
        }
        dictionary.insert(QStringLiteral("NS.keys"), PlistValue(std::move(keys)));
        dictionary.insert(QStringLiteral("NS.objects"), PlistValue(std::move(values)));
    });
    return uid;
}

quint64 KeyedArchiver::encodeCodingObject(const std::shared_ptr<const KeyedCoding> &object)
{
    // Identity is the address, not equality, so an object reached by two routes is written once
    // and both refer to it.
    if (const auto found = objectUids_.find(object.get()); found != objectUids_.end())
        return found->second;
    const quint64 uid = reserve();
    // Known before its contents are written, so that objects referring back to it find it.
    objectUids_.emplace(object.get(), uid);
    // Kept alive until the archiver goes; otherwise a freed object's address could be reused and a
    // new object taken for the old one.
    retained_.push_back(object);
    storeObject(uid, object->archiveClassChain(), [&](PlistDictionary &) { object->encodeWith(*this); });
    return uid;
}

PlistValue KeyedArchiver::finishEncoding()
{
    // Called only for its check: a second finish throws.
    current();
    finished_ = true;
    // Every object that will be written now has its uid, so a conditional target either is found
    // or keeps its null reference.
    for (const Conditional &conditional : conditionals_) {
        const auto found = objectUids_.find(conditional.object);
        if (found == objectUids_.end())
            continue;
        if (conditional.owner == topOwner) {
            top_.insert(conditional.key, PlistValue(PlistUid{found->second}));
        } else {
            // The stored owner is taken out as a dictionary, changed and put back under the same
            // uid, so references to it still hold.
            PlistDictionary owner = objects_[conditional.owner].toDictionary();
            owner.insert(conditional.key, PlistValue(PlistUid{found->second}));
            objects_[conditional.owner] = PlistValue(std::move(owner));
        }
    }
    PlistDictionary archive;
    archive.insert(QStringLiteral("$archiver"), QStringLiteral("NSKeyedArchiver"));
    archive.insert(QStringLiteral("$objects"), PlistValue(std::move(objects_)));
    archive.insert(QStringLiteral("$top"), PlistValue(std::move(top_)));
    archive.insert(QStringLiteral("$version"), PlistValue(100000));
    return PlistValue(std::move(archive));
}

QByteArray KeyedArchiver::encodedData(PropertyList::Format format)
{
    return PropertyList::write(finishEncoding(), format);
}

QByteArray KeyedArchiver::archivedData(const QVariant &root, PropertyList::Format format)
{
    KeyedArchiver archiver;
    archiver.encodeRootObject(root);
    return archiver.encodedData(format);
}

} // namespace platform
