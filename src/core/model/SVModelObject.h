#pragma once

#include "SVUUIDValidationRegistry.h"
#include "SVUpdateOptions.h"

#include "platform/coding/CodingTraits.h"
#include "platform/coding/KeyedCoding.h"
#include "platform/coding/PlistDictionary.h"
#include "platform/foundation/HVReadWriteLock.h"
#include "platform/foundation/HVSelectable.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyTable.h"
#include "platform/foundation/VariantConverter.h"

#include <QHash>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

class SVDocument;
class SVModelObject;
class SVSettings;

namespace platform {
class KeyedArchiver;
class KeyedUnarchiver;
class StructuredDecoder;
class StructuredEncoder;
} // namespace platform

namespace sv_model_detail {

// A std::shared_ptr to a model object class: such values are detached and attached by the setters.
template <class T> struct IsModelPointer : std::false_type {
};
template <class D> struct IsModelPointer<std::shared_ptr<D>> : std::bool_constant<std::is_base_of_v<SVModelObject, D>> {
};

} // namespace sv_model_detail

// The root of every object stored in a slideshow document: identity, model version, lock, weak links to
// the document and the parent, the generic setters (undo, change announcement, re-parenting of children,
// update requests) and the four coding roads.
//
// A subclass keeps its data in a nested `Values` record with a `Key` enumeration of its stored keys, lists
// its properties in its static property table, and writes each property through a generic setter:
//
//     void SVThing::setEnabled(bool enabled)
//     {
//         genericSet(QStringLiteral("enabled"), enabled, m_values.enabled, {UpdateOptions::previewImage});
//     }
//
// For its coding it chains to the base constructors (decoder, property list, keyed archive), calls the base
// first when writing, overrides decodeSameClass() with one line so that deepCopy() answers its own class,
// and registers itself for keyed archives with registerArchiveClass<SVThing>().
//
// Objects live in std::shared_ptr; create them with make<T>(…) (or call setParentOfChildObjects() after
// make_shared), because a constructor cannot hand out the object as its children's parent. Main thread only,
// except the process-wide identity map.
//
// A slideshow holds hundreds of thousands of these, so the base is kept small: the identity is its 16 bytes,
// drawn when first needed and made into text when asked; what few objects have (deselect handlers, an
// identity text not in the stored form, a version beyond 32 bits) lies in the side record that observers use
// too, made on demand; the document is reached through a link that all of its objects share.
class SVModelObject : public HVSelectable, public platform::KeyedCoding {
public:
    using UpdateOptions = SVUpdateOptions;

    // The model version of the stored layout that new objects have and the property list always writes.
    static constexpr qint64 modelVersion = 6;

    enum class CodingPurpose { fileIO, deepCopy };
    // Objects moved by drag and drop keep their identities, as when a document is read.
    static constexpr CodingPurpose move = CodingPurpose::fileIO;

    // User-info keys of structured coders: a CodingPurpose, and the std::shared_ptr<SVDocument> the decoded
    // objects will belong to.
    static constexpr QLatin1String codingPurpose{"com.halvorn.Slidovia.codingPurpose"};
    static constexpr QLatin1String codingDocument{"com.halvorn.Slidovia.codingDocument"};

    // The base's stored keys.
    enum class Key { document, parent, uuid, version, locked, className };
    friend QString toString(Key key);

    // For readers of stored dictionaries; "class" is where older files kept the class name.
    static constexpr QLatin1String uuidKey{"uuid"};
    static constexpr QLatin1String classNameKey{"className"};
    static constexpr QLatin1String classKey{"class"};

    // Offered to model decoders; the base's roads fail with the coder's own errors instead.
    enum class CodingError { missingValue, corruptedData, inconsistentState, wrongClassType };

    enum class Errors {
        inconsistentState, // the model was found inconsistent
        deepCopyFailed,    // encoding or decoding a copy failed; the caller drops the copy
    };
    class Error : public std::runtime_error {
    public:
        Error(Errors error, const QString &message);
        Errors error() const { return m_error; }
        QString message() const { return QString::fromUtf8(what()); }

