/*
 * Gives the objects of a document their common base: identity, version, lock, weak links to
 * document and parent, undo steps, and coding in three forms. Rare state (an identity in another
 * spelling, a version beyond 32 bits, deselect handlers) sits in a side record, so uuid() and
 * version() look there before the plain fields. Constructors only store; setDocument() registers
 * the identity with the document and replaces a duplicate. Deep copies and unarchived objects draw
 * new identities and note each old and new pair in a process-wide map. Updates, lock queries and
 * indentation climb the parent chain.
 */
#include "SVModelObject.h"
#include "SVModelFileIOProtocol.h"
#include "SVModelIdentityProtocol.h"
#include "SVModelObjectGraphProtocol.h"
#include "SVUUIDValidationRegistry.h"

#include "document/SVDocument.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/DelayedPerform.h"
#include "platform/foundation/HVSelectionController.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoManager.h"

#include "platform/foundation/ObserverStorage.h"

#include <QRandomGenerator>
#include <algorithm>
#include <limits>
#include <mutex>
#include <utility>

// These tie the class to the concepts at compile time: changing the signature of uuid(),
// setVersion() or plist() in a way a concept does not accept stops the build here.
static_assert(SVModelObjectGraphProtocol<SVModelObject>);
static_assert(SVModelIdentityProtocol<SVModelObject>);
static_assert(SVModelFileIOProtocol<SVModelObject>);

namespace {

// Maps the identity an object was stored with to the one its copy drew. The map is shared by all
// documents, so each access goes through the lock.
struct UUIDMapStorage {
    platform::HVReadWriteLock lock{QStringLiteral("com.halvorn.Slidovia.SVAuthoringSlideshowController.uuidMapLock")};
    QHash<QString, QString> map;
};

UUIDMapStorage &uuidMapStorage()
{
    // Built on first use; the language makes that first construction thread-safe, so the lock
    // exists before two threads can contend for it.
    static UUIDMapStorage storage;
    return storage;
}

// A random (version 4) identity. The global generator is seeded from the system once; asking the system
// for every object made building a large slideshow slow.
QUuid randomUUID()
{
    quint64 bits[2];
    QRandomGenerator::global()->fillRange(bits);
    const auto octet = [&bits](int i) { return uchar(bits[1] >> (8 * i)); };
    // The masks set the version and variant bits over the random ones: the third group becomes
    // 4xxx, and the first byte of the fourth group lies between 0x80 and 0xBF. A random 0xFF there
    // becomes 0x3F | 0x80 = 0xBF.
    return QUuid(uint(bits[0] >> 32), ushort(bits[0] >> 16), ushort((bits[0] & 0x0FFF) | 0x4000),
                 uchar((octet(0) & 0x3F) | 0x80), octet(1), octet(2), octet(3), octet(4), octet(5), octet(6), octet(7));
}

// Gives the value of one hexadecimal digit, so 'B' is 1 + 10 = 11, and -1 for every other
// character. Lower-case letters count as foreign unless the caller allows them.
int hexDigit(char16_t character, bool lowerCase)
{
    if (character >= u'0' && character <= u'9')
        return character - u'0';
    if (character >= u'A' && character <= u'F')
        return character - u'A' + 10;
    if (lowerCase && character >= u'a' && character <= u'f')
        return character - u'a' + 10;
    return -1;
}

// The 8-4-4-4-12 hexadecimal form; lower-case digits only where allowed.
std::optional<QUuid> parseUUID(QStringView text, bool lowerCase)
{
    if (text.size() != 36)
        return std::nullopt;
    uchar bytes[16] = {};
    int count = 0;
    for (qsizetype index = 0; index < text.size(); ++index) {
        // Each group between the dashes has an even number of digits, so the pairs read below
        // never straddle a dash. In a misplaced-dash text the dash reaches hexDigit(), which
        // answers -1.
        if (index == 8 || index == 13 || index == 18 || index == 23) {
            if (text[index] != u'-')
                return std::nullopt;
            continue;
        }
        const int high = hexDigit(text[index].unicode(), lowerCase);
        // The extra increment consumes the second digit of the pair. It cannot run past the end,
        // since the length is 36 and the last pair starts at 34.
        const int low = hexDigit(text[++index].unicode(), lowerCase);
        // Must come before the shift, as -1 would otherwise be folded into the byte. For "3F" the
        // digits are 3 and 15, giving 0x3F.
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[count++] = uchar(high << 4 | low);
    }
    return QUuid(uint(bytes[0]) << 24 | uint(bytes[1]) << 16 | uint(bytes[2]) << 8 | bytes[3],
                 ushort(bytes[4] << 8 | bytes[5]), ushort(bytes[6] << 8 | bytes[7]), bytes[8], bytes[9], bytes[10],
                 bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
}

} // namespace

// What few objects have: kept out of the base, which every point and colour pays for, in the record that
// observers use as well.
struct SVModelObject::Extras : platform::ObserverStorage {
    std::optional<QString> uuidText;
    std::optional<qint64> version;
    AutoDeselectHandlers autoDeselectHandlers;

