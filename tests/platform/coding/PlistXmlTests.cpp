// The XML form's own reader and writer held against libplist: for the same tree the writer must produce the
// library's bytes, and the reader must read what the library reads, where it reads anything sound.
#include "platform/coding/CodingError.h"
#include "platform/coding/PlistDictionary.h"
#include "platform/coding/PlistXmlWriter.h"
#include "platform/coding/PropertyList.h"
#include "support/LibraryPlistRewrite.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>

// This file's own names, apart from those of the test files compiled with it.
namespace plist_xml_tests {

using platform::CodingError;
using platform::PlistArray;
using platform::PlistDictionary;
using platform::PlistUid;
using platform::PlistValue;
using platform::PropertyList;

namespace {

using testsupport::libraryPlistRewrite;

// The library's XML for our tree: handed over through its binary reader, which keeps every value as it is.
QByteArray libraryXML(const PlistValue &tree)
{
    // The comparison rests on the binary writer too: a difference in the XML can come from either
    // of our writers.
    return libraryPlistRewrite(PropertyList::writeBinary(tree));
}

std::vector<QString> filesIn(const QString &folder)
{
    std::vector<QString> paths;
    // Sorted by name, so the files are compared in the same order on every run. A folder that is
    // missing gives an empty list and no error, which is why a test over these files has to count
    // what it compared.
    for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name))
        paths.push_back(folder + u'/' + name);
    return paths;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty bytes as an empty file; the failure shows
    // only in what the caller does with them.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString storedFixtures = testsupport::testDataPath(QStringLiteral("stored"));
const QString xmlCorpus = testsupport::testDataPath(QStringLiteral("../fuzz/corpus/plist_xml"));

// Trees that reach every corner of the layout: text needing escapes and beyond ASCII, reals of any bit
// pattern, dates on both sides of the reference date, data at every indent up to past the cap of 8 tabs.
class TreeMaker {
public:
    // libplist reads the lowest integer back as 2^63 unsigned, the same bits but another text: a reader
    // comparison leaves it out.
    TreeMaker(quint64 seed, bool lowestInteger)
        : random_(seed), lowest_(lowestInteger ? std::numeric_limits<qint64>::min() : -1)
    {
    }

    // Draws one random value and, for arrays and dictionaries, recurses with the depth raised by
    // one. The result depends on the state of the generator, so adding, removing or reordering a
    // draw changes every tree that follows for the same seed.
    PlistValue tree(int depth = 0)
    {
        // Cases 7 and 8 are the containers. Past depth 10 the remainder is taken by 7, which
        // leaves only 0 to 6, so a container at depth 10 can hold nothing but leaves and the
        // recursion ends.
        switch (random_() % (depth > 10 ? 7 : 9)) {
        case 0:
            return bool(random_() & 1);
        case 1: {
            // All four candidates are computed before one is picked, so the array always uses up
            // two draws, in the order written. The second candidate runs from -50 to 49, which
            // makes small and negative numbers common.
            const qint64 choices[] = {qint64(random_()), qint64(random_() % 100) - 50, lowest_,
                                      std::numeric_limits<qint64>::max()};
            return choices[random_() % 4];
        }
        case 2:
            return real();
        case 3:
            return text();
        case 4: {
            // From 0 to 199 bytes, so empty data and every remainder of a division by 3 occur, and
            // with them each base64 padding.
            QByteArray bytes(qsizetype(random_() % 200), '\0');
            for (char &byte : bytes)
                byte = char(random_());
            return bytes;
        }
        case 5: {
            // The middle is 978307200 seconds after the Unix epoch, which is 2001-01-01 UTC, the
            // reference date. The span of 2147483000 seconds to either side keeps the distance
            // from it within a signed 32-bit count of seconds.
            const qint64 span = qint64(2147483000) * 1000;
            // The remainder lies in 0 to 2 * span - 1; taking span off moves it to -span to span -
            // 1 before it is placed around the reference date. Milliseconds are random as well, so
            // most dates are not whole seconds.
            const qint64 msecs = qint64(random_() % quint64(2 * span)) - span + qint64(978307200) * 1000;
            return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
        }
        case 6:
            return PlistUid{random_() % 1000};
        case 7: {
            PlistArray array;
            // The count, 0 to 3, is drawn once before the elements draw theirs. Zero gives an
            // empty array, which has a layout of its own to compare.
            for (quint64 i = random_() % 4; i > 0; --i)
                array.push_back(tree(depth + 1));
            return array;
        }
        default: {
            PlistDictionary dictionary;
            // Keys are random texts, possibly empty or equal. An equal key replaces the earlier
            // value, so the dictionary may end up with fewer entries than were drawn.
            for (quint64 i = random_() % 4; i > 0; --i)
                dictionary.insert(text(), tree(depth + 1));
            return dictionary;
        }
        }
    }

private:
    double real()
    {
        // The 64 random bits are copied into the double rather than converted, which reaches
        // subnormals and NaNs that arithmetic on small numbers would hardly give.
        const quint64 bits = random_();
        double bitPattern = 0;
        std::memcpy(&bitPattern, &bits, sizeof bitPattern);
        // The ldexp entry scales 0 to 999 by a power of two from -1000 to 999. Even 999 * 2^999
        // stays below 2^1009, so it covers very large and very small magnitudes and is still
        // finite.
        const double choices[] = {bitPattern,
                                  double(random_() % 1000) / 8,
                                  0.0,
                                  -0.0,
                                  std::ldexp(double(random_() % 1000), int(random_() % 2000) - 1000),
                                  INFINITY,
                                  -INFINITY,
                                  NAN,
                                  0.1};
        return choices[random_() % std::size(choices)];
    }

