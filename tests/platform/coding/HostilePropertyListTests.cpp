// Property lists built to break the reader: keys the library asserts on, markup that hides nesting from the
// input check, and shared strings that expand far beyond the size of the file.
#include "platform/coding/CodingError.h"
#include "platform/coding/PlistDictionary.h"
#include "platform/coding/PlistInputCheck.h"
#include "platform/coding/PropertyList.h"

#include <gtest/gtest.h>

using platform::CodingError;
using platform::PlistArray;
using platform::PlistDictionary;
using platform::PlistInputCheck;
using platform::PlistValue;
using platform::PropertyList;

namespace {

// Fills the array from its last byte back to its first, shifting `value` down eight bits each
// step, so the most significant byte ends up in front. bigEndian(0x1234, 4) gives 00 00 12 34.
// Bits that do not fit in `size` bytes are dropped, so callers must pick a size wide enough for
// the number.
QByteArray bigEndian(quint64 value, int size)
{
    QByteArray bytes(size, '\0');
    for (int i = size - 1; i >= 0; --i, value >>= 8)
        bytes[i] = char(value & 0xFF);
    return bytes;
}

// A binary list from its objects; references and offsets of `width` bytes.
QByteArray binaryList(const std::vector<QByteArray> &objects, int width = 1)
{
    // The header is eight bytes long, so the first object starts at offset 8. Each offset has to
    // be noted before its object is appended.
    QByteArray data("bplist00");
    std::vector<quint64> offsets;
    for (const QByteArray &object : objects) {
        offsets.push_back(quint64(data.size()));
        data += object;
    }
    // The table starts right after the last object; its position has to be taken before the
    // offsets themselves are appended, because the trailer points to it.
    const quint64 table = quint64(data.size());
    for (const quint64 offset : offsets)
        data += bigEndian(offset, 4);
    // The 32-byte trailer: six zero bytes, the size of a table offset (4, as written above), the
    // size of an object reference, then the object count, the number of the top object and the
    // table's position. `width` goes into the trailer and nowhere else, so the references inside
    // `objects` must already have that size. The top object is number 0, so the root has to come
    // first in `objects`.
    data += QByteArray(6, '\0') + char(4) + char(width);
    data += bigEndian(objects.size(), 8) + bigEndian(0, 8) + bigEndian(table, 8);
    return data;
}

// The marker of a sized object (string, data, array) with its count.
QByteArray sized(int kind, quint64 count)
{
    // The low half of the marker byte holds counts up to 14, so sized(0xA, 3) is the single byte
    // A3. The value 15 there means that the count follows as an integer object.
    if (count < 15)
        return QByteArray(1, char((kind << 4) | int(count)));
    // 0x12 marks an integer of four bytes. sized(0x5, 16) gives 5F 12 00 00 00 10, which makes the
    // long form six bytes in total.
    return QByteArray(1, char((kind << 4) | 0xF)) + char(0x12) + bigEndian(count, 4);
}

QByteArray xmlList(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

// A dictionary of one entry whose key is the object after it and whose value is `true`.
std::vector<QByteArray> dictionaryWithKey(const QByteArray &key)
{
    // 0xD1 is a dictionary of one entry, followed by one reference to the key and one to the
    // value, each a single byte. The list must therefore be built with the default width, and this
    // object must stay at index 0 for the references 1 and 2 to hit the key and `true`.
    return {QByteArray("\xD1\x01\x02", 3), key, QByteArray(1, char(0x09))};
}

// The whole literal, NULs included.
template <size_t size> QByteArray withNul(const char (&text)[size])
{
    // The array size counts the terminator the language adds, hence the minus one. Building a byte
    // array from the bare pointer would stop at the first NUL and cut the text short.
    return QByteArray(text, qsizetype(size) - 1);
}

// Passes when reading throws a CodingError of kind dataCorrupted whose message contains `reason`.
// Checking the text matters: a list refused for some unrelated mistake in its bytes would
// otherwise count as a success. Failures are recorded without ending the test, so the remaining
// cases of a loop still run.
void expectRefused(const char *name, const QByteArray &bytes, const char *reason)
{
    try {
        PropertyList::read(bytes);
        ADD_FAILURE() << name << " was read";
    } catch (const CodingError &error) {
        EXPECT_EQ(error.kind(), CodingError::Kind::dataCorrupted) << name;
        EXPECT_TRUE(error.message().contains(QLatin1String(reason))) << name << ": " << error.message().toStdString();
    }
}

} // namespace

TEST(HostilePropertyList, KeysHoldingNulAreRefusedInEveryForm)
{
    // The 53-byte list that made the library assert: a UTF-16 key of "é" and U+0000.
    const QByteArray utf16Key =
        QByteArray::fromHex("62706c6973743030d101026200e900001001080b100000000000000101000000000"
                            "000000300000000000000000000000000000012");
    // In the ASCII case the marker stands in a literal of its own because a hexadecimal escape
    // takes as many hex digits as follow: "\x53a" would be read as one escape. The XML cases reach
    // U+0000 as a raw byte, as decimal and hexadecimal references with padding zeros and either
    // case of the x, inside CDATA, and after a comment within the key.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"binary UTF-16 key", utf16Key},
        {"binary UTF-16 key starting with U+0000",
         binaryList(dictionaryWithKey(QByteArray("\x62\x00\x00\x00\x61", 5)))},
        {"binary ASCII key", binaryList(dictionaryWithKey(QByteArray("\x53"
                                                                     "a\0b",
                                                                     4)))},
        {"XML key with a raw NUL", xmlList(QByteArray("<dict><key>a\0b</key><true/></dict>", 35))},
        {"XML key with a decimal reference", xmlList("<dict><key>a&#0;b</key><true/></dict>")},
        {"XML key with a hexadecimal reference", xmlList("<dict><key>&#x0000;</key><true/></dict>")},
        {"XML key with NUL in CDATA", xmlList(QByteArray("<dict><key>a<![CDATA[\0]]></key><true/></dict>", 46))},
        {"XML key after a comment", xmlList("<dict><key><!-- x -->&#X00;</key><true/></dict>")},
    };
    for (const auto &c : cases)
        expectRefused(c.name, c.bytes, "NUL");
}

