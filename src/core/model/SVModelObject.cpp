#include "SVModelObject.h"
#include "SVModelFileIOProtocol.h"
#include "SVModelIdentityProtocol.h"
#include "SVModelObjectGraphProtocol.h"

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

#include <QRandomGenerator>
#include <utility>

static_assert(SVModelObjectGraphProtocol<SVModelObject>);
static_assert(SVModelIdentityProtocol<SVModelObject>);
static_assert(SVModelFileIOProtocol<SVModelObject>);

namespace {

struct UUIDMapStorage {
    platform::HVReadWriteLock lock{QStringLiteral("com.halvorn.Slidovia.SVAuthoringSlideshowController.uuidMapLock")};
    QHash<QString, QString> map;
};

UUIDMapStorage &uuidMapStorage()
{
    static UUIDMapStorage storage;
    return storage;
}

} // namespace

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
    : m_document(document), m_parent(parent), m_uuid(newUUIDString())
{
}

SVModelObject::SVModelObject(const platform::StructuredDecoder &decoder) : SVModelObject(nullptr, nullptr)
{
    readStructuredBase(decoder);
}

SVModelObject::SVModelObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                             const std::shared_ptr<platform::Object> &parent)
    : SVModelObject(nullptr, parent)
{
    Q_UNUSED(document);
    if (const platform::PlistValue *uuid = plist.find(toString(Key::uuid)); uuid && uuid->stringIf())
        adoptStoredUUID(*uuid->stringIf());
    m_version = plist.decodeIfPresent<qint64>(Key::version).value_or(m_version);
    m_locked = plist.decodeIfPresent<bool>(Key::locked).value_or(m_locked);
}

SVModelObject::SVModelObject(platform::KeyedUnarchiver &coder) : SVModelObject(nullptr, nullptr)
{
    readArchivedBase(coder);
}

SVModelObject::~SVModelObject()
{
    callAutoDeselectHandlers(false);
    platform::cancelAllDelayedPerforms(this);
}

void SVModelObject::readStructuredBase(const platform::StructuredDecoder &decoder)
{
    const platform::KeyedDecodingContainer container = decoder.container();
    const CodingPurpose purpose = codingPurposeIn(decoder.userInfo()).value_or(CodingPurpose::fileIO);
    if (const std::optional<qint64> version = container.decodeIfPresent<qint64>(Key::version))
        m_version = *version;
    if (const std::optional<bool> locked = container.decodeIfPresent<bool>(Key::locked))
        m_locked = *locked;
    if (purpose == CodingPurpose::deepCopy) {
        // The identity is already fresh; the stored one is what references inside the copies name.
        addToUUIDMap(container.decode<QString>(Key::uuid), m_uuid);
    } else if (const std::optional<QString> uuid = container.decodeIfPresent<QString>(Key::uuid)) {
        adoptStoredUUID(*uuid);
    }
}

void SVModelObject::readArchivedBase(platform::KeyedUnarchiver &coder)
{
    // Every entry is optional here: an unreadable one keeps its default and the object is still made.
    m_document = std::dynamic_pointer_cast<SVDocument>(
        platform::KeyedUnarchiver::codingObject(coder.decodeObjectIfPresent(Key::document)));
    m_parent = std::dynamic_pointer_cast<platform::Object>(
        platform::KeyedUnarchiver::codingObject(coder.decodeObjectIfPresent(Key::parent)));
    m_version = coder.decodeIfPresent<qint64>(Key::version).value_or(0);
    m_locked = coder.decodeIfPresent<bool>(Key::locked).value_or(false);
    if (const std::optional<QString> uuid = coder.decodeIfPresent<QString>(Key::uuid))
        addToUUIDMap(*uuid, m_uuid);
}

// Property table