    // Decides whether trimExtras() may drop the record. A field added to this struct has to be
    // tested here too, or its value would be lost with the record.
    bool isEmpty() const { return !uuidText && !version && autoDeselectHandlers.isEmpty(); }
};

// A document holds hundreds of thousands of objects: they share one weak reference to it instead of
// holding one each. Links are counted under one lock, since objects may be made and dropped on any thread;
// a link lives while an object points at it, and its weak reference keeps the document's control block,
// so a later document never takes an old document's link.
class SVModelObject::DocumentLink {
public:
    // Finds the link of this document or makes one, and counts the caller as a user of it. Each
    // non-null result must be given back once through release(); a null document has no link.
    static DocumentLink *retain(const std::shared_ptr<SVDocument> &document)
    {
        if (!document)
            return nullptr;
        Links &links = all();
        const std::lock_guard lock(links.mutex);
        for (DocumentLink *link : links.live) {
            // Neither side ordering before the other means both share one control block. This
            // comparison works for a document that has already expired, where comparing locked
            // pointers would not.
            if (!link->m_document.owner_before(document) && !document.owner_before(link->m_document)) {
                ++link->m_count;
                return link;
            }
        }
        // A new link starts with a count of 1, which already stands for this caller.
        links.live.push_back(new DocumentLink(document));
        return links.live.back();
    }

    static void release(DocumentLink *link)
    {
        if (!link)
            return;
        Links &links = all();
        const std::lock_guard lock(links.mutex);
        // The count is changed and the link removed under the same lock that retain() takes, so no
        // other thread can pick up a link that is about to be deleted.
        if (--link->m_count > 0)
            return;
        links.live.erase(std::find(links.live.begin(), links.live.end(), link));
        delete link;
    }

    // Null once the document is destroyed, even though objects still hold the link.
    std::shared_ptr<SVDocument> document() const { return m_document.lock(); }

private:
    // Few: one for each document that has objects.
    struct Links {
        std::mutex mutex;
        std::vector<DocumentLink *> live;
    };
    static Links &all()
    {
        // Never destroyed: objects that outlive the statics at exit still let go of their link.
        static Links *const links = new Links;
        return *links;
    }

    explicit DocumentLink(const std::shared_ptr<SVDocument> &document) : m_document(document) {}

    const std::weak_ptr<SVDocument> m_document;
    std::size_t m_count = 1;
};

// These strings are the keys written to property lists and looked up when reading them, so
// changing one makes existing data unreadable under that key.
QString toString(SVModelObject::Key key)
{
    switch (key) {
    case SVModelObject::Key::document:
        return QStringLiteral("document");
    case SVModelObject::Key::parent:
        return QStringLiteral("parent");
    case SVModelObject::Key::uuid:
        return QStringLiteral("uuid");
    case SVModelObject::Key::version:
        return QStringLiteral("version");
    case SVModelObject::Key::locked:
        return QStringLiteral("locked");
    case SVModelObject::Key::className:
        return QStringLiteral("className");
    }
    return QString();
}

SVModelObject::Error::Error(Errors error, const QString &message)
    : std::runtime_error(message.toStdString()), m_error(error)
{
}

// Construction

SVModelObject::SVModelObject(const std::shared_ptr<SVDocument> &document,
                             const std::shared_ptr<platform::Object> &parent)
    : m_documentLink(DocumentLink::retain(document)), m_parent(parent), m_uuid(randomUUID())
{
    // Drawn here rather than on first use: background work (file names of thumbnails and previews) may ask
    // for the identity off the main thread, and a first draw there would race with the main thread's.
    m_hasUUID = true;
}

// Leaves document and parent empty; the identity drawn by the delegated constructor stays unless
// the decoder supplies one to adopt.
SVModelObject::SVModelObject(const platform::StructuredDecoder &decoder) : SVModelObject(nullptr, nullptr)
{
    readStructuredBase(decoder);
}

SVModelObject::SVModelObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                             const std::shared_ptr<platform::Object> &parent)
    : SVModelObject(nullptr, parent)
{
    Q_UNUSED(document);
    // A missing entry, or one that is not a string, leaves the freshly drawn identity in place
    // without marking it as replaced.
    if (const platform::PlistValue *uuid = plist.find(toString(Key::uuid)); uuid && uuid->stringIf())
        adoptStoredUUID(*uuid->stringIf());
    if (const std::optional<qint64> version = plist.decodeIfPresent<qint64>(Key::version))
        storeVersion(*version);
    m_locked = plist.decodeIfPresent<bool>(Key::locked).value_or(false);
}

