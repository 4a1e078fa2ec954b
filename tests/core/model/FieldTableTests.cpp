/*
 * Tests a field table as the single description from which a model class is read, written and
 * observed. FieldProbe keeps one record and also derives its properties, setters and requested
 * updates from the table; ListProbe spreads its fields over two records and codes one entry by
 * hand through a callback. The tests send both through structured coding, property list and keyed
 * archive, and compare values, key order and the treatment of missing or mistyped entries. The
 * roads share the table but differ in strictness: the structured one throws where the property
 * list reader keeps a default.
 */
#include "ValueObjectsTestSupport.h"

#include "model/SVColor.h"
#include "model/SVFields.h"
#include "model/SVPoint.h"
#include "model/SVTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// A model class coded and observed through nothing but its field table: a level stored under an older key
// too, with a clamping setter; a switch; a mode whose absence means 3; a tint colour; a hand-coded label.
class FieldProbe : public SVModelObject {
public:
    // The starting values of a new probe. They also remain after reading where an entry is
    // missing, except for mode, which then becomes 3 and not 1.
    struct Values {
        double level = 0.5;
        bool on = true;
        qint64 mode = 1;
        std::shared_ptr<SVColor> tint;
    };
    using Table = SVFields<Values>;

    static const Table &fields()
    {
        using Field = Table::Field;
        // The rows fix the order of keys and properties. The label row names no member, so the
        // table keeps its place but neither reads nor writes it, and this class does not code it
        // either.
        static const Table table({
            Field(QStringLiteral("level"), &Values::level)
                .readingAlso({QStringLiteral("strength")})
                .updating(SVUpdateOptions::previewImage)
                .ranging(0.0, 1.0)
                .inPercent(),
            Field(QStringLiteral("on"), &Values::on).updating(SVUpdateOptions::checkpoints),
            Field(QStringLiteral("mode"), &Values::mode)
                .absentMeaning(3)
                .offering({{1, QStringLiteral("One")}, {3, QStringLiteral("Three")}}),
            {QStringLiteral("label")},
            Field(QStringLiteral("tint"), &Values::tint).hiddenFromPanels(),
        });
        return table;
    }

    FieldProbe() : SVModelObject(std::shared_ptr<SVDocument>(), std::shared_ptr<platform::Object>()) {}
    explicit FieldProbe(const platform::StructuredDecoder &decoder) : SVModelObject(decoder)
    {
        // Fills the record directly, past the setters, so reading neither clamps the level nor
        // registers undo steps.
        fields().decode(decoder.container(), m_values);
    }
    FieldProbe(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
               const std::shared_ptr<platform::Object> &parent)
        : SVModelObject(plist, document, parent)
    {
        fields().read(plist, m_values, document);
    }
    explicit FieldProbe(platform::KeyedUnarchiver &coder) : SVModelObject(coder)
    {
        fields().unarchive(coder, m_values);
    }
    static void registerArchiveClass()
    {
        // The local static lets this be called repeatedly while the class is registered once.
        static const bool registered = (SVModelObject::registerArchiveClass<FieldProbe>(), true);
        Q_UNUSED(registered);
    }

    static const platform::PropertyTable &staticPropertyTable()
    {
        using T = FieldProbe;
        static const platform::PropertyTable table = [] {
            // Starts from the base class's properties, so the probe's own ones are appended behind
            // them.
            auto builder = platform::PropertyTable::derived<T>(SVModelObject::staticPropertyTable());
            fields().addProperties(builder, &T::m_values,
                                   [](T &probe, const auto &field, auto &storage, const auto &value) {
                                       // The generated setters share this body; the field passed
                                       // in supplies the key and the updates to ask for, and
                                       // genericSet does the announcing and the undo registration.
                                       probe.genericSet(field.key, value, storage, field.updates);
                                   });
            // Must come after addProperties, as it redeclares a key that is already there. The
            // property keeps its first place but now goes through setLevel, which clamps.
            builder.property(QStringLiteral("level"), &T::level, &T::setLevel);
            return builder.build();
        }();
        return table;
    }
    const platform::PropertyTable &propertyTable() const override { return staticPropertyTable(); }

