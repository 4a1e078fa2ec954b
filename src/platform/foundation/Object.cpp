/*
 * Reads, writes and comparisons first walk the key path to the object holding its last key, then
 * ask that object's property table. Around a store, the will-change step finds the matching
 * registrations, keeps their old values in a pending change and sends the prior notices; the
 * did-change step takes that entry out and completes it. Registrations, pending changes and the
 * will-change publisher live in one record, allocated on first need, so an unobserved object skips
 * both steps.
 */
#include "Object.h"

#include "DispatchQueue.h"
#include "KeyValueError.h"
#include "KeyValueObservation.h"
#include "ObserverStorage.h"
#include "PropertyTable.h"

#include <algorithm>

namespace platform {

namespace {

// The object holding the last key of a key path, found by walking the child objects before it.
struct PathEnd {
    const Object *object = nullptr; // null when an empty child ended the walk
    ObjectPointer hold;             // keeps a child alive that only its getter returned
    qsizetype start = 0;            // where the rest of the path begins
    bool undefined = false;         // the walk stopped at a key the object does not have
};

// Key paths are a few short words; a plain loop finds the dot faster than the general search.
qsizetype dotAfter(const QString &keyPath, qsizetype start)
{
    const QChar *data = keyPath.constData();
    for (qsizetype i = start, size = keyPath.size(); i < size; ++i) {
        if (data[i] == u'.')
            return i;
    }
    return -1;
}

// For "effectMask.enabled" the first dot is at 10, so the walk takes the child under "effectMask",
// sets start to 11, finds no further dot and returns that child. The last key is not looked up
// here; that is left to the caller.
PathEnd walkToLastKey(const Object &root, const QString &keyPath)
{
    PathEnd end;
    end.object = &root;
    for (;;) {
        const qsizetype dot = dotAfter(keyPath, end.start);
        if (dot < 0)
            return end;
        const QStringView key = QStringView(keyPath).mid(end.start, dot - end.start);
        if (key == Object::selfKey) {
            end.start = dot + 1;
            continue;
        }
        const PropertyTable::Property *property = end.object->propertyTable().find(key);
        if (!property) {
            end.undefined = true;
            return end;
        }
        // A plain value cannot be walked into: for "x.y" with a number under x, the error carries
        // the key "y" and the class name followed by ".x".
        if (!property->isObject())
            throw KeyValueError(KeyValueError::Code::unknownKey, keyPath.mid(dot + 1),
                                end.object->instanceClassName() + u'.' + key.toString());
        ObjectPointer child = property->child(*end.object);
        end.start = dot + 1;
        end.object = child.get();
        // The child was fetched while hold still kept its parent alive; only now may the parent
        // go.
        end.hold = std::move(child);
        if (!end.object)
            return end;
    }
}

QString restOf(const QString &keyPath, qsizetype start)
{
    return start == 0 ? keyPath : keyPath.mid(start);
}

} // namespace

Object::Object() noexcept = default;

Object::~Object()
{
    if (!m_observers)
        return;
    // Observations still registered here lose this level; the storage leaves first, so that nothing
    // they do in reaction reaches this half-destroyed object.
    const std::unique_ptr<ObserverStorage> storage = std::move(m_observers);
    for (const auto &registration : storage->registrations)
        if (registration.observation)
            registration.observation->targetDestroyed(registration.level);
}

const PropertyTable &Object::staticPropertyTable()
{
    static const PropertyTable table;
    return table;
}

const PropertyTable &Object::propertyTable() const
{
    return staticPropertyTable();
}

QVariant Object::value(const QString &keyPath) const
{
    const PathEnd end = walkToLastKey(*this, keyPath);
    if (!end.object)
        return {};
    // The hook runs on the object where the walk stopped, not on the root: for
    // "effectMask.foo.bar" with foo unknown, the child under effectMask is asked for "foo.bar".
    if (end.undefined)
        return end.object->valueForUndefinedKey(restOf(keyPath, end.start));
    const QStringView key = QStringView(keyPath).mid(end.start);
    if (const PropertyTable::Property *property = end.object->propertyTable().find(key))
        return property->get(*end.object);
    if (key == selfKey) {
        const auto self = std::const_pointer_cast<Object>(end.object->weak_from_this().lock());
        return self ? QVariant::fromValue(self) : QVariant();
    }
    return end.object->valueForUndefinedKey(restOf(keyPath, end.start));
}

void Object::setValue(const QVariant &value, const QString &keyPath)
{
    const PathEnd end = walkToLastKey(*this, keyPath);
    if (!end.object)
        return;
    // Only the walk is const: it hands back this object or a child that is ours to change.
    Object &object = const_cast<Object &>(*end.object);
    if (end.undefined) {
        object.setValueForUndefinedKey(value, restOf(keyPath, end.start));
        return;
    }
    const QStringView key = QStringView(keyPath).mid(end.start);
    const PropertyTable::Property *property = object.propertyTable().find(key);
    if (!property) {
        object.setValueForUndefinedKey(value, restOf(keyPath, end.start));
        return;
    }
    // Tested before the empty value, so writing an empty value to a read-only property throws
    // readOnly and does not reach setNilValueForKey.
    if (property->isReadOnly())
        throw KeyValueError(KeyValueError::Code::readOnly, property->key(), object.instanceClassName());
    if (!value.isValid() && !property->acceptsNil()) {
        object.setNilValueForKey(property->key());
        return;
    }
    property->set(object, value);
}

bool Object::isEqualValue(const QString &keyPath, const QVariant &a, const QVariant &b) const
{
    // An empty child or an unknown key leaves no property to ask, so the generic comparison
    // decides and no unknown-key hook runs. A plain value in mid-path still throws from the walk.
    const PathEnd end = walkToLastKey(*this, keyPath);
    if (end.object && !end.undefined) {
        if (const auto *property = end.object->propertyTable().find(QStringView(keyPath).mid(end.start)))
            return property->equal(a, b);
    }
    return detail::variantsEqual(a, b);
}

QVariant Object::valueForUndefinedKey(const QString &keyPath) const
{
    throw KeyValueError(KeyValueError::Code::unknownKey, keyPath, instanceClassName());
}

void Object::setValueForUndefinedKey(const QVariant &, const QString &keyPath)
{
    throw KeyValueError(KeyValueError::Code::unknownKey, keyPath, instanceClassName());
}

void Object::setNilValueForKey(const QString &key)
{
    throw KeyValueError(KeyValueError::Code::nilValue, key, instanceClassName());
}

// The pointer given for "self" is non-null but owns nothing, so holding it does not keep the
// object alive. An unknown key and a property that is not an object both give null.
ObjectPointer Object::childForKey(QStringView key) const
{
    // "self" needs no owner: the object is alive while its own observation level is.
    if (key == selfKey)
        return ObjectPointer(ObjectPointer(), const_cast<Object *>(this));
    const PropertyTable::Property *property = propertyTable().find(key);
    return property && property->isObject() ? property->child(*this) : nullptr;
}

std::unique_ptr<ObserverStorage> Object::makeSideRecord() const
{
    return std::make_unique<ObserverStorage>();
}

ObserverStorage &Object::ensureSideRecord()
{
    if (!m_observers)
        m_observers = makeSideRecord();
    return *m_observers;
}

void Object::dropSideRecordIfUnobserved()
{
    if (m_observers && !m_observers->observed)
        m_observers.reset();
}

ObserverStorage &Object::observerStorage()
{
    Q_ASSERT(DispatchQueue::isMainThread());
    ObserverStorage &storage = ensureSideRecord();
    // From here on dropSideRecordIfUnobserved leaves the record alone, so references to it and its
    // publisher hold until the object is destroyed.
    storage.observed = true;
    return storage;
}

Publisher<> &Object::objectWillChange()
{
    return observerStorage().willChange;
}

void Object::publishObjectWillChange()
{
    if (DispatchQueue::isMainThread()) {
        deliverObjectWillChange();
        return;
    }
    // The queued block calls the delivery itself, not this virtual method, so a subclass's
    // override is not entered a second time.
    DispatchQueue::main().async([weak = weak_from_this()] {
        if (const auto object = weak.lock())
            object->deliverObjectWillChange();
    });
}

void Object::deliverObjectWillChange() const
{
    if (m_observers)
        m_observers->willChange.send();
}

void Object::announceWillChange(ChangeKind kind, const Indexes &indexes, const QString &key)
{
    Q_ASSERT(DispatchQueue::isMainThread());
    ObserverStorage &storage = *m_observers;
    if (storage.registrations.empty())
        return;
    const QStringList *affected = propertyTable().affectedKeys(key);
    ObserverStorage::PendingChange change{key, kind, indexes, {}};
    for (const auto &registration : storage.registrations) {
        if (!registration.observation)
            continue;
        // With an angle declared as depending on x, a change of x hits registrations for x as
        // direct and those for the angle as not direct.
        const bool direct = registration.key == key;
        if (direct || (affected && affected->contains(registration.key)))
            change.hits.push_back({registration.observation, registration.level, direct, QVariant()});
    }
    if (change.hits.empty())
        return;
    // An observer may drop the last reference to this object while it is told.
    const auto keepAlive = weak_from_this().lock();
    // All old values are read before the first prior notice goes out, since a handler may itself
    // change the object.
    for (auto &hit : change.hits)
        hit.oldValue = hit.observation->oldValue(hit.level, *this, kind, indexes, hit.direct);
    // A handler may announce further changes, which add to and remove from the pending list, so
    // the notices are sent from a copy and not from the stored entry.
    std::vector<ObserverStorage::Hit> hits = change.hits;
    storage.pending.push_back(std::move(change));
    for (const auto &hit : hits)
        hit.observation->sendPrior(hit.level, kind, indexes, hit.direct, hit.oldValue);
}

void Object::announceDidChange(const QString &key)
{
    auto &pending = m_observers->pending;
    // Searching from the back pairs this call with the innermost open change: with x, y, x
    // pending, a call for x completes the third entry.
    const auto found =
        std::find_if(pending.rbegin(), pending.rend(), [&](const auto &change) { return change.key == key; });
    if (found == pending.rend())
        return;
    ObserverStorage::PendingChange change = std::move(*found);
    // base() of a reverse iterator points one past its element, hence the extra step. The entry
    // leaves the list before observers are told, as they may start and finish changes of their
    // own.
    pending.erase(std::next(found).base());
    const auto keepAlive = weak_from_this().lock();
    for (const auto &hit : change.hits)
        hit.observation->complete(hit.level, *this, change.kind, change.indexes, hit.direct, hit.oldValue);
}

} // namespace platform