SVModelObject::SVModelObject(platform::KeyedUnarchiver &coder) : SVModelObject(nullptr, nullptr)
{
    readArchivedBase(coder);
}

SVModelObject::~SVModelObject()
{
    // Passes false, where setDocument(nullptr) passes true: the flag tells the two ways of leaving
    // apart.
    callRegisteredAutoDeselectHandlers(false);
    // Pending delayed calls name this object by raw pointer, so they have to go before its memory
    // does.
    platform::cancelAllDelayedPerforms(this);
    DocumentLink::release(m_documentLink);
}

void SVModelObject::readStructuredBase(const platform::StructuredDecoder &decoder)
{
    const platform::KeyedDecodingContainer container = decoder.container();
    // Without a stated purpose the data is treated as a file, which keeps the stored identity.
    const CodingPurpose purpose = codingPurposeIn(decoder.userInfo()).value_or(CodingPurpose::fileIO);
    if (const std::optional<qint64> version = container.decodeIfPresent<qint64>(Key::version))
        storeVersion(*version);
    if (const std::optional<bool> locked = container.decodeIfPresent<bool>(Key::locked))
        m_locked = *locked;
    if (purpose == CodingPurpose::deepCopy) {
        // The copy draws a fresh identity; the stored one is what references inside the copies name.
        addToUUIDMap(container.decode<QString>(Key::uuid), uuid());
    } else if (const std::optional<QString> uuid = container.decodeIfPresent<QString>(Key::uuid)) {
        adoptStoredUUID(*uuid);
    }
}

void SVModelObject::readArchivedBase(platform::KeyedUnarchiver &coder)
{
    // Every entry is optional here: an unreadable one keeps its default and the object is still made.
    storeDocument(std::dynamic_pointer_cast<SVDocument>(
        platform::KeyedUnarchiver::codingObject(coder.decodeObjectIfPresent(Key::document))));
    m_parent = std::dynamic_pointer_cast<platform::Object>(
        platform::KeyedUnarchiver::codingObject(coder.decodeObjectIfPresent(Key::parent)));
    // An archive without a version gives 0, unlike readStructuredBase(), which leaves the version
    // untouched when the entry is absent.
    storeVersion(coder.decodeIfPresent<qint64>(Key::version).value_or(0));
    m_locked = coder.decodeIfPresent<bool>(Key::locked).value_or(false);
    // As in a deep copy, the stored identity is not adopted: the object keeps the one it drew, and
    // the map leads from the old to the new.
    if (const std::optional<QString> stored = coder.decodeIfPresent<QString>(Key::uuid))
        addToUUIDMap(*stored, uuid());
}

// Property table

const platform::PropertyTable &SVModelObject::staticPropertyTable()
{
    // Built once, on top of the table of the base class. isInLockedTree names "locked" as the
    // property it depends on.
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<SVModelObject>(platform::Object::staticPropertyTable())
            .property(QStringLiteral("uuid"), &SVModelObject::uuid, &SVModelObject::setUUID)
            .hiddenFromPanels()
            .property(QStringLiteral("version"), &SVModelObject::version, &SVModelObject::setVersion)
            .hiddenFromPanels()
            .property(QStringLiteral("locked"), &SVModelObject::locked, &SVModelObject::setLocked)
            .property(QStringLiteral("parent"), &SVModelObject::parent, &SVModelObject::setParent)
            .hiddenFromPanels()
            .readOnly(QStringLiteral("isInLockedTree"), &SVModelObject::isInLockedTree, {QStringLiteral("locked")})
            .hiddenFromPanels()
            .build();
    return table;
}

const platform::PropertyTable &SVModelObject::propertyTable() const
{
    return staticPropertyTable();
}

// Links

void SVModelObject::setDocument(const std::shared_ptr<SVDocument> &document)
{
    // The document is stored first because validateAndRegisterUUID() finds its registry through
    // document(). didSetDocument() comes last, when link and identity are both settled.
    if (document) {
        storeDocument(document);
        validateAndRegisterUUID();
        didSetDocument();
        return;
    }
    // An object already without a document has no identity registered and no link to let go of (a grid
    // of guides made bare and handed to settings outside a document passes here thousands of times).
    if (m_documentLink) {
        // Has to precede the clearing of the link: unregisterUUID() reaches the registry through
        // document() and does nothing once that is null.
        unregisterUUID();
        storeDocument(nullptr);
    }
    callRegisteredAutoDeselectHandlers(true);
}