    const Values &values() const { return m_values; }
    // Gives direct access to the record, without notices, undo steps or clamping; the tests use it
    // to set up a probe.
    Values &storedValues() { return m_values; }
    double level() const { return m_values.level; }
    // Clamped into the level's range.
    void setLevel(double level)
    {
        // The level is clamped before it is stored, so a written 4.0 is held and announced as 1.0.
        // The updates are looked up in the table, which keeps this setter in step with its row.
        genericSet(QStringLiteral("level"), std::clamp(level, 0.0, 1.0), m_values.level,
                   fields().updates(QStringLiteral("level")));
    }

    void update(UpdateOptions updates) override
    {
        // Records the request and then passes it on, so the base class still does its own work.
        updatesReceived.push_back(updates);
        SVModelObject::update(updates);
    }

    void encode(platform::StructuredEncoder &encoder) const override
    {
        // The base entries are written before the table's, and the other two writers keep the same
        // order.
        SVModelObject::encode(encoder);
        fields().encode(encoder.container(), m_values);
    }
    platform::PlistDictionary plist() const override
    {
        platform::PlistDictionary plist = SVModelObject::plist();
        fields().write(plist, m_values);
        return plist;
    }
    void encodeWith(platform::KeyedArchiver &archiver) const override
    {
        SVModelObject::encodeWith(archiver);
        fields().archive(archiver, m_values);
    }

    std::vector<UpdateOptions> updatesReceived;

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override
    {
        // Decoding has to create a FieldProbe, since the base class knows nothing of this table.
        return std::make_shared<FieldProbe>(decoder);
    }

private:
    Values m_values;
};

// A class whose stored values lie in two records, one of them holding a list of keyframes the structured
// road requires, with a hand-coded "badge" between the records' fields.
class ListProbe : public SVModelObject {
public:
    struct Values {
        double gain = 1.0;
        std::vector<std::shared_ptr<SVTransform>> keyframes;
    };
    // A second record, which the table covers together with Values. A row finds its record through
    // the member pointer it is given, and the calls pass the records in the order of SVRecords.
    struct Options {
        bool looping = false;
    };
    using Table = SVFields<SVRecords<Values, Options>>;
    using Field = Table::Field;
    // Marks the row coded by hand, so the callbacks can recognize it by number instead of
    // comparing key strings.
    static constexpr int badgeTag = 1;

    static const Table &fields()
    {
        // The badge row has a tag and no member. It sits between fields of the two records, which
        // shows that the stored order follows the rows and not the records.
        static const Table table({
            {QStringLiteral("gain"), &Values::gain},
            Field(QStringLiteral("keyframes"), &Values::keyframes).required(),
            Field(QStringLiteral("badge")).taggedAs(badgeTag),
            {QStringLiteral("looping"), &Options::looping},
        });
        return table;
    }

