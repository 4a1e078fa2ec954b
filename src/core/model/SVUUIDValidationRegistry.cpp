#include "SVUUIDValidationRegistry.h"
#include "SVModelObject.h"

#include <algorithm>
#include <cstdlib>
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
    m_slots = static_cast<Slot *>(std::calloc(count, sizeof(Slot)));
    if (!m_slots)
        throw std::bad_alloc();
}

SVUUIDValidationRegistry::IdentityTable::Slots::~Slots()
{
    if (m_mapped)
        munmap(m_slots, m_mapped);
    else
        std::free(m_slots);
}

std::size_t SVUUIDValidationRegistry::IdentityTable::Slots::placeOf(const QUuid &uuid, std::uint32_t hash,
                                                                    const std::deque<Entry> &entries) const
{
    return probe(hash, [&](const Slot &slot) { return slot.hash == hash && entries[slot.entry - 1].uuid == uuid; });
}

void SVUUIDValidationRegistry::IdentityTable::Slots::put(const Slot &slot)
{
    m_slots[probe(slot.hash, [](const Slot &) { return false; })] = slot;
}

void SVUUIDValidationRegistry::IdentityTable::Slots::vacate(std::size_t hole)
{
    for (std::size_t next = (hole + 1) & mask(); (*this)[next].entry != 0; next = (next + 1) & mask()) {
        const std::size_t home = (*this)[next].hash & mask();
        // Whether home lies cyclically after the hole, up to next: then the entry stays where it is.
        const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (!stays) {
            (*this)[hole] = (*this)[next];
            hole = next;
        }
    }
    (*this)[hole] = {};
}

std::uint32_t SVUUIDValidationRegistry::IdentityTable::held(const QUuid &uuid, std::uint32_t hash) const
{
    if (m_entries.empty())
        return 0;
    if (const std::uint32_t entry = m_slots[m_slots.placeOf(uuid, hash, m_entries)].entry)
        return entry;
    if (!mayBeDraining(hash))
        return 0;
    return m_draining[m_draining.placeOf(uuid, hash, m_entries)].entry;
}

bool SVUUIDValidationRegistry::IdentityTable::mayBeDraining(std::uint32_t hash) const
{
    // The places from where the move began up to where it has come hold whole runs, all moved: an identity
    // whose home lies among them is in the current table or in none.
    if (m_drainLeft == 0)
        return false;
    const std::size_t moved = m_draining.count() - m_drainLeft;
    return ((hash - m_drainFrom) & m_draining.mask()) >= moved;
}

const SVUUIDValidationRegistry::Holder *SVUUIDValidationRegistry::IdentityTable::find(const QUuid &uuid) const
{
    const std::uint32_t entry = held(uuid, hashOf(uuid));
    return entry ? &m_entries[entry - 1].holder : nullptr;
}

void SVUUIDValidationRegistry::IdentityTable::prefetch(const QUuid &uuid) const
{
    const std::uint32_t hash = hashOf(uuid);
    if (m_slots.count())
        __builtin_prefetch(&m_slots[hash & m_slots.mask()]);
    if (mayBeDraining(hash))
        __builtin_prefetch(&m_draining[hash & m_draining.mask()]);
}

SVUUIDValidationRegistry::Holder &SVUUIDValidationRegistry::IdentityTable::findOrAdd(const QUuid &uuid)
{
    const std::uint32_t hash = hashOf(uuid);
    if (const std::uint32_t entry = held(uuid, hash))
        return m_entries[entry - 1].holder;
    // At most three places in four are taken, which keeps the run of places a lookup walks short. While
    // places of the table being left remain, a new identity whose home has not moved yet is looked for there
    // too, and in a large table that read waits for memory: 32 places move with each registration, a step
    // that reads the table being left in order and writes the larger one near two points, so that the move
    // is over within a twenty-fourth of the registrations before the next growth.
    if ((m_entries.size() + 1) * 4 > m_slots.count() * 3)
        grow();
    else if (m_drainLeft)
        drain(32);
    m_entries.push_back({uuid, {}});
    m_slots.put({std::uint32_t(m_entries.size()), hash});
    return m_entries.back().holder;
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
    m_drainFrom = 0;
    while (m_draining[m_drainFrom].entry != 0)
        ++m_drainFrom;
    m_drainLeft = m_draining.count();
}

void SVUUIDValidationRegistry::IdentityTable::drain(std::size_t atLeast)
{
    // The next place to move follows those already visited from where the move began.
    std::size_t at = (m_drainFrom + m_draining.count() - m_drainLeft) & m_draining.mask();
    for (std::size_t moved = 0; m_drainLeft; ++moved) {
        Slot &slot = m_draining[at];
        if (moved >= atLeast && slot.entry == 0)
            return;
        if (slot.entry) {
            m_slots.put(slot);
            slot = {};
        }
        at = (at + 1) & m_draining.mask();
        --m_drainLeft;
    }
    m_draining = Slots();
}

void SVUUIDValidationRegistry::IdentityTable::remove(const QUuid &uuid)
{
    if (m_entries.empty())
        return;
    const std::uint32_t hash = hashOf(uuid);
    std::uint32_t removed = 0;
    for (Slots *table : {&m_slots, &m_draining}) {
        if (table == &m_draining && !mayBeDraining(hash))
            break;
        const std::size_t at = table->placeOf(uuid, hash, m_entries);
        removed = (*table)[at].entry;
        if (removed) {
            table->vacate(at);
            break;
        }
    }
    if (removed == 0)
        return;
    // The last entry takes the removed one's place in the array, and its place in the table says so.
    const std::uint32_t last = std::uint32_t(m_entries.size());
    if (removed != last) {
        m_entries[removed - 1] = m_entries[last - 1];
        const std::uint32_t movedHash = hashOf(m_entries[removed - 1].uuid);
        for (Slots *table : {&m_slots, &m_draining}) {
            if (table == &m_draining && !mayBeDraining(movedHash))
                break;
            const std::size_t at = table->probe(movedHash, [last](const Slot &slot) { return slot.entry == last; });
            if ((*table)[at].entry == last) {
                (*table)[at].entry = removed;
                break;
            }
        }
    }
    m_entries.pop_back();
}