std::shared_ptr<SVDocument> SVModelObject::document() const
{
    return m_documentLink ? m_documentLink->document() : nullptr;
}

void SVModelObject::storeDocument(const std::shared_ptr<SVDocument> &document)
{
    // The new link is retained before the old one is released. When both are the same document, a
    // count of 1 goes to 2 and back to 1, where the other order would delete the link and build it
    // anew.
    DocumentLink *const old = std::exchange(m_documentLink, DocumentLink::retain(document));
    DocumentLink::release(old);
}

void SVModelObject::documentWillClose()
{
    platform::cancelAllDelayedPerforms(this);
}

// Null when there is no parent, when it has been destroyed, or when it is no model object; climbs
// up the tree end there.
std::shared_ptr<SVModelObject> SVModelObject::parentModelObject() const
{
    return std::dynamic_pointer_cast<SVModelObject>(m_parent.lock());
}

// Hands the child this object's document, which may be null, and then makes this object its
// parent. An object not held by a shared pointer has nothing to lock, so the child's parent
// becomes null.
void SVModelObject::attachChild(SVModelObject &child)
{
    child.setDocument(document());
    child.setParent(weak_from_this().lock());
}

void SVModelObject::detachChild(SVModelObject &child)
{
    child.setDocument(nullptr);
    child.setParent(nullptr);
}

void SVModelObject::setParent(const std::shared_ptr<platform::Object> &parent)
{
    willChangeValue(QStringLiteral("parent"));
    m_parent = parent;
    didChangeValue(QStringLiteral("parent"));
    // The children are told after the change is complete, so they see the new parent when they
    // look up the tree.
    setParentOfChildObjects();
}

// Identity

QString SVModelObject::uuid() const
{
    // A text takes precedence, because m_uuid may still hold an earlier identity while one is set.
    if (const QString *text = uuidText())
        return *text;
    return uuidString(uuidBytes());
}

// Only the upper-case stored form fits into the 16 bytes and comes back unchanged. Anything else,
// a lower-case UUID included, is kept as text so that uuid() returns exactly what was given.
void SVModelObject::setUUID(const QString &uuid)
{
    if (const std::optional<QUuid> bytes = uuidFromStoredString(uuid)) {
        storeUUID(*bytes);
        return;
    }
    extras().uuidText = uuid;
    m_hasUUID = false;
}

const QString *SVModelObject::uuidText() const
{
    const Extras *record = existingExtras();
    return record && record->uuidText ? &*record->uuidText : nullptr;
}

const QUuid &SVModelObject::uuidBytes() const
{
    // An identity not in the stored form is a text; every other one was drawn when the object was made.
    Q_ASSERT(m_hasUUID);
    return m_uuid;
}

void SVModelObject::storeUUID(const QUuid &uuid)
{
    m_uuid = uuid;
    m_hasUUID = true;
    // A leftover text would hide the new bytes from uuid(), so it is removed, and the record with
    // it if nothing else needs it.
    if (Extras *record = existingExtras(); record && record->uuidText) {
        record->uuidText.reset();
        trimExtras();
    }
}

QString SVModelObject::newUUIDString()
{
    return uuidString(randomUUID());
}

QString SVModelObject::uuidString(const QUuid &uuid)
{
    const uchar bytes[16] = {
        uchar(uuid.data1 >> 24), uchar(uuid.data1 >> 16), uchar(uuid.data1 >> 8), uchar(uuid.data1),
        uchar(uuid.data2 >> 8),  uchar(uuid.data2),       uchar(uuid.data3 >> 8), uchar(uuid.data3),
        uuid.data4[0],           uuid.data4[1],           uuid.data4[2],          uuid.data4[3],
        uuid.data4[4],           uuid.data4[5],           uuid.data4[6],          uuid.data4[7]};
    static constexpr char digits[] = "0123456789ABCDEF";
    QString text(36, Qt::Uninitialized);
    QChar *out = text.data();
    for (int i = 0; i < 16; ++i) {
        // Dashes stand before bytes 4, 6, 8 and 10, which gives 32 digits and 4 dashes: the 36
        // characters reserved above. A byte 0xA7 is written as digits[10] and digits[7], "A7".
        if (i == 4 || i == 6 || i == 8 || i == 10)
            *out++ = QLatin1Char('-');
        *out++ = QLatin1Char(digits[bytes[i] >> 4]);
        *out++ = QLatin1Char(digits[bytes[i] & 0x0F]);
    }
    return text;
}