    ListProbe() : SVModelObject(std::shared_ptr<SVDocument>(), std::shared_ptr<platform::Object>()) {}
    explicit ListProbe(const platform::StructuredDecoder &decoder) : SVModelObject(decoder)
    {
        const platform::KeyedDecodingContainer container = decoder.container();
        // The table calls back for a row it cannot code itself. The return value says whether the
        // callback took care of it, so it is true for the badge and false for anything else.
        fields().decode(container, m_values, m_options, [&](const Field &field) {
            // A missing entry leaves the badge at "none"; member initializers have run before the
            // constructor body, so that value is already there.
            if (field.tag == badgeTag)
                badge = container.decodeIfPresent<QString>(field.key).value_or(badge);
            return field.tag == badgeTag;
        });
    }
    ListProbe(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
              const std::shared_ptr<platform::Object> &parent)
        : SVModelObject(plist, document, parent)
    {
        // The same arrangement as for structured decoding, but the callback reads from the
        // dictionary, and the table also gets the document.
        fields().read(plist, m_values, m_options, document, [&](const Field &field) {
            if (field.tag == badgeTag)
                badge = plist.decodeIfPresent<QString>(field.key).value_or(badge);
            return field.tag == badgeTag;
        });
    }
    explicit ListProbe(platform::KeyedUnarchiver &coder) : SVModelObject(coder)
    {
        // The callback asks the unarchiver itself for the badge while the table goes through its
        // rows, so both read from the same coder.
        fields().unarchive(coder, m_values, m_options, [&](const Field &field) {
            if (field.tag == badgeTag)
                badge = coder.decodeIfPresent<QString>(field.key).value_or(badge);
            return field.tag == badgeTag;
        });
    }
    static void registerArchiveClass()
    {
        static const bool registered = (SVModelObject::registerArchiveClass<ListProbe>(), true);
        Q_UNUSED(registered);
    }

    void encode(platform::StructuredEncoder &encoder) const override
    {
        SVModelObject::encode(encoder);
        // Taken by reference, so the table and the callback write into one container and the badge
        // lands between keyframes and looping.
        platform::KeyedEncodingContainer &container = encoder.container();
        fields().encode(container, m_values, m_options, [&](const Field &field) {
            if (field.tag == badgeTag)
                container.encode(field.key, badge);
            return field.tag == badgeTag;
        });
    }
    platform::PlistDictionary plist() const override
    {
        // The callback inserts into this same local dictionary while the table writes to it, which
        // keeps the badge in its row's place. The table used is the one order points to, or the
        // shared one where order is null.
        platform::PlistDictionary plist = SVModelObject::plist();
        (order ? *order : fields()).write(plist, m_values, m_options, [&](const Field &field) {
            if (field.tag == badgeTag)
                plist.insert(field.key, badge);
            return field.tag == badgeTag;
        });
        return plist;
    }
    void encodeWith(platform::KeyedArchiver &archiver) const override
    {
        SVModelObject::encodeWith(archiver);
        // Archives the badge during the walk over the rows; written after the call, it would end
        // up behind looping.
        fields().archive(archiver, m_values, m_options, [&](const Field &field) {
            if (field.tag == badgeTag)
                archiver.encode(field.key, badge);
            return field.tag == badgeTag;
        });
    }

    Values m_values;
    Options m_options;
    // Stands for a missing entry, so a copy that lost its badge reads "none" and not "gold".
    QString badge = QStringLiteral("none");
    // Another stored order for the property list, where set.
    const Table *order = nullptr;

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override
    {
        // Goes through the decoding constructor, so both records and the badge are read and not
        // just the base entries.
        return std::make_shared<ListProbe>(decoder);
    }
};

std::shared_ptr<ListProbe> listProbe()
{
    auto probe = SVModelObject::make<ListProbe>();
    // Gain, looping and badge differ from their defaults and the two keyframes differ from each
    // other, so a lost field or swapped frames would be noticed.
    probe->m_values.gain = 0.25;
    probe->m_values.keyframes = {SVModelObject::make<SVTransform>(SVModelObject::make<SVPoint>(0.5, -0.25), 2.0, 15.0),
                                 SVModelObject::make<SVTransform>(SVModelObject::make<SVPoint>(0.0, 0.0), 1.0, 0.0)};
    probe->m_options.looping = true;
    probe->badge = QStringLiteral("gold");
    return probe;
}

// The keys of the stored dictionary after those of the model object itself, in stored order.
QStringList ownKeys(const platform::PlistDictionary &stored)
{
    // The qualified call gives the base class's dictionary alone; its keys are the ones to leave
    // out.
    const platform::PlistDictionary base = SVModelObject::make<ListProbe>()->SVModelObject::plist();
    QStringList keys;
    for (const auto &[key, value] : stored) {
        if (!base.contains(key))
            keys.append(key);
    }
    return keys;
}

