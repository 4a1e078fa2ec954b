/*
 * Runs property lists through the public read and write calls in both the XML and the binary form.
 * Sample trees go out and come back to show that types, key order and dates survive.
 * Hand-assembled binary lists and malformed XML then probe the reader, whose refusals must arrive
 * as CodingError. Later tests pin down the limits on depth, value count and size from both sides,
 * and follow an array that is handed to a receiver element by element during the read.
 */
#include "platform/coding/CodingError.h"
#include "platform/coding/PlistDictionary.h"
#include "platform/coding/PropertyList.h"

#include <QtEndian>
#include <gtest/gtest.h>

// This file's own names, apart from those of the test files compiled with it.
namespace property_list_tests {

using platform::CodingError;
using platform::PlistArray;
using platform::PlistDictionary;
using platform::PlistUid;
using platform::PlistValue;
using platform::PropertyList;
using Format = platform::PropertyList::Format;

namespace {

// A binary list assembled object by object, for inputs no writer would make.
struct BinaryList {
    // Encoded objects, marker byte included. The position in this vector is the number by which
    // other objects refer to an entry.
    std::vector<QByteArray> objects;
    int offsetSize = 1;
    int refSize = 1;
    // When set, replaces the true count in the trailer only; the objects and the offset table stay
    // as they are, so the two can be made to disagree.
    std::optional<quint64> objectCount;
    quint64 top = 0;

    QByteArray bytes() const
    {
        // The header is 8 bytes long, so the first object always starts at offset 8.
        QByteArray data("bplist00");
        std::vector<quint64> offsets;
        for (const QByteArray &object : objects) {
            // Taken before the object is appended, so it is the position of the object's first
            // byte.
            offsets.push_back(quint64(data.size()));
            data += object;
        }
        const quint64 table = quint64(data.size());
        for (quint64 offset : offsets)
            data += bigEndian(offset, offsetSize);
        // From here on the fixed trailer: 6 zero bytes, two sizes of one byte each and three
        // 8-byte numbers, 32 bytes in all. A reader finds it from the end of the data, so nothing
        // may follow it.
        data += QByteArray(6, '\0');
        data += char(offsetSize);
        data += char(refSize);
        data += bigEndian(objectCount.value_or(objects.size()), 8);
        data += bigEndian(top, 8);
        data += bigEndian(table, 8);
        return data;
    }