const platform::PropertyTable &SVModelObject::staticPropertyTable()
{
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<SVModelObject>(platform::Object::staticPropertyTable())
            .property(QStringLiteral("uuid"), &SVModelObject::uuid, &SVModelObject::setUUID)
            .property(QStringLiteral("version"), &SVModelObject::version, &SVModelObject::setVersion)
            .property(QStringLiteral("locked"), &SVModelObject::locked, &SVModelObject::setLocked)
            .property(QStringLiteral("parent"), &SVModelObject::parent, &SVModelObject::setParent)
            .readOnly(QStringLiteral("isInLockedTree"), &SVModelObject::isInLockedTree, {QStringLiteral("locked")})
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
    if (!document) {
        if (const std::shared_ptr<SVDocument> old = m_document.lock())
            old->uuidValidationRegistry().remove(m_uuid);
    }
    m_document = document;
    if (document) {
        validateAndRegisterUUID();
        didSetDocument();
    } else {
        callAutoDeselectHandlers(true);
    }
}

void SVModelObject::documentWillClose()
{
    platform::cancelAllDelayedPerforms(this);
}

std::shared_ptr<SVModelObject> SVModelObject::parentModelObject() const
{
    return std::dynamic_pointer_cast<SVModelObject>(m_parent.lock());
}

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
    setParentOfChildObjects();
}

// Identity

QString SVModelObject::newUUIDString()
{
    // A random (version 4) identity in upper-case 8-4-4-4-12 form. The global generator is seeded from
    // the system once; asking the system for every object made building a large slideshow slow.
    quint64 bits[2];
    QRandomGenerator::global()->fillRange(bits);
    uchar bytes[16];
    for (int i = 0; i < 8; ++i) {
        bytes[i] = uchar(bits[0] >> (8 * i));
        bytes[8 + i] = uchar(bits[1] >> (8 * i));
    }
    bytes[6] = uchar((bytes[6] & 0x0F) | 0x40);
    bytes[8] = uchar((bytes[8] & 0x3F) | 0x80);
    static constexpr char digits[] = "0123456789ABCDEF";
    QString text(36, Qt::Uninitialized);
    QChar *out = text.data();
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            *out++ = QLatin1Char('-');
        *out++ = QLatin1Char(digits[bytes[i] >> 4]);
        *out++ = QLatin1Char(digits[bytes[i] & 0x0F]);
    }
    return text;
}

bool SVModelObject::isUUIDString(const QString &text)
{
    if (text.size() != 36)
        return false;
    for (qsizetype index = 0; index < text.size(); ++index) {
        const char16_t character = text[index].unicode();
        if (index == 8 || index == 13 || index == 18 || index == 23) {
            if (character != u'-')
                return false;
        } else if (!((character >= u'0' && character <= u'9') || (character >= u'a' && character <= u'f') ||
                     (character >= u'A' && character <= u'F'))) {
            return false;
        }
    }
    return true;
}

void SVModelObject::adoptStoredUUID(const QString &stored)
{
    if (isUUIDString(stored)) {
        m_uuid = stored;
        return;
    }
    m_replacedStoredUUID = true;
    platform::logFileIO().warning(QStringLiteral("A stored identity \"") + stored.left(80) +
                                  QStringLiteral("\" is no UUID and was replaced by ") + m_uuid);
}

void SVModelObject::resetUUID()
{
    m_uuid = newUUIDString();
}

void SVModelObject::validateAndRegisterUUID()
{
    const std::shared_ptr<SVDocument> owner = document();
    if (!owner)
        return;
    QHash<QString, QString> &registry = owner->uuidValidationRegistry();
    const QString self = instanceIdentifier();
    // The object's own entry is no duplicate: attaching it to its document again keeps its identity.
    const auto found = registry.constFind(m_uuid);
    if (found != registry.constEnd() && found.value() != self) {
        const QString oldUUID = m_uuid;
        const QString holder = found.value();
        m_uuid = newUUIDString();
        if (requiresPersistentUUID())
            platform::logGeneral().warning(self + QStringLiteral(" has a duplicate UUID (") + oldUUID +
                                           QStringLiteral("), already in use by ") + holder);
    }
    registry.insert(m_uuid, self);
}

void SVModelObject::unregisterUUID()
{
    if (const std::shared_ptr<SVDocument> owner = document())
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
    return storage.lock.read([&] { return storage.map; });
}

// Lock

