// The XML form written while the objects encode must be, byte for byte, what the tree writer makes of the
// same objects, whatever the objects do with their encoders.
#include "platform/coding/PlistXmlWriter.h"
#include "platform/coding/StructuredEncoder.h"

#include <QDateTime>
#include <QUuid>
#include <gtest/gtest.h>

#include <limits>

using namespace platform;

namespace {

// Has no constructors, so it stays an aggregate: Leaf{2} sets x directly, and a vector of leaves
// can be built from {{1}, {2}}.
struct Leaf {
    double x = 0;
    void encode(StructuredEncoder &encoder) const
    {
        KeyedEncodingContainer &values = encoder.container();
        values.encode("className", QStringLiteral("Leaf"));
        values.encode("x", x);
    }
};

// A subclass writing a key of its base again: the second value stands where the first was.
struct Overriding {
    void encode(StructuredEncoder &encoder) const
    {
        KeyedEncodingContainer &values = encoder.container();
        values.encode("className", QStringLiteral("Base"));
        values.encode("version", 1);
        values.encode("className", QStringLiteral("Derived"));
        values.encode("leaf", Leaf{2});
    }
};

struct WithNestedContainers {
    void encode(StructuredEncoder &encoder) const
    {
        KeyedEncodingContainer &values = encoder.container();
        values.encode("first", 1);
        // Both containers are opened here but filled after "none" is written. Their places are
        // fixed by the opening, so the key order is first, inner, list, none, and the two
        // references must stay usable while the parent goes on taking keys.
        KeyedEncodingContainer &inner = values.nestedContainer("inner");
        UnkeyedEncodingContainer &list = values.nestedUnkeyedContainer("list");
        values.encodeNil("none");
        inner.encode("deep", Leaf{3});
        list.encode(QStringLiteral("a"));
        // Appends a dictionary as the second element, which makes the list "a" followed by {k:
        // 2.5}.
        list.nestedContainer().encode("k", 2.5);
    }
};

// Keys written again around nested containers: a tree takes the nested container's value last.
struct NestedOverKeys {
    void encode(StructuredEncoder &encoder) const
    {
        KeyedEncodingContainer &values = encoder.container();
        values.encode("plain", 1);
        values.encode("replaced", Leaf{1});
        values.nestedContainer("replaced").encode("by", QStringLiteral("nested"));
        // The key "twice" gets a dictionary, then a number, then a list, while the first
        // dictionary is still referenced.
        KeyedEncodingContainer &twice = values.nestedContainer("twice");
        values.encode("twice", 7);
        values.nestedUnkeyedContainer("twice").encode(8);
        // Writes through the reference taken before the key was given away twice, so the encoder
        // has to keep that first container alive even though its key has moved on.
        twice.encode("lost", true);
        // The second value is of another kind than the first, an array over an integer, so
        // replacing it changes the element's tag as well as its content.
        values.encode("plain", std::vector<int>{2, 3});
    }
};

struct Unkeyed {
    void encode(StructuredEncoder &encoder) const
    {
        UnkeyedEncodingContainer &list = encoder.unkeyedContainer();
        list.encode(Leaf{4});
        // Takes the place at index 1, right after the leaf, but receives its entry last, when
        // three more elements already follow it.
        KeyedEncodingContainer &late = list.nestedContainer();
        list.encodeNil();
        list.nestedUnkeyedContainer().encode(QStringLiteral("x"));
        list.encode(true);
        late.encode("filledLate", 9);
    }
};

// Counts its encodings: an object asked twice would, like the settings, count a save twice.
struct Counted {
    // Mutable because encode is const; the count has to survive in the object for the test to read
    // afterwards.
    mutable int encodings = 0;
    void encode(StructuredEncoder &encoder) const
    {
        ++encodings;
        KeyedEncodingContainer &values = encoder.container();
        // Both writes store the same number, as the counter was raised once above. The repeated
        // key forces a rewrite, and a writer that answered it by encoding the object afresh would
        // store 2 here.
        values.encode("count", encodings);
        values.encode("count", encodings);
        values.nestedContainer("nested").encode("k", 1);
    }
};

struct Single {
    // Opens no container, so the object's whole encoding is a bare string.
    void encode(StructuredEncoder &encoder) const { encoder.encodeSingleValue(QStringLiteral("only")); }
};

// Asks for nothing from the encoder. Under a key this becomes an empty dictionary, while at the
// top it is refused.
struct Empty {
    void encode(StructuredEncoder &) const {}
};

// An object that fails in the middle of its encoding; the holder goes on without that value.
struct Failing {
    void encode(StructuredEncoder &encoder) const
    {
        KeyedEncodingContainer &values = encoder.container();
        values.encode("before", 1);
        // The largest quint64, 18446744073709551615, lies above the signed 64-bit maximum of
        // 9223372036854775807. It comes second so that "before" is already written when the error
        // is thrown.
        values.encode("huge", std::numeric_limits<quint64>::max());
    }
};

struct SkipsFailures {
    void encode(StructuredEncoder &encoder) const
    {
        KeyedEncodingContainer &values = encoder.container();
        try {
            values.encode("failing", Failing());
        } catch (const CodingError &) {
        }
        // Here the error arises one level deeper, inside the first of two array elements, so an
        // opened array has to be dropped along with the unfinished object.
        try {
            values.encode("alsoFailing", std::vector<Failing>(2));
        } catch (const CodingError &) {
        }
        values.encode("after", Leaf{5});
    }
};

// The failure hits the very first entry, leaving a container that was asked for but holds nothing.
struct FirstEntryFails {
    void encode(StructuredEncoder &encoder) const
    {
        try {
            encoder.container().encode("failing", Failing());
        } catch (const CodingError &) {
        }
    }
};

struct Everything {
    // One real leaf and one null pointer, so the sequence also covers a missing element.
    std::vector<std::shared_ptr<Leaf>> leaves{std::make_shared<Leaf>(Leaf{0.1}), nullptr};
    void encode(StructuredEncoder &encoder) const
    {
        KeyedEncodingContainer &values = encoder.container();
        values.encode("leaves", leaves);
        values.encode("noLeaves", std::vector<Leaf>());
        values.encode("overriding", Overriding());
        values.encode("nested", WithNestedContainers());
        values.encode("nestedOverKeys", NestedOverKeys());
        values.encode("unkeyed", Unkeyed());
        values.encode("single", Single());
        values.encode("empty", Empty());
        values.encode("skips", SkipsFailures());
        values.encode("firstFails", FirstEntryFails());
        values.encodeIfPresent("absent", std::optional<int>());
        // Holds the characters that XML must escape, and letters that take two and three bytes
        // each in UTF-8.
        values.encode("text", QStringLiteral("a < b & c > d, é, 日本"));
        // 100 bytes are 33 groups of three and one byte over, giving 136 base64 characters with
        // padding at the end.
        values.encode("bytes", QByteArray(100, 'z'));
        values.encode("when", QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
        values.encode("uuid", QUuid::fromString(QStringLiteral("{6ba7b810-9dad-11d1-80b4-00c04fd430c8}")));
        // NaN is unequal to itself, but the comparison is made on the written bytes, so it can
        // take part.
        values.encode("reals", std::vector<double>{0.0, -1.5, 1e300, std::numeric_limits<double>::quiet_NaN()});
        values.encode("map", std::map<QString, int>{{"b", 2}, {"a", 1}});
        values.encode("plist", PlistValue(PlistDictionary{{"k", PlistArray{1, "two"}}}));
    }
};

// Deep{n} gives n + 1 dictionaries inside one another: Deep{2} is next, next, then end.
struct Deep {
    int levels = 0;
    void encode(StructuredEncoder &encoder) const
    {
        if (levels == 0)
            encoder.container().encode("end", true);
        else
            encoder.container().encode("next", Deep{levels - 1});
    }
};

// Encodes the value twice, first to a tree and then to XML directly. A type whose output changes
// from one encoding to the next, such as Counted, would therefore differ here and has its own
// test.
template <typename T> void expectSameBytes(const char *name, const T &value)
{
    SCOPED_TRACE(name);
    const QByteArray tree = PlistXmlWriter::write(StructuredEncoder::encodeToValue(value));
    EXPECT_EQ(StructuredEncoder::encode(value, PropertyList::Format::xml), tree);
}

} // namespace

TEST(StreamedXmlEncoding, WritesTheTreeWritersBytesForEveryWayOfEncoding)
{
    expectSameBytes("everything", Everything());
    // The ways the stream cannot follow, at the top as well as nested.
    expectSameBytes("overriding", Overriding());
    expectSameBytes("nested containers", WithNestedContainers());
    expectSameBytes("nested over keys", NestedOverKeys());
    expectSameBytes("unkeyed", Unkeyed());
    expectSameBytes("single", Single());
    expectSameBytes("skips failures", SkipsFailures());
    expectSameBytes("first entry fails", FirstEntryFails());
    expectSameBytes("sequence", std::vector<Leaf>{{1}, {2}});
    expectSameBytes("scalar", 42);
    // 101 nested dictionaries must pass, while Deep{1000} is refused further down; the depth limit
    // lies between the two.
    expectSameBytes("deep but allowed", Deep{100});
}

// Handed over in pieces while it is written, a document is the same bytes; where the encoding must rewrite
// what it handed over already, it says so instead.
TEST(StreamedXmlEncoding, HandedOverWhileWrittenItIsTheSameBytesOrSaysItReachedBack)
{
    // Enough leaves to exceed a megabyte of XML, since each one repeats its class name and tags.
    // The half in every number is exact in binary.
    std::vector<Leaf> many;
    for (int index = 0; index < 20000; ++index)
        many.push_back(Leaf{index + 0.5});
    // Filled after a long stretch was written under later keys: its value goes back before that stretch.
    struct LateNested {
        // Points at the vector instead of copying it, so the vector must outlive the object.
        const std::vector<Leaf> *leaves = nullptr;
        void encode(StructuredEncoder &encoder) const
        {
            KeyedEncodingContainer &values = encoder.container();
            KeyedEncodingContainer &late = values.nestedContainer("late");
            values.encode("leaves", *leaves);
            late.encode("filled", true);
        }
    };
    const LateNested late{&many};
    // Joins the pieces back into one document and counts the calls of the sink. `held` is how many
    // bytes the writer may keep back before handing them over.
    const auto handedOver = [](qsizetype held, const auto &value, int *pieces) {
        QByteArray bytes;
        StructuredEncoder::encodeXML(
            [&](const char *data, qsizetype count) {
                bytes.append(data, count);
                ++*pieces;
            },
            held, value);
        return bytes;
    };
    const struct {
        const char *name;
        qsizetype held;
    } cases[] = {{"nothing held back", 0}, {"a little held back", 1024}, {"more than the document", 64 << 20}};
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        int pieces = 0;
        EXPECT_EQ(handedOver(entry.held, many, &pieces), StructuredEncoder::encode(many, PropertyList::Format::xml));
        // With 0 or 1024 bytes held the document must arrive in several pieces; with 64 MiB held
        // it fits whole and must not be split.
        EXPECT_EQ(pieces > 1, entry.held < (1 << 20)) << pieces;
        // Starts a fresh count for the second document, though the number of its pieces is not
        // checked. That document repeats keys and fills containers late, yet must come through
        // even with nothing held back.
        pieces = 0;
        EXPECT_EQ(handedOver(entry.held, Everything(), &pieces),
                  StructuredEncoder::encode(Everything(), PropertyList::Format::xml));
    }
    int pieces = 0;
    // The leaves written after "late" are far longer than 1024 bytes, so the place to be filled
    // has already been handed over. With 64 MiB held, it is still in memory and the same object
    // succeeds.
    EXPECT_THROW(handedOver(1024, late, &pieces), PlistXmlStream::ReachedBack);
    EXPECT_EQ(handedOver(64 << 20, late, &pieces), StructuredEncoder::encode(late, PropertyList::Format::xml));
}