    private:
        Errors m_error;
    };

    // The default validator: stores the value as given.
    struct Identity {
        template <class T> const T &operator()(const T &value) const { return value; }
    };

    // An undo step for a setter whose key names no property (a whole record changed at once): recorded
    // under `name`; on undo the handler gets the object and the old value, and should go through the same
    // setter again, so that the redo is registered.
    template <class T> struct UndoStep {
        QString name;
        std::function<void(SVModelObject &target, const T &oldValue)> handler;
    };

    // Stores the document and the parent as they are: no identity registration, no didSetDocument().
    SVModelObject(const std::shared_ptr<SVDocument> &document, const std::shared_ptr<platform::Object> &parent);
    // Structured road; throws the decoder's CodingError (a mistyped base entry; "uuid" missing when copying).
    explicit SVModelObject(const platform::StructuredDecoder &decoder);
    // Property-list road; never fails. The document is not stored: attach the object by setDocument().
    SVModelObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                  const std::shared_ptr<platform::Object> &parent);
    // Keyed-archive road; never fails: unreadable entries fall back to their defaults.
    explicit SVModelObject(platform::KeyedUnarchiver &coder);
    ~SVModelObject() override;

    // make_shared, then the children get the new object as their parent.
    template <class T, class... Args> static std::shared_ptr<T> make(Args &&...args)
    {
        auto object = std::make_shared<T>(std::forward<Args>(args)...);
        object->setParentOfChildObjects();
        return object;
    }

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;

    // Links.
    std::shared_ptr<SVDocument> document() const;
    // Attaches (registering the identity, then didSetDocument()) or, with null, detaches (unregistering
    // the identity, then telling the deselect handlers). Subclasses pass the document on to their children
    // after calling the base.
    virtual void setDocument(const std::shared_ptr<SVDocument> &document);
    virtual void didSetDocument() {}
    // Passes the document on to each of the children in turn, as their setDocument() does. A paste into a
    // large show attaches a hundred thousand children at once: the places of their identities in the
    // document's registry are asked for first, all of them, so that those reads from memory overlap rather
    // than wait one after another.
    template <class Children>
    static void setDocumentOfChildren(const Children &children, const std::shared_ptr<SVDocument> &document)
    {
        if (document) {
            for (const auto &child : children) {
                if (child)
                    child->prefetchRegistration(*document);
            }
        }
        for (const auto &child : children) {
            if (child)
                child->setDocument(document);
        }
    }
    // Subclasses forward the call to their children first, then call the base.
    virtual void documentWillClose();
    std::shared_ptr<platform::Object> parent() const { return m_parent.lock(); }
    // The parent as a model object, null when it is none or another kind of object.
    std::shared_ptr<SVModelObject> parentModelObject() const;
    virtual void setParent(const std::shared_ptr<platform::Object> &parent);
    // Subclasses make themselves the parent of each of their child model objects.
    virtual void setParentOfChildObjects() {}

    // Identity. An object that has none yet draws a fresh one here, and keeps it.
    virtual QString uuid() const;
    // A plain store: no registry is touched. Any text is kept as it is.
    virtual void setUUID(const QString &uuid);
    // Classes whose identity need not survive saving answer false: a duplicate is replaced silently.
    virtual bool requiresPersistentUUID() const { return true; }
    virtual void resetUUID();
    void validateAndRegisterUUID();
    void unregisterUUID();
    // A new random identity in the stored form (upper-case 8-4-4-4-12).
    static QString newUUIDString();
    // The 8-4-4-4-12 hexadecimal form in either case, the only form a stored identity may take: identities
    // become parts of file names.
    static bool isUUIDString(const QString &text);
    // The identity of a text in the stored form (upper case); none for any other text, so that its
    // exact spelling is never lost.
    static std::optional<QUuid> uuidFromStoredString(QStringView text);
    // The stored form of an identity.
    static QString uuidString(const QUuid &uuid);
    // Identities in the stored form, asked of objects without writing out each object's: a long show's
    // slides are looked for among a few identities many times in one edit.
    class UUIDSet {
    public:
        explicit UUIDSet(const QStringList &uuids);
        // Whether the object's uuid() is one of the set's.
        bool contains(const SVModelObject &object) const;

    private:
        // Keyed as a document's registry keys them: the stored form as its 16 bytes, any other text as it came.
        SVUUIDValidationRegistry m_identities;
    };

    // The process-wide map from the identity an object was stored with to the one its copy received.
    static void addToUUIDMap(const QString &oldUUID, const QString &newUUID);
    // Removes every entry whose key or value is the identity.
    static void removeFromUUIDMap(const QString &uuid);
    static void clearUUIDMap();
    // A snapshot taken under the read side of uuidMapLock().
    static QHash<QString, QString> uuidMap();
    static platform::HVReadWriteLock &uuidMapLock();

    virtual qint64 version() const;
    virtual void setVersion(qint64 version);

    // Lock.
    bool locked() const { return m_locked; }
    // Switches even a locked object, with its own undo step named "locked".
    virtual void setLocked(bool locked);
    virtual bool isInLockedTree() const;
    // Forwarded to the document; without one it reads false and writes are dropped.
    virtual bool overrideLocked() const;
    virtual void setOverrideLocked(bool overrideLocked);
    // Counted by the document: each begin needs its own end.
    virtual void overrideLockedBegin() { setOverrideLocked(true); }
    virtual void overrideLockedEnd() { setOverrideLocked(false); }

    // HVSelectable.
    QString id() const override { return uuid(); }
    AutoDeselectHandlers autoDeselectHandlers() const override;
    void setAutoDeselectHandlers(AutoDeselectHandlers handlers) override;

    // Structured road: "className", "uuid", "version", "locked"; subclasses call the base first, then add
    // their keys to the same container.
    virtual void encode(platform::StructuredEncoder &encoder) const;
    // Property-list road: the same keys, with "version" always the current model version.
    virtual platform::PlistDictionary plist() const;
    // Keyed-archive road: "document" and "parent" as conditional objects, "uuid", "version" and "locked"
    // as objects.
    void encodeWith(platform::KeyedArchiver &archiver) const override;
    // The class itself, "SVModelObject" and "NSObject"; a class between a subclass and the base overrides it.
    QStringList archiveClassChain() const override;
    static bool supportsSecureCoding() { return true; }
    // Lets keyed archives that allow T (or "SVModelObject") hold T; once per class, any thread.
    template <class T> static void registerArchiveClass(QStringList classChain = {});

    // A copy of the object and of every model object it holds, of the same class, with fresh identities
    // whose old-to-new pairs go into uuidMap(); the copy belongs to no document and has no parent. Throws
    // Error (deepCopyFailed) when encoding or decoding fails.
    virtual std::shared_ptr<SVModelObject> deepCopy() const;
    template <class T> std::shared_ptr<T> deepCopyAs() const { return std::dynamic_pointer_cast<T>(deepCopy()); }

    // Brings the stored layout up to the target version; answers whether anything changed. The base answers
    // whether reading replaced a stored identity that was not in the stored form; overrides add their own.
    virtual bool upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings);

    // Passes the request up the chain of model-object parents; the owners of regenerated data override it.
    virtual void update(UpdateOptions updates = {});

    // Sends objectWillChange unless the document is opening; does not tell the parent.
    void publishObjectWillChange() override;
    // The parent's publishObjectWillChange() when the parent is a model object.
    void publishParentObjectWillChange();
    // Calls the handler with each change notice a selection controller posts about this object
    // (HVSelectionController::objectDidChangeNotification), while the token lives.
    [[nodiscard]] platform::NotificationCenter::Token
    selectionDidChange(std::function<void(const platform::Notification &)> handler) const;

    // Setting an empty value on a property that cannot hold one is ignored.
    void setNilValueForKey(const QString &key) override { Q_UNUSED(key); }

    virtual std::size_t hash() const;
    virtual QString description() const { return QString(); }
    // The parent's indent and one tab, when the parent is a model object.
    QString descriptionIndent() const;

    // "<class name>.<key>" with every "." replaced by "-": SVSettings and "width" give "SVSettings-width".
    template <class T> static QString prefsKey(const QString &key) { return prefsKey(typeid(T), key); }
    static QString prefsKey(const std::type_info &type, const QString &key);

    // The user info of a structured coder for this purpose and document.
    static platform::CodingUserInfo codingUserInfo(CodingPurpose purpose,
                                                   const std::shared_ptr<SVDocument> &document = {});
    static std::optional<CodingPurpose> codingPurposeIn(const platform::CodingUserInfo &userInfo);
    static std::shared_ptr<SVDocument> codingDocumentIn(const platform::CodingUserInfo &userInfo);

    // The generic setters. Every one: locked check (the object's own flag), equality, publishObjectWillChange(),
    // willChangeValue(key), store, detach and attach of child model objects, didChangeValue(key), update(),
    // undo registration under `key`, (genericSet only) version stamp, `didChange`. Observers thus see the old
    // value before the change and the new value, with its children attached, after it. The undo step sets
    // the old value through the property table under `key`, so the property's own setter registers the redo.
    template <class T, class Validator = Identity>
    void genericSet(const QString &key, const T &newValue, T &storage, UpdateOptions updates = {},
                    Validator validator = {}, const std::function<void()> &didChange = {})
    {
        setValueSteps(key, key, newValue, storage, updates, validator, didChange, propertyUndo<T>(key), true);
    }

    // The same for a key that names no property: `undo` restores the old value. `key` is still the key
    // announced to observers.
    template <class T, class Validator = Identity>
    void genericSet(const QString &key, const T &newValue, T &storage, const UndoStep<std::type_identity_t<T>> &undo,
                    UpdateOptions updates = {}, Validator validator = {}, const std::function<void()> &didChange = {})
    {
        setValueSteps(key, undo.name.isEmpty() ? key : undo.name, newValue, storage, updates, validator, didChange,
                      customUndo(undo), true);
    }

    // For std::optional<T> or a std::shared_ptr (empty = none); no validator, the version is left alone.
    template <class T>
    void genericSetOptional(const QString &key, const T &newValue, T &storage, UpdateOptions updates = {},
                            const std::function<void()> &didChange = {})
    {
        setValueSteps(key, key, newValue, storage, updates, Identity(), didChange, propertyUndo<T>(key), false);
    }

    // Elements that are model objects lose parent then document, and the new ones get parent then document,
    // even when an element is in both arrays. The version is left alone. A list handed over whole is taken,
    // not copied.
    template <class T>
    void genericSetArray(const QString &key, const std::vector<T> &newValue, std::vector<T> &storage,
                         UpdateOptions updates = {}, const std::function<void()> &didChange = {})
    {
        setArraySteps(key, newValue, storage, updates, didChange);
    }
    template <class T>
    void genericSetArray(const QString &key, std::vector<T> &&newValue, std::vector<T> &storage,
                         UpdateOptions updates = {}, const std::function<void()> &didChange = {})
    {
        setArraySteps(key, std::move(newValue), storage, updates, didChange);
    }

    // For QMap<QString, T> or std::map<QString, T>. Values that are model objects are neither detached nor
    // attached; the version is left alone.
    template <class Map>
    void genericSetDictionary(const QString &key, const Map &newValue, Map &storage, UpdateOptions updates = {},
                              const std::function<void()> &didChange = {})
    {
        if (m_locked || platform::VariantConverter<Map>::equal(storage, newValue))
            return;
        publishObjectWillChange();
        willChangeValue(key);
        Map oldValue = std::exchange(storage, newValue);
        didChangeValue(key);
        finishChange(key, updates, oldValue, propertyUndo<Map>(key), false, didChange);
    }