// Refuses lower-case digits on purpose of the round trip: whatever passes here is spelled
// identically by uuidString().
std::optional<QUuid> SVModelObject::uuidFromStoredString(QStringView text)
{
    return parseUUID(text, false);
}

SVModelObject::UUIDSet::UUIDSet(const QStringList &uuids)
{
    for (const QString &uuid : uuids)
        m_identities.insert(uuid, {});
}

// Compares without building the string that uuid() would, which matters when many objects are
// tested against one set.
bool SVModelObject::UUIDSet::contains(const SVModelObject &object) const
{
    // As uuid() spells it: the text when there is one, else the identity in the stored form.
    if (const QString *text = object.uuidText())
        return m_identities.find(*text) != nullptr;
    return m_identities.find(object.m_uuid) != nullptr;
}

// More lenient than uuidFromStoredString(): lower-case digits count as a UUID here, though
// setUUID() then keeps such an identity as text.
bool SVModelObject::isUUIDString(const QString &text)
{
    return parseUUID(text, true).has_value();
}

void SVModelObject::adoptStoredUUID(const QString &stored)
{
    if (isUUIDString(stored)) {
        setUUID(stored);
        return;
    }
    // Remembered until upgrade() reports it, so the caller learns that the object differs from
    // what was stored. The identity drawn at construction stays.
    m_replacedStoredUUID = true;
    platform::logFileIO().warning(QStringLiteral("A stored identity \"") + stored.left(80) +
                                  QStringLiteral("\" is no UUID and was replaced by ") + uuid());
}

void SVModelObject::resetUUID()
{
    storeUUID(randomUUID());
}

void SVModelObject::validateAndRegisterUUID()
{
    const std::shared_ptr<SVDocument> owner = document();
    if (!owner)
        return;
    SVUUIDValidationRegistry &registry = owner->uuidValidationRegistry();
    const SVUUIDValidationRegistry::Holder self = SVUUIDValidationRegistry::Holder::of(*this);
    const QString *text = uuidText();
    // The object's own entry is no duplicate: attaching it to its document again keeps its identity. An
    // identity in the stored form is looked up and registered in one step (a show attaches thousands).
    const SVUUIDValidationRegistry::Holder *found =
        text ? registry.find(*text) : registry.insertUnlessHeld(uuidBytes(), self);
    // For an identity in bytes, no holder found means insertUnlessHeld() has just registered it. A
    // text was only looked up and still has to be inserted below.
    if (!text && !found)
        return;
    if (found && *found != self) {
        // Holder and old spelling are copied while they are still valid: resetUUID() changes the
        // identity that the warning must quote.
        const SVUUIDValidationRegistry::Holder holder = *found;
        const QString oldUUID = uuid();
        resetUUID();
        if (requiresPersistentUUID())
            platform::logGeneral().warning(instanceIdentifier() + QStringLiteral(" has a duplicate UUID (") + oldUUID +
                                           QStringLiteral("), already in use by ") + holder.instanceIdentifier());
        // resetUUID() has cleared the text this pointer led to. Dropping the pointer also sends
        // the new identity to the insertion by bytes.
        text = nullptr;
    }
    if (text)
        registry.insert(*text, self);
    else
        registry.insert(m_uuid, self);
}

// Follows the split in validateAndRegisterUUID(): only identities held as bytes take the one-step
// path, so a text is passed over.
void SVModelObject::prefetchRegistration(const SVDocument &document) const
{
    if (!uuidText())
        document.uuidValidationRegistry().prefetch(uuidBytes());
}

void SVModelObject::unregisterUUID()
{
    const std::shared_ptr<SVDocument> owner = document();
    if (!owner)
        return;
    // An object that has drawn no identity yet was never registered.
    if (const QString *text = uuidText())
        owner->uuidValidationRegistry().remove(*text);
    else if (m_hasUUID)
        owner->uuidValidationRegistry().remove(m_uuid);
}

platform::HVReadWriteLock &SVModelObject::uuidMapLock()
{
    return uuidMapStorage().lock;
}

void SVModelObject::addToUUIDMap(const QString &oldUUID, const QString &newUUID)
{
    UUIDMapStorage &storage = uuidMapStorage();
    storage.lock.write([&] { storage.map.insert(oldUUID, newUUID); });
}