    QString text()
    {
        // Single UTF-16 units, drawn one at a time. The last two are the halves of a surrogate
        // pair: they form one character only when drawn next to each other in that order, and
        // otherwise stand alone in the text.
        static const char16_t pool[] = {u'a',  u'<', u'>', u'&',  u'"',    u'\'',   u'\n', u'\t', u' ',   u'é',
                                        u'中', u';', u'#', u'\r', u'\x7F', u'\x01', u']',  u'-',  0xD83D, 0xDE00};
        QString result;
        for (quint64 i = random_() % 12; i > 0; --i)
            result += QChar(pool[random_() % std::size(pool)]);
        return result;
    }

    // The standard fixes the sequence of this generator for a given seed, so the tree number in a
    // failure message leads back to the same draws.
    std::mt19937_64 random_;
    // Either the lowest 64-bit integer or, where that has to be left out, -1. The number of draws
    // is the same both ways.
    qint64 lowest_;
};

QByteArray xmlList(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

} // namespace

TEST(PlistXml, WriterLaysOutEveryTreeAsTheLibraryDoes)
{
    int compared = 0;
    for (const QString &folder : {storedFixtures, xmlCorpus}) {
        for (const QString &path : filesIn(folder)) {
            const QByteArray bytes = contents(path);
            // The left side goes through our reader and writer, the right side through the library
            // alone, both from the same bytes. The reader is therefore part of this comparison,
            // unlike in the random trees below.
            EXPECT_EQ(PropertyList::writeXML(PropertyList::read(bytes)), libraryPlistRewrite(bytes))
                << path.toStdString();
            ++compared;
        }
    }
    // Without this floor, a wrong path or an empty folder would let the loops above pass with
    // nothing compared.
    EXPECT_GE(compared, 10);
    TreeMaker maker(20260101, true);
    for (int i = 0; i < 300; ++i) {
        PlistDictionary root;
        // The keys "0" to "4" are distinct, so the root always has five entries, whatever the
        // random values are.
        for (int entry = 0; entry < 5; ++entry)
            root.insert(QString::number(entry), maker.tree());
        ASSERT_EQ(PropertyList::writeXML(root), libraryXML(root)) << "tree " << i;
    }
}

TEST(PlistXml, ReaderReadsWhatTheLibraryReads)
{
    // Read by both and written by the library, the same text comes out.
    std::vector<QByteArray> lists;
    for (const QString &path : filesIn(xmlCorpus))
        lists.push_back(contents(path));
    TreeMaker maker(7, false);
    // Our writer's output serves as input here, so this part depends on the writer matching the
    // library, which the test before it checks.
    for (int i = 0; i < 100; ++i)
        lists.push_back(PropertyList::writeXML(PlistArray{maker.tree(), maker.tree()}));
    for (const QByteArray &xml : lists) {
        const PlistValue value = PropertyList::read(xml);
        // The texts are compared and not the trees, so a NaN, which is unequal to itself, does not
        // make a correct reading fail.
        EXPECT_EQ(PropertyList::writeXML(value), libraryPlistRewrite(xml)) << xml.constData();
    }
}

TEST(PlistXml, UnindentedFormIsTheLibrarysLinesWithoutTheirTabs)
{
    // Data nested past the indent cap, texts that need escapes, an empty array and a UID.
    PlistValue deep = PlistValue(QByteArray(300, '\x5a'));
    // Ten arrays around the data, themselves inside the dictionary, put it deeper than the 8 tabs
    // at which the indent stops growing.
    for (int level = 0; level < 10; ++level)
        deep = PlistArray{deep};
    const PlistDictionary fixed{{"deep", deep},         {"text", QStringLiteral("a < b & c")},
                                {"none", PlistArray{}}, {"uid", PlistUid{7}},
                                {"real", 0.1},          {"yes", true}};
    QByteArray stripped;
    // Only tabs at the start of a line are dropped. That is sound because no text in this fixed
    // tree contains a line break or a tab; the random trees below do contain them and are compared
    // in another way.
    for (const QByteArray &line : libraryXML(fixed).split('\n')) {
        qsizetype tabs = 0;
        while (tabs < line.size() && line[tabs] == '\t')
            ++tabs;
        stripped += line.mid(tabs) + '\n';
    }
    // The output ends in a line break, so split gives an empty last piece and the loop adds one
    // break too many: "a\nb\n" becomes "a\nb\n\n" before the cut.
    stripped.chop(1);
    EXPECT_EQ(platform::PlistXmlWriter::write(fixed, platform::XmlIndent::none), stripped);

    // Read by us and by the library, any tree comes back as the indented form's.
    TreeMaker maker(89, false);
    for (int i = 0; i < 200; ++i) {
        PlistDictionary root;
        for (int entry = 0; entry < 5; ++entry)
            root.insert(QString::number(entry), maker.tree());
        const QByteArray indented = platform::PlistXmlWriter::write(root);
        const QByteArray unindented = platform::PlistXmlWriter::write(root, platform::XmlIndent::none);
        // The root always has entries to indent, so equal sizes would mean that the option had no
        // effect.
        ASSERT_LT(unindented.size(), indented.size());
        ASSERT_EQ(PropertyList::writeXML(PropertyList::read(unindented)), indented) << "tree " << i;
        ASSERT_EQ(libraryPlistRewrite(unindented), libraryPlistRewrite(indented)) << "tree " << i;
    }
}

TEST(PlistXml, ReadsEveryMarkupTheFormAllows)
{
    const QString euro = QString(QChar(0x20AC));
    // Some expectations need a second look. 18446744073709551615 has all 64 bits set and is read
    // as the signed value -1. "AAEC/w==" decodes to 00 01 02 FF once the blanks are skipped, and
    // 0x1F is 31. The repeated key "a" gives the order a, b with the value 2.
    const struct {
        const char *name;
        QByteArray xml;
        PlistValue expected;
    } cases[] = {
        {"entities and character references", xmlList("<string>&amp;&lt;&gt;&quot;&apos;&#65;&#x42;&#X20AC;</string>"),
         QString(QStringLiteral("&<>\"'AB") + euro)},
        {"CDATA and comments inside text", xmlList("<string>a<![CDATA[<&>]]>b<!-- c -->d</string>"), "a<&>bd"},
        {"white space kept in strings", xmlList("<string> a\n\tb </string>"), " a\n\tb "},
        {"base64 across lines and blanks", xmlList("<data>\n\tAAEC\n\t/w==\n</data>"),
         QByteArray("\x00\x01\x02\xFF", 4)},
        {"base64 ending in one pad", xmlList("<data>AAE=</data>"), QByteArray("\x00\x01", 2)},
        {"empty elements", xmlList("<array><dict/><array/><string/><data/><data></data><string></string></array>"),
         PlistArray{PlistDictionary{}, PlistArray{}, "", QByteArray(), QByteArray(), ""}},
        {"booleans both ways", xmlList("<array><true/><false/><true></true><false> </false></array>"),
         PlistArray{true, false, true, false}},
        {"numbers with blanks and signs",
         xmlList("<array><integer> -12 </integer><integer>+7</integer>"
                 "<integer>0x1F</integer><real>\n2.5e-3 </real></array>"),
         PlistArray{-12, 7, 31, 2.5e-3}},
        {"integers at both ends of 64 bits",
         xmlList("<array><integer>-9223372036854775808</integer><integer>18446744073709551615</integer></array>"),
         PlistArray{std::numeric_limits<qint64>::min(), qint64(-1)}},
        {"the reals the writer writes for infinities",
         xmlList("<array><real>+infinity</real><real>-infinity</real><real>0.0</real></array>"),
         PlistArray{INFINITY, -INFINITY, 0.0}},
        {"dates before the reference date and far from it",
         xmlList("<array><date>1999-12-31T23:59:59Z</date><date>1850-06-01T00:00:00Z</date></array>"),
         PlistArray{QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59), Qt::UTC),
                    QDateTime(QDate(1850, 6, 1), QTime(0, 0), Qt::UTC)}},
        {"a byte-order mark, comments, a document type with a subset and instructions",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- before -->\n<!DOCTYPE plist [ <!ENTITY x \"]>\"> ]>\n"
         "<plist version=\"1.0\"><?pi x?><!-- inside --><dict ><key >k</key ><true /></dict><!-- after --></plist>\n",
         PlistDictionary{{"k", true}}},
        {"a value without the plist element", "<?xml version=\"1.0\"?><array><integer>1</integer></array>",
         PlistArray{1}},
        {"a repeated key keeps its place with the last value",
         xmlList("<dict><key>a</key><integer>1</integer><key>b</key><true/><key>a</key><integer>2</integer></dict>"),
         PlistDictionary{{"a", 2}, {"b", true}}},
        {"a keyed archive's UID", xmlList("<dict><key>CF$UID</key><integer>12</integer></dict>"), PlistUid{12}},
    };
    for (const auto &c : cases) {
        try {
            const PlistValue value = PropertyList::read(c.xml);
            EXPECT_EQ(value, c.expected) << c.name;
            // Equality of dictionaries ignores the order of keys, so the order is compared
            // separately for cases with a dictionary at the top.
            if (c.expected.dictionaryIf()) {
                EXPECT_EQ(value.toDictionary().keys(), c.expected.toDictionary().keys()) << c.name;
            }
        } catch (const CodingError &error) {
            ADD_FAILURE() << c.name << ": " << error.message().toStdString();
        }
    }
    // NaN is unequal to itself and so cannot stand in the table, where the result is compared with
    // ==.
    const PlistValue nan = PropertyList::read(xmlList("<real>nan</real>"));
    EXPECT_TRUE(std::isnan(nan.toReal()));
}

