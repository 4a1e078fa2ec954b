#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <typeinfo>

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

    // The same by the 16 bytes of an identity in the stored form.
    const Holder *find(const QUuid &uuid) const;
    void insert(const QUuid &uuid, const Holder &holder) { m_identities.insert(uuid, holder); }
    // Registers the holder under the identity unless another holds it, through one lookup of the table:
    // none when the identity was free or already the holder's, else the one that holds it (left as it is).
    const Holder *insertUnlessHeld(const QUuid &uuid, const Holder &holder);
    void remove(const QUuid &uuid) { m_identities.remove(uuid); }

private:
    QHash<QUuid, Holder> m_identities;
    QHash<QString, Holder> m_texts;
};
