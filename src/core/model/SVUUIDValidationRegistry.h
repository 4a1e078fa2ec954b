#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <cstdint>
#include <deque>
#include <typeinfo>
#include <utility>

class SVModelObject;

// A document's record of the identities its model objects are registered under, each with the object
// holding it. Identities in the stored form are kept as their 16 bytes, so that a show of a thousand
// slides keeps no text per object; any other identity text is kept as it came. Main thread only,
// without a lock.
class SVUUIDValidationRegistry {
public:
    // The object registered under an identity, by type and address: enough to name it in a log line and
    // to tell it from every other living object, and safe to keep after the object is gone.
    struct Holder {
        const std::type_info *type = nullptr;
        const void *address = nullptr;

        static Holder of(const SVModelObject &object);
        // What the holder's instanceIdentifier() answered.
        QString instanceIdentifier() const;
        bool operator==(const Holder &other) const = default;
    };

    // As a dictionary from identity text to the holder's instance identifier; value() is empty for an
    // identity that is not registered, and removing one is harmless.
    bool contains(const QString &uuid) const { return find(uuid) != nullptr; }
    QString value(const QString &uuid) const;
    qsizetype size() const { return m_identities.size() + m_texts.size(); }
    bool isEmpty() const { return size() == 0; }
    QStringList keys() const;
    const Holder *find(const QString &uuid) const;
    void insert(const QString &uuid, const Holder &holder);
    void remove(const QString &uuid);

    // The same by the 16 bytes of an identity in the stored form. A holder returned is valid until the
    // registry next changes.
    const Holder *find(const QUuid &uuid) const { return m_identities.find(uuid); }
    void insert(const QUuid &uuid, const Holder &holder) { m_identities.assign(uuid, holder); }
    // Registers the holder under the identity unless another holds it, through one lookup of the table:
    // none when the identity was free or already the holder's, else the one that holds it (left as it is).
    const Holder *insertUnlessHeld(const QUuid &uuid, const Holder &holder);
    void remove(const QUuid &uuid) { m_identities.remove(uuid); }
    // A hint that the identity is about to be looked up: its place is read from memory meanwhile.
    void prefetch(const QUuid &uuid) const { m_identities.prefetch(uuid); }

private:
    // The table of identities in the stored form. A show of a few thousand slides registers a million,
    // and a paste of a few hundred slides into it a hundred thousand at once: the holders lie in blocks in
    // the order they came, never moved as they grow, and the table that finds them holds only each one's
    // place among them and its identity's hash. Looking up an identity that is not there reads the small
    // table alone, and growing it reads no identity again. Nor does growing stop the registration that
    // crosses it while the whole table is moved: the places move to the larger table a few at a time, with
    // each registration after it, and until they all have, an identity whose home lies among the places
    // not yet moved is looked for in both.
    class IdentityTable {
    public:
        qsizetype size() const { return qsizetype(m_entries.size()); }
        const Holder *find(const QUuid &uuid) const;
        // The holder stored under the identity, added without a type when the identity was not there.
        Holder &findOrAdd(const QUuid &uuid);
        void assign(const QUuid &uuid, const Holder &holder) { findOrAdd(uuid) = holder; }
        void remove(const QUuid &uuid);
        void prefetch(const QUuid &uuid) const;
        template <class Visit> void forEach(const Visit &visit) const
        {
            for (const Entry &entry : m_entries)
                visit(entry.uuid, entry.holder);
        }

    private:
        struct Entry {
            QUuid uuid;
            Holder holder;
        };
        // A place in the table: 0 when free, else the entry's index plus one, with the low 32 bits of its
        // identity's hash (the table never has more than 2^32 places, so they give its home place).
        struct Slot {
            std::uint32_t entry = 0;
            std::uint32_t hash = 0;
        };
        // A power of two of places, handed over zeroed by the system. A large table is laid on huge pages
        // where the system gives them: its places are reached at random, so that on small pages nearly
        // every page is first touched, and made, within the first few thousand registrations after it
        // grows, and a lookup misses the address cache more often than not.
        class Slots {
        public:
            Slots() = default;
            explicit Slots(std::size_t count);
            Slots(Slots &&other) noexcept
                : m_slots(std::exchange(other.m_slots, nullptr)), m_count(std::exchange(other.m_count, 0)),
                  m_mapped(std::exchange(other.m_mapped, 0))
            {
            }
            Slots &operator=(Slots &&other) noexcept
            {
                Slots gone(std::move(*this));
                m_slots = std::exchange(other.m_slots, nullptr);
                m_count = std::exchange(other.m_count, 0);
                m_mapped = std::exchange(other.m_mapped, 0);
                return *this;
            }
            Slots(const Slots &) = delete;
            Slots &operator=(const Slots &) = delete;
            ~Slots();
            std::size_t count() const { return m_count; }
            std::size_t mask() const { return m_count - 1; }
            Slot &operator[](std::size_t at) { return m_slots[at]; }
            const Slot &operator[](std::size_t at) const { return m_slots[at]; }
            // The first place from the hash's home that matches, or the first free one.
            template <class Matches> std::size_t probe(std::uint32_t hash, const Matches &matches) const
            {
                for (std::size_t at = hash & mask();; at = (at + 1) & mask()) {
                    const Slot &slot = m_slots[at];
                    if (slot.entry == 0 || matches(slot))
                        return at;
                }
            }
            // The place holding the identity, or the free place where it would go.
            std::size_t placeOf(const QUuid &uuid, std::uint32_t hash, const std::deque<Entry> &entries) const;
            // Puts a place that no other holds yet at the first free one from its home.
            void put(const Slot &slot);
            // Frees a place. Those after it that could not go where they belong move back into it, so
            // that no lookup stops early at the freed place and no marker of a removal is left behind.
            void vacate(std::size_t at);

        private:
            Slot *m_slots = nullptr;
            std::size_t m_count = 0;
            // The bytes mapped for a large table, 0 for one from the heap.
            std::size_t m_mapped = 0;
        };
        static std::uint32_t hashOf(const QUuid &uuid);
        // The entry of the identity (its index plus one) in whichever table holds it, or 0.
        std::uint32_t held(const QUuid &uuid, std::uint32_t hash) const;
        // Whether an identity of the hash may still be in the table being left.
        bool mayBeDraining(std::uint32_t hash) const;
        void grow();
        // Moves at least the given number of places from the table being left to the current one, and on to
        // the end of the run of taken places that reaches, so that none of what remains is found past a
        // place already moved.
        void drain(std::size_t atLeast);

        std::deque<Entry> m_entries;
        Slots m_slots;
        // The table being left after the last growth, with the place its move began at (a free one) and how
        // many of its places are left to visit from there; none when every place has moved.
        Slots m_draining;
        std::size_t m_drainFrom = 0;
        std::size_t m_drainLeft = 0;
    };

    IdentityTable m_identities;
    QHash<QString, Holder> m_texts;
};
