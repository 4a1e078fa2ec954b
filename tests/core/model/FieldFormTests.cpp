/*
 * Checks how a field table handles fields that need a stored form of their own, on three roads:
 * structured coding, property list and keyed archive. FormProbe holds its data in one Values
 * record and hands that record to the table in its constructors and writers, so what the tests see
 * comes from the table's rows. Values are written and read back, or a small hand-made dictionary
 * is read on each road. The rows are read in order, and the fraction's form relies on the length
 * having been read before it.
 */
#include "ValueObjectsTestSupport.h"

#include "model/SVFields.h"
#include "model/SVStoredAsForm.h"

#include "platform/coding/CodingError.h"

#include <gtest/gtest.h>

#include <functional>

// This file's own names, apart from those of the test files compiled with it.
namespace field_form_tests {

namespace {

enum class Shade : qint64 { light = 0, dark = 1 };

// Only 0 and 1 become a shade. For 7 the empty result makes the structured road throw, while the
// other roads keep the starting shade.
std::optional<Shade> shadeFromRaw(qint64 raw)
{
    return raw == 0 || raw == 1 ? std::optional<Shade>(Shade(raw)) : std::nullopt;
}

// A class coded through nothing but its field table, whose rows use what a value of its own form needs: a
// shade stored as its checked raw value, a note only the structured road stores, a width that older
// forms stored as a fraction of the length, and a count archives hold last.
class FormProbe : public SVModelObject {
public:
    // These starting values stay wherever a road finds no entry, so the expected results below
    // depend on them, such as the width of 2.0.
    struct Values {
        Shade shade = Shade::light;
        bool note = false;
        double width = 2.0;
        qint64 count = 0;
        double length = 10.0;
    };

    // The width from the older fraction, where no width is stored.
    class FractionalWidth : public SVFieldForm<Values> {
    public:
        void decode(const platform::KeyedDecodingContainer &container, const QString &key,
                    Values &values) const override
        {
            // A stored width takes precedence, so the fraction is not even decoded when both are
            // present.
            if (!container.contains(QStringLiteral("width")))
                take(container.decodeIfPresent<double>(key), values);
        }
        void read(const platform::PlistDictionary &plist, const QString &key, Values &values) const override
        {
            if (!plist.contains(QStringLiteral("width")))
                take(plist.decodeIfPresent<double>(key), values);
        }

    private:
        static void take(std::optional<double> fraction, Values &values)
        {
            // Uses the length already in the record: 0.25 with a stored length of 8 gives 2. A
            // missing fraction leaves the width as it was.
            if (fraction)
                values.width = *fraction * values.length;
        }
    };

    using Table = SVFields<Values>;

    static const Table &fields()
    {
        using Field = Table::Field;
        // The length row must stand before the fraction row. Read the other way round, a fraction
        // of 0.25 would meet the starting length of 10 and give 2.5 instead of 2.
        static const Table table({
            {QStringLiteral("length"), &Values::length},
            Field(QStringLiteral("shade"), &Values::shade,
                  SVStoredAsForm<Shade, qint64>([](Shade shade) { return qint64(shade); }, shadeFromRaw)
                      .rejectedAs(QStringLiteral("Shade"))),
            Field(QStringLiteral("note"), &Values::note).storedOnlyOn(SVFieldRoad::structured),
            Field(QStringLiteral("fraction"), FractionalWidth()),
            {QStringLiteral("width"), &Values::width},
            Field(QStringLiteral("count"), &Values::count)
                .storedAfter(QStringLiteral("width"), SVFieldRoad::keyedArchive),
        });
        return table;
    }

    FormProbe() : SVModelObject(std::shared_ptr<SVDocument>(), std::shared_ptr<platform::Object>()) {}
    explicit FormProbe(const platform::StructuredDecoder &decoder) : SVModelObject(decoder)
    {
        // The base class has read its own entries by now, and values holds its defaults, so the
        // table only overwrites what it finds.
        fields().decode(decoder.container(), values);
    }
    FormProbe(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
              const std::shared_ptr<platform::Object> &parent)
        : SVModelObject(plist, document, parent)
    {
        fields().read(plist, values, document);
    }
    explicit FormProbe(platform::KeyedUnarchiver &coder) : SVModelObject(coder) { fields().unarchive(coder, values); }
    static void registerArchiveClass()
    {
        // The local static makes the registration run once, however often this is called; the
        // comma expression just supplies a value to initialize it with.
        static const bool registered = (SVModelObject::registerArchiveClass<FormProbe>(), true);
        Q_UNUSED(registered);
    }

    void encode(platform::StructuredEncoder &encoder) const override
    {
        // The base class writes first, so the table's entries follow those of the model object;
        // the order checks below count on that.
        SVModelObject::encode(encoder);
        fields().encode(encoder.container(), values);
    }
    platform::PlistDictionary plist() const override
    {
        platform::PlistDictionary plist = SVModelObject::plist();
        fields().write(plist, values);
        return plist;
    }
    void encodeWith(platform::KeyedArchiver &archiver) const override
    {
        SVModelObject::encodeWith(archiver);
        fields().archive(archiver, values);
    }