// Unlike keys, string values holding U+0000 are accepted and lose just those characters. Dropping
// a character from a key could make two keys equal, whereas a shortened value leaves the
// dictionary's shape alone.
TEST(HostilePropertyList, NulInValuesIsRemovedSoThatWhatIsReadCanBeWrittenAgain)
{
    // A dictionary of one entry "k" whose value is the given string object.
    const auto binaryWithValue = [](const QByteArray &value) {
        // Object 0 is the dictionary, object 1 its key and object 2 the value. 0x51 is an ASCII
        // string of one character; k is no hex digit, so the literal needs no split here.
        return binaryList({QByteArray("\xD1\x01\x02", 3), QByteArray("\x51k", 2), value});
    };
    const QString eAcute = QString(QChar(0xE9));
    // 0x62 counts two UTF-16 units, so four bytes follow it. The case with a count after the
    // marker uses 16 characters, past the 14 that fit in the marker: seven letters, NUL, seven
    // letters, NUL, leaving 14 letters once both NULs are gone.
    const struct {
        const char *name;
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"binary UTF-16 with a trailing NUL", binaryWithValue(QByteArray("\x62\x00\x61\x00\x00", 5)), "a"},
        {"binary UTF-16 of \"\u00e9\" and NUL", binaryWithValue(QByteArray("\x62\x00\xe9\x00\x00", 5)), eAcute},
        {"binary ASCII with a NUL inside",
         binaryWithValue(QByteArray("\x53"
                                    "a\0b",
                                    4)),
         "ab"},
        {"binary ASCII of NULs only", binaryWithValue(QByteArray("\x52\0\0", 3)), ""},
        {"binary ASCII with a count after the marker",
         binaryWithValue(sized(0x5, 16) + QByteArray("abcdefg\0hijklmn\0", 16)), "abcdefghijklmn"},
        {"XML raw NUL", xmlList(withNul("<dict><key>k</key><string>a\0b</string></dict>")), "ab"},
        {"XML references", xmlList("<dict><key>k</key><string>&#0;a&#x0;b&#X00;</string></dict>"), "ab"},
        {"XML NUL in CDATA", xmlList(withNul("<dict><key>k</key><string>a<![CDATA[\0b]]></string></dict>")), "ab"},
    };
    for (const auto &c : cases) {
        const PlistValue read = PropertyList::read(c.bytes);
        EXPECT_EQ(read.toDictionary().value("k").toString(), c.expected) << c.name;
        // What was read must survive a trip through both formats. XML cannot express U+0000, so a
        // NUL left in the value would show up here.
        for (const PropertyList::Format format : {PropertyList::Format::xml, PropertyList::Format::binary})
            EXPECT_EQ(PropertyList::read(PropertyList::write(read, format)), read) << c.name;
    }

    // Keys' neighbours in the same list are untouched.
    const PlistValue xml =
        PropertyList::read(xmlList("<dict><key>&#x10;</key><string>a</string><key>k&#x20;</key><true/></dict>"));
    // &#x10; and &#x20; contain a zero digit but name U+0010 and a space, so the key check must
    // look at the number a reference stands for, not at its digits.
    EXPECT_EQ(xml.toDictionary().value(QString(QChar(0x10))).toString(), "a");
    EXPECT_TRUE(xml.toDictionary().value("k ").toBool());
}