TEST(StreamedXmlEncoding, AsksEveryObjectOnce)
{
    const Counted counted;
    StructuredEncoder::encode(counted, PropertyList::Format::xml);
    EXPECT_EQ(counted.encodings, 1);
    const QByteArray streamed = StructuredEncoder::encode(std::vector<Counted>(3), PropertyList::Format::xml);
    // Each of the three objects writes 1 under "count" and 1 under "k", hence six. An object
    // encoded a second time would write 2 as its count and lower the number.
    EXPECT_EQ(streamed.count("<integer>1</integer>"), 6);
    // Once per object, although each writes the key twice: the rewrite must replace the entry, not
    // add another.
    EXPECT_EQ(streamed.count("<key>count</key>"), 3);
}

TEST(StreamedXmlEncoding, RefusesWhatTheTreeWriterRefuses)
{
    struct NulInText {
        // A string of one character, U+0000, which XML 1.0 cannot represent even when escaped.
        void encode(StructuredEncoder &encoder) const { encoder.container().encode("bad", QString(QChar(0))); }
    };
    EXPECT_THROW(StructuredEncoder::encode(Empty(), PropertyList::Format::xml), CodingError);
    EXPECT_THROW(StructuredEncoder::encode(Failing(), PropertyList::Format::xml), CodingError);
    EXPECT_THROW(StructuredEncoder::encode(NulInText(), PropertyList::Format::xml), CodingError);
    // A refusal stays a refusal even when the object goes on after it.
    struct SwallowsRefusal {
        void encode(StructuredEncoder &encoder) const
        {
            try {
                // SkipsFailures catches an error in the same way and still gets its document. Text
                // that XML cannot hold is different: catching the error here must not save the
                // document.
                encoder.container().encode("bad", NulInText());
            } catch (const CodingError &) {
            }
            encoder.container().encode("good", 1);
        }
    };
    EXPECT_THROW(StructuredEncoder::encode(SwallowsRefusal(), PropertyList::Format::xml), CodingError);
    // For the tree the error may come from building the value or from writing it, as both happen
    // in this statement.
    EXPECT_THROW(PlistXmlWriter::write(StructuredEncoder::encodeToValue(Deep{1000})), CodingError);
    EXPECT_THROW(StructuredEncoder::encode(Deep{1000}, PropertyList::Format::xml), CodingError);
}