    // Fills from the last byte backwards, taking the lowest 8 bits each time: 258 in 4 bytes
    // becomes 00 00 01 02. Higher bits that do not fit into the size are dropped without notice,
    // so offsetSize must be large enough for the data.
    static QByteArray bigEndian(quint64 value, int size)
    {
        QByteArray bytes(size, '\0');
        for (int i = size - 1; i >= 0; --i, value >>= 8)
            bytes[i] = char(value & 0xFF);
        return bytes;
    }
    // An array of one element, with 4-byte references.
    static QByteArray arrayOf(quint64 element) { return QByteArray(1, char(0xA1)) + bigEndian(element, 4); }
};

QByteArray xmlList(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

// The keys are deliberately not in alphabetical order, so sorting by a writer or reader would
// show. The whole real 3.0 must come back as a real, because equality tells it from the integer 3.
// The date has no fraction of a second, which the XML form could not hold.
PlistValue sampleTree()
{
    PlistDictionary inner{{"zeta", true}, {"alpha", false}, {"uid", PlistUid{7}}};
    return PlistDictionary{
        {"string", QStringLiteral("héllo <&> \"quoted\"")},
        {"negative", qint64(-42)},
        {"large", std::numeric_limits<qint64>::max()},
        {"real", 0.1},
        {"whole real", 3.0},
        {"data", QByteArray("\x00\x01\xFF", 3)},
        {"date", QDateTime(QDate(2020, 2, 29), QTime(12, 30, 15), Qt::UTC)},
        {"array", PlistArray{1, "two", PlistArray{}, PlistDictionary{}}},
        {"inner", inner},
    };
}

} // namespace

class PropertyListRoundTrip : public ::testing::TestWithParam<Format> {};

TEST_P(PropertyListRoundTrip, KeepsEveryTypeAndTheKeyOrder)
{
    const PlistValue tree = sampleTree();
    const QByteArray bytes = PropertyList::write(tree, GetParam());
    EXPECT_EQ(PropertyList::detectFormat(bytes), GetParam());
    const PlistValue back = PropertyList::read(bytes);
    EXPECT_EQ(back, tree);
    // Needed besides the comparison above, which does not look at the order of keys.
    EXPECT_EQ(back.toDictionary().keys(), tree.toDictionary().keys());
    EXPECT_EQ(back.toDictionary().value("inner").toDictionary().keys(), (QStringList{"zeta", "alpha", "uid"}));
    // The XML form writes a UID as a dictionary with the key CF$UID, so the reader has to turn it
    // back into its own type.
    EXPECT_EQ(back.toDictionary().value("inner").toDictionary().value("uid").type(), PlistValue::Type::uid);
}

INSTANTIATE_TEST_SUITE_P(BothForms, PropertyListRoundTrip, ::testing::Values(Format::xml, Format::binary));

TEST(PropertyList, XmlIsWrittenInKeyOrder)
{
    const QByteArray xml = PropertyList::writeXML(PlistDictionary{{"b", 1}, {"a", 2.5}});
    EXPECT_TRUE(xml.contains("<key>b</key>\n\t<integer>1</integer>\n\t<key>a</key>\n\t<real>2.5</real>"))
        << xml.constData();
}

TEST(PropertyList, BinaryKeepsMilliseconds)
{
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1'234'567'890'123, Qt::UTC);
    EXPECT_EQ(PropertyList::read(PropertyList::writeBinary(PlistArray{date})).toArray().at(0).toDate(), date);
    // This date lies before both 1970 and 2001 and has half a second, so a fraction handled
    // wrongly for negative times would show here.
    const QDateTime early = QDateTime::fromMSecsSinceEpoch(-1'000'000'000'500, Qt::UTC);
    EXPECT_EQ(PropertyList::read(PropertyList::writeBinary(PlistArray{early})).toArray().at(0).toDate(), early);
}

TEST(PropertyList, WritingRefusesWhatNoListCanHold)
{
    // The two strings with a NUL differ in length and in content, short ASCII against 101
    // characters mostly beyond ASCII, because a binary list stores these two kinds in different
    // encodings.
    const struct {
        const char *name;
        PlistValue value;
    } cases[] = {
        {"null at the top", PlistValue()},
        {"null inside", PlistArray{1, PlistValue()}},
        {"date beyond 2069", QDateTime(QDate(2100, 1, 1), QTime(0, 0), Qt::UTC)},
        {"invalid date", QDateTime()},
        {"string holding a NUL", QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"))},
        {"long string holding a NUL", QString(100, QChar(0x4E2D)) + QChar(0)},
    };
    for (const auto &c : cases) {
        try {
            PropertyList::writeBinary(c.value);
            ADD_FAILURE() << c.name;
        } catch (const CodingError &error) {
            // A tree that cannot be written is reported as an invalid value; corrupted data is the
            // kind kept for reading.
            EXPECT_EQ(error.kind(), CodingError::Kind::invalidValue) << c.name;
        }
    }
}

TEST(PropertyList, WritingRefusesTreesDeeperThanTheLimit)
{
    PlistValue deep = PlistArray{};
    // With the innermost array this makes 601 levels, well past the limit of 512 that another test
    // measures exactly.
    for (int i = 0; i < 600; ++i)
        deep = PlistArray{deep};
    EXPECT_THROW(PropertyList::writeXML(deep), CodingError);
}

TEST(PropertyList, ReadsXmlDatesAsUtc)
{
    const PlistValue value = PropertyList::read(xmlList("<array><date>2020-01-02T03:04:05Z</date></array>"));
    EXPECT_EQ(value.toArray().at(0).toDate(), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC));
}

TEST(PropertyList, ReadsXmlKeyedArchiveUids)
{
    const PlistValue value =
        PropertyList::read(xmlList("<dict><key>root</key><dict><key>CF$UID</key><integer>3</integer></dict></dict>"));
    EXPECT_EQ(value.toDictionary().value("root"), PlistValue(PlistUid{3}));
}

// Outside bytes that must end in the decoder's error, never in a crash or a hang.
TEST(PropertyList, BadInputEndsInDataCorrupted)
{
    const QByteArray valid = PropertyList::writeBinary(sampleTree());
    QByteArray deepXml;
    for (int i = 0; i < 10000; ++i)
        deepXml += "<array>";
    for (int i = 0; i < 10000; ++i)
        deepXml += "</array>";

    BinaryList deepBinary;
    deepBinary.offsetSize = 4;
    for (quint64 i = 0; i + 1 < 10000; ++i)
        deepBinary.objects.push_back(BinaryList::arrayOf(i + 1));
    deepBinary.objects.push_back(QByteArray(1, char(0xA0)));

    BinaryList cycle;
    cycle.objects = {BinaryList::arrayOf(1), BinaryList::arrayOf(0)};

    // One real object, but a trailer that claims 2^62 of them: a reader must check the count
    // against the data before it reserves memory or multiplies.
    BinaryList hugeCount;
    hugeCount.objects = {QByteArray(1, char(0x09))};
    hugeCount.objectCount = quint64(1) << 62;

    // An array whose length follows as a separate 8-byte integer: 2^40 elements are claimed and no
    // reference follows.
    BinaryList hugeArray;
    hugeArray.objects = {QByteArray("\xAF\x13", 2) + BinaryList::bigEndian(quint64(1) << 40, 8)};

    // The same form of length for a string: 2^62 characters claimed, three bytes present.
    BinaryList hugeString;
    hugeString.objects = {QByteArray("\x5F\x13", 2) + BinaryList::bigEndian(quint64(1) << 62, 8) + "abc"};

    // The only object is an array that refers to object 5, while the table has just object 0.
    BinaryList badReference;
    badReference.objects = {QByteArray("\xA1\x05", 2)};

    BinaryList badOffset;
    badOffset.objects = {QByteArray(1, char(0x09))};
    // The header fills bytes 0 to 7 and the one-byte object is byte 8, so byte 9 is the single
    // entry of the offset table.
    QByteArray badOffsetBytes = badOffset.bytes();
    badOffsetBytes[9] = char(0xF0); // the single offset now points into the trailer

    // The closing part that xmlList adds, "\n</plist>\n", is 10 characters long, so the chopped
    // XML ends right after </integer>. The binary list cut in the middle keeps its last 32 bytes,
    // a whole trailer whose numbers no longer fit the shorter data.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"garbage", "this is not a property list"},
        {"binary header only", "bplist00"},
        {"truncated binary", valid.left(valid.size() - 7)},
        {"binary cut in the middle", valid.left(valid.size() / 2) + valid.right(32)},
        {"unterminated XML", xmlList("<dict><key>a</key><integer>1</integer>").chopped(10)},
        {"XML nested 10,000 deep", xmlList(deepXml)},
        {"binary nested 10,000 deep", deepBinary.bytes()},
        {"binary array containing itself", cycle.bytes()},
        {"huge object count in the trailer", hugeCount.bytes()},
        {"huge element count", hugeArray.bytes()},
        {"huge string length", hugeString.bytes()},
        {"reference past the object table", badReference.bytes()},
        {"offset into the trailer", badOffsetBytes},
    };
    for (const auto &c : cases) {
        try {
            PropertyList::read(c.bytes);
            ADD_FAILURE() << c.name << " was read";
        } catch (const CodingError &error) {
            EXPECT_EQ(error.kind(), CodingError::Kind::dataCorrupted) << c.name;
        }
    }
}

