#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <cstdint>
#include <deque>
#include <typeinfo>
#include <vector>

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
    // table alone, and growing it reads no identity again.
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
        static std::uint32_t hashOf(const QUuid &uuid);
        std::size_t mask() const { return m_slots.size() - 1; }
        // The place holding the identity, or the free place where it would go.
        std::size_t slotOf(const QUuid &uuid, std::uint32_t hash) const;
        void grow();

        std::deque<Entry> m_entries;
        std::vector<Slot> m_slots;
    };

    IdentityTable m_identities;
    QHash<QString, Holder> m_texts;
};
