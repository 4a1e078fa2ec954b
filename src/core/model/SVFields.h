#pragma once

#include "SVColor.h"
#include "SVEnvelope.h"
#include "SVModelObject.h"
#include "SVPoint.h"
#include "SVUpdateOptions.h"

#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/PlistDictionary.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/PropertyTable.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// What the option panels show of a stored field. Unset bounds leave the control's range open.
struct SVFieldTraits {
    std::optional<double> minimum;
    std::optional<double> maximum;
    // A fraction 0 … 1 shown as a percentage.
    bool percent = false;
    // The raw values a menu offers with their titles, in menu order; empty for fields without a menu.
    std::vector<std::pair<qint64, QString>> options;
    // Stored and observable, but never shown.
    bool hidden = false;
};

// The stored fields of one model class's record, in key order, and their coding on every road from that
// one list, with the property-table entries of the same fields and the traits the panels show:
//
//     static const SVFields<Values> table({
//         {toString(Key::name)},
//         Field(toString(Key::duration), &Values::duration).updating(SVUpdateOptions::checkpoints).ranging(0, 60),
//     });
//
// A field coded by hand on some road (a value checked on reading, an entry only one road stores) is listed
// without member: it keeps its place among the keys and its traits, the roads pass it over.
//
// Readers start from the record as it stands (the class's starting values) and replace what the stored
// form holds; a missing or mistyped entry keeps the starting value on every road.
template <class Record> class SVFields {
public:
    using Member = std::variant<std::monostate, bool Record::*, double Record::*, qint64 Record::*,
                                std::shared_ptr<SVEnvelope> Record::*, std::shared_ptr<SVColor> Record::*,
                                std::shared_ptr<SVPoint> Record::*>;

    // One stored field; the traits and older layouts are added by chaining:
    //     Field(toString(Key::duration), &Values::duration).updating(SVUpdateOptions::checkpoints).ranging(0, 60)
    class Field {
    public:
        // Without member for a field coded by hand.
        Field(QString key, Member member = {}) : key(std::move(key)), member(member) {}

        Field &&updating(SVUpdateOptions options) &&
        {
            updates = options;
            return std::move(*this);
        }
        Field &&ranging(double minimum, double maximum) &&
        {
            traits.minimum = minimum;
            traits.maximum = maximum;
            return std::move(*this);
        }
        Field &&inPercent() &&
        {
            traits.percent = true;
            return std::move(*this);
        }
        Field &&offering(std::vector<std::pair<qint64, QString>> options) &&
        {
            traits.options = std::move(options);
            return std::move(*this);
        }
        Field &&hiddenFromPanels() &&
        {
            traits.hidden = true;
            return std::move(*this);
        }
        Field &&readingAlso(QStringList olderKeys) &&
        {
            legacyKeys = std::move(olderKeys);
            return std::move(*this);
        }
        Field &&absentMeaning(qint64 value) &&
        {
            whenAbsent = value;
            return std::move(*this);
        }

        bool isCoded() const { return !std::holds_alternative<std::monostate>(member); }
        // An envelope: the value changes over the object's time.
        bool isAnimated() const { return std::holds_alternative<std::shared_ptr<SVEnvelope> Record::*>(member); }

        QString key;
        Member member;
        // What a change of the value asks to be regenerated.
        SVUpdateOptions updates;
        SVFieldTraits traits;
        // Keys that older files stored the value under, read when `key` is absent.
        QStringList legacyKeys;
        // An integer field whose absence means this value rather than the starting one (older layouts).
        std::optional<qint64> whenAbsent;
    };

    // How the keyed archive holds the table's numbers and flags: in the object's own dictionary, or as
    // objects of their own that the dictionary refers to (the layout of the slides' archives).
    enum class ArchivedScalars { inlined, referenced };
    // What the keyed archive reads for a missing flag: the starting value, or false (older effect archives).
    enum class MissingArchivedFlag { keepsValue, readsFalse };

    struct Layout {
        ArchivedScalars archivedScalars = ArchivedScalars::inlined;
        MissingArchivedFlag missingArchivedFlag = MissingArchivedFlag::keepsValue;
    };

    explicit SVFields(std::vector<Field> fields, Layout layout = Layout())
        : m_fields(std::move(fields)), m_layout(layout)
    {
    }

    const std::vector<Field> &fields() const { return m_fields; }
    // The field stored under `key`; null for a key the table does not hold.
    const Field *find(QStringView key) const
    {
        for (const Field &field : m_fields) {
            if (field.key == key)
                return &field;
        }
        return nullptr;
    }
    // Every key, those coded by hand included, in key order.
    QStringList keys() const
    {
        QStringList keys;
        keys.reserve(static_cast<qsizetype>(m_fields.size()));
        for (const Field &field : m_fields)
            keys.append(field.key);
        return keys;
    }
    // What a change of the field under `key` asks for; nothing for a key the table does not hold.
    SVUpdateOptions updates(QStringView key) const
    {
        const Field *field = find(key);
        return field ? field->updates : SVUpdateOptions();
    }

    // Calls visit(field, value) for each coded field, with the value's own type, in key order.
    template <class R, class Visit> void forEach(R &values, Visit &&visit) const
    {
        static_assert(std::is_same_v<std::remove_const_t<R>, Record>, "the table's own record");
        for (const Field &field : m_fields) {
            std::visit(
                [&](auto member) {
                    if constexpr (!std::is_same_v<decltype(member), std::monostate>)
                        visit(field, values.*member);
                },
                field.member);
        }
    }

    std::vector<std::shared_ptr<SVModelObject>> children(const Record &values) const
    {
        std::vector<std::shared_ptr<SVModelObject>> objects;
        forEach(values, [&](const Field &, const auto &value) {
            if constexpr (isChild<std::remove_cvref_t<decltype(value)>>) {
                if (value)
                    objects.push_back(value);
            }
        });
        return objects;
    }

    // Structured road.

    void encode(platform::KeyedEncodingContainer &container, const Record &values) const
    {
        forEach(values, [&](const Field &field, const auto &value) {
            if constexpr (isChild<std::remove_cvref_t<decltype(value)>>)
                container.encodeIfPresent(field.key, value);
            else
                container.encode(field.key, value);
        });
    }

    // Throws the decoder's errors for a mistyped entry.
    void decode(const platform::KeyedDecodingContainer &container, Record &values) const
    {
        forEach(values, [&](const Field &field, auto &value) {
            using V = std::remove_cvref_t<decltype(value)>;
            std::optional<V> decoded =
                firstPresent(field, [&](const QString &key) { return container.decodeIfPresent<V>(key); });
            if constexpr (isChild<V>) {
                // A stored nil keeps the starting child.
                if (decoded && *decoded)
                    value = std::move(*decoded);
            } else if (decoded) {
                value = std::move(*decoded);
            } else if constexpr (std::is_same_v<V, qint64>) {
                value = field.whenAbsent.value_or(value);
            }
        });
    }

    // Property-list road.

    void write(platform::PlistDictionary &plist, const Record &values) const
    {
        forEach(values, [&](const Field &field, const auto &value) {
            if constexpr (isChild<std::remove_cvref_t<decltype(value)>>) {
                if (value)
                    plist.insert(field.key, platform::PlistValue(value->plist()));
            } else {
                plist.insert(field.key, platform::PlistValue(value));
            }
        });
    }

    // Never fails. Children read here get the document; their parent comes once the owner is complete.
    void read(const platform::PlistDictionary &plist, Record &values, const std::shared_ptr<SVDocument> &document) const
    {
        forEach(values, [&](const Field &field, auto &value) {
            using V = std::remove_cvref_t<decltype(value)>;
            if constexpr (isChild<V>) {
                using Child = typename V::element_type;
                const platform::PlistDictionary *dictionary =
                    firstPresent(field, [&](const QString &key) { return plist.dictionaryIfPresent(key); });
                if (dictionary)
                    value = SVModelObject::make<Child>(*dictionary, document, std::shared_ptr<platform::Object>());
            } else {
                const std::optional<V> stored =
                    firstPresent(field, [&](const QString &key) { return plist.decodeIfPresent<V>(key); });
                if constexpr (std::is_same_v<V, qint64>)
                    value = stored.value_or(field.whenAbsent.value_or(value));
                else
                    value = stored.value_or(value);
            }
        });
    }

    // Keyed-archive road.

    void archive(platform::KeyedArchiver &archiver, const Record &values) const
    {
        forEach(values, [&](const Field &field, const auto &value) {
            using V = std::remove_cvref_t<decltype(value)>;
            if constexpr (isChild<V>) {
                if (value)
                    archiver.encode(field.key, value);
            } else if (m_layout.archivedScalars == ArchivedScalars::referenced) {
                if constexpr (std::is_same_v<V, qint64>)
                    archiver.encode(field.key, QVariant(qlonglong(value)));
                else
                    archiver.encode(field.key, QVariant(value));
            } else {
                archiver.encode(field.key, value);
            }
        });
    }

    // Never fails. A child entry that is not an object of the child's class is ignored.
    void unarchive(platform::KeyedUnarchiver &coder, Record &values) const
    {
        forEach(values, [&](const Field &field, auto &value) {
            using V = std::remove_cvref_t<decltype(value)>;
            if constexpr (isChild<V>) {
                using Child = typename V::element_type;
                if constexpr (std::is_same_v<Child, SVColor>)
                    SVColor::registerArchiveClass();
                const QString className = archiveClassName<Child>();
                const auto child = firstPresent(field, [&](const QString &key) {
                    return std::dynamic_pointer_cast<Child>(
                        platform::KeyedUnarchiver::codingObject(coder.decodeObjectIfPresent(key, {className})));
                });
                if (child)
                    value = child;
            } else {
                const std::optional<V> stored =
                    firstPresent(field, [&](const QString &key) { return coder.decodeIfPresent<V>(key); });
                if constexpr (std::is_same_v<V, bool>)
                    value = stored.value_or(m_layout.missingArchivedFlag == MissingArchivedFlag::readsFalse ? false
                                                                                                            : value);
                else if constexpr (std::is_same_v<V, qint64>)
                    value = stored.value_or(field.whenAbsent.value_or(value));
                else
                    value = stored.value_or(value);
            }
        });
    }

    // Property table: a readable and writable property for each coded field, in key order, reading the
    // record `storage` of the object and writing through set(object, field, storedValue, newValue). A class
    // whose setter checks the value declares that property again afterwards; the builder keeps its place.
    template <class Owner, class Set>
    void addProperties(platform::PropertyTable::Builder<Owner> &builder, Record Owner::*storage, Set set) const
    {
        for (const Field &field : m_fields) {
            std::visit(
                [&](auto member) {
                    using M = decltype(member);
                    if constexpr (!std::is_same_v<M, std::monostate>) {
                        using V = std::remove_cvref_t<decltype(std::declval<Record &>().*member)>;
                        builder.property(
                            field.key, [storage, member](const Owner &object) -> V { return object.*storage.*member; },
                            [storage, member, field, set](Owner &object, V value) {
                                set(object, field, object.*storage.*member, value);
                            });
                    }
                },
                field.member);
        }
    }

private:
    // The read of the first of the field's keys present: the key itself, then the older ones.
    template <class Read> static auto firstPresent(const Field &field, Read &&read)
    {
        auto found = read(field.key);
        for (qsizetype i = 0; !found && i < field.legacyKeys.size(); ++i)
            found = read(field.legacyKeys.at(i));
        return found;
    }

    template <class V>
    static constexpr bool isChild =
        std::is_same_v<V, std::shared_ptr<SVEnvelope>> || std::is_same_v<V, std::shared_ptr<SVColor>> ||
        std::is_same_v<V, std::shared_ptr<SVPoint>>;

    template <class Child> static QString archiveClassName()
    {
        if constexpr (std::is_same_v<Child, SVEnvelope>)
            return QStringLiteral("SVEnvelope");
        else if constexpr (std::is_same_v<Child, SVColor>)
            return QStringLiteral("SVColor");
        else
            return QStringLiteral("SVPoint");
    }

    std::vector<Field> m_fields;
    Layout m_layout;
};