protected:
    // One undo step on the document's undo manager, when there is one, with this object as target.
    void registerUndo(const QString &name, std::function<void(SVModelObject &target)> handler);

    // Gives a child this object's document, then this object as parent.
    void attachChild(SVModelObject &child);
    // Takes the document, then the parent, away from a child.
    static void detachChild(SVModelObject &child);

    using UndoHandler = std::function<void(SVModelObject &target)>;
    // The steps of the indexed list accessors of child objects (insertObject(_:in…AtIndex:) and
    // removeObjectFrom…AtIndex(_:)): the child is attached (this object's document, then this object as
    // parent) or detached, observers of `key` see the insertion or removal at `index`, and the opposite
    // accessor is registered for undo under `undoName`. The callers check the index and the lock first.
    template <class T>
    void insertListChild(std::vector<std::shared_ptr<T>> &list, const std::shared_ptr<T> &child, qsizetype index,
                         const QString &key, const QString &undoName, UndoHandler undo)
    {
        attachChild(*child);
        willChange(ChangeKind::insertion, {index}, key);
        list.insert(list.begin() + index, child);
        didChange(ChangeKind::insertion, {index}, key);
        registerUndo(undoName, std::move(undo));
    }
    // `undoFor` makes the undo handler from the removed child.
    template <class T>
    void removeListChild(std::vector<std::shared_ptr<T>> &list, qsizetype index, const QString &key,
                         const QString &undoName, const std::function<UndoHandler(const std::shared_ptr<T> &)> &undoFor)
    {
        const std::shared_ptr<T> child = list[static_cast<std::size_t>(index)];
        if (child)
            detachChild(*child);
        willChange(ChangeKind::removal, {index}, key);
        list.erase(list.begin() + index);
        didChange(ChangeKind::removal, {index}, key);
        registerUndo(undoName, undoFor(child));
    }
    // The copy's own class reads it back; every subclass overrides it with one line:
    //     return std::make_shared<SVThing>(decoder);
    virtual std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const;

