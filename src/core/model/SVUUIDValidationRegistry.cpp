#include "SVUUIDValidationRegistry.h"
#include "SVModelObject.h"

SVUUIDValidationRegistry::Holder SVUUIDValidationRegistry::Holder::of(const SVModelObject &object)
{
    return Holder{&typeid(object), dynamic_cast<const void *>(&object)};
}

QString SVUUIDValidationRegistry::Holder::instanceIdentifier() const
{
    return type ? HVInstanceInfoMixin::instanceIdentifierOf(*type, address) : QString();
}

QString SVUUIDValidationRegistry::value(const QString &uuid) const
{
    const Holder *holder = find(uuid);
    return holder ? holder->instanceIdentifier() : QString();
}

QStringList SVUUIDValidationRegistry::keys() const
{
    QStringList keys;
    keys.reserve(size());
    for (auto it = m_identities.cbegin(); it != m_identities.cend(); ++it)
        keys.append(SVModelObject::uuidString(it.key()));
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it)
        keys.append(it.key());
    return keys;
}

const SVUUIDValidationRegistry::Holder *SVUUIDValidationRegistry::find(const QString &uuid) const
{
    if (const std::optional<QUuid> bytes = SVModelObject::uuidFromStoredString(uuid))
        return find(*bytes);
    const auto found = m_texts.constFind(uuid);
    return found == m_texts.constEnd() ? nullptr : &found.value();
}

void SVUUIDValidationRegistry::insert(const QString &uuid, const Holder &holder)
{
    if (const std::optional<QUuid> bytes = SVModelObject::uuidFromStoredString(uuid))
        insert(*bytes, holder);
    else
        m_texts.insert(uuid, holder);
}

void SVUUIDValidationRegistry::remove(const QString &uuid)
{
    if (const std::optional<QUuid> bytes = SVModelObject::uuidFromStoredString(uuid))
        remove(*bytes);
    else
        m_texts.remove(uuid);
}

const SVUUIDValidationRegistry::Holder *SVUUIDValidationRegistry::find(const QUuid &uuid) const
{
    const auto found = m_identities.constFind(uuid);
    return found == m_identities.constEnd() ? nullptr : &found.value();
}

const SVUUIDValidationRegistry::Holder *SVUUIDValidationRegistry::insertUnlessHeld(const QUuid &uuid,
                                                                                   const Holder &holder)
{
    // A new entry starts without a type: no object's holder has none.
    Holder &slot = m_identities[uuid];
    if (slot.type && slot != holder)
        return &slot;
    slot = holder;
    return nullptr;
}
