/*
 * Turns a parsed keyed archive back into QVariant values and objects built by registered
 * factories. An object lookup goes from a key to a UID, then through class resolution and the
 * check against the allowed classes, and only then to the read itself. A factory calls back into
 * the same unarchiver to fetch its fields, so reading is recursive, and the stacks current_ and
 * allowed_ hold the dictionary being read and the classes accepted at that point. Tables indexed
 * by UID remember the progress and result of each object, so shared references yield one object.
 * Factories must be registered before the objects that need them are decoded.
 */
#include "KeyedUnarchiver.h"

#include "CodingError.h"
#include "PropertyList.h"

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>
#include <cmath>
#include <mutex>

namespace platform {

namespace {

// Seconds added to a stored NS.time to count from the Unix epoch: a time of 0 becomes 978307200000
// ms, which is 2001-01-01 00:00 UTC.
constexpr double referenceDateOffset = 978307200.0;
// Bounds the recursion in read(). The test comes before the increment, so 512 reads can be open at
// once and one more is refused.
constexpr int maximumDepth = 512;
// Milliseconds beyond which QDateTime stops being exact.
constexpr double maximumDateMilliseconds = 8.64e15;

// Keeps a caller's key apart from the archive's own "$" entries: asking for "$class" looks up
// "$$class" and cannot hit the class reference of the object.
QString escapedKey(const QString &key)
{
    return key.startsWith(QLatin1Char('$')) ? QLatin1Char('$') + key : key;
}

// Factories shared by all unarchivers, keyed by the first name of their chain. Hold the mutex for
// any access to the map.
struct ClassRegistry {
    std::mutex mutex;
    QHash<QString, std::pair<QStringList, KeyedUnarchiver::Factory>> classes;
};

// The function-local static is built on first use, so registerClass() also works from static
// initialisers in other source files, whatever order they run in.
ClassRegistry &registry()
{
    static ClassRegistry instance;
    return instance;
}

} // namespace

KeyedUnarchiver::KeyedUnarchiver(const QByteArray &data, const QStringList &allowedClasses)
    : KeyedUnarchiver(PropertyList::read(data), allowedClasses)
{
}

// The pointers kept in objects_ and current_ are obtained from archive_, which must therefore stay
// unchanged while decoding goes on.
KeyedUnarchiver::KeyedUnarchiver(const PlistValue &archive, const QStringList &allowedClasses) : archive_(archive)
{
    const PlistDictionary *top = archive_.dictionaryIf();
    const PlistValue *objects = top ? top->find(QStringLiteral("$objects")) : nullptr;
    const PlistValue *topObjects = top ? top->find(QStringLiteral("$top")) : nullptr;
    // Only these two entries are required; "$archiver" and "$version" are not looked at.
    if (!objects || !objects->arrayIf() || !topObjects || !topObjects->dictionaryIf())
        corrupt(QStringLiteral("the data is not a keyed archive"));
    objects_ = objects->arrayIf();
    // The bottom of the stack is "$top", so calls made outside any factory read the top-level
    // keys, such as "root".
    current_.push_back(topObjects->dictionaryIf());
    allowed_.emplace_back(allowedClasses.begin(), allowedClasses.end());
    // Three parallel tables with one slot per UID. checkReference() tests against the size of
    // states_, so they must keep the same length as objects_.
    states_.assign(objects_->size(), State::unread);
    decoded_.resize(objects_->size());
    chains_.resize(objects_->size());
}

KeyedUnarchiver::~KeyedUnarchiver() = default;

// Only the first name becomes a lookup key; the others serve checkAllowed(). Registering the same
// first name again replaces the earlier factory, and an empty chain is ignored.
void KeyedUnarchiver::registerClass(const QStringList &classChain, Factory factory)
{
    if (classChain.isEmpty())
        return;
    ClassRegistry &classes = registry();
    const std::lock_guard lock(classes.mutex);
    classes.classes.insert(classChain.first(), {classChain, std::move(factory)});
}

// Applies to this unarchiver alone and wins over the shared registry for the same name, because
// resolveKnown() looks here first.
void KeyedUnarchiver::setClass(const QStringList &classChain, Factory factory)
{
    if (!classChain.isEmpty())
        classes_.insert(classChain.first(), Registration{classChain, std::move(factory)});
}

// An archive without a "root" key, or with a null root, gives an invalid QVariant and does not
// throw.
QVariant KeyedUnarchiver::unarchivedObject(const QByteArray &data, const QStringList &allowedClasses)
{
    KeyedUnarchiver unarchiver(data, allowedClasses);
    return unarchiver.decodeObject(QStringLiteral("root"));
}

// The type must match exactly, which works because read() wraps each factory's object as
// std::shared_ptr<KeyedCoding>. Strings, lists and other plain values give null.
std::shared_ptr<KeyedCoding> KeyedUnarchiver::codingObject(const QVariant &object)
{
    if (object.metaType() != QMetaType::fromType<std::shared_ptr<KeyedCoding>>())
        return nullptr;
    return object.value<std::shared_ptr<KeyedCoding>>();
}

// Must not return: callers go on to dereference what they have just tested.
void KeyedUnarchiver::corrupt(const QString &why) const
{
    throw CodingError(CodingError::Kind::dataCorrupted, QStringLiteral("The keyed archive is unreadable: ") + why);
}

// Looks only in the innermost dictionary. Inside a factory that is the object's own fields, with
// no fallback to the enclosing object.
const PlistValue *KeyedUnarchiver::entry(const QString &key) const
{
    return current_.back()->find(escapedKey(key));
}

// Also true for a key that refers to the null object, for which decodeObject() gives an invalid
// QVariant.
bool KeyedUnarchiver::containsValue(const QString &key) const
{
    return entry(key) != nullptr;
}

// Absent, null, disallowed and unreadable objects all come back as an invalid QVariant. Exceptions
// other than CodingError still pass through.
QVariant KeyedUnarchiver::decodeObjectIfPresent(const QString &key, const QStringList &classes)
{
    if (!entry(key))
        return {};
    try {
        return decodeObject(key, classes);
    } catch (const CodingError &) {
        return {};
    }
}

namespace {

// Being noreturn, it can end the decode functions below without a return value after it.
[[noreturn]] void scalarMismatch(const QString &key, const char *expected, const PlistValue &found)
{
    throw CodingError(CodingError::Kind::typeMismatch,
                      QStringLiteral("value for key '%1' is %2, not %3")
                          .arg(key, PlistValue::typeName(found.type()), QString::fromLatin1(expected)));
}

} // namespace

bool KeyedUnarchiver::decodeBool(const QString &key) const
{
    const PlistValue *value = entry(key);
    if (!value)
        return false;
    if (value->type() == PlistValue::Type::boolean)
        return value->toBool();
    // Any non-zero integer counts as true, so 2 reads as true. A real is refused, even 1.0.
    if (value->type() == PlistValue::Type::integer)
        return value->toInteger() != 0;
    scalarMismatch(key, "a boolean", *value);
}

qint64 KeyedUnarchiver::decodeInteger(const QString &key) const
{
    const PlistValue *value = entry(key);
    if (!value)
        return 0;
    switch (value->type()) {
    case PlistValue::Type::integer:
        return value->toInteger();
    case PlistValue::Type::boolean:
        return value->toBool() ? 1 : 0;
    case PlistValue::Type::real: {
        const double real = value->toReal();
        // Casting a double outside the range of qint64 is undefined, so it is tested first. The
        // lower bound -2^63 fits and is included; 2^63 is one more than the largest qint64 and is
        // excluded.
        if (std::isfinite(real) && real >= -9223372036854775808.0 && real < 9223372036854775808.0)
            return static_cast<qint64>(real);
        throw CodingError(CodingError::Kind::dataCorrupted,
                          QStringLiteral("value for key '%1' does not fit in a 64-bit integer").arg(key));
    }
    default:
        scalarMismatch(key, "an integer", *value);
    }
}

double KeyedUnarchiver::decodeDouble(const QString &key) const
{
    const PlistValue *value = entry(key);
    if (!value)
        return 0.0;
    if (value->isNumber())
        return value->toReal();
    if (value->type() == PlistValue::Type::boolean)
        return value->toBool() ? 1.0 : 0.0;
    scalarMismatch(key, "a real number", *value);
}

// Covers bytes stored inline only. A reference to an archived data object is a type mismatch here
// and has to be read with decodeObject().
QByteArray KeyedUnarchiver::decodeBytes(const QString &key) const
{
    const PlistValue *value = entry(key);
    if (!value)
        return QByteArray();
    if (value->type() == PlistValue::Type::data)
        return value->toData();
    scalarMismatch(key, "bytes", *value);
}

float KeyedUnarchiver::decodeFloat(const QString &key) const
{
    return static_cast<float>(decodeDouble(key));
}

// Allows more classes, besides those already allowed, while it lives.
class KeyedUnarchiver::AllowedClassesScope {
public:
    // Starts from a copy of the innermost set, so nested scopes can only widen it: {A} with B
    // added gives {A, B}. The set also governs whatever factories decode while the scope lives.
    AllowedClassesScope(KeyedUnarchiver &unarchiver, const QStringList &classes) : stack_(unarchiver.allowed_)
    {
        QSet<QString> allowed = stack_.back();
        for (const QString &name : classes)
            allowed.insert(name);
        stack_.push_back(std::move(allowed));
    }
    // Runs during unwinding too, so an error caught further out leaves the previous set in force.
    ~AllowedClassesScope() { stack_.pop_back(); }
    AllowedClassesScope(const AllowedClassesScope &) = delete;
    AllowedClassesScope &operator=(const AllowedClassesScope &) = delete;

private:
    std::vector<QSet<QString>> &stack_;
};

// Nothing means the key is absent, while 0 is a real result that refers to the null object. An
// inline scalar under the key throws.
std::optional<quint64> KeyedUnarchiver::objectReference(const QString &key) const
{
    const PlistValue *value = entry(key);
    if (!value)
        return std::nullopt;
    if (value->type() != PlistValue::Type::uid)
        throw CodingError(
            CodingError::Kind::typeMismatch,
            QStringLiteral("value for key '%1' is %2, not an object").arg(key, PlistValue::typeName(value->type())));
    return value->toUid().value;
}

// Has to run before a UID is used as an index. With 3 archived objects, 0 to 2 pass and 3 is
// refused.
void KeyedUnarchiver::checkReference(quint64 uid, const QString &key) const
{
    if (uid >= states_.size())
        corrupt(QStringLiteral("the reference %1 for key '%2' lies outside the %3 archived objects")
                    .arg(uid)
                    .arg(key)
                    .arg(states_.size()));
}

QVariant KeyedUnarchiver::decodeObject(const QString &key)
{
    const std::optional<quint64> uid = objectReference(key);
    if (!uid)
        return {};
    return decodeReference(*uid, key, false);
}

QVariant KeyedUnarchiver::decodeObject(const QString &key, const QStringList &classes)
{
    // An empty list adds nothing and leaves the present set in force; it does not forbid every
    // class.
    if (classes.isEmpty())
        return decodeObject(key);
    const AllowedClassesScope scope(*this, classes);
    return decodeObject(key);
}

std::optional<QVariantList> KeyedUnarchiver::decodeArraySkippingUnknownClasses(const QString &key,
                                                                               const QStringList &classes)
{
    const std::optional<quint64> uid = objectReference(key);
    if (!uid || *uid == 0)
        return std::nullopt;
    checkReference(*uid, key);
    // "NSArray" is added so that arrays nested among the elements pass checkAllowed() as well.
    const AllowedClassesScope scope(*this, classes + QStringList{QStringLiteral("NSArray")});

    const Resolved array = resolve(*uid, key);
    if (array.builtin != Builtin::array)
        throw CodingError(
            CodingError::Kind::typeMismatch,
            QStringLiteral("value for key '%1' was of class '%2', not an array").arg(key, array.chain.value(0)));
    // The list bypasses decodeReference(), so a shortened version is not recorded in decoded_ and
    // a later decodeObject() of the same array reads it in full.
    return readArrayElements(*uid, key, true);
}

// The caller must have checked the UID and resolved it to the built-in array.
QVariantList KeyedUnarchiver::readArrayElements(quint64 uid, const QString &key, bool skipUnknownClasses)
{
    const PlistValue *elements = (*objects_)[uid].toDictionary().find(QStringLiteral("NS.objects"));
    if (!elements || !elements->arrayIf())
        corrupt(QStringLiteral("an array under key '%1' without elements").arg(key));
    QVariantList list;
    list.reserve(static_cast<qsizetype>(elements->toArray().size()));
    for (const PlistValue &element : elements->toArray()) {
        // Elements of classes this version does not know (written by a newer one) are left out; the
        // rest of the list still reads.
        if (skipUnknownClasses && element.type() == PlistValue::Type::uid && element.toUid().value > 0 &&
            element.toUid().value < states_.size() && states_[element.toUid().value] == State::unread) {
            QString unknownClass;
            // Only an unknown class name leads to a skip, so [A, X, B] with X unknown reads as [A,
            // B]. A null, a bad reference, a missing class description or a known class that is
            // not allowed still throws. Elements already read, or being read, have resolved before
            // and need no test.
            if (!resolveKnown(element.toUid().value, key, unknownClass))
                continue;
        }
        list.append(readCollectionElement(element, key));
    }
    return list;
}

// Moves an object from unread through reading to done. Later references get the stored result, so
// two keys naming one UID share the same object.
QVariant KeyedUnarchiver::decodeReference(quint64 uid, const QString &key, bool inCollection)
{
    if (uid == 0)
        return {};
    checkReference(uid, key);
    switch (states_[uid]) {
    case State::reading:
        // A back-reference to an object still being read (a child naming its parent): the collections
        // cannot hold it, an object reads it as no object.
        if (inCollection)
            corrupt(QStringLiteral("the object %1 contains itself").arg(uid));
        return {};
    case State::done:
        // The allowed set may differ from the one in force at the first read, so the remembered
        // chain is checked again before the result is handed out.
        checkAllowed(Resolved{chains_[uid], Builtin::none, {}}, key);
        return decoded_[uid];
    case State::unread:
        break;
    }
    const Resolved resolved = resolve(uid, key);
    // Checked before read(), so the factory of a disallowed class is not run.
    checkAllowed(resolved, key);
    // Must be set before read(), which may come back to this UID through a child; without the mark
    // such a cycle would recurse until the depth limit.
    states_[uid] = State::reading;
    QVariant object = read(uid, resolved, key);
    states_[uid] = State::done;
    decoded_[uid] = object;
    chains_[uid] = resolved.chain;
    return object;
}

KeyedUnarchiver::Resolved KeyedUnarchiver::resolve(quint64 uid, const QString &key) const
{
    QString unknownClass;
    if (std::optional<Resolved> resolved = resolveKnown(uid, key, unknownClass))
        return *std::move(resolved);
    corrupt(QStringLiteral("cannot decode an object of class %1 for key '%2'").arg(unknownClass, key));
}

// Returns nothing only when no candidate name is known, and then sets unknownClass; a malformed
// object throws. That difference lets readArrayElements() skip foreign classes without hiding
// damage.
std::optional<KeyedUnarchiver::Resolved> KeyedUnarchiver::resolveKnown(quint64 uid, const QString &key,
                                                                       QString &unknownClass) const
{
    const PlistValue &raw = (*objects_)[uid];
    // Values stored plainly carry no class reference, so their chains are fixed and registered
    // factories do not apply to them.
    switch (raw.type()) {
    case PlistValue::Type::string:
        return Resolved{{QStringLiteral("NSString"), QStringLiteral("NSObject")}, Builtin::string, {}};
    case PlistValue::Type::boolean:
    case PlistValue::Type::integer:
    case PlistValue::Type::real:
        return Resolved{
            {QStringLiteral("NSNumber"), QStringLiteral("NSValue"), QStringLiteral("NSObject")}, Builtin::number, {}};
    case PlistValue::Type::data:
        return Resolved{{QStringLiteral("NSData"), QStringLiteral("NSObject")}, Builtin::data, {}};
    case PlistValue::Type::dictionary:
        break;
    default:
        corrupt(QStringLiteral("the object %1 for key '%2' is %3").arg(uid).arg(key, PlistValue::typeName(raw.type())));
    }
    const PlistValue *classValue = raw.toDictionary().find(QStringLiteral("$class"));
    // 0 stands for a missing or mistyped class reference and is refused below together with UIDs
    // past the end.
    const quint64 classUid = classValue && classValue->type() == PlistValue::Type::uid ? classValue->toUid().value : 0;
    const PlistDictionary *description =
        classUid > 0 && classUid < objects_->size() ? (*objects_)[classUid].dictionaryIf() : nullptr;
    const QString *className = description && description->find(QStringLiteral("$classname"))
                                   ? description->find(QStringLiteral("$classname"))->stringIf()
                                   : nullptr;
    if (!className)
        corrupt(QStringLiteral("the object %1 for key '%2' has no valid class").arg(uid).arg(key));

    // The stored name first, then its stored bases, as the platform tries them.
    QStringList candidates{*className};
    if (const PlistValue *classes = description->find(QStringLiteral("$classes"))) {
        for (const PlistValue &name : classes->toArray()) {
            // "$classes" normally repeats the object's own name, which is dropped here: "Circle"
            // with [Circle, Shape, NSObject] gives three candidates.
            if (name.stringIf() && !candidates.contains(*name.stringIf()))
                candidates.append(*name.stringIf());
        }
    }
    // The chains include the immutable base, so allowing "NSString" also admits an
    // NSMutableString.
    static const QHash<QString, std::pair<Builtin, QStringList>> builtins{
        {QStringLiteral("NSString"), {Builtin::string, {QStringLiteral("NSString"), QStringLiteral("NSObject")}}},
        {QStringLiteral("NSMutableString"),
         {Builtin::string,
          {QStringLiteral("NSMutableString"), QStringLiteral("NSString"), QStringLiteral("NSObject")}}},
        {QStringLiteral("NSData"), {Builtin::data, {QStringLiteral("NSData"), QStringLiteral("NSObject")}}},
        {QStringLiteral("NSMutableData"),
         {Builtin::data, {QStringLiteral("NSMutableData"), QStringLiteral("NSData"), QStringLiteral("NSObject")}}},
        {QStringLiteral("NSDate"), {Builtin::date, {QStringLiteral("NSDate"), QStringLiteral("NSObject")}}},
        {QStringLiteral("NSArray"), {Builtin::array, {QStringLiteral("NSArray"), QStringLiteral("NSObject")}}},
        {QStringLiteral("NSMutableArray"),
         {Builtin::array, {QStringLiteral("NSMutableArray"), QStringLiteral("NSArray"), QStringLiteral("NSObject")}}},
        {QStringLiteral("NSDictionary"),
         {Builtin::dictionary, {QStringLiteral("NSDictionary"), QStringLiteral("NSObject")}}},
        {QStringLiteral("NSMutableDictionary"),
         {Builtin::dictionary,
          {QStringLiteral("NSMutableDictionary"), QStringLiteral("NSDictionary"), QStringLiteral("NSObject")}}},
    };
    // Each name is tried in all three places before the next one. If "Circle" is unknown and
    // "Shape" is registered, the object is read by Shape's factory and takes Shape's registered
    // chain, which is what checkAllowed() then sees.
    for (const QString &candidate : candidates) {
        if (const auto own = classes_.constFind(candidate); own != classes_.constEnd())
            return Resolved{own->chain, Builtin::none, own->factory};
        {
            // The block releases the lock before any factory runs. Factories decode nested
            // objects, which come back here for the same non-recursive mutex.
            ClassRegistry &shared = registry();
            const std::lock_guard lock(shared.mutex);
            if (const auto found = shared.classes.constFind(candidate); found != shared.classes.constEnd())
                return Resolved{found->first, Builtin::none, found->second};
        }
        if (const auto builtin = builtins.constFind(candidate); builtin != builtins.constEnd())
            return Resolved{builtin->second, builtin->first, {}};
    }
    unknownClass = *className;
    return std::nullopt;
}

// One matching name anywhere in the chain is enough, so allowing a base class admits its
// subclasses, and allowing "NSObject" admits all the built-in types.
void KeyedUnarchiver::checkAllowed(const Resolved &resolved, const QString &key) const
{
    const QSet<QString> &allowed = allowed_.back();
    for (const QString &name : resolved.chain) {
        if (allowed.contains(name))
            return;
    }
    QStringList names(allowed.begin(), allowed.end());
    // A QSet has no defined order; sorting keeps the message the same from run to run.
    names.sort();
    throw CodingError(CodingError::Kind::typeMismatch,
                      QStringLiteral("value for key '%1' was of unexpected class '%2'; allowed classes are {%3}")
                          .arg(key, resolved.chain.value(0), names.join(QStringLiteral(", "))));
}

QVariant KeyedUnarchiver::readCollectionElement(const PlistValue &reference, const QString &key)
{
    if (reference.type() != PlistValue::Type::uid)
        corrupt(QStringLiteral("a collection under key '%1' holds %2 instead of a reference")
                    .arg(key, PlistValue::typeName(reference.type())));
    QVariant element = decodeReference(reference.toUid().value, key, true);
    // An invalid result comes from a reference to the null object or from a factory that returned
    // no object.
    if (!element.isValid())
        corrupt(QStringLiteral("a collection under key '%1' holds a null").arg(key));
    return element;
}

QVariant KeyedUnarchiver::read(quint64 uid, const Resolved &resolved, const QString &key)
{
    if (depth_ >= maximumDepth)
        corrupt(QStringLiteral("objects nested deeper than %1 levels").arg(maximumDepth));
    // Counts down on every exit, including a throw, so decoding can continue at the right depth
    // after decodeObjectIfPresent() swallows an error.
    struct Depth {
        int &depth;
        explicit Depth(int &value) : depth(++value) {}
        ~Depth() { --depth; }
    } depth(depth_);

    const PlistValue &raw = (*objects_)[uid];
    const PlistDictionary &fields = raw.toDictionary();
    switch (resolved.builtin) {
    case Builtin::string:
        // The text may be the plain value itself, a string under "NS.string" or UTF-8 bytes under
        // "NS.bytes", tried in that order.
        if (const QString *text = raw.stringIf())
            return *text;
        if (const PlistValue *text = fields.find(QStringLiteral("NS.string")); text && text->stringIf())
            return *text->stringIf();
        if (const PlistValue *bytes = fields.find(QStringLiteral("NS.bytes"));
            bytes && bytes->type() == PlistValue::Type::data)
            return QString::fromUtf8(bytes->toData());
        corrupt(QStringLiteral("a string under key '%1' without text").arg(key));
    case Builtin::number:
        // Only plainly stored scalars resolve to this case, since the table of built-in classes
        // has no number entry.
        return raw.toVariant();
    case Builtin::data:
        if (raw.type() == PlistValue::Type::data)
            return raw.toData();
        if (const PlistValue *bytes = fields.find(QStringLiteral("NS.data"));
            bytes && bytes->type() == PlistValue::Type::data)
            return bytes->toData();
        corrupt(QStringLiteral("data under key '%1' without bytes").arg(key));
    case Builtin::date: {
        const PlistValue *time = fields.find(QStringLiteral("NS.time"));
        // A missing or non-numeric time becomes NAN, which the next test rejects along with
        // infinities. A time of 1.5 gives 978307201500 ms.
        const double milliseconds = time && time->isNumber() ? (time->toReal() + referenceDateOffset) * 1000.0 : NAN;
        if (!std::isfinite(milliseconds) || std::abs(milliseconds) > maximumDateMilliseconds)
            corrupt(QStringLiteral("a date under key '%1' without a valid time").arg(key));
        return QDateTime::fromMSecsSinceEpoch(std::llround(milliseconds), Qt::UTC);
    }
    case Builtin::array:
        return readArrayElements(uid, key, false);
    case Builtin::dictionary: {
        const PlistValue *keys = fields.find(QStringLiteral("NS.keys"));
        const PlistValue *values = fields.find(QStringLiteral("NS.objects"));
        // Keys and values are paired by index, so the two arrays must be equally long.
        if (!keys || !keys->arrayIf() || !values || !values->arrayIf() ||
            keys->toArray().size() != values->toArray().size())
            corrupt(QStringLiteral("a dictionary under key '%1' without matching keys and values").arg(key));
        QVariantMap map;
        for (size_t i = 0; i < keys->toArray().size(); ++i) {
            const QVariant entryKey = readCollectionElement(keys->toArray()[i], key);
            if (entryKey.metaType().id() != QMetaType::QString)
                corrupt(QStringLiteral("a dictionary under key '%1' has a key that is not a string").arg(key));
            // QVariantMap sorts by key, so the stored order is not kept, and a repeated key keeps
            // its last value.
            map.insert(entryKey.toString(), readCollectionElement(values->toArray()[i], key));
        }
        return map;
    }
    case Builtin::none:
        break;
    }
    // From here the decode calls made by the factory see this object's own fields. The guard below
    // restores the outer dictionary even when the factory throws.
    current_.push_back(&fields);
    struct Pop {
        std::vector<const PlistDictionary *> &stack;
        ~Pop() { stack.pop_back(); }
    } pop{current_};
    // A class registered without a factory, or a factory returning null, reads as no object under
    // a key and as corruption inside a collection.
    const std::shared_ptr<KeyedCoding> object = resolved.factory ? resolved.factory(*this) : nullptr;
    return object ? QVariant::fromValue(object) : QVariant();
}

} // namespace platform