void SVModelObject::setLocked(bool locked)
{
    if (locked == m_locked)
        return;
    publishObjectWillChange();
    const bool oldValue = m_locked;
    willChangeValue(QStringLiteral("locked"));
    m_locked = locked;
    didChangeValue(QStringLiteral("locked"));
    registerUndo(QStringLiteral("locked"), [oldValue](SVModelObject &target) { target.setLocked(oldValue); });
}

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
    if (!undoManager)
        return;
    // A step needs the object in a shared pointer, since the manager holds its target weakly.
    const std::shared_ptr<SVModelObject> self =
        std::static_pointer_cast<SVModelObject>(std::const_pointer_cast<platform::Object>(weak_from_this().lock()));
    if (!self)
        return;
    undoManager->registerUndoOperation<SVModelObject>(self, name, std::move(handler));
}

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
    return platform::NotificationCenter::defaultCenter().addObserver(
        HVSelectionController::objectDidChangeNotification, static_cast<const platform::Object *>(this),
        std::move(handler));
}

// Coding

void SVModelObject::encode(platform::StructuredEncoder &encoder) const
{
    platform::KeyedEncodingContainer &container = encoder.container();
    container.encode(Key::className, instanceClassName());
    container.encode(Key::uuid, m_uuid);
    container.encode(Key::version, m_version);
    container.encode(Key::locked, m_locked);
}

platform::PlistDictionary SVModelObject::plist() const
{
    platform::PlistDictionary plist;
    plist.insert(toString(Key::className), instanceClassName());
    plist.insert(toString(Key::uuid), m_uuid);
    plist.insert(toString(Key::version), modelVersion);
    plist.insert(toString(Key::locked), m_locked);
    return plist;
}

void SVModelObject::encodeWith(platform::KeyedArchiver &archiver) const
{
    archiver.encodeConditionalObject(Key::document, std::dynamic_pointer_cast<platform::KeyedCoding>(document()));
    archiver.encodeConditionalObject(Key::parent, std::dynamic_pointer_cast<platform::KeyedCoding>(parent()));
    archiver.encode(Key::uuid, QVariant(m_uuid));
    archiver.encode(Key::version, QVariant(qlonglong(m_version)));
    archiver.encode(Key::locked, QVariant(m_locked));
}

QStringList SVModelObject::archiveClassChain() const
{
    return defaultArchiveClassChain(instanceClassName());
}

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

std::shared_ptr<SVModelObject> SVModelObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVModelObject>(decoder);
}

std::shared_ptr<SVModelObject> SVModelObject::deepCopy() const
{
    try {
        const platform::CodingUserInfo userInfo = codingUserInfo(CodingPurpose::deepCopy);
        const platform::StructuredDecoder decoder(platform::StructuredEncoder::encodeToValue(*this, userInfo),
                                                  userInfo);
        const std::shared_ptr<SVModelObject> copy = decodeSameClass(decoder);
        // A subclass that forgot decodeSameClass() would hand back a copy of its base.
        if (!copy || typeid(*copy) != typeid(*this))
            throw Error(Errors::deepCopyFailed, QStringLiteral("the copy is of another class"));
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
    return std::exchange(m_replacedStoredUUID, false);
}

platform::CodingUserInfo SVModelObject::codingUserInfo(CodingPurpose purpose,
                                                       const std::shared_ptr<SVDocument> &document)
{
    platform::CodingUserInfo userInfo{{QString(codingPurpose), purpose}};
    if (document)
        userInfo.emplace(QString(codingDocument), document);
    return userInfo;
}

std::optional<SVModelObject::CodingPurpose> SVModelObject::codingPurposeIn(const platform::CodingUserInfo &userInfo)
{
    const auto found = userInfo.find(QString(codingPurpose));
    if (found == userInfo.end())
        return std::nullopt;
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
    return qHash(m_uuid);
}

QString SVModelObject::descriptionIndent() const
{
    if (const std::shared_ptr<SVModelObject> owner = parentModelObject())
        return owner->descriptionIndent() + u'\t';
    return QString();
}

QString SVModelObject::prefsKey(const std::type_info &type, const QString &key)
{
    QString name = bareTypeName(type) + u'.' + key;
    return name.replace(u'.', u'-');
}
