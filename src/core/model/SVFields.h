#pragma once

#include "SVAudioMarker.h"
#include "SVColor.h"
#include "SVEnvelope.h"
#include "SVFieldForm.h"
#include "SVModelObject.h"
#include "SVPoint.h"
#include "SVTransform.h"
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
#include <QVariantList>
#include <array>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// What the option panels show of a stored field: the traits of its property (the value type is the
// property's own; an envelope field is animated).
struct SVFieldTraits : platform::PropertyTraits {};

// The three coding roads, as a set: SVFieldRoad::structured | SVFieldRoad::keyedArchive.
enum class SVFieldRoad : unsigned { structured = 1, propertyList = 2, keyedArchive = 4, every = 7 };

constexpr SVFieldRoad operator|(SVFieldRoad left, SVFieldRoad right)
{
    return SVFieldRoad(unsigned(left) | unsigned(right));
}

constexpr bool svIncludesRoad(SVFieldRoad roads, SVFieldRoad road)
{
    return (unsigned(roads) & unsigned(road)) != 0;
}

// The value types a field table's members may have.
template <class... Values> struct SVFieldTypes {
};

// Those of most tables: numbers and flags, envelopes, colours and points, and lists of transforms, envelopes
// and markers. A class whose records hold other texts, children or lists names its own.
using SVStoredFieldTypes =
    SVFieldTypes<bool, double, qint64, std::shared_ptr<SVEnvelope>, std::shared_ptr<SVColor>, std::shared_ptr<SVPoint>,
                 std::vector<std::shared_ptr<SVTransform>>, std::vector<std::shared_ptr<SVEnvelope>>,
                 std::vector<std::shared_ptr<SVAudioMarker>>>;

template <class Types, class... Extra> struct SVFieldTypesJoin;
template <class... Values, class... Extra> struct SVFieldTypesJoin<SVFieldTypes<Values...>, Extra...> {
    using type = SVFieldTypes<Values..., Extra...>;
};
// Those of most tables and a few more: SVStoredFieldTypesAnd<std::shared_ptr<SVTint>>.
template <class... Extra> using SVStoredFieldTypesAnd = typename SVFieldTypesJoin<SVStoredFieldTypes, Extra...>::type;

namespace sv_fields_detail {

template <class V, class... Records> using MembersOfType = std::tuple<V Records::*...>;

template <class Tuple> struct VariantOf;
template <class... Members> struct VariantOf<std::tuple<Members...>> {
    using type = std::variant<std::monostate, Members...>;
};

// Every member type of every record, by value type first: bool Record::*, bool More::*..., double Record::*, …
template <class Types, class... Records> struct MembersOf;
template <class... Values, class... Records> struct MembersOf<SVFieldTypes<Values...>, Records...> {
    using type =
        typename VariantOf<decltype(std::tuple_cat(std::declval<MembersOfType<Values, Records...>>()...))>::type;
};

} // namespace sv_fields_detail