private:
    // Undo makers build the handler from the old value, and only when an undo manager will keep it.
    template <class T> static auto propertyUndo(const QString &key)
    {
        return [&key](const T &oldValue) -> std::function<void(SVModelObject &)> {
            return [key, old = platform::VariantConverter<T>::toVariant(oldValue)](SVModelObject &target) {
                target.setValue(old, key);
            };
        };
    }

    template <class T> static auto customUndo(const UndoStep<T> &undo)
    {
        return [&undo](const T &oldValue) -> std::function<void(SVModelObject &)> {
            return [handler = undo.handler, oldValue](SVModelObject &target) { handler(target, oldValue); };
        };
    }

    // genericSetArray: the old elements lose parent then document, the new ones get parent then document.
    template <class T, class Value>
    void setArraySteps(const QString &key, Value &&newValue, std::vector<T> &storage, UpdateOptions updates,
                       const std::function<void()> &didChange)
    {
        if (m_locked || platform::VariantConverter<std::vector<T>>::equal(storage, newValue))
            return;
        publishObjectWillChange();
        willChangeValue(key);
        std::vector<T> oldValue = std::exchange(storage, std::forward<Value>(newValue));
        if constexpr (sv_model_detail::IsModelPointer<T>::value) {
            for (const T &element : oldValue) {
                if (element) {
                    element->setParent(nullptr);
                    element->setDocument(nullptr);
                }
            }
            const std::shared_ptr<platform::Object> self = weak_from_this().lock();
            const std::shared_ptr<SVDocument> ownDocument = document();
            for (const T &element : storage) {
                if (element) {
                    element->setParent(self);
                    element->setDocument(ownDocument);
                }
            }
        }
        didChangeValue(key);
        finishChange(key, updates, oldValue, propertyUndo<std::vector<T>>(key), false, didChange);
    }

    // genericSet and genericSetOptional: detach the old document then parent, attach the new ones.
    template <class T, class Validator, class MakeUndo>
    void setValueSteps(const QString &key, const QString &undoName, const T &newValue, T &storage,
                       UpdateOptions updates, const Validator &validator, const std::function<void()> &didChange,
                       const MakeUndo &makeUndo, bool stampVersion)
    {
        if (m_locked || platform::VariantConverter<T>::equal(storage, newValue))
            return;
        publishObjectWillChange();
        willChangeValue(key);
        T oldValue = std::exchange(storage, static_cast<T>(validator(newValue)));
        if constexpr (sv_model_detail::IsModelPointer<T>::value) {
            if (oldValue)
                detachChild(*oldValue);
            // The stored value, which a validator may have replaced by another object.
            if (storage)
                attachChild(*storage);
        }
        didChangeValue(key);
        finishChange(undoName, updates, oldValue, makeUndo, stampVersion, didChange);
    }

    template <class T, class MakeUndo>
    void finishChange(const QString &undoName, UpdateOptions updates, const T &oldValue, const MakeUndo &makeUndo,
                      bool stampVersion, const std::function<void()> &didChange)
    {
        if (!updates.isEmpty())
            update(updates);
        if (hasUndoManager())
            registerUndo(undoName, makeUndo(oldValue));
        if (stampVersion)
            storeVersion(modelVersion);
        if (didChange)
            didChange();
    }

    bool hasUndoManager() const;
    static QStringList defaultArchiveClassChain(const QString &className);
    void readStructuredBase(const platform::StructuredDecoder &decoder);
    void readArchivedBase(platform::KeyedUnarchiver &coder);
    // Takes a stored identity, or draws a fresh one and remembers the replacement for upgrade().
    void adoptStoredUUID(const QString &stored);
    static void registerArchiveFactory(const QStringList &classChain,
                                       std::function<std::shared_ptr<SVModelObject>(platform::KeyedUnarchiver &)> make);

    void storeVersion(qint64 version);
    // Brings in the registry's place for the identity ahead of validateAndRegisterUUID().
    void prefetchRegistration(const SVDocument &document) const;
    // The identity's text when it is not in the stored form, else null.
    const QString *uuidText() const;
    // The identity's bytes; only for an identity in the stored form. Never drawn here: every object has its
    // identity from the start, so that no thread but the owner's ever writes it.
    const QUuid &uuidBytes() const;
    void storeUUID(const QUuid &uuid);
    // The side record, made on first use and dropped again once it holds nothing and nobody observed it.
    struct Extras;
    Extras &extras();
    // The record when there is one; like the identity bytes, it is no part of the object's value.
    Extras *existingExtras() const;
    void trimExtras();
    // callAutoDeselectHandlers, skipped for an object that has none.
    void callRegisteredAutoDeselectHandlers(bool flag);
    std::unique_ptr<platform::ObserverStorage> makeSideRecord() const override;
    // Points the object at the document's link (none for null), letting go of the old one.
    void storeDocument(const std::shared_ptr<SVDocument> &document);

    // One per document, counted by the objects that point at it.
    class DocumentLink;
    DocumentLink *m_documentLink = nullptr;
    std::weak_ptr<platform::Object> m_parent;
    QUuid m_uuid;
    // The version when it fits, as it all but always does; otherwise it lies in the side record.
    qint32 m_version = modelVersion;
    // Flags of their own bytes, no bit-fields: the identity is read off the main thread (the file names of
    // thumbnails) while the main thread sets the lock, and bits of one byte are one location to the memory
    // model, so such a read would race with that write, and a write of either could undo the other.
    bool m_locked = false;
    // Whether m_uuid holds the identity; false only for an object whose identity is a text of another spelling.
    bool m_hasUUID = false;
    bool m_replacedStoredUUID = false;
};

template <class T> void SVModelObject::registerArchiveClass(QStringList classChain)
{
    static_assert(std::is_base_of_v<SVModelObject, T>, "only model classes are registered here");
    if (classChain.isEmpty())
        classChain = defaultArchiveClassChain(bareTypeName(typeid(T)));
    registerArchiveFactory(classChain, [](platform::KeyedUnarchiver &coder) { return make<T>(coder); });
}