// Removes every pair that has the identity on either side. The values have no index, so this walks
// the whole map; erase() returns the next position, which is why only the other branch advances.
void SVModelObject::removeFromUUIDMap(const QString &uuid)
{
    UUIDMapStorage &storage = uuidMapStorage();
    storage.lock.write([&] {
        for (auto it = storage.map.begin(); it != storage.map.end();) {
            if (it.key() == uuid || it.value() == uuid)
                it = storage.map.erase(it);
            else
                ++it;
        }
    });
}

void SVModelObject::clearUUIDMap()
{
    UUIDMapStorage &storage = uuidMapStorage();
    storage.lock.write([&] { storage.map.clear(); });
}

QHash<QString, QString> SVModelObject::uuidMap()
{
    const UUIDMapStorage &storage = uuidMapStorage();
    // Hands out a copy made under the lock, so the caller can read it while other threads go on
    // changing the map.
    return storage.lock.read([&] { return storage.map; });
}

qint64 SVModelObject::version() const
{
    const Extras *record = existingExtras();
    // A version in the side record wins over m_version, which keeps its earlier value while a wide
    // one is set.
    return record && record->version ? *record->version : m_version;
}

void SVModelObject::setVersion(qint64 version)
{
    storeVersion(version);
}

void SVModelObject::storeVersion(qint64 version)
{
    Extras *record = existingExtras();
    // Equality with m_version is not enough to stop: if a wide version is recorded, it still hides
    // the field and has to be cleared.
    if (version == m_version && !(record && record->version))
        return;
    // The common case stays in the 32-bit field. 2147483647 still fits; 2147483648 goes to the
    // side record.
    if (version >= std::numeric_limits<qint32>::min() && version <= std::numeric_limits<qint32>::max()) {
        m_version = qint32(version);
        if (record && record->version) {
            record->version.reset();
            trimExtras();
        }
    } else {
        extras().version = version;
    }
}

// Makes the record large enough for both observers and Extras. The casts in extras() and
// existingExtras() depend on it, so an override has to return an Extras or something derived from
// it.
std::unique_ptr<platform::ObserverStorage> SVModelObject::makeSideRecord() const
{
    return std::make_unique<Extras>();
}

// Creates the record when there is none. Code that only reads uses existingExtras() instead, which
// may return null and costs no allocation.
SVModelObject::Extras &SVModelObject::extras()
{
    platform::ObserverStorage &record = ensureSideRecord();
    Q_ASSERT(dynamic_cast<Extras *>(&record));
    return static_cast<Extras &>(record);
}

SVModelObject::Extras *SVModelObject::existingExtras() const
{
    // Every record of a model object is made by makeSideRecord() above.
    return static_cast<Extras *>(sideRecord());
}

// May destroy the record, so a pointer obtained from existingExtras() must not be used after this
// call. Observers alone are enough to keep it.
void SVModelObject::trimExtras()
{
    if (const Extras *record = existingExtras(); record && record->isEmpty())
        dropSideRecordIfUnobserved();
}

SVModelObject::AutoDeselectHandlers SVModelObject::autoDeselectHandlers() const
{
    const Extras *record = existingExtras();
    return record ? record->autoDeselectHandlers : AutoDeselectHandlers();
}

void SVModelObject::callRegisteredAutoDeselectHandlers(bool flag)
{
    // The handlers live in the side record, which most objects never have.
    if (const Extras *record = existingExtras(); record && !record->autoDeselectHandlers.isEmpty())
        callAutoDeselectHandlers(flag);
}

void SVModelObject::setAutoDeselectHandlers(AutoDeselectHandlers handlers)
{
    // Clearing handlers that were never set would otherwise create a record just to leave it
    // empty.
    if (handlers.isEmpty() && !existingExtras())
        return;
    extras().autoDeselectHandlers = std::move(handlers);
    trimExtras();
}

// Lock

void SVModelObject::setLocked(bool locked)
{
    // An unchanged value stops here, before anything is announced and before an undo step is
    // registered.
    if (locked == m_locked)
        return;
    publishObjectWillChange();
    const bool oldValue = m_locked;
    willChangeValue(QStringLiteral("locked"));
    m_locked = locked;
    didChangeValue(QStringLiteral("locked"));
    // The step calls setLocked() again, and so registers its own opposite: undoing a change from
    // false to true sets false and records true for redo.
    registerUndo(QStringLiteral("locked"), [oldValue](SVModelObject &target) { target.setLocked(oldValue); });
}

// The document's override is asked first and beats every lock. Otherwise one locked ancestor is
// enough: an unlocked object inside a locked parent answers true. The climb ends with false at an
// object without a model parent.
bool SVModelObject::isInLockedTree() const
{
    if (overrideLocked())
        return false;
    if (m_locked)
        return true;
    const std::shared_ptr<SVModelObject> owner = parentModelObject();
    return owner && owner->isInLockedTree();
}