TEST(HostilePropertyList, QuotedMarkupCannotHideNesting)
{
    // Has to stay above the reader's default depth limit, otherwise the cases below would be read
    // instead of refused.
    const int levels = 600;
    // Writes `levels` opening tags and as many closing ones, so the markup is balanced and depth
    // is the reason left for a refusal.
    const auto nested = [levels](const QByteArray &open) {
        QByteArray body;
        for (int i = 0; i < levels; ++i)
            body += open;
        for (int i = 0; i < levels; ++i)
            body += "</array>";
        return body;
    };
    // The first two cases put the end of a tag inside an attribute value, where a scanner that
    // ignores quotes would take the array for closed. The others put "<!--" inside quotes before
    // the root. A scanner that takes it for a real comment skips ahead to the "-->" after the
    // arrays and sees no nesting, which is why each of those bodies ends in a harmless-looking
    // comment.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"attribute value ending like an empty tag", xmlList(nested("<array x=\"/>\">"))},
        {"attribute value holding a bracket", xmlList(nested("<array a=\"x>\" b=\"/\">"))},
        {"processing instruction opening a comment in quotes",
         "<?xml version=\"?><!--\"?><plist>" + nested("<array>") + "<!-- --></plist>"},
        {"doctype opening a comment in quotes",
         "<!DOCTYPE plist \"><!--\"><plist>" + nested("<array>") + "<!-- --></plist>"},
        {"doctype subset hiding a bracket in quotes",
         "<!DOCTYPE plist [ <!ENTITY a \"]><!--\"> ]><plist>" + nested("<array>") + "<!-- --></plist>"},
    };
    for (const auto &c : cases)
        expectRefused(c.name, c.bytes, "nesting deeper");

    // The 4 MB list of 200,000 such levels used to overflow the stack while the parsed tree was freed.
    const int deep = 200000;
    // Each level takes 14 bytes to open and 8 to close, about 4.4 million bytes for 200,000
    // levels.
    QByteArray huge = "<plist>";
    for (int i = 0; i < deep; ++i)
        huge += "<array x=\"/>\">";
    for (int i = 0; i < deep; ++i)
        huge += "</array>";
    huge += "</plist>";
    expectRefused("200,000 levels behind quoted values", huge, "nesting deeper");
}

TEST(HostilePropertyList, QuotedValuesAndEmptyTagsStillRead)
{
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<!DOCTYPE plist PUBLIC \"-//x//DTD PLIST 1.0//EN\" \"http://x/PropertyList-1.0.dtd\">\n"
                           "<plist version=\"1.0\"><array note=\"<\"><array/><dict/><array x=\"1\"/>"
                           "<string>\"quoted\" &gt;</string></array></plist>";
    // The depth limit of 2 fits the outer array and the containers directly inside it, with
    // nothing to spare: if the first <array/> were counted as still open, the <dict/> after it
    // would sit at level 3 and the list would be refused.
    const PlistValue value = PropertyList::read(xml, PropertyList::Limits{2, 100, 1 << 20});
    ASSERT_EQ(value.toArray().size(), 4u);
    EXPECT_EQ(value.toArray()[3].toString(), "\"quoted\" >");
}

TEST(HostilePropertyList, TreesDeeperThanTheDefaultLimitReadWhereTheCallerAllowsThem)
{
    // Taller than what the library may free by recursion: such trees are taken apart from below, whether
    // they are read whole or refused halfway.
    const int levels = 3000;
    const PropertyList::Limits deep{levels + 1, 1 << 20, 1 << 26};
    // Half the real depth, so the reader has to give up in the middle of the tree.
    const PropertyList::Limits shallower{levels / 2, 1 << 20, 1 << 26};
    QByteArray arrays;
    QByteArray dictionaries;
    PlistValue arraysTree = PlistArray{1};
    PlistValue dictionariesTree = PlistDictionary{{"leaf", true}};
    // The expected trees grow from the inside out: one leaf plus 2,999 wrappings make 3,000
    // levels, and the outermost dictionary ends up with "a" equal to 2,999.
    for (int i = 1; i < levels; ++i) {
        arraysTree = PlistArray{QStringLiteral("before"), arraysTree};
        dictionariesTree = PlistDictionary{{"a", i}, {"next", dictionariesTree}};
    }
    // The text is written from the outside in, so its number has to count down: the first
    // dictionary written gets levels - 1 = 2,999, matching the outermost one above.
    for (int i = 1; i < levels; ++i) {
        arrays += "<array><string>before</string>";
        dictionaries += "<dict><key>a</key><integer>" + QByteArray::number(levels - i) + "</integer><key>next</key>";
    }
    arrays += "<array><integer>1</integer></array>";
    dictionaries += "<dict><key>leaf</key><true/></dict>";
    for (int i = 1; i < levels; ++i) {
        arrays += "</array>";
        dictionaries += "</dict>";
    }
    const struct {
        const char *name;
        QByteArray bytes;
        PlistValue tree;
    } cases[] = {{"arrays", xmlList(arrays), arraysTree}, {"dictionaries", xmlList(dictionaries), dictionariesTree}};
    for (const auto &c : cases) {
        EXPECT_EQ(PropertyList::read(c.bytes, deep), c.tree) << c.name;
        EXPECT_THROW(PropertyList::read(c.bytes, shallower), CodingError) << c.name;
    }
}

