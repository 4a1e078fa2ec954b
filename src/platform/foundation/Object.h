#pragma once

#include "HVInstanceInfoMixin.h"
#include "KeyValueChange.h"
#include "Publisher.h"

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace platform {

class KeyValueObservation;
class ObserverStorage;
class PropertyTable;

// The base of everything that has a property table: model objects and controllers.
//
// Key-value access reads and writes properties by key ("x") or key path ("effectMask.enabled"),
// walking child objects; values travel as QVariant (see VariantConverter for the types). Setters
// announce their changes with willChangeValue/didChangeValue (or the list forms) around the store;
// observers (KVO tokens) then receive old and new values, and so do observers of keys declared in the
// property table as depending on the changed key.
//
// An object that nobody observes or subscribes to pays a single empty pointer for all of this, which
// subclasses share for their own rarely used state.
// Everything here is for the main thread only, except publishObjectWillChange(), which may be called
// from any thread and delivers on the main queue.
class Object : public HVInstanceInfoMixin, public std::enable_shared_from_this<Object> {
public:
    using ChangeKind = KeyValueChange::Kind;
    using Indexes = std::vector<qsizetype>;

    Object() noexcept;
    ~Object() override;

    Object(const Object &) = delete;
    Object &operator=(const Object &) = delete;

    // The table of this class: subclasses with properties define both, the static one built once.
    static const PropertyTable &staticPropertyTable();
    virtual const PropertyTable &propertyTable() const;

    // The key that names the object itself, in any key path.
    static constexpr QStringView selfKey = u"self";

    // Key-value access. Keys not in the table go to the undefined-key hooks, whose defaults throw
    // KeyValueError(unknownKey). An empty child along a path reads as an empty value and swallows
    // writes. The key "self" names the object itself. Writing an empty value to a property that cannot
    // hold one goes to setNilValueForKey; a value of the wrong type throws KeyValueError(typeMismatch).
    // Reading "self" gives the object as an ObjectPointer (empty unless a shared pointer holds it).
    QVariant value(const QString &keyPath) const;
    void setValue(const QVariant &value, const QString &keyPath);

    // Whether two values of the property at the key path are the same by that property's equality
    // (tolerant types compare tolerantly, objects by isEqual).
    bool isEqualValue(const QString &keyPath, const QVariant &a, const QVariant &b) const;

    // Value equality of objects; identity unless a class defines its own.
    virtual bool isEqual(const Object &other) const { return this == &other; }

    // Change announcements, called by setters around the store (pairs nest).
    void willChangeValue(const QString &key)
    {
        if (m_observers)
            announceWillChange(ChangeKind::setting, Indexes(), key);
    }
    void didChangeValue(const QString &key)
    {
        if (m_observers)
            announceDidChange(key);
    }
    // List changes: insertion, removal or replacement of the elements at the ascending indexes.
    void willChange(ChangeKind kind, const Indexes &indexes, const QString &key)
    {
        if (m_observers)
            announceWillChange(kind, indexes, key);
    }
    void didChange(ChangeKind, const Indexes &, const QString &key)
    {
        if (m_observers)
            announceDidChange(key);
    }

    // Fires before a change of the object. Subscribing allocates the observer storage.
    Publisher<> &objectWillChange();
    // Sends objectWillChange: at once on the main thread, otherwise queued to the main queue (then
    // only for an object held by a shared pointer, and only if it still lives). Subclasses add
    // conditions or pass the notice on to their owners.
    virtual void publishObjectWillChange();

    // Hooks of key-value access for keys the table does not have; `keyPath` is the rest of the path,
    // beginning with the unknown key.
    virtual QVariant valueForUndefinedKey(const QString &keyPath) const;
    virtual void setValueForUndefinedKey(const QVariant &value, const QString &keyPath);
    virtual void setNilValueForKey(const QString &key);

protected:
    // The record of what few objects have: the observers' storage and whatever a subclass keeps there.
    // A subclass that keeps state of its own makes a subclass of ObserverStorage here; the record is made
    // on first need (never while the subclass is not yet or no longer constructed).
    virtual std::unique_ptr<ObserverStorage> makeSideRecord() const;
    ObserverStorage *sideRecord() const { return m_observers.get(); }
    ObserverStorage &ensureSideRecord();
    // Drops the record unless observers have used it; for a subclass whose own state there is gone.
    void dropSideRecordIfUnobserved();

    // Told when an observation registers or drops `key` on this object: a plain key, or the rest of
    // an observed key path when its first key is not in the table.
    virtual void keyPathObservationStarted(const QString &key) { Q_UNUSED(key); }
    virtual void keyPathObservationEnded(const QString &key) { Q_UNUSED(key); }

private:
    friend class KeyValueObservation;
    friend class KVO;

    ObserverStorage &observerStorage();
    void announceWillChange(ChangeKind kind, const Indexes &indexes, const QString &key);
    void announceDidChange(const QString &key);
    void deliverObjectWillChange() const;
    // The object a key leads to: the child object of an object-valued property, or this for "self".
    std::shared_ptr<Object> childForKey(QStringView key) const;

    std::unique_ptr<ObserverStorage> m_observers;
};

using ObjectPointer = std::shared_ptr<Object>;
using ObjectList = std::vector<std::shared_ptr<Object>>;

} // namespace platform

Q_DECLARE_METATYPE(platform::ObjectPointer)
Q_DECLARE_METATYPE(platform::ObjectList)