// Each road reading the same stored entries.
const std::vector<valuetests::NamedRead<FieldProbe>> &reads()
{
    // Built on first use and then shared, since the readers are the same for each test that loops
    // over the roads.
    static const std::vector<valuetests::NamedRead<FieldProbe>> all =
        valuetests::readsOnEveryRoad<FieldProbe>(QStringLiteral("FieldProbe"));
    return all;
}

} // namespace

TEST(FieldTableTest, EveryRoadReadsTheCurrentKeyBeforeTheOlderOne)
{
    struct Case {
        const char *name;
        platform::PlistDictionary stored;
        double level;
    };
    // The case with both keys lists the older one first, so the result of 0.25 cannot come from
    // taking whichever entry is stored first.
    const std::vector<Case> cases{
        {"current key", {{QStringLiteral("level"), 0.25}}, 0.25},
        {"older key", {{QStringLiteral("strength"), 0.75}}, 0.75},
        {"both", {{QStringLiteral("strength"), 0.75}, {QStringLiteral("level"), 0.25}}, 0.25},
        {"neither", {}, 0.5},
    };
    for (const valuetests::NamedRead<FieldProbe> &road : reads()) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(road.name) + ": " + c.name);
            // Each case holds a single setting or none; the absent entries must not keep a road
            // from returning an object.
            const auto probe = road.read(c.stored);
            ASSERT_TRUE(probe);
            EXPECT_EQ(probe->values().level, c.level);
            // Only the current key is written back.
            EXPECT_FALSE(probe->plist().contains(QStringLiteral("strength")));
        }
    }
}

TEST(FieldTableTest, MissingEntriesKeepTheStartingValuesOrTheValueAbsenceMeans)
{
    for (const valuetests::NamedRead<FieldProbe> &road : reads()) {
        SCOPED_TRACE(road.name);
        const auto probe = road.read({});
        ASSERT_TRUE(probe);
        EXPECT_TRUE(probe->values().on);
        // The record starts with a mode of 1, so the 3 shows that the table put in the value that
        // absence stands for.
        EXPECT_EQ(probe->values().mode, 3);
        EXPECT_FALSE(probe->values().tint);
    }
}

TEST(FieldTableTest, EveryRoadKeepsEveryCodedValueAndWritesNoHandCodedKey)
{
    const auto original = SVModelObject::make<FieldProbe>();
    // A mode of 7 is not among the offered values 1 and 3, yet it must survive: the offered list
    // does not limit what is stored.
    original->storedValues() = {0.125, false, 7, SVModelObject::make<SVColor>(0.1, 0.2, 0.3, 0.4)};
    const std::vector<std::pair<const char *, std::shared_ptr<FieldProbe>>> copies{
        {"structured", valuetests::decodeStructured<FieldProbe>(valuetests::structuredTree(*original))},
        {"plist", SVModelObject::make<FieldProbe>(original->plist(), nullptr, nullptr)},
        {"archive", valuetests::unarchived<FieldProbe>(valuetests::archived(original), QStringLiteral("FieldProbe"))},
    };
    for (const auto &[name, copy] : copies) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->values().level, 0.125);
        EXPECT_FALSE(copy->values().on);
        EXPECT_EQ(copy->values().mode, 7);
        ASSERT_TRUE(copy->values().tint);
        // The copy holds a colour object of its own, so the colours are compared by value and not
        // by pointer.
        EXPECT_TRUE(SVColor::areEqual(copy->values().tint, original->values().tint));
    }
    // The label has a row but no code that writes it, so its key must not turn up, not even with
    // an empty value.
    EXPECT_FALSE(original->plist().contains(QStringLiteral("label")));
    EXPECT_FALSE(valuetests::structuredTree(*original).contains(QStringLiteral("label")));
}