TEST(PropertyList, SharedBinaryObjectsCountOnceForEveryUse)
{
    // Each level holds the next one twice: 24 levels expand to 2^24 values.
    BinaryList laughs;
    laughs.offsetSize = 4;
    // 23 arrays and one boolean: the last level is reached 2^23 times, and with the arrays above
    // it that makes 2^24 - 1 values out of 24 small objects.
    for (quint64 i = 0; i + 1 < 24; ++i)
        laughs.objects.push_back(QByteArray(1, char(0xA2)) + char(i + 1) + char(i + 1));
    laughs.objects.push_back(QByteArray(1, char(0x09)));
    EXPECT_THROW(PropertyList::read(laughs.bytes()), CodingError);

    // The order is depth, values, bytes. The value limit counts the array itself: 1,000 elements
    // make 1,001 values and are refused, while 999 make exactly 1,000 and are read.
    const PropertyList::Limits small{512, 1000, 1 << 20};
    PlistArray wide(1000, PlistValue(true));
    EXPECT_THROW(PropertyList::read(PropertyList::writeXML(wide), small), CodingError);
    EXPECT_THROW(PropertyList::read(PropertyList::writeBinary(wide), small), CodingError);
    wide.pop_back();
    EXPECT_EQ(PropertyList::read(PropertyList::writeBinary(wide), small).toArray().size(), 999u);
}