bool SVModelObject::overrideLocked() const
{
    const std::shared_ptr<SVDocument> owner = document();
    return owner && owner->overrideLocked();
}

void SVModelObject::setOverrideLocked(bool overrideLocked)
{
    if (const std::shared_ptr<SVDocument> owner = document())
        owner->setOverrideLocked(overrideLocked);
}

// Undo, updates and announcements

bool SVModelObject::hasUndoManager() const
{
    const std::shared_ptr<SVDocument> owner = document();
    return owner && owner->undoManager();
}

void SVModelObject::registerUndo(const QString &name, std::function<void(SVModelObject &target)> handler)
{
    const std::shared_ptr<SVDocument> owner = document();
    platform::UndoManager *undoManager = owner ? owner->undoManager() : nullptr;
    // Without a document or an undo manager the change simply stands and cannot be undone.
    if (!undoManager)
        return;
    // A step needs the object in a shared pointer, since the manager holds its target weakly.
    const std::shared_ptr<SVModelObject> self =
        std::static_pointer_cast<SVModelObject>(std::const_pointer_cast<platform::Object>(weak_from_this().lock()));
    if (!self)
        return;
    undoManager->registerUndoOperation<SVModelObject>(self, name, std::move(handler));
}

// Does no work of its own but passes the options up, so an ancestor that overrides this can act on
// them. Each level checks its own document, and the request ends where there is none or while it
// is opening.
void SVModelObject::update(UpdateOptions updates)
{
    if (updates.isEmpty())
        return;
    const std::shared_ptr<SVDocument> owner = document();
    if (!owner || owner->isOpening())
        return;
    if (const std::shared_ptr<SVModelObject> next = parentModelObject())
        next->update(updates);
}

void SVModelObject::publishObjectWillChange()
{
    // Announcements are held back while the document opens. An object without a document still
    // announces its changes.
    if (const std::shared_ptr<SVDocument> owner = document(); owner && owner->isOpening())
        return;
    platform::Object::publishObjectWillChange();
}

void SVModelObject::publishParentObjectWillChange()
{
    if (const std::shared_ptr<SVModelObject> owner = parentModelObject())
        owner->publishObjectWillChange();
}

platform::NotificationCenter::Token
SVModelObject::selectionDidChange(std::function<void(const platform::Notification &)> handler) const
{
    // The selection controller posts the object as a platform::Object; the identity must be the same pointer.
    return platform::NotificationCenter::defaultCenter().addObserver(HVSelectionController::objectDidChangeNotification,
                                                                     static_cast<const platform::Object *>(this),
                                                                     std::move(handler));
}

// Coding

void SVModelObject::encode(platform::StructuredEncoder &encoder) const
{
    platform::KeyedEncodingContainer &container = encoder.container();
    container.encode(Key::className, instanceClassName());
    container.encode(Key::uuid, uuid());
    // Both for every object, at their defaults too: a reader of a later model takes an absent "version" for its
    // own and would skip the upgrade of what this one wrote. Files of ours without them still read.
    container.encode(Key::version, version());
    container.encode(Key::locked, m_locked);
}

platform::PlistDictionary SVModelObject::plist() const
{
    platform::PlistDictionary plist;
    plist.insert(toString(Key::className), instanceClassName());
    plist.insert(toString(Key::uuid), uuid());
    // The property list carries modelVersion, while encode() and encodeWith() write the object's
    // own version().
    plist.insert(toString(Key::version), modelVersion);
    plist.insert(toString(Key::locked), m_locked);
    return plist;
}

// Writes the same five keys that readArchivedBase() reads. Document and parent go in as
// conditional objects, the rest as plain values.
void SVModelObject::encodeWith(platform::KeyedArchiver &archiver) const
{
    archiver.encodeConditionalObject(Key::document, std::dynamic_pointer_cast<platform::KeyedCoding>(document()));
    archiver.encodeConditionalObject(Key::parent, std::dynamic_pointer_cast<platform::KeyedCoding>(parent()));
    archiver.encode(Key::uuid, QVariant(uuid()));
    archiver.encode(Key::version, QVariant(qlonglong(version())));
    archiver.encode(Key::locked, QVariant(m_locked));
}

QStringList SVModelObject::archiveClassChain() const
{
    return defaultArchiveClassChain(instanceClassName());
}

// Lists the class names from the most derived to the root. A class "Foo" gives Foo, SVModelObject,
// NSObject; SVModelObject itself is not listed twice.
QStringList SVModelObject::defaultArchiveClassChain(const QString &className)
{
    QStringList chain{QStringLiteral("SVModelObject"), QStringLiteral("NSObject")};
    if (className != chain.first())
        chain.prepend(className);
    return chain;
}

