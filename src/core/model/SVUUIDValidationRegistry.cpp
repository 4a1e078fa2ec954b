#include "SVUUIDValidationRegistry.h"
#include "SVModelObject.h"

#include <algorithm>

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
    m_identities.forEach([&keys](const QUuid &uuid, const Holder &) { keys.append(SVModelObject::uuidString(uuid)); });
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

const SVUUIDValidationRegistry::Holder *SVUUIDValidationRegistry::insertUnlessHeld(const QUuid &uuid,
                                                                                   const Holder &holder)
{
    // A new entry starts without a type: no object's holder has none.
    Holder &slot = m_identities.findOrAdd(uuid);
    if (slot.type && slot != holder)
        return &slot;
    slot = holder;
    return nullptr;
}

std::uint32_t SVUUIDValidationRegistry::IdentityTable::hashOf(const QUuid &uuid)
{
    // Seeded per process as Qt's own tables are, so that identities chosen to collide in a file read cannot
    // make every lookup walk the whole table.
    return std::uint32_t(qHash(uuid, QHashSeed::globalSeed()));
}

std::size_t SVUUIDValidationRegistry::IdentityTable::slotOf(const QUuid &uuid, std::uint32_t hash) const
{
    for (std::size_t at = hash & mask();; at = (at + 1) & mask()) {
        const Slot &slot = m_slots[at];
        if (slot.entry == 0 || (slot.hash == hash && m_entries[slot.entry - 1].uuid == uuid))
            return at;
    }
}

const SVUUIDValidationRegistry::Holder *SVUUIDValidationRegistry::IdentityTable::find(const QUuid &uuid) const
{
    if (m_entries.empty())
        return nullptr;
    const Slot &slot = m_slots[slotOf(uuid, hashOf(uuid))];
    return slot.entry ? &m_entries[slot.entry - 1].holder : nullptr;
}

void SVUUIDValidationRegistry::IdentityTable::prefetch(const QUuid &uuid) const
{
    if (!m_slots.empty())
        __builtin_prefetch(&m_slots[hashOf(uuid) & mask()]);
}

SVUUIDValidationRegistry::Holder &SVUUIDValidationRegistry::IdentityTable::findOrAdd(const QUuid &uuid)
{
    // At most three places in four are taken, which keeps the run of places a lookup walks short.
    if ((m_entries.size() + 1) * 4 > m_slots.size() * 3)
        grow();
    const std::uint32_t hash = hashOf(uuid);
    Slot &slot = m_slots[slotOf(uuid, hash)];
    if (slot.entry == 0) {
        m_entries.push_back({uuid, {}});
        slot = {std::uint32_t(m_entries.size()), hash};
    }
    return m_entries[slot.entry - 1].holder;
}

void SVUUIDValidationRegistry::IdentityTable::grow()
{
    std::vector<Slot> grown(std::max<std::size_t>(16, m_slots.size() * 2));
    const std::size_t newMask = grown.size() - 1;
    for (const Slot &slot : m_slots) {
        if (slot.entry == 0)
            continue;
        std::size_t at = slot.hash & newMask;
        while (grown[at].entry != 0)
            at = (at + 1) & newMask;
        grown[at] = slot;
    }
    m_slots = std::move(grown);
}

void SVUUIDValidationRegistry::IdentityTable::remove(const QUuid &uuid)
{
    if (m_entries.empty())
        return;
    std::size_t hole = slotOf(uuid, hashOf(uuid));
    const std::uint32_t removed = m_slots[hole].entry;
    if (removed == 0)
        return;
    // The places after the freed one that could not go where they belong move back into it, so that no
    // lookup stops early at the freed place and no marker of a removal is left behind.
    for (std::size_t next = (hole + 1) & mask(); m_slots[next].entry != 0; next = (next + 1) & mask()) {
        const std::size_t home = m_slots[next].hash & mask();
        // Whether home lies cyclically after the hole, up to next: then the entry stays where it is.
        const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (!stays) {
            m_slots[hole] = m_slots[next];
            hole = next;
        }
    }
    m_slots[hole] = {};
    // The last entry takes the removed one's place in the array, and its place in the table says so.
    const std::uint32_t last = std::uint32_t(m_entries.size());
    if (removed != last) {
        m_entries[removed - 1] = m_entries[last - 1];
        const QUuid &moved = m_entries[removed - 1].uuid;
        const std::uint32_t movedHash = hashOf(moved);
        std::size_t at = movedHash & mask();
        while (m_slots[at].entry != last)
            at = (at + 1) & mask();
        m_slots[at].entry = removed;
    }
    m_entries.pop_back();
}