TEST(PropertyList, OversizedDataIsRefusedBeforeParsing)
{
    // Depth and value count are far from their limits here, so only the size, over 200 bytes
    // against 100, can cause the refusal.
    const PropertyList::Limits small{512, 1 << 20, 100};
    EXPECT_THROW(PropertyList::read(xmlList("<string>" + QByteArray(200, 'a') + "</string>"), small), CodingError);
}

TEST(PropertyList, NestingUpToTheLimitIsRead)
{
    PlistValue deep = PlistArray{};
    // Starting from one array, 511 more give exactly 512 levels, the deepest tree that is still
    // read. The extra array a few lines down makes 513.
    for (int i = 1; i < 512; ++i)
        deep = PlistArray{deep};
    EXPECT_EQ(PropertyList::read(PropertyList::writeBinary(deep)), deep);
    EXPECT_EQ(PropertyList::read(PropertyList::writeXML(deep)), deep);
    EXPECT_THROW(PropertyList::read(PropertyList::writeXML(PlistArray{deep})), CodingError);
    // The XML form writes a reference as a dictionary around its number: one level more, which the writer
    // refuses rather than write what the reader refuses.
    PlistValue deepReference = PlistArray{PlistUid{7}};
    // 511 arrays with the UID at level 512. Written as XML, the dictionary takes level 512 and its
    // number 513. Without the outermost array, as in the last check, the number lands on 512 and
    // the list is read.
    for (int i = 2; i < 512; ++i)
        deepReference = PlistArray{deepReference};
    EXPECT_THROW(PropertyList::writeXML(deepReference), CodingError);
    EXPECT_EQ(PropertyList::read(PropertyList::writeXML(deepReference.toArray()[0])), deepReference.toArray()[0]);
}

TEST(PropertyList, XmlCommentsAndTextDoNotCountAsNesting)
{
    // Two levels allow an array and its direct elements. Counting "<array>" inside the comment or
    // the CDATA section would already exceed that.
    const PropertyList::Limits shallow{2, 100, 1 << 20};
    const QByteArray xml = xmlList("<!-- <array><array><array> --><array><string><![CDATA[<array><array>]]></string>"
                                   "<string>&lt;array&gt;</string><array/></array>");
    const PlistValue value = PropertyList::read(xml, shallow);
    ASSERT_EQ(value.toArray().size(), 3u);
    EXPECT_EQ(value.toArray()[0].toString(), "<array><array>");
}

TEST(PropertyList, ListsBeyondTheFloorsReadWhenTheLimitsFollowTheBytes)
{
    // Floors of 1,000 values and 4 KiB; every value of the list takes bytes of its own.
    const PropertyList::Limits fixed{512, 1000, 4096};
    PropertyList::Limits following = fixed;
    following.followsData = true;
    PlistDictionary entry{{"name", "a slide"}, {"duration", 3.5}, {"locked", false}};
    // Parentheses, not braces: 2,000 copies of the entry. Each is a dictionary with three values,
    // so the list holds at least 8,001 values, well over the floor of 1,000.
    const PlistArray slides(2000, PlistValue(entry));
    for (const Format format : {Format::xml, Format::binary}) {
        const QByteArray bytes = PropertyList::write(slides, format);
        EXPECT_THROW(PropertyList::read(bytes, fixed), CodingError) << int(format);
        EXPECT_EQ(PropertyList::read(bytes, following), PlistValue(slides)) << int(format);
    }
    // Few bytes that claim many values are refused all the same: each level holds the next one twice.
    BinaryList laughs;
    laughs.offsetSize = 4;
    // 15 arrays over one boolean stand for 2^16 - 1 = 65,535 values, while the data is only a few
    // hundred bytes.
    for (quint64 i = 0; i + 1 < 16; ++i)
        laughs.objects.push_back(QByteArray(1, char(0xA2)) + char(i + 1) + char(i + 1));
    laughs.objects.push_back(QByteArray(1, char(0x09)));
    EXPECT_THROW(PropertyList::read(laughs.bytes(), following), CodingError);
    EXPECT_THROW(PropertyList::read(laughs.bytes()), CodingError);
}

