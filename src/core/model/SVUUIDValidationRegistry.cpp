#include "SVUUIDValidationRegistry.h"
#include "SVModelObject.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>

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
    const auto [held, added] = m_identities.emplace(uuid, holder);
    if (added || *held == holder)
        return nullptr;
    return held;
}

std::uint32_t SVUUIDValidationRegistry::IdentityTable::hashOf(const QUuid &uuid)
{
    // Seeded per process as Qt's own tables are, so that identities chosen to collide in a file read cannot
    // make every lookup walk the whole table. The bytes are hashed whole: qHash of a QUuid folds its fields
    // together by exclusive or before it mixes in the seed, so that identities folding alike collide under
    // every seed.
    return std::uint32_t(qHashBits(&uuid, sizeof(uuid), QHashSeed::globalSeed()));
}

namespace {
constexpr std::size_t hugePage = std::size_t(2) << 20;
}

SVUUIDValidationRegistry::IdentityTable::Slots::Slots(std::size_t count) : m_count(count)
{
    const std::size_t bytes = count * sizeof(Slot);
    if (bytes >= hugePage) {
        // Mapped a huge page larger and trimmed to a huge page's bounds on either side, so that the whole
        // table can lie on huge pages.
        const std::size_t mapped = bytes + hugePage;
        void *start = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (start == MAP_FAILED)
            throw std::bad_alloc();
        const auto address = reinterpret_cast<std::uintptr_t>(start);
        const std::uintptr_t aligned = (address + hugePage - 1) & ~(hugePage - 1);
        if (aligned > address)
            munmap(start, aligned - address);
        if (const std::size_t tail = address + mapped - (aligned + bytes))
            munmap(reinterpret_cast<void *>(aligned + bytes), tail);
        m_slots = reinterpret_cast<Slot *>(aligned);
        m_mapped = bytes;
        madvise(m_slots, bytes, MADV_HUGEPAGE);
        return;
    }
    // On a cache line's bounds, so that no place lies across two.
    m_slots = static_cast<Slot *>(std::aligned_alloc(64, std::max<std::size_t>(bytes, 64)));
    if (!m_slots)
        throw std::bad_alloc();
    std::memset(static_cast<void *>(m_slots), 0, bytes);
}

SVUUIDValidationRegistry::IdentityTable::Slots::~Slots()
{
    if (m_mapped)
        munmap(m_slots, m_mapped);
    else
        std::free(m_slots);
}

SVUUIDValidationRegistry::IdentityTable::Slot &SVUUIDValidationRegistry::IdentityTable::Slots::put(const Slot &slot,
                                                                                                   std::uint32_t hash)
{
    std::size_t at = hash & mask();
    while (m_slots[at].taken())
        at = (at + 1) & mask();
    m_slots[at] = slot;
    return m_slots[at];
}

void SVUUIDValidationRegistry::IdentityTable::Slots::vacate(std::size_t hole)
{
    for (std::size_t next = (hole + 1) & mask(); (*this)[next].taken(); next = (next + 1) & mask()) {
        const std::size_t home = hashOf((*this)[next].uuid) & mask();
        // Whether home lies cyclically after the hole, up to next: then the identity stays where it is.
        const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (!stays) {
            (*this)[hole] = (*this)[next];
            hole = next;
        }
    }
    (*this)[hole] = {};
}

const SVUUIDValidationRegistry::IdentityTable::Slot *
SVUUIDValidationRegistry::IdentityTable::held(const QUuid &uuid, std::uint32_t hash) const
{
    if (m_count == 0)
        return nullptr;
    for (const Slots *table : {&m_slots, &m_draining}) {
        if (table->count() == 0)
            continue;
        const Slot &slot = (*table)[table->placeOf(uuid, hash)];
        if (slot.taken())
            return &slot;
    }
    return nullptr;
}

SVUUIDValidationRegistry::IdentityTable::Slot *SVUUIDValidationRegistry::IdentityTable::held(const QUuid &uuid,
                                                                                             std::uint32_t hash)
{
    return const_cast<Slot *>(std::as_const(*this).held(uuid, hash));
}

const SVUUIDValidationRegistry::Holder *SVUUIDValidationRegistry::IdentityTable::find(const QUuid &uuid) const
{
    const Slot *slot = held(uuid, hashOf(uuid));
    return slot ? &slot->holder : nullptr;
}

void SVUUIDValidationRegistry::IdentityTable::prefetch(const QUuid &uuid) const
{
    const std::uint32_t hash = hashOf(uuid);
    for (const Slots *table : {&m_slots, &m_draining}) {
        if (table->count())
            __builtin_prefetch(&(*table)[hash & table->mask()]);
    }
}

std::pair<SVUUIDValidationRegistry::Holder *, bool>
SVUUIDValidationRegistry::IdentityTable::emplace(const QUuid &uuid, const Holder &holder)
{
    Q_ASSERT(holder.type);
    const std::uint32_t hash = hashOf(uuid);
    if (Slot *slot = held(uuid, hash))
        return {&slot->holder, false};
    // At most three places in four are taken, which keeps the run of places a lookup walks short. Two
    // places of the table being left move with each registration: all of them have before the larger one
    // is full enough to grow again.
    if ((m_count + 1) * 4 > m_slots.count() * 3)
        grow();
    else if (m_drainLeft)
        drain(2);
    ++m_count;
    return {&m_slots.put(Slot{uuid, holder}, hash).holder, true};
}

void SVUUIDValidationRegistry::IdentityTable::assign(const QUuid &uuid, const Holder &holder)
{
    const auto [held, added] = emplace(uuid, holder);
    if (!added)
        *held = holder;
}

void SVUUIDValidationRegistry::IdentityTable::grow()
{
    drain(m_drainLeft);
    m_draining = std::move(m_slots);
    m_slots = Slots(std::max<std::size_t>(16, m_draining.count() * 2));
    if (m_draining.count() == 0)
        return;
    // The places move from a free one on, whole runs at a time: a taken place is then never found past one
    // that has moved, and freeing one (which moves back only places of its own run) leaves them so.
    m_drainAt = 0;
    while (m_draining[m_drainAt].taken())
        ++m_drainAt;
    m_drainLeft = m_draining.count();
}

void SVUUIDValidationRegistry::IdentityTable::drain(std::size_t atLeast)
{
    for (std::size_t moved = 0; m_drainLeft; ++moved) {
        Slot &slot = m_draining[m_drainAt];
        if (moved >= atLeast && !slot.taken())
            return;
        if (slot.taken()) {
            m_slots.put(slot, hashOf(slot.uuid));
            slot = {};
        }
        m_drainAt = (m_drainAt + 1) & m_draining.mask();
        --m_drainLeft;
    }
    m_draining = Slots();
}

void SVUUIDValidationRegistry::IdentityTable::remove(const QUuid &uuid)
{
    if (m_count == 0)
        return;
    const std::uint32_t hash = hashOf(uuid);
    for (Slots *table : {&m_slots, &m_draining}) {
        if (table->count() == 0)
            continue;
        const std::size_t at = table->placeOf(uuid, hash);
        if ((*table)[at].taken()) {
            table->vacate(at);
            --m_count;
            return;
        }
    }
}