// The stored fields of one model class's records, in key order, and their coding on every road from that
// one list, with the property-table entries of the same fields and the traits the panels show:
//
//     static const SVFields<Values> table({
//         {toString(Key::name)},
//         Field(toString(Key::duration), &Values::duration).updating(SVUpdateOptions::checkpoints).ranging(0, 60),
//     });
//
// A class whose stored values lie in several records of distinct types names them all,
// SVFields<SVRecords<Values, Options>>, and hands the roads one of each in that order. Records with members of
// other value types than SVStoredFieldTypes name theirs too, SVFields<SVTypedRecords<Types, Values>>; texts,
// optional texts, lists of whole numbers and any child model object or list of them are coded on the
// structured and property-list roads.
//
// A value stored in a form of its own (an enumeration checked on reading, a size as text) names its form
// in its row, Field(key, &Values::shape, form), and need not be of those types; a form of a whole record,
// Field(key, form), codes an entry that needs several of its values. A row may keep its field to some
// roads (storedOnlyOn) and place it elsewhere in one road's order (storedAfter).
//
// A field coded by hand on some road is listed without member: it keeps its place among the keys and its
// traits, the roads pass it over. A road given a hand-coder calls it for each field in the road's order, so
// that hand-coded entries keep their place in the stored order; the hand-coder answers whether it coded the
// field, and the table codes the fields it left.
//
// Readers start from the records as they stand (the class's starting values) and replace what the stored
// form holds; a missing or mistyped entry keeps the starting value on every road.
template <class Types, class Record, class... More> class SVFieldTable {
    // A child object, a list of child objects, an optional value and a list of whole numbers, as the records
    // hold them.
    template <class V> struct ChildTraits : std::false_type {
    };
    template <class C>
    struct ChildTraits<std::shared_ptr<C>> : std::bool_constant<std::is_base_of_v<SVModelObject, C>> {
    };
    template <class V> static constexpr bool isChild = ChildTraits<V>::value;
    template <class V> struct OptionalTraits : std::false_type {
    };
    template <class W> struct OptionalTraits<std::optional<W>> : std::true_type {
        using Value = W;
    };
    template <class V> static constexpr bool isOptional = OptionalTraits<V>::value;
    template <class V> static constexpr bool isNumbers = std::is_same_v<V, std::vector<qint64>>;
    template <class V> struct ListTraits : std::false_type {
    };
    template <class C> struct ListTraits<std::vector<std::shared_ptr<C>>> : std::true_type {
        using Child = C;
    };
    template <class V> static constexpr bool isList = ListTraits<V>::value;

    template <class M> struct MemberTraits;
    template <class V, class R> struct MemberTraits<V R::*> {
        using Value = V;
        using Owner = R;
    };

    // The one of the records whose type is Owner.
    template <class Owner, class First, class... Rest> static auto &recordOf(First &first, Rest &...rest)
    {
        if constexpr (std::is_same_v<std::remove_const_t<First>, Owner>)
            return first;
        else
            return recordOf<Owner>(rest...);
    }

public:
    using Member = typename sv_fields_detail::MembersOf<Types, Record, More...>::type;

    // A field stored in a form of its own: the form bound to its member, or to a whole record.
    class FormedField {
    public:
        virtual ~FormedField() = default;
        virtual void encode(platform::KeyedEncodingContainer &container, const QString &key, const Record &values,
                            const More &...more) const = 0;
        virtual void decode(const platform::KeyedDecodingContainer &container, const QString &key, Record &values,
                            More &...more) const = 0;
        virtual void write(platform::PlistDictionary &plist, const QString &key, const Record &values,
                           const More &...more) const = 0;
        virtual void read(const platform::PlistDictionary &plist, const QString &key, Record &values,
                          More &...more) const = 0;
        virtual void archive(platform::KeyedArchiver &archiver, const QString &key, const Record &values,
                             const More &...more) const = 0;
        virtual void unarchive(platform::KeyedUnarchiver &coder, const QString &key, Record &values,
                               More &...more) const = 0;
        virtual QString description(const Record &values, const More &...more) const = 0;
    };

private:
    // `Value` of `Owner` is `member`, or the record itself where Value is Owner.
    template <class Value, class Owner> class FormedValue final : public FormedField {
    public:
        using MemberPointer = std::conditional_t<std::is_same_v<Value, Owner>, std::nullptr_t, Value Owner::*>;

        FormedValue(MemberPointer member, std::shared_ptr<const SVFieldForm<Value>> form)
            : member(member), form(std::move(form))
        {
        }

        void encode(platform::KeyedEncodingContainer &container, const QString &key, const Record &values,
                    const More &...more) const override
        {
            form->encode(container, key, valueIn(values, more...));
        }
        void decode(const platform::KeyedDecodingContainer &container, const QString &key, Record &values,
                    More &...more) const override
        {
            form->decode(container, key, valueIn(values, more...));
        }
        void write(platform::PlistDictionary &plist, const QString &key, const Record &values,
                   const More &...more) const override
        {
            form->write(plist, key, valueIn(values, more...));
        }
        void read(const platform::PlistDictionary &plist, const QString &key, Record &values,
                  More &...more) const override
        {
            form->read(plist, key, valueIn(values, more...));
        }
        void archive(platform::KeyedArchiver &archiver, const QString &key, const Record &values,
                     const More &...more) const override
        {
            form->archive(archiver, key, valueIn(values, more...));
        }
        void unarchive(platform::KeyedUnarchiver &coder, const QString &key, Record &values,
                       More &...more) const override
        {
            form->unarchive(coder, key, valueIn(values, more...));
        }
        QString description(const Record &values, const More &...more) const override
        {
            return form->description(valueIn(values, more...));
        }

        template <class... R> auto &valueIn(R &...records) const
        {
            auto &owner = recordOf<Owner>(records...);
            if constexpr (std::is_same_v<Value, Owner>)
                return owner;
            else
                return owner.*member;
        }

        MemberPointer member;
        std::shared_ptr<const SVFieldForm<Value>> form;
    };

    template <class R> static constexpr bool isRecord = (std::is_same_v<R, Record> || ... || std::is_same_v<R, More>);

public:
    // One stored field; the traits and older layouts are added by chaining:
    //     Field(toString(Key::duration), &Values::duration).updating(SVUpdateOptions::checkpoints).ranging(0, 60)
    class Field {
    public:
        // Without member for a field coded by hand.
        Field(QString key, Member member = {}) : key(std::move(key)), member(member) {}
        // A member stored in the form given.
        template <class Value, class Owner, class Form>
        Field(QString key, Value Owner::*member, Form form)
            : key(std::move(key)),
              formed(std::make_shared<FormedValue<Value, Owner>>(member, std::make_shared<Form>(std::move(form))))
        {
            static_assert(std::is_base_of_v<SVFieldForm<Value>, Form>, "a form of the member's value");
            static_assert(isRecord<Owner>, "a member of one of the table's records");
        }
        // An entry coded from a whole record by the form given.
        template <class Form>
        requires isRecord<typename Form::Value> && std::derived_from<Form, SVFieldForm<typename Form::Value>>
        Field(QString key, Form form)
            : key(std::move(key)), formed(std::make_shared<FormedValue<typename Form::Value, typename Form::Value>>(
                                       nullptr, std::make_shared<Form>(std::move(form))))
        {
        }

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
        // A fraction 0 … 1 shown as a percentage.
        Field &&asFraction() && { return std::move(*this).ranging(0.0, 1.0).inPercent(); }
        Field &&stepping(double step) &&
        {
            traits.step = step;
            return std::move(*this);
        }
        Field &&inUnit(QString unit) &&
        {
            traits.unit = std::move(unit);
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
        // The structured reader fails with the decoder's error when the entry is missing.
        Field &&required() &&
        {
            isRequired = true;
            return std::move(*this);
        }
        // A number the hand-coders tell this field by (the class's key, say); -1 for none.
        Field &&taggedAs(int which) &&
        {
            tag = which;
            return std::move(*this);
        }
        // Left out of the owner's description.
        Field &&undescribed() &&
        {
            isDescribed = false;
            return std::move(*this);
        }
        // A list the keyed archive holds with an entry of another class is not taken at all, rather than
        // taken without that entry.
        Field &&wholeArchivedListOnly() &&
        {
            takesWholeArchivedListOnly = true;
            return std::move(*this);
        }
        // The same on the property-list road too, for an entry that is no dictionary.
        Field &&wholeListOnly() &&
        {
            takesWholeListOnly = true;
            return std::move(*this).wholeArchivedListOnly();
        }
        // Stored on these roads only; the others neither write nor read it.
        Field &&storedOnlyOn(SVFieldRoad onRoads) &&
        {
            roads = onRoads;
            return std::move(*this);
        }
        // On these roads written (and read) right after the field under `key` rather than in key order.
        Field &&storedAfter(QString previousKey, SVFieldRoad onRoads) &&
        {
            placements.emplace_back(onRoads, std::move(previousKey));
            return std::move(*this);
        }

        bool isCoded() const { return formed || !std::holds_alternative<std::monostate>(member); }
        bool isStoredOn(SVFieldRoad road) const { return svIncludesRoad(roads, road); }
        // An envelope: the value changes over the object's time.
        bool isAnimated() const
        {
            return std::visit(
                [](auto member) {
                    if constexpr (std::is_same_v<decltype(member), std::monostate>)
                        return false;
                    else
                        return std::is_same_v<typename MemberTraits<decltype(member)>::Value,
                                              std::shared_ptr<SVEnvelope>>;
                },
                member);
        }

        QString key;
        Member member;
        // What a change of the value asks to be regenerated.
        SVUpdateOptions updates;
        SVFieldTraits traits;
        // Keys that older files stored the value under, read when `key` is absent.
        QStringList legacyKeys;
        // An integer field whose absence means this value rather than the starting one (older layouts).
        std::optional<qint64> whenAbsent;
        bool isRequired = false;
        bool takesWholeArchivedListOnly = false;
        bool takesWholeListOnly = false;
        bool isDescribed = true;
        int tag = -1;
        // The form of a field stored in one of its own; null for the others.
        std::shared_ptr<const FormedField> formed;
        SVFieldRoad roads = SVFieldRoad::every;
        std::vector<std::pair<SVFieldRoad, QString>> placements;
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

    // The hand-coder of the roads that are given none: every field is left to the table.
    struct NoHandCoding {
        bool operator()(const Field &) const { return false; }
    };

    explicit SVFieldTable(std::vector<Field> fields, Layout layout = Layout())
        : m_fields(std::move(fields)), m_layout(layout), m_orders(ordersOf(m_fields))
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
    // The same fields in another stored order, for an owner or a road that stores them so; every key is one
    // of the table's.
    SVFieldTable reordered(const QStringList &keys) const
    {
        std::vector<Field> fields;
        fields.reserve(static_cast<std::size_t>(keys.size()));
        for (const QString &key : keys) {
            const Field *field = find(key);
            Q_ASSERT(field);
            if (field)
                fields.push_back(*field);
        }
        return SVFieldTable(std::move(fields), m_layout);
    }
    // The key of the field that `member` is stored from; a setter names only the table's own.
    template <class T, class R> const QString &keyOf(T R::*member) const
    {
        for (const Field &field : m_fields) {
            if (holds(field, member))
                return field.key;
        }
        Q_ASSERT_X(false, "SVFieldTable::keyOf", "a member the table does not code");
        static const QString none;
        return none;
    }
    // What a change of the field under `key` asks for; nothing for a key the table does not hold.
    SVUpdateOptions updates(QStringView key) const
    {
        const Field *field = find(key);
        return field ? field->updates : SVUpdateOptions();
    }

    // For each field an owner's description shows, in key order: visit(field, value) for a coded field, with
    // the value's own type, and describe(field, text) for one stored in a form of its own.
    template <class Visit, class Describe>
    void forEachDescribed(Visit &&visit, Describe &&describe, const Record &values, const More &...more) const
    {
        visitFields(
            Order::keys, [](const Field &field) { return !field.isDescribed; }, visit,
            [&](const Field &field) { describe(field, field.formed->description(values, more...)); }, values, more...);
    }

    // The child objects of every coded field, lists included, in key order.
    template <class... R> std::vector<std::shared_ptr<SVModelObject>> children(const R &...records) const
    {
        std::vector<std::shared_ptr<SVModelObject>> objects;
        visitFields(
            Order::keys, NoHandCoding(),
            [&](const Field &, const auto &value) {
                using V = std::remove_cvref_t<decltype(value)>;
                if constexpr (isChild<V>) {
                    if (value)
                        objects.push_back(value);
                } else if constexpr (isList<V>) {
                    for (const auto &child : value) {
                        if (child)
                            objects.push_back(child);
                    }
                }
            },
            [](const Field &) {}, records...);
        return objects;
    }

    // Structured road.

    template <class Hand = NoHandCoding>
    void encode(platform::KeyedEncodingContainer &container, const Record &values, const More &...more,
                Hand &&hand = Hand()) const
    {
        visitFields(
            Order::structured, hand,
            [&](const Field &field, const auto &value) {
                using V = std::remove_cvref_t<decltype(value)>;
                if constexpr (isChild<V> || isOptional<V>)
                    container.encodeIfPresent(field.key, value);
                else
                    container.encode(field.key, value);
            },
            [&](const Field &field) { field.formed->encode(container, field.key, values, more...); }, values, more...);
    }

    // Throws the decoder's errors for a mistyped entry and for a missing required one.
    template <class Hand = NoHandCoding>
    void decode(const platform::KeyedDecodingContainer &container, Record &values, More &...more,
                Hand &&hand = Hand()) const
    {
        visitFields(
            Order::structured, hand,
            [&](const Field &field, auto &value) {
                using V = std::remove_cvref_t<decltype(value)>;
                if constexpr (isOptional<V>) {
                    // Written only when set: an absent entry keeps the starting value.
                    using W = typename OptionalTraits<V>::Value;
                    if (auto stored =
                            firstPresent(field, [&](const QString &key) { return container.decodeIfPresent<W>(key); }))
                        value = std::move(*stored);
                } else {
                    decodeValue(container, field, value);
                }
            },
            [&](const Field &field) { field.formed->decode(container, field.key, values, more...); }, values, more...);
    }

    // Property-list road.

    template <class Hand = NoHandCoding>
    void write(platform::PlistDictionary &plist, const Record &values, const More &...more, Hand &&hand = Hand()) const
    {
        visitFields(
            Order::propertyList, hand,
            [&](const Field &field, const auto &value) {
                using V = std::remove_cvref_t<decltype(value)>;
                if constexpr (isChild<V>) {
                    if (value)
                        plist.insert(field.key, platform::PlistValue(value->plist()));
                } else if constexpr (isList<V>) {
                    platform::PlistArray list;
                    list.reserve(value.size());
                    for (const auto &child : value) {
                        if (child)
                            list.emplace_back(child->plist());
                    }
                    plist.insert(field.key, platform::PlistValue(std::move(list)));
                } else if constexpr (isOptional<V>) {
                    if (value)
                        plist.insert(field.key, platform::PlistValue(*value));
                } else if constexpr (isNumbers<V>) {
                    platform::PlistArray list;
                    list.reserve(value.size());
                    for (const qint64 number : value)
                        list.emplace_back(number);
                    plist.insert(field.key, platform::PlistValue(std::move(list)));
                } else {
                    plist.insert(field.key, platform::PlistValue(value));
                }
            },
            [&](const Field &field) { field.formed->write(plist, field.key, values, more...); }, values, more...);
    }

    // Never fails. Children read here get the document; their parent comes once the owner is complete.
    template <class Hand = NoHandCoding>
    void read(const platform::PlistDictionary &plist, Record &values, More &...more,
              const std::shared_ptr<SVDocument> &document, Hand &&hand = Hand()) const
    {
        visitFields(
            Order::propertyList, hand,
            [&](const Field &field, auto &value) {
                using V = std::remove_cvref_t<decltype(value)>;
                if constexpr (isChild<V>) {
                    using Child = typename V::element_type;
                    const platform::PlistDictionary *dictionary =
                        firstPresent(field, [&](const QString &key) { return plist.dictionaryIfPresent(key); });
                    if (dictionary)
                        value = SVModelObject::make<Child>(*dictionary, document, std::shared_ptr<platform::Object>());
                } else if constexpr (isList<V>) {
                    using Child = typename ListTraits<V>::Child;
                    const platform::PlistArray *list = arrayIn(plist, field);
                    if (!list)
                        return;
                    V children;
                    children.reserve(list->size());
                    for (const platform::PlistValue &entry : *list) {
                        if (const platform::PlistDictionary *dictionary = entry.dictionaryIf())
                            children.push_back(
                                SVModelObject::make<Child>(*dictionary, document, std::shared_ptr<platform::Object>()));
                        else if (field.takesWholeListOnly)
                            return;
                    }
                    value = std::move(children);
                } else if constexpr (isOptional<V>) {
                    using W = typename OptionalTraits<V>::Value;
                    if (auto stored =
                            firstPresent(field, [&](const QString &key) { return plist.decodeIfPresent<W>(key); }))
                        value = std::move(*stored);
                } else if constexpr (isNumbers<V>) {
                    // Taken only when every entry is a whole number.
                    const platform::PlistArray *list = arrayIn(plist, field);
                    if (!list)
                        return;
                    V numbers;
                    numbers.reserve(list->size());
                    for (const platform::PlistValue &entry : *list) {
                        if (entry.type() != platform::PlistValue::Type::integer)
                            return;
                        numbers.push_back(entry.toInteger());
                    }
                    value = std::move(numbers);
                } else {
                    const std::optional<V> stored =
                        firstPresent(field, [&](const QString &key) { return plist.decodeIfPresent<V>(key); });
                    if constexpr (std::is_same_v<V, qint64>)
                        value = stored.value_or(field.whenAbsent.value_or(value));
                    else
                        value = stored.value_or(value);
                }
            },
            [&](const Field &field) { field.formed->read(plist, field.key, values, more...); }, values, more...);
    }

    // Keyed-archive road.

    template <class Hand = NoHandCoding>
    void archive(platform::KeyedArchiver &archiver, const Record &values, const More &...more,
                 Hand &&hand = Hand()) const
    {
        visitFields(
            Order::keyedArchive, hand,
            [&](const Field &field, const auto &value) {
                using V = std::remove_cvref_t<decltype(value)>;
                if constexpr (isChild<V>) {
                    if (value)
                        archiver.encode(field.key, value);
                } else if constexpr (isList<V>) {
                    QVariantList list;
                    list.reserve(static_cast<qsizetype>(value.size()));
                    for (const auto &child : value)
                        list.append(platform::KeyedArchiver::objectVariant(child));
                    archiver.encode(field.key, QVariant(list));
                } else if (m_layout.archivedScalars == ArchivedScalars::referenced) {
                    if constexpr (std::is_same_v<V, qint64>)
                        archiver.encode(field.key, QVariant(qlonglong(value)));
                    else
                        archiver.encode(field.key, QVariant(value));
                } else {
                    archiver.encode(field.key, value);
                }
            },
            [&](const Field &field) { field.formed->archive(archiver, field.key, values, more...); }, values, more...);
    }

    // Never fails. A child entry that is not an object of the child's class is ignored, and so is such an
    // entry of a list (or the whole list, where the field asks for it).
    template <class Hand = NoHandCoding>
    void unarchive(platform::KeyedUnarchiver &coder, Record &values, More &...more, Hand &&hand = Hand()) const
    {
        visitFields(
            Order::keyedArchive, hand,
            [&](const Field &field, auto &value) {
                using V = std::remove_cvref_t<decltype(value)>;
                if constexpr (isChild<V>) {
                    using Child = typename V::element_type;
                    registerArchived<Child>();
                    const QString className = archiveClassName<Child>();
                    const auto child = firstPresent(field, [&](const QString &key) {
                        return std::dynamic_pointer_cast<Child>(
                            platform::KeyedUnarchiver::codingObject(coder.decodeObjectIfPresent(key, {className})));
                    });
                    if (child)
                        value = child;
                } else if constexpr (isList<V>) {
                    using Child = typename ListTraits<V>::Child;
                    registerArchived<Child>();
                    const QStringList classes{QStringLiteral("NSArray"), archiveClassName<Child>()};
                    const QVariant stored = firstPresentObject(field, [&](const QString &key) {
                        QVariant list = coder.decodeObjectIfPresent(key, classes);
                        return list.metaType() == QMetaType::fromType<QVariantList>() ? list : QVariant();
                    });
                    if (!stored.isValid())
                        return;
                    V children;
                    for (const QVariant &entry : stored.toList()) {
                        if (auto child =
                                std::dynamic_pointer_cast<Child>(platform::KeyedUnarchiver::codingObject(entry)))
                            children.push_back(std::move(child));
                        else if (field.takesWholeArchivedListOnly)
                            return;
                    }
                    value = std::move(children);
                } else {
                    const std::optional<V> stored =
                        firstPresent(field, [&](const QString &key) { return coder.decodeIfPresent<V>(key); });
                    if constexpr (std::is_same_v<V, bool>)
                        value = stored.value_or(
                            m_layout.missingArchivedFlag == MissingArchivedFlag::readsFalse ? false : value);
                    else if constexpr (std::is_same_v<V, qint64>)
                        value = stored.value_or(field.whenAbsent.value_or(value));
                    else
                        value = stored.value_or(value);
                }
            },
            [&](const Field &field) { field.formed->unarchive(coder, field.key, values, more...); }, values, more...);
    }

    // The traits of a field's property, as a class that declares the property itself gives them:
    //     .property(key, getter, setter).withTraits(table.propertyTraitsOf(key))
    platform::PropertyTraits propertyTraits(const Field &field) const
    {
        platform::PropertyTraits traits = field.traits;
        traits.animated = traits.animated || field.isAnimated();
        return traits;
    }
    platform::PropertyTraits propertyTraitsOf(QStringView key) const
    {
        const Field *field = find(key);
        Q_ASSERT_X(field, "SVFieldTable::propertyTraitsOf", "a key of the table");
        return field ? propertyTraits(*field) : platform::PropertyTraits();
    }

    // Property table: a readable and writable property for each coded field of the first record, in key
    // order, reading the record `storage` of the object and writing through set(object, field, storedValue,
    // newValue), with the field's traits. A class whose setter checks the value, and the fields of the other
    // records, declare their properties themselves (with propertyTraitsOf); a property declared again
    // afterwards keeps its place.
    template <class Owner, class Set>
    void addProperties(platform::PropertyTable::Builder<Owner> &builder, Record Owner::*storage, Set set) const
    {
        for (const Field &field : m_fields) {
            std::visit(
                [&](auto member) {
                    using M = decltype(member);
                    if constexpr (!std::is_same_v<M, std::monostate>) {
                        if constexpr (std::is_same_v<typename MemberTraits<M>::Owner, Record>) {
                            using V = typename MemberTraits<M>::Value;
                            builder
                                .property(
                                    field.key,
                                    [storage, member](const Owner &object) -> V { return object.*storage.*member; },
                                    [storage, member, field, set](Owner &object, V value) {
                                        set(object, field, object.*storage.*member, value);
                                    })
                                .withTraits(propertyTraits(field));
                        }
                    }
                },
                field.member);
        }
    }

private:
    // The order of the fields: the key order, and the one of each road.
    enum class Order { keys, structured, propertyList, keyedArchive };
    static constexpr std::size_t orderCount = 4;
    using Orders = std::array<std::vector<std::size_t>, orderCount>;

    static Orders ordersOf(const std::vector<Field> &fields)
    {
        Orders orders;
        for (std::size_t order = 0; order < orderCount; ++order) {
            std::vector<std::size_t> &indexes = orders[order];
            for (std::size_t index = 0; index < fields.size(); ++index)
                indexes.push_back(index);
            if (Order(order) == Order::keys)
                continue;
            const SVFieldRoad road = order == std::size_t(Order::structured)     ? SVFieldRoad::structured
                                     : order == std::size_t(Order::propertyList) ? SVFieldRoad::propertyList
                                                                                 : SVFieldRoad::keyedArchive;
            for (std::size_t index = 0; index < fields.size(); ++index) {
                for (const auto &[roads, previousKey] : fields[index].placements) {
                    if (!svIncludesRoad(roads, road))
                        continue;
                    indexes.erase(std::find(indexes.begin(), indexes.end(), index));
                    const auto previous = std::find_if(indexes.begin(), indexes.end(), [&](std::size_t other) {
                        return fields[other].key == previousKey;
                    });
                    Q_ASSERT_X(previous != indexes.end(), "SVFieldTable", "a field placed after a key of the table");
                    indexes.insert(previous == indexes.end() ? previous : previous + 1, index);
                }
            }
        }
        return orders;
    }

    // Whether `member` is the one the field is stored from.
    template <class T, class R> static bool holds(const Field &field, T R::*member)
    {
        if (field.formed) {
            const auto *formed = dynamic_cast<const FormedValue<T, R> *>(field.formed.get());
            return formed && formed->member == member;
        }
        if constexpr (std::is_constructible_v<Member, T R::*>)
            return field.member == Member(member);
        else
            return false;
    }

    // For each field stored on the road, in its order: the hand-coder first, then visit(field, value) for a
    // coded field it left, or formed(field) for one stored in a form of its own.
    template <class Hand, class Visit, class Formed, class... R>
    void visitFields(Order order, Hand &&hand, Visit &&visit, Formed &&formed, R &...records) const
    {
        const SVFieldRoad road = order == Order::structured     ? SVFieldRoad::structured
                                 : order == Order::propertyList ? SVFieldRoad::propertyList
                                 : order == Order::keyedArchive ? SVFieldRoad::keyedArchive
                                                                : SVFieldRoad::every;
        for (const std::size_t index : m_orders[std::size_t(order)]) {
            const Field &field = m_fields[index];
            if ((order != Order::keys && !field.isStoredOn(road)) || hand(field))
                continue;
            if (field.formed) {
                formed(field);
                continue;
            }
            std::visit(
                [&](auto member) {
                    using M = decltype(member);
                    if constexpr (!std::is_same_v<M, std::monostate>)
                        visit(field, recordOf<typename MemberTraits<M>::Owner>(records...).*member);
                },
                field.member);
        }
    }

    // The structured reading of an entry that is not optional: a required one must be there.
    template <class V>
    static void decodeValue(const platform::KeyedDecodingContainer &container, const Field &field, V &value)
    {
        std::optional<V> decoded;
        if (field.isRequired)
            decoded = container.decode<V>(field.key);
        else
            decoded = firstPresent(field, [&](const QString &key) { return container.decodeIfPresent<V>(key); });
        if constexpr (isChild<V>) {
            // A stored nil keeps the starting child.
            if (decoded && *decoded)
                value = std::move(*decoded);
        } else if (decoded) {
            value = std::move(*decoded);
        } else if constexpr (std::is_same_v<V, qint64>) {
            value = field.whenAbsent.value_or(value);
        }
    }

    // The array under the first of the field's keys that holds one.
    static const platform::PlistArray *arrayIn(const platform::PlistDictionary &plist, const Field &field)
    {
        return firstPresent(field, [&](const QString &key) {
            const platform::PlistValue *stored = plist.find(key);
            return stored ? stored->arrayIf() : nullptr;
        });
    }

    // The read of the first of the field's keys present: the key itself, then the older ones.
    template <class Read> static auto firstPresent(const Field &field, Read &&read)
    {
        auto found = read(field.key);
        for (qsizetype i = 0; !found && i < field.legacyKeys.size(); ++i)
            found = read(field.legacyKeys.at(i));
        return found;
    }
    template <class Read> static QVariant firstPresentObject(const Field &field, Read &&read)
    {
        QVariant found = read(field.key);
        for (qsizetype i = 0; !found.isValid() && i < field.legacyKeys.size(); ++i)
            found = read(field.legacyKeys.at(i));
        return found;
    }

    // Archives may hold children before any child of the class was made in this process.
    template <class Child> static void registerArchived()
    {
        if constexpr (requires { Child::registerArchiveClass(); })
            Child::registerArchiveClass();
    }

    // The class a child is archived as: its own name.
    template <class Child> static QString archiveClassName()
    {
        static const QString name = SVModelObject::bareTypeName(typeid(Child));
        return name;
    }

    std::vector<Field> m_fields;
    Layout m_layout;
    Orders m_orders;
};

// Names the records of a table whose class keeps its stored values in several: SVFields<SVRecords<Values, Options>>.
template <class... Records> struct SVRecords {
};

// Names the records of a table and the value types of their members, for records whose members have other
// types than SVStoredFieldTypes: SVFields<SVTypedRecords<SVFieldTypes<bool, QString>, Values>>.
template <class Types, class... Records> struct SVTypedRecords {
};

template <class Record> struct SVFieldTableOf {
    using type = SVFieldTable<SVStoredFieldTypes, Record>;
};
template <class... Records> struct SVFieldTableOf<SVRecords<Records...>> {
    using type = SVFieldTable<SVStoredFieldTypes, Records...>;
};
template <class Types, class... Records> struct SVFieldTableOf<SVTypedRecords<Types, Records...>> {
    using type = SVFieldTable<Types, Records...>;
};

// The field table of one record, or of the records SVRecords or SVTypedRecords names.
template <class Record> class SVFields : public SVFieldTableOf<Record>::type {
    using Table = typename SVFieldTableOf<Record>::type;

public:
    using Table::Table;
    explicit SVFields(Table table) : Table(std::move(table)) {}

    SVFields reordered(const QStringList &keys) const { return SVFields(Table::reordered(keys)); }
};