TEST(PlistXml, RefusesWhatALenientReaderWouldGuess)
{
    // The reason is a fragment the message must contain, so that an input refused for some other
    // cause does not pass. The integers lie just past the accepted ends: 18446744073709551616 is
    // 2^64, and -9223372036854775809 is one below the lowest. The inputs that end early are
    // written without xmlList, which would add closing tags after them.
    const struct {
        const char *name;
        QByteArray xml;
        const char *reason;
    } cases[] = {
        {"an integer that is no number", xmlList("<integer>abc</integer>"), "no number"},
        {"an integer with a trailing word", xmlList("<integer>12 apples</integer>"), "no number"},
        {"an integer beyond 64 bits", xmlList("<integer>18446744073709551616</integer>"), "beyond 64 bits"},
        {"a negative integer beyond 64 bits", xmlList("<integer>-9223372036854775809</integer>"), "beyond 64 bits"},
        {"an empty integer", xmlList("<integer/>"), "empty"},
        {"a real with a trailing comma part", xmlList("<real>1,5</real>"), "no number"},
        {"a real beyond the range of a double", xmlList("<real>1e999</real>"), "no number"},
        {"an empty real", xmlList("<real></real>"), "no number"},
        {"a date that is no date", xmlList("<date>bad</date>"), "<date>"},
        {"a date of the thirteenth month", xmlList("<date>2020-13-01T00:00:00Z</date>"), "<date>"},
        {"a date without its zone", xmlList("<date>2020-01-02T03:04:05</date>"), "<date>"},
        {"a date hiding a comment", xmlList("<date>2016-<!-- x -->08-16T06:43:45Z</date>"), "inside a <date>"},
        {"base64 with a stray character", xmlList("<data>A!B=</data>"), "base64"},
        {"base64 cut short", xmlList("<data>AAE</data>"), "base64"},
        {"base64 padded in the middle", xmlList("<data>AA==AA==</data>"), "base64"},
        {"an unknown entity", xmlList("<string>&foo;</string>"), "unknown entity"},
        {"an unterminated entity", xmlList("<string>a&amp</string>"), "entity"},
        {"a reference to no character", xmlList("<string>&#xD800;</string>"), "no character"},
        {"a reference beyond Unicode", xmlList("<string>&#1234567;</string>"), "no character"},
        {"a NUL reference in a key", xmlList("<dict><key>&#0;</key><true/></dict>"), "NUL"},
        {"a key without a value", xmlList("<dict><key>a</key></dict>"), "has no value"},
        {"a value without a key", xmlList("<dict><integer>1</integer></dict>"), "where a key belongs"},
        {"a key outside a dictionary", xmlList("<array><key>a</key></array>"), "outside a dictionary"},
        {"text between values", xmlList("<array>junk<true/></array>"), "text between values"},
        {"two values in the list", xmlList("<true/><false/>"), "more than one value"},
        {"content after the list", xmlList("<true/>") + "trailing", "after the end"},
        {"an empty list", xmlList(""), "no value"},
        {"an unknown element", xmlList("<foo/>"), "unknown element"},
        {"a wrongly closed element", xmlList("<array><string>a</string></dict>"), "closed by"},
        {"markup inside a string", xmlList("<string>a<b/>c</string>"), "markup"},
        {"an unterminated comment", xmlList("<array><!-- </array>"), "unterminated comment"},
        {"the data ending inside a string", "<plist><string>abc", "ends inside"},
        {"a boolean holding text", xmlList("<true>x</true>"), "without its end tag"},
        {"the data ending inside a boolean", "<plist><true>", "without its end tag"},
    };
    for (const auto &c : cases) {
        try {
            PropertyList::read(c.xml);
            // Reached only when the read returned normally, which is the failure here. ADD_FAILURE
            // does not leave the loop, so the remaining cases still run.
            ADD_FAILURE() << c.name << " was read";
        } catch (const CodingError &error) {
            EXPECT_EQ(error.kind(), CodingError::Kind::dataCorrupted) << c.name;
            EXPECT_TRUE(error.message().contains(QLatin1String(c.reason)))
                << c.name << ": " << error.message().toStdString();
        }
    }
}

TEST(PlistXml, ErrorsNameTheLine)
{
    try {
        PropertyList::read(xmlList("<dict>\n<key>a</key>\n<integer>x</integer>\n</dict>"));
        ADD_FAILURE() << "was read";
    } catch (const CodingError &error) {
        EXPECT_TRUE(error.message().contains(QLatin1String("(line 5)"))) << error.message().toStdString();
    }
}

} // namespace plist_xml_tests