TEST(HostilePropertyList, SharedStringsAndDataExpandingFarBeyondTheFileAreRefused)
{
    // 30,000 references to one 30,000-character string: 60 KB that used to take gigabytes.
    const int count = 30000;
    // 0x5 marks ASCII strings and 0x4 raw data. Each reference is the single byte 1, naming the
    // second object, so reading in full would yield 30,000 × 30,000 = 900 million characters or
    // bytes.
    for (const int kind : {0x5, 0x4}) {
        QByteArray array = sized(0xA, count);
        for (int i = 0; i < count; ++i)
            array += char(1);
        const QByteArray bytes = binaryList({array, sized(kind, count) + QByteArray(count, 'x')});
        expectRefused(kind == 0x5 ? "shared string" : "shared data", bytes, "expand");
    }
    // Right at the bound the same shape still reads.
    const quint64 length = 4096;
    QByteArray array;
    std::vector<QByteArray> objects{array, sized(0x5, length) + QByteArray(qsizetype(length), 'y')};
    // The size of the file without its references: the array object is still empty here, and the 6
    // stands for its marker with a four-byte count. That form is used from 15 elements on, so the
    // sum holds as long as the search below ends at 15 or more.
    const quint64 fixed = binaryList(objects).size() + 6;
    // Each reference is one byte; find the most references whose copies stay within the bound.
    quint64 references = 1;
    // The limit depends on the file size, which grows by one byte with each reference, so both
    // sides of the comparison move and the next count is tried against the size it would produce.
    while ((references + 1) * length <= PlistInputCheck::expandedBytesLimit(fixed + references + 1))
        ++references;
    array = sized(0xA, references) + QByteArray(qsizetype(references), char(1));
    objects[0] = array;
    EXPECT_EQ(PropertyList::read(binaryList(objects)).toArray().size(), references);
    // The same list with one more reference; together with the read above it pins the bound to an
    // exact count.
    objects[0] = sized(0xA, references + 1) + QByteArray(qsizetype(references + 1), char(1));
    expectRefused("one reference past the bound", binaryList(objects), "expand");
}

// The counterpart to the refusals above: sharing as such must not be punished. The class names
// alone expand to roughly 850,000 characters over 20,000 objects, and that has to pass under the
// default limits.
TEST(HostilePropertyList, ArchiveSharingClassNamesAndKeysReads)
{
    // What a large document looks like: tens of thousands of objects, every one repeating the same keys
    // and a handful of long class names, each stored once and referenced everywhere.
    const QStringList classes{QStringLiteral("SVSlideshowSlideImageLayerWithMotionEffect"),
                              QStringLiteral("SVSlideshowTransitionDissolveWithBackground"),
                              QStringLiteral("SVSlideshowTextLayerAttributedStringHolder")};
    PlistArray objects;
    // The uuid differs for each object, so the file grows along with the number of references to
    // the shared strings.
    for (int i = 0; i < 20000; ++i)
        objects.push_back(PlistDictionary{{"className", classes[i % 3]},
                                          {"uuid", QStringLiteral("5D1B%1-0000-4000-8000-00000000ABCD").arg(i)},
                                          {"transitionDurationInSeconds", 2.5},
                                          {"backgroundColorComponents", PlistArray{0, 0, 0, 1}},
                                          {"locked", false}});
    const QByteArray bytes = PropertyList::writeBinary(PlistDictionary{{"objects", objects}});
    EXPECT_EQ(PropertyList::read(bytes).toDictionary().value("objects").toArray().size(), objects.size());
}