TEST(PropertyList, AWriterLearnsWhetherItsListReadsBack)
{
    const PlistArray wide(2000, PlistValue(true));
    const QByteArray xml = PropertyList::writeXML(wide);
    struct Case {
        const char *name;
        PropertyList::Limits limits;
        bool readable;
    };
    // The list counts as 2,001 values, the array included, so 1,999 is too few and 2,001 just
    // enough. With the last field true, floors of 10 do not stop it, because the limits grow with
    // the data. The depth does not grow: elements inside an array need two levels, so a depth of 1
    // is refused even then.
    const Case cases[] = {
        {"default", PropertyList::defaultLimits, true},  {"following low floors", {512, 10, 10, true}, true},
        {"too few values", {512, 1999, 1 << 20}, false}, {"too few bytes", {512, 1 << 20, 100}, false},
        {"enough of both", {512, 2001, 1 << 20}, true},  {"too shallow", {1, 1 << 20, 1 << 20, true}, false},
    };
    for (const Case &test : cases) {
        if (test.readable) {
            EXPECT_NO_THROW(PropertyList::checkReadable(xml, test.limits)) << test.name;
            continue;
        }
        try {
            PropertyList::checkReadable(xml, test.limits);
            ADD_FAILURE() << test.name << " passed";
        } catch (const CodingError &error) {
            // Here the list being written is at fault and not data from outside, so the kind
            // differs from the one a failed read reports.
            EXPECT_EQ(error.kind(), CodingError::Kind::invalidValue) << test.name;
        }
    }
}

TEST(PropertyList, TheArrayUnderTheKeyIsHandedOutElementByElementAsItIsParsed)
{
    // Holds a "slides" array of its own, once under "settings" and once as an element of the outer
    // array, to show that neither is handed out.
    const PlistDictionary inner{{"slides", PlistArray{1, 2}}};
    const PlistDictionary root{{"settings", inner}, {"slides", PlistArray{inner, "two", 3}}, {"after", true}};
    for (const Format format : {Format::xml, Format::binary}) {
        std::vector<std::pair<qsizetype, PlistValue>> handed;
        const PlistValue rest = PropertyList::read(
            PropertyList::write(root, format), PropertyList::defaultLimits, "slides",
            [&handed](qsizetype index, PlistValue &&value) { handed.emplace_back(index, std::move(value)); });
        // Only the top dictionary's array goes out; one of the same name further down stays in the tree.
        ASSERT_EQ(handed.size(), 3u) << int(format);
        EXPECT_EQ(handed[0], std::make_pair(qsizetype(0), PlistValue(inner)));
        EXPECT_EQ(handed[1], std::make_pair(qsizetype(1), PlistValue("two")));
        EXPECT_EQ(handed[2], std::make_pair(qsizetype(2), PlistValue(3)));
        // The key keeps its place with an empty array, so the caller can still tell where the
        // elements belong.
        const PlistDictionary expected{{"settings", inner}, {"slides", PlistArray{}}, {"after", true}};
        EXPECT_EQ(rest, PlistValue(expected)) << int(format);
    }
    // Lists of another shape read whole.
    const auto none = [](qsizetype, PlistValue &&) { ADD_FAILURE() << "an element was handed out"; };
    const PlistValue list = PlistArray{root};
    EXPECT_EQ(PropertyList::read(PropertyList::writeXML(list), PropertyList::defaultLimits, "slides", none), list);
    // The key is there, but its value is a dictionary: there are no elements to hand out and it
    // stays in the tree.
    const PlistValue notAnArray = PlistDictionary{{"slides", inner}};
    EXPECT_EQ(PropertyList::read(PropertyList::writeXML(notAnArray), PropertyList::defaultLimits, "slides", none),
              notAnArray);

    // The XML form's elements go out before the rest of the data is read: a list cut short has handed out
    // what came before the cut, and what the receiver throws ends the read.
    const QByteArray xml = PropertyList::writeXML(root);
    // The other integers in this list are 1 and 2, so the first match is the third element of the
    // outer array. The cut leaves the two elements before it complete.
    const QByteArray cut = xml.left(xml.indexOf("<integer>3</integer>"));
    qsizetype received = 0;
    EXPECT_THROW(PropertyList::read(cut, PropertyList::defaultLimits, "slides",
                                    [&received](qsizetype, PlistValue &&) { ++received; }),
                 CodingError);
    EXPECT_EQ(received, 2);
    received = 0;
    EXPECT_THROW(PropertyList::read(xml, PropertyList::defaultLimits, "slides",
                                    [&received](qsizetype, PlistValue &&) {
                                        // Throws on the second element although a third is
                                        // present, so a final count of 2 shows that the read
                                        // stopped at once.
                                        if (++received == 2)
                                            throw std::runtime_error("refused");
                                    }),
                 std::runtime_error);
    EXPECT_EQ(received, 2);
}

} // namespace property_list_tests