void SVModelObject::registerArchiveFactory(
    const QStringList &classChain, std::function<std::shared_ptr<SVModelObject>(platform::KeyedUnarchiver &)> make)
{
    platform::KeyedUnarchiver::registerClass(
        classChain,
        [make = std::move(make)](platform::KeyedUnarchiver &coder) -> std::shared_ptr<platform::KeyedCoding> {
            return make(coder);
        });
}

// Each subclass has to override this with its own type, since deepCopy() compares the dynamic
// types and fails on a difference.
std::shared_ptr<SVModelObject> SVModelObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVModelObject>(decoder);
}

// Copies by encoding the object to a value and decoding that again, with the purpose deepCopy in
// both directions. The copy therefore has a new identity, no document and no parent until it is
// attached.
std::shared_ptr<SVModelObject> SVModelObject::deepCopy() const
{
    try {
        const platform::CodingUserInfo userInfo = codingUserInfo(CodingPurpose::deepCopy);
        const platform::StructuredDecoder decoder(platform::StructuredEncoder::encodeToValue(*this, userInfo),
                                                  userInfo);
        const std::shared_ptr<SVModelObject> copy = decodeSameClass(decoder);
        // A subclass that forgot decodeSameClass() would hand back a copy of its base.
        if (const SVModelObject *made = copy.get(); !made || typeid(*made) != typeid(*this))
            throw Error(Errors::deepCopyFailed, QStringLiteral("the copy is of another class"));
        // Only possible now: during construction the copy was not yet owned by a shared pointer,
        // so its children could not be given it as parent.
        copy->setParentOfChildObjects();
        return copy;
    } catch (const std::exception &error) {
        platform::logGeneral().error(
            QStringLiteral("deepCopy() of %1: %2").arg(instanceIdentifier(), QString::fromUtf8(error.what())));
        throw Error(Errors::deepCopyFailed, QStringLiteral("deepCopy() failed for object ") + instanceIdentifier());
    }
}

bool SVModelObject::upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings)
{
    Q_UNUSED(targetVersion);
    Q_UNUSED(settings);
    // Reports a replaced identity once: the flag is cleared as it is read, and a second call
    // returns false.
    const bool replaced = m_replacedStoredUUID;
    m_replacedStoredUUID = false;
    return replaced;
}

platform::CodingUserInfo SVModelObject::codingUserInfo(CodingPurpose purpose,
                                                       const std::shared_ptr<SVDocument> &document)
{
    platform::CodingUserInfo userInfo{{QString(codingPurpose), purpose}};
    // A null document gets no entry, so codingDocumentIn() finds nothing rather than an empty
    // pointer; it returns null either way.
    if (document)
        userInfo.emplace(QString(codingDocument), document);
    return userInfo;
}

std::optional<SVModelObject::CodingPurpose> SVModelObject::codingPurposeIn(const platform::CodingUserInfo &userInfo)
{
    const auto found = userInfo.find(QString(codingPurpose));
    if (found == userInfo.end())
        return std::nullopt;
    // The pointer form of any_cast gives null for a value of another type instead of throwing, so
    // a foreign entry counts as no purpose.
    if (const CodingPurpose *purpose = std::any_cast<CodingPurpose>(&found->second))
        return *purpose;
    return std::nullopt;
}

std::shared_ptr<SVDocument> SVModelObject::codingDocumentIn(const platform::CodingUserInfo &userInfo)
{
    const auto found = userInfo.find(QString(codingDocument));
    if (found == userInfo.end())
        return nullptr;
    if (const auto *document = std::any_cast<std::shared_ptr<SVDocument>>(&found->second))
        return *document;
    return nullptr;
}

// Small members

std::size_t SVModelObject::hash() const
{
    // Follows the identity, so the value changes with resetUUID() or setUUID(). An object must not
    // change its identity while it is a key in a hashed container.
    return qHash(uuid());
}

// One tab for each model object above this one: a child of a root's child is indented by two.
QString SVModelObject::descriptionIndent() const
{
    if (const std::shared_ptr<SVModelObject> owner = parentModelObject())
        return owner->descriptionIndent() + u'\t';
    return QString();
}

QString SVModelObject::prefsKey(const std::type_info &type, const QString &key)
{
    QString name = bareTypeName(type) + u'.' + key;
    // Replaces every dot, those inside the key as well: type name "Foo" with key "a.b" becomes
    // "Foo-a-b". The keys "a.b" and "a-b" therefore end up the same.
    return name.replace(u'.', u'-');
}