TEST(FieldTableTest, MistypedEntryFailsOnlyTheStructuredRoad)
{
    // A string where a switch is expected: the structured road throws, while the property list
    // reader drops the entry and leaves the switch at its starting value of true.
    const platform::PlistDictionary stored{{QStringLiteral("on"), QStringLiteral("yes")}};
    EXPECT_THROW(valuetests::decodeStructured<FieldProbe>(stored), platform::CodingError);
    const auto read = SVModelObject::make<FieldProbe>(stored, nullptr, nullptr);
    EXPECT_TRUE(read->values().on);
}

TEST(FieldTableTest, PropertiesFollowTheTableWithTheRedeclaredSetterInItsPlace)
{
    const platform::PropertyTable &table = FieldProbe::staticPropertyTable();
    QStringList keys;
    for (const auto &property : table.properties())
        keys.append(property->key());
    // The inherited properties come first, so the probe's own keys begin at this index. The label
    // is not among them, as it has no member to read or set.
    const qsizetype base = SVModelObject::staticPropertyTable().properties().size();
    EXPECT_EQ(keys.mid(base), (QStringList{QStringLiteral("level"), QStringLiteral("on"), QStringLiteral("mode"),
                                           QStringLiteral("tint")}));

    const auto probe = SVModelObject::make<FieldProbe>();
    // Setting by key has to reach the redeclared setter: 4.0 ends up as 1.0, where the generated
    // one would have stored 4.0.
    probe->setValue(QVariant(4.0), QStringLiteral("level"));
    EXPECT_EQ(probe->level(), 1.0);
    probe->setValue(QVariant(false), QStringLiteral("on"));
    EXPECT_FALSE(probe->values().on);
    // A new probe still has its starting mode of 1; the 3 for an absent entry applies when reading
    // stored data.
    EXPECT_EQ(probe->value(QStringLiteral("mode")).toLongLong(), 1);
}

TEST(FieldTableTest, GeneratedSettersAskForTheFieldsUpdatesAndUndoToo)
{
    const auto document = valuetests::documentWithUndo();
    const auto probe = SVModelObject::make<FieldProbe>();
    // The document has to be set before the first write, because the undo steps go to its undo
    // manager.
    probe->setDocument(document);
    probe->setValue(QVariant(false), QStringLiteral("on"));
    // Stops the test here if no update arrived, as back() on an empty vector is undefined.
    ASSERT_FALSE(probe->updatesReceived.empty());
    EXPECT_TRUE(probe->updatesReceived.back().contains(SVUpdateOptions::checkpoints));
    probe->setValue(QVariant(qlonglong(9)), QStringLiteral("mode"));
    EXPECT_EQ(probe->values().mode, 9);
    // The two writes are separate undo actions and come back in reverse order: first the mode from
    // 9 to 1, then the switch to true.
    document->undoManager()->undo();
    EXPECT_EQ(probe->values().mode, 1);
    document->undoManager()->undo();
    EXPECT_TRUE(probe->values().on);
}

TEST(FieldTableTest, KeysListHandCodedFieldsInTheirPlace)
{
    const FieldProbe::Table &table = FieldProbe::fields();
    EXPECT_EQ(table.keys(), (QStringList{QStringLiteral("level"), QStringLiteral("on"), QStringLiteral("mode"),
                                         QStringLiteral("label"), QStringLiteral("tint")}));
    ASSERT_TRUE(table.find(QStringLiteral("label")));
    // The label can be found by its key although the table does not code it; isCoded tells such
    // rows apart.
    EXPECT_FALSE(table.find(QStringLiteral("label"))->isCoded());
    // An older key names no field of its own.
    EXPECT_FALSE(table.find(QStringLiteral("strength")));
    // Asking for the updates of a key without a row gives an empty set and does not fail, and an
    // older key counts as having no row.
    EXPECT_TRUE(table.updates(QStringLiteral("strength")).isEmpty());
}

