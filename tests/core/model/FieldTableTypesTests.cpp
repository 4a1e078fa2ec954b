/*
 * Runs a small probe class, whose record mixes text, optional text, a number list and a child
 * object, through both stored forms of a model object. One field table drives all four directions:
 * decode and encode for the structured form, read and write for the property list. The first test
 * sends a filled object out and back on each road. The second feeds single mistyped entries and
 * compares how the two readers react.
 */
#include "ValueObjectsTestSupport.h"

#include "model/SVFields.h"
#include "model/SVTransform.h"

#include "platform/coding/CodingError.h"

#include <gtest/gtest.h>

namespace {

// A class whose record holds members of other types than most tables': a text, an optional text, a list of
// whole numbers and a child of a class the table knows nothing of.
class TextProbe : public SVModelObject {
public:
    // The initial values matter as much as the types: a reader fills an already built record, so
    // whatever it doesn't set stays as given here.
    struct Values {
        QString name = QStringLiteral("untitled");
        std::optional<QString> note;
        std::vector<qint64> tracks;
        std::shared_ptr<SVTransform> placement = std::make_shared<SVTransform>();
    };
    using Table = SVFields<SVTypedRecords<
        SVFieldTypes<QString, std::optional<QString>, std::vector<qint64>, std::shared_ptr<SVTransform>>, Values>>;

    static const Table &fields()
    {
        // Built on the first call and then shared by every probe. The table holds member pointers
        // and no object data, so each call has to be given the record to work on.
        static const Table table({
            {QStringLiteral("name"), &Values::name},
            {QStringLiteral("note"), &Values::note},
            {QStringLiteral("tracks"), &Values::tracks},
            {QStringLiteral("placement"), &Values::placement},
        });
        return table;
    }

    TextProbe() : SVModelObject(std::shared_ptr<SVDocument>(), std::shared_ptr<platform::Object>()) {}
    explicit TextProbe(const platform::StructuredDecoder &decoder) : SVModelObject(decoder)
    {
        // The base constructor has read its own entries by now, and m_values already holds its
        // starting values.
        fields().decode(decoder.container(), m_values);
    }
    TextProbe(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
              const std::shared_ptr<platform::Object> &parent)
        : SVModelObject(plist, document, parent)
    {
        // The document goes along here, unlike in the structured constructor, which has only the
        // decoder to draw on.
        fields().read(plist, m_values, document);
    }

    void encode(platform::StructuredEncoder &encoder) const override
    {
        // The base entries go first, so the table's entries follow them in the same container.
        SVModelObject::encode(encoder);
        fields().encode(encoder.container(), m_values);
    }
    platform::PlistDictionary plist() const override
    {
        platform::PlistDictionary plist = SVModelObject::plist();
        fields().write(plist, m_values);
        return plist;
    }

    // Hands out a reference, so a test can replace the whole record or reset one member in place.
    Values &storedValues() { return m_values; }

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override
    {
        return std::make_shared<TextProbe>(decoder);
    }

private:
    Values m_values;
};

} // namespace

TEST(FieldTableTypesTest, BothRoadsKeepTextsNumbersAndChildrenAndWriteNoUnsetOptional)
{
    const auto original = SVModelObject::make<TextProbe>();
    original->storedValues() = {QStringLiteral("Coast"),
                                QStringLiteral("draft"),
                                {10, 30},
                                SVModelObject::make<SVTransform>(0.5, 0.25, 2.0, 90.0)};
    // Both copies are made before the loop, from the same unchanged original, so a difference
    // between them can only come from the road taken.
    const std::vector<std::pair<const char *, std::shared_ptr<TextProbe>>> copies{
        {"structured", valuetests::decodeStructured<TextProbe>(valuetests::structuredTree(*original))},
        {"plist", SVModelObject::make<TextProbe>(original->plist(), nullptr, nullptr)},
    };
    for (const auto &[name, copy] : copies) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->storedValues().name, "Coast");
        EXPECT_EQ(copy->storedValues().note, QStringLiteral("draft"));
        EXPECT_EQ(copy->storedValues().tracks, (std::vector<qint64>{10, 30}));
        // The placement is a separate object after reading, so it is compared by content and not
        // by pointer.
        EXPECT_TRUE(SVTransform::areEqual(copy->storedValues().placement, original->storedValues().placement));
    }

    // Resetting the note must drop its key from both forms; an empty text or a null entry in its
    // place would still make contains true.
    original->storedValues().note.reset();
    EXPECT_FALSE(original->plist().contains(QStringLiteral("note")));
    EXPECT_FALSE(valuetests::structuredTree(*original).contains(QStringLiteral("note")));
}

// The property-list reader never fails: an entry of another kind, or a list with an entry that is no whole
// number, keeps the starting value; the structured reader fails on the mistyped entry.
TEST(FieldTableTypesTest, MistypedEntriesKeepTheStartingValues)
{
    struct Case {
        const char *key;
        platform::PlistValue stored;
    };
    const Case cases[] = {
        {"name", platform::PlistValue(qint64(4))},
        {"note", platform::PlistValue(true)},
        {"tracks", platform::PlistValue(platform::PlistArray{qint64(10), 2.5})},
        {"tracks", platform::PlistValue(QStringLiteral("10"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // Holds the one mistyped entry and nothing else, so the other members are absent and keep
        // their starting values too.
        const platform::PlistDictionary stored{{QString::fromLatin1(c.key), c.stored}};
        const auto read = SVModelObject::make<TextProbe>(stored, nullptr, nullptr);
        EXPECT_EQ(read->storedValues().name, "untitled");
        EXPECT_EQ(read->storedValues().note, std::nullopt);
        // For the list 10, 2.5 the result is empty, not a list with just 10: one bad entry
        // discards the whole list.
        EXPECT_TRUE(read->storedValues().tracks.empty());
        EXPECT_THROW(valuetests::decodeStructured<TextProbe>(stored), platform::CodingError);
    }
}