    Values values;

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override
    {
        // Builds a FormProbe from the decoder, so that the table is used and the result is not a
        // bare model object.
        return std::make_shared<FormProbe>(decoder);
    }
};

std::shared_ptr<FormProbe> editedProbe()
{
    auto probe = SVModelObject::make<FormProbe>();
    // All five values differ from the starting ones, so a field that a road loses shows up as its
    // default in the copy.
    probe->values = {Shade::dark, true, 3.5, 4, 12.0};
    return probe;
}

// The keys a stored dictionary holds after those of the model object itself, in stored order.
QStringList ownKeys(const platform::PlistDictionary &stored)
{
    // The qualified call skips FormProbe's override and gives just the base entries, which are
    // then left out of the result.
    const platform::PlistDictionary base = SVModelObject::make<FormProbe>()->SVModelObject::plist();
    QStringList keys;
    for (const auto &[key, value] : stored) {
        if (!base.contains(key) && !QStringList{"$class", "document", "parent"}.contains(key))
            keys.append(key);
    }
    return keys;
}

} // namespace

TEST(FieldFormTest, EachRoadWritesTheFieldsItStoresInItsOwnOrder)
{
    const auto probe = editedProbe();
    // The note appears on this road alone. The fraction appears on none, since its form only
    // reads, yet keys() still lists it in its place.
    EXPECT_EQ(ownKeys(valuetests::structuredTree(*probe)), (QStringList{"length", "shade", "note", "width", "count"}));
    EXPECT_EQ(ownKeys(probe->plist()), (QStringList{"length", "shade", "width", "count"}));
    EXPECT_EQ(ownKeys(valuetests::archivedRootFields(valuetests::archived(probe))),
              (QStringList{"length", "shade", "width", "count"}));
    EXPECT_EQ(FormProbe::fields().keys(), (QStringList{"length", "shade", "note", "fraction", "width", "count"}));
    EXPECT_EQ(FormProbe::fields().keyOf(&FormProbe::Values::shade), QStringLiteral("shade"));
}

TEST(FieldFormTest, EveryRoadKeepsTheValuesItStores)
{
    const auto probe = editedProbe();
    const std::pair<const char *, std::shared_ptr<FormProbe>> copies[] = {
        {"structured", valuetests::decodeStructured<FormProbe>(valuetests::structuredTree(*probe))},
        {"plist", SVModelObject::make<FormProbe>(probe->plist(), nullptr, nullptr)},
        {"archive", valuetests::unarchived<FormProbe>(valuetests::archived(probe), QStringLiteral("FormProbe"))},
    };
    for (const auto &[name, copy] : copies) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->values.shade, Shade::dark);
        // The note was true in the original, so the roads that do not store it must come back with
        // the default false. The names are compared as strings because char pointers would compare
        // addresses.
        EXPECT_EQ(copy->values.note, std::string(name) == "structured");
        EXPECT_EQ(copy->values.width, 3.5);
        EXPECT_EQ(copy->values.count, 4);
        EXPECT_EQ(copy->values.length, 12.0);
    }
}

TEST(FieldFormTest, AStoredValueTheFormRejectsFailsOnlyTheStructuredRoad)
{
    const platform::PlistDictionary stored{{QStringLiteral("shade"), qint64(7)}};
    try {
        valuetests::decodeStructured<FormProbe>(stored);
        // Without this line the test would pass when nothing is thrown at all.
        ADD_FAILURE() << "the structured reader took a shade of 7";
    } catch (const platform::CodingError &error) {
        EXPECT_EQ(error.kind(), platform::CodingError::Kind::dataCorrupted);
        EXPECT_EQ(error.message(), QStringLiteral("Cannot initialize Shade from invalid Int value 7"));
        EXPECT_EQ(error.codingPath().last(), QStringLiteral("shade"));
    }
    // The same 7 is read on the remaining roads, which must still return an object, with the shade
    // left at light.
    for (const auto &road : valuetests::readsOnEveryRoad<FormProbe>(QStringLiteral("FormProbe"))) {
        if (std::string(road.name) == "structured")
            continue;
        SCOPED_TRACE(road.name);
        const auto read = road.read(stored);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->values.shade, Shade::light);
    }
}

TEST(FieldFormTest, AWholeRecordFormReadsAnOlderKeyWhereTheNewerOneIsMissing)
{
    struct Case {
        const char *name;
        platform::PlistDictionary stored;
        double width;
    };
    const Case cases[] = {
        {"fraction of the stored length", {{"length", 8.0}, {"fraction", 0.25}}, 2.0},
        {"width wins", {{"length", 8.0}, {"fraction", 0.25}, {"width", 5.0}}, 5.0},
        {"neither", {{"length", 8.0}}, 2.0},
    };
    for (const auto &road : valuetests::readsOnEveryRoad<FormProbe>(QStringLiteral("FormProbe"))) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(road.name) + ": " + c.name);
            const auto read = road.read(c.stored);
            ASSERT_TRUE(read);
            // Archives never held the fraction.
            const bool archive = std::string(road.name) == "archive";
            // An archive does not look at the fraction, so without a stored width it keeps the
            // starting 2.0; with one it gives 5.0 like the other roads.
            EXPECT_EQ(read->values.width, archive && !c.stored.contains("width") ? 2.0 : c.width);
            // The older key is for reading only: writing the object again stores its width and no
            // fraction.
            EXPECT_FALSE(read->plist().contains(QStringLiteral("fraction")));
        }
    }
}

} // namespace field_form_tests