TEST(FieldTableTest, EveryRoadKeepsBothRecordsAndTheListWithTheHandCodedEntryInItsPlace)
{
    const auto original = listProbe();
    const std::vector<std::pair<const char *, std::shared_ptr<ListProbe>>> copies{
        {"structured", valuetests::decodeStructured<ListProbe>(valuetests::structuredTree(*original))},
        {"plist", SVModelObject::make<ListProbe>(original->plist(), nullptr, nullptr)},
        {"archive", valuetests::unarchived<ListProbe>(valuetests::archived(original), QStringLiteral("ListProbe"))},
    };
    for (const auto &[name, copy] : copies) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->m_values.gain, 0.25);
        EXPECT_TRUE(copy->m_options.looping);
        EXPECT_EQ(copy->badge, QStringLiteral("gold"));
        // Checked with ASSERT because the next lines index into the list and would run past its
        // end if a frame were missing.
        ASSERT_EQ(copy->m_values.keyframes.size(), 2u);
        EXPECT_EQ(copy->m_values.keyframes[0]->values(), original->m_values.keyframes[0]->values());
        EXPECT_EQ(copy->m_values.keyframes[1]->values(), original->m_values.keyframes[1]->values());
    }
    // The same order is expected from the property list and from structured coding, with the
    // hand-coded badge in third place.
    const QStringList stored{QStringLiteral("gain"), QStringLiteral("keyframes"), QStringLiteral("badge"),
                             QStringLiteral("looping")};
    EXPECT_EQ(ownKeys(original->plist()), stored);
    EXPECT_EQ(ownKeys(valuetests::structuredTree(*original)), stored);
    // The children are the model objects held by the fields of both records, here the two
    // keyframes; gain and looping add none.
    EXPECT_EQ(ListProbe::fields().children(original->m_values, original->m_options).size(), 2u);
}

TEST(FieldTableTest, ARequiredListFailsOnlyTheStructuredRoadWhenMissing)
{
    // Starts from a complete dictionary and takes out one key, so the exception can only come from
    // the missing list.
    platform::PlistDictionary stored = valuetests::structuredTree(*listProbe());
    stored.remove(QStringLiteral("keyframes"));
    EXPECT_THROW(valuetests::decodeStructured<ListProbe>(stored), platform::CodingError);

    platform::PlistDictionary list = listProbe()->plist();
    list.remove(QStringLiteral("keyframes"));
    // The property list reader ignores the requirement: the list stays empty and the other
    // entries, such as the gain of 0.25, are still read.
    const auto read = SVModelObject::make<ListProbe>(list, nullptr, nullptr);
    EXPECT_TRUE(read->m_values.keyframes.empty());
    EXPECT_EQ(read->m_values.gain, 0.25);
}

TEST(FieldTableTest, AReorderedTableWritesTheSameFieldsInItsOwnOrder)
{
    const QStringList order{QStringLiteral("looping"), QStringLiteral("badge"), QStringLiteral("gain"),
                            QStringLiteral("keyframes")};
    // Gives a new table and leaves the shared one as it is. The new order mixes the two records
    // and puts the badge second.
    const ListProbe::Table reordered = ListProbe::fields().reordered(order);
    const auto probe = listProbe();
    // The probe only points to the table, so the table has to outlive the calls to plist(); it is
    // a local of the same test and is used within it.
    probe->order = &reordered;
    EXPECT_EQ(ownKeys(probe->plist()), order);
    // The tag must move along with the row, or the callback would not recognize the badge and the
    // entry would be missing.
    EXPECT_EQ(reordered.find(QStringLiteral("badge"))->tag, ListProbe::badgeTag);
    // Read back with the shared table, whose rows are in another order: entries are found by key,
    // so the stored order does not matter for reading.
    const auto read = SVModelObject::make<ListProbe>(probe->plist(), nullptr, nullptr);
    EXPECT_EQ(read->badge, QStringLiteral("gold"));
    EXPECT_EQ(read->m_values.keyframes.size(), 2u);
}
