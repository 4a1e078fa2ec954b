/*
 * Exercises a persistent key-value store through its public calls, mostly by storing values,
 * closing the store and reading them through a second one opened on a copy of the file. The
 * fixture gives each test its settings path and makes those copies; the writing store must be
 * destroyed or synced first, or the copy shows an earlier state. Where no store would produce the
 * wanted bytes, tests write the file themselves, building typed values byte by byte with
 * StreamForm. Long, deep or malformed input is checked on both sides: how it reads from a file,
 * and whether storing it throws. The last tests cover observers and preference tables, whose rows
 * supply keys, defaults and the rules for checked reads.
 */
#include <gtest/gtest.h>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TestSupport.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointF>
#include <QStringList>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

using namespace platform;

namespace {

// Fits into a QVariant but has no stream operators, so there is no form in which a file could hold
// it.
struct NotStorable {
    int x = 0;
};

// GoogleTest builds a new fixture object for each test, so copies_ starts at 0 every time.
class UserDefaultsTest : public ::testing::Test {
protected:
    // A store on a copy of the file: QSettings keeps a file it wrote in memory, so only a copy shows
    // what the file itself holds.
    std::unique_ptr<UserDefaults> readBack()
    {
        // The counter gives a new name per call, the path with 1 appended, then 2. QFile::copy
        // refuses to overwrite an existing file, and a name used before could be answered from
        // what QSettings remembers.
        const QString copy = path_ + QString::number(++copies_);
        EXPECT_TRUE(QFile::copy(path_, copy));
        return std::make_unique<UserDefaults>(copy);
    }

    // The config folder is not created here. Tests that write the file by hand make it first,
    // while the others leave that to the store.
    QString path_ = QDir(testsupport::temporaryFolder()).filePath("config/Slidovia.ini");
    int copies_ = 0;
};

TEST_F(UserDefaultsTest, StoredValuesOverRegisteredDefaults)
{
    UserDefaults defaults(path_);
    defaults.registerDefaults({{"masterVolume", 1.0}, {"logEnabled", true}});
    EXPECT_EQ(defaults.value("masterVolume"), QVariant(1.0));
    // contains() speaks of stored values alone: the registered 1.0 is readable, yet the key does
    // not count as present.
    EXPECT_FALSE(defaults.contains("masterVolume"));

    defaults.setValue("masterVolume", 0.25);
    EXPECT_EQ(defaults.value("masterVolume"), QVariant(0.25));
    EXPECT_TRUE(defaults.contains("masterVolume"));

    defaults.registerDefaults({{"masterVolume", 0.5}}); // never overrides what the user stored
    EXPECT_EQ(defaults.value("masterVolume"), QVariant(0.25));

    // Removal uncovers the default registered last. 0.5 replaced 1.0 although a stored 0.25 hid it
    // at the time.
    defaults.removeObject("masterVolume");
    EXPECT_EQ(defaults.value("masterVolume"), QVariant(0.5));
    EXPECT_FALSE(defaults.contains("masterVolume"));
    EXPECT_FALSE(defaults.value("neverSet").isValid());
    // A later registerDefaults adds to the earlier ones: logEnabled is still there after a call
    // that named masterVolume alone.
    EXPECT_EQ(defaults.registeredDefaults().value("logEnabled"), QVariant(true));
}

TEST_F(UserDefaultsTest, OnlyStoredValuesReachTheFile)
{
    {
        // The inner scope destroys the store, so what it holds is in the file before readBack
        // copies it.
        UserDefaults defaults(path_);
        defaults.registerDefaults({{"registered", 7}});
        defaults.setValue("stored", 3);
    }
    const auto reopened = readBack();
    // The registered 7 lived in the first store's memory. The second store never registered it, so
    // a valid value here could only have come from the file.
    EXPECT_FALSE(reopened->value("registered").isValid());
    EXPECT_EQ(reopened->value("stored").toLongLong(), 3);
}

TEST_F(UserDefaultsTest, ValuesReadBackFromTheFileWithTheirTypes)
{
    const QVariantMap nested = {{"inner", QVariantList{1, "two", 3.5}}, {"flag", false}};
    struct Case {
        QString key;
        QVariant value;
        // The type expected after reading, which may differ from the one stored: 42 goes in as an
        // int and comes back as a 64-bit integer. QVariant compares numbers across types, so
        // equality alone would not notice a changed type.
        int readType;
    };
    // Pairs that look alike in a text file must stay apart: the number 42 and the text "42", true
    // and "true", the real 1.0 and an integer. A null QString must come back as an empty text, not
    // as an unset key. The byte array passes its length, 4, because its first byte is zero and
    // would otherwise end it.
    const std::vector<Case> cases = {
        {"bool", true, QMetaType::Bool},
        {"false", false, QMetaType::Bool},
        {"int", 42, QMetaType::LongLong},
        {"negative", -7, QMetaType::LongLong},
        {"big", std::numeric_limits<qint64>::min(), QMetaType::LongLong},
        {"real", 0.1, QMetaType::Double},
        {"whole real", 1.0, QMetaType::Double},
        {"huge real", 1e300, QMetaType::Double},
        {"tiny real", 5e-324, QMetaType::Double},
        {"text", QStringLiteral("hello"), QMetaType::QString},
        {"number text", QStringLiteral("42"), QMetaType::QString},
        {"bool text", QStringLiteral("true"), QMetaType::QString},
        {"empty text", QString(), QMetaType::QString},
        {"tricky text", QStringLiteral("\"quoted\" = x;\nnew line\t@Variant(AAAA) ünï 😀"), QMetaType::QString},
        {"data", QByteArray("\x00\x01\xff\n", 4), QMetaType::QByteArray},
        {"list", QVariantList{1, "a", true}, QMetaType::QVariantList},
        {"strings", QStringList{"a", "b"}, QMetaType::QStringList},
        {"map", nested, QMetaType::QVariantMap},
        {"date", QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC), QMetaType::QDateTime},
        {"point", QPointF(1.5, -2), QMetaType::QPointF},
        {"SVSettings-width", 1920, QMetaType::LongLong},
        {"key = with; odd/chars%", 1, QMetaType::LongLong},
        {"ключ", 2, QMetaType::LongLong},
    };
    {
        // All the cases share one file, so a value or key that is escaped badly also shows up as
        // damage to its neighbours.
        UserDefaults defaults(path_);
        for (const Case &c : cases)
            defaults.setValue(c.key, c.value);
    }
    const auto reopened = readBack();
    for (const Case &c : cases) {
        const QVariant read = reopened->value(c.key);
        EXPECT_EQ(read.metaType().id(), c.readType) << c.key.toStdString() << " read as " << read.typeName();
        EXPECT_EQ(read, c.value) << c.key.toStdString();
    }
}

TEST_F(UserDefaultsTest, NegativeZeroAndNonFiniteRealsSurviveTheFile)
{
    {
        UserDefaults defaults(path_);
        defaults.setValue("minus zero", -0.0);
        defaults.setValue("infinity", std::numeric_limits<double>::infinity());
        defaults.setValue("nan", std::numeric_limits<double>::quiet_NaN());
    }
    const auto reopened = readBack();
    // -0.0 == 0.0 holds, so comparing values would not reveal a lost sign. The type is checked as
    // well, since an integer zero has no sign to keep. NaN needs isnan for a similar reason: it is
    // unequal even to itself.
    EXPECT_TRUE(std::signbit(reopened->doubleValue("minus zero")));
    EXPECT_EQ(reopened->value("minus zero").metaType().id(), QMetaType::Double);
    EXPECT_EQ(reopened->doubleValue("infinity"), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(reopened->doubleValue("nan")));
}

TEST_F(UserDefaultsTest, TypedGettersConvertOrGiveEmptyResults)
{
    UserDefaults defaults(path_);
    // One stored value and what the four getters must make of it. No getter throws or reports a
    // failed conversion: numbers fall to 0, flags to false and texts to nullopt.
    struct Case {
        QVariant value;
        bool asBool;
        qint64 asInteger;
        double asDouble;
        std::optional<QString> asString;
    };
    // Reals lose their fraction towards zero, so -2.75 gives -2, and 1e300, which no qint64 can
    // hold, gives 0. Texts are parsed with outer spaces ignored, so " 2.5 " gives 2.5 as a real
    // and 2 as an integer, while stringValue keeps the spaces. "YES" and "true" are true as flags
    // but 0 as numbers. Bytes are not parsed: QByteArray("17") gives 0.
    const std::vector<Case> cases = {
        {QVariant(), false, 0, 0, std::nullopt},
        {true, true, 1, 1, "1"},
        {false, false, 0, 0, "0"},
        {42, true, 42, 42, "42"},
        {0, false, 0, 0, "0"},
        {2.75, true, 2, 2.75, "2.75"},
        {-2.75, true, -2, -2.75, "-2.75"},
        {1e300, true, 0, 1e300, "1e+300"},
        {QStringLiteral("17"), true, 17, 17, "17"},
        {QStringLiteral(" 2.5 "), true, 2, 2.5, " 2.5 "},
        {QStringLiteral("YES"), true, 0, 0, "YES"},
        {QStringLiteral("true"), true, 0, 0, "true"},
        {QStringLiteral("no"), false, 0, 0, "no"},
        {QStringLiteral("words"), false, 0, 0, "words"},
        {QByteArray("17"), false, 0, 0, std::nullopt},
        {QVariantList{1}, false, 0, 0, std::nullopt},
    };
    // The same key is used throughout, so each case replaces the one before. The first, an invalid
    // QVariant, leaves the key unset.
    for (const Case &c : cases) {
        defaults.setValue("key", c.value);
        // An invalid QVariant has a null type name, and appending a null pointer to a std::string
        // is undefined, hence the "none".
        const std::string label =
            c.value.toString().toStdString() + " (" + (c.value.typeName() ? c.value.typeName() : "none") + ")";
        EXPECT_EQ(defaults.boolValue("key"), c.asBool) << label;
        EXPECT_EQ(defaults.integerValue("key"), c.asInteger) << label;
        EXPECT_EQ(defaults.doubleValue("key"), c.asDouble) << label;
        EXPECT_EQ(defaults.stringValue("key"), c.asString) << label;
    }
    defaults.setValue("bytes", QByteArray("\x01\x02"));
    EXPECT_EQ(defaults.dataValue("bytes"), QByteArray("\x01\x02"));
    // The key still holds the last case, a list, which dataValue does not turn into bytes. A wrong
    // type and an absent key give the same nullopt.
    EXPECT_EQ(defaults.dataValue("key"), std::nullopt);
    EXPECT_EQ(defaults.dataValue("absent"), std::nullopt);
}

TEST_F(UserDefaultsTest, InvalidValueRemovesTheStoredOne)
{
    UserDefaults defaults(path_);
    defaults.registerDefaults({{"duration", 8}});
    defaults.setValue("duration", 3);
    // Storing an invalid QVariant acts as removeObject: the 3 goes, and the getter sees the
    // registered 8 again.
    defaults.setValue("duration", QVariant());
    EXPECT_FALSE(defaults.contains("duration"));
    EXPECT_EQ(defaults.integerValue("duration"), 8);
}

TEST_F(UserDefaultsTest, UnstorableValueThrowsAndChangesNothing)
{
    UserDefaults defaults(path_);
    defaults.setValue("key", 5);
    // The second value hides the unstorable one inside a map, so looking at the outer type is not
    // enough; the check has to go into containers.
    for (const QVariant &bad :
         {QVariant::fromValue(NotStorable{1}), QVariant(QVariantMap{{"inner", QVariant::fromValue(NotStorable{2})}})}) {
        try {
            defaults.setValue("key", bad);
            ADD_FAILURE() << "storing " << bad.typeName() << " must fail";
        } catch (const UserDefaults::Error &error) {
            EXPECT_EQ(error.code(), UserDefaults::Error::Code::valueNotStorable);
        }
    }
    // The earlier 5 survives both refusals, so a value has to be found storable before the old one
    // is given up.
    EXPECT_EQ(defaults.value("key"), QVariant(5));
}

TEST_F(UserDefaultsTest, HandWrittenOrDamagedLinesAreKeptAsText)
{
    // QFile::open creates a file but not its folder, and no store has run yet that could have made
    // it.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    {
        QFile file(path_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The lines stand for what a text editor or a broken write may leave: a typed form that is
        // not base64, a quote never closed, a line with no key and spaces around a number. The
        // file is closed at the end of the scope, before the store opens it.
        file.write("[General]\n"
                   "; a comment\n"
                   "plain=hello world\n"
                   "broken=@Variant(not base64!)\n"
                   "half=\"unterminated\n"
                   "a line without an equals sign\n"
                   "number = 12 \n");
    }
    {
        UserDefaults defaults(path_);
        EXPECT_EQ(defaults.value("plain"), QVariant("hello world"));
        // A form that cannot be decoded reads as the characters of its line, so nothing is lost.
        // The spaces around 12 do not stop it from being read as a number.
        EXPECT_EQ(defaults.value("broken"), QVariant("@Variant(not base64!)"));
        EXPECT_EQ(defaults.value("half"), QVariant("\"unterminated"));
        EXPECT_EQ(defaults.value("number"), QVariant(qint64(12)));
        defaults.setValue("new", true); // rewrites the file
    }
    const auto reopened = readBack();
    // The damaged texts must survive being written as well as read: after the rewrite they still
    // read as the same texts and have not turned into typed values.
    EXPECT_EQ(reopened->value("plain"), QVariant("hello world"));
    EXPECT_EQ(reopened->value("broken"), QVariant("@Variant(not base64!)"));
    EXPECT_EQ(reopened->value("half"), QVariant("\"unterminated"));
    EXPECT_EQ(reopened->value("new"), QVariant(true));
}

// Typed values as Qt's stream writes them, built by hand so that they may be what no writer of ours makes.
class StreamForm {
public:
    // The version is fixed because QDataStream's layout depends on it, and the newest one would be
    // used otherwise.
    StreamForm() { m_stream.setVersion(QDataStream::Qt_6_0); }
    // A variant's head: its type and its null flag.
    StreamForm &head(quint32 type)
    {
        m_stream << type << qint8(0);
        return *this;
    }
    // Writes the count alone. Nothing makes n elements follow, which is how a form can claim more
    // than it holds.
    StreamForm &count(quint32 n)
    {
        m_stream << n;
        return *this;
    }
    // Writes a bare string with no variant head, the form a map or hash uses for its keys.
    StreamForm &text(const QString &key)
    {
        m_stream << key;
        return *this;
    }
    // Writes a whole variant, head included, so it serves as an element of a list or as the value
    // after a key.
    StreamForm &value(const QVariant &v)
    {
        m_stream << v;
        return *this;
    }
    // `depth` lists or maps, each holding the next, around the integer 7.
    static QByteArray nested(int depth, quint32 container)
    {
        // The bytes are written outside in, by a loop, without building the nested QVariant.
        // nested(2, list) writes list, 1, list, 1, then 7. A list level takes 9 bytes, 5 for the
        // head and 4 for the count, so 50,000 levels with the final integer come to 450,009 bytes.
        StreamForm form;
        for (int i = 0; i < depth; ++i) {
            form.head(container).count(1);
            // In a map or a hash the key stands before its value; a list has none. The same key
            // serves at every level, since each level holds a single entry.
            if (container != QMetaType::QVariantList)
                form.text(QStringLiteral("k"));
        }
        return form.value(7).bytes();
    }
    QByteArray bytes() const { return m_bytes; }
    // The settings line that holds the form.
    static QByteArray line(const QByteArray &key, const QByteArray &form)
    {
        // Base64 contains no line break or parenthesis, but may end in '=', so whoever splits such
        // a line has to cut at the first '='.
        return key + "=@Variant(" + form.toBase64() + ")\n";
    }

private:
    // Must stay declared before m_stream: members are initialised in this order, and the stream is
    // given the address of this array.
    QByteArray m_bytes;
    QDataStream m_stream{&m_bytes, QIODevice::WriteOnly};
};

// Returns void because the ASSERT macros need it. A failed ASSERT leaves this function alone, and
// the calling test goes on.
void writeFile(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(contents), contents.size());
}

QVariant nestedList(int depth)
{
    // Wraps from the inside out: depth 0 is the plain 7 and depth 2 is [[7]]. Unlike
    // StreamForm::nested this builds real values, which are copied, compared and destroyed level
    // by level, so it is meant for small depths.
    QVariant value = 7;
    for (int i = 0; i < depth; ++i)
        value = QVariantList{value};
    return value;
}

// A file that nests values far deeper than anything stored here, or whose forms claim more than they hold,
// is read without ending the program; those values read as the texts of their lines, everything else as
// stored, and rewriting the file keeps the texts.
TEST_F(UserDefaultsTest, AValueBeyondWhatIsStoredHereIsKeptAsTextAndTheRestReadsBack)
{
    struct Case {
        const char *key;
        QByteArray form;
    };
    // Each form must come back as text. oneLevelTooDeep goes one past the limit, and deepestOfOurs
    // below sits exactly on it, so together they pin the boundary. The two claims are 9 bytes
    // long, a head and a count of 4,294,967,280, with no element behind them; a reader that
    // reserved space by the count would ask for gigabytes.
    const std::vector<Case> hostile = {
        {"deepLists", StreamForm::nested(50000, QMetaType::QVariantList)},
        {"deepMaps", StreamForm::nested(50000, QMetaType::QVariantMap)},
        {"deepHashes", StreamForm::nested(50000, QMetaType::QVariantHash)},
        {"oneLevelTooDeep", StreamForm::nested(UserDefaults::maximumNesting + 1, QMetaType::QVariantList)},
        // A variant holding a variant, 50,000 times: Qt reads it by recursion too.
        {"variantsInVariants",
         [] {
             // A head that names QVariant as its type announces another variant, so 50,000 heads
             // nest without any list or map, and a depth check on containers alone would not see
             // them.
             StreamForm form;
             for (int i = 0; i < 50000; ++i)
                 form.head(QMetaType::QVariant);
             return form.value(7).bytes();
         }()},
        {"claimsFourBillionStrings", StreamForm().head(QMetaType::QStringList).count(0xfffffff0u).bytes()},
        {"claimsFourBillionValues", StreamForm().head(QMetaType::QVariantList).count(0xfffffff0u).bytes()},
        {"userType", StreamForm().head(QMetaType::User).value(QByteArray("SomeoneElsesType")).bytes()},
        // A picture: none is stored here, and its decoder has no business at the start.
        {"image", StreamForm().value(QImage(4, 4, QImage::Format_RGB32)).bytes()},
    };
    QPointF point(1.5, -2);
    const QVariantMap map{{"inner", QVariantList{1, "two", QStringList{"a", "b"}}}};
    QByteArray contents = "[General]\nbefore=1\n";
    for (const Case &c : hostile)
        contents += StreamForm::line(c.key, c.form);
    // Forms that must still be decoded, placed after the refused ones together with a plain last
    // line. They show that reading goes on past a value kept as text.
    contents +=
        StreamForm::line("point", StreamForm().value(point).bytes()) +
        StreamForm::line("map", StreamForm().value(map).bytes()) +
        StreamForm::line("deepestOfOurs", StreamForm().value(nestedList(UserDefaults::maximumNesting)).bytes()) +
        "after=\"text\"\n";
    writeFile(path_, contents);

    const auto textOf = [](const Case &c) {
        // section from field 1 returns all that follows the first '=', with later '=' signs such
        // as base64 padding kept. trimmed() drops the line end.
        return QString::fromLatin1(StreamForm::line(c.key, c.form)).section(u'=', 1).trimmed();
    };
    // Runs twice, on the file as written by hand and on a copy of the one the store rewrote, so
    // both must give the same values.
    const auto check = [&](const UserDefaults &defaults) {
        for (const Case &c : hostile) {
            const QVariant read = defaults.value(c.key);
            // The type is checked as well as the value, so a form that was decoded after all is
            // reported with the type it became.
            EXPECT_EQ(read.metaType().id(), QMetaType::QString) << c.key << " read as " << read.typeName();
            EXPECT_EQ(read, QVariant(textOf(c))) << c.key;
        }
        EXPECT_EQ(defaults.value("before"), QVariant(qint64(1)));
        EXPECT_EQ(defaults.value("point"), QVariant(point));
        EXPECT_EQ(defaults.value("map"), QVariant(map));
        EXPECT_EQ(defaults.value("deepestOfOurs"), nestedList(UserDefaults::maximumNesting));
        EXPECT_EQ(defaults.value("after"), QVariant("text"));
    };
    // Before anything is looked at here, the store starts in a process of its own: Qt's reader would end it.
    EXPECT_EXIT(
        {
            UserDefaults defaults(path_);
            defaults.value("before");
            std::_Exit(0); // without the exit handlers, which would remove the test's folder
        },
        ::testing::ExitedWithCode(0), "");
    // EXPECT_EXIT lets the test go on after a failure. Without this stop the store would be opened
    // in the test process itself, and the whole run could end with it.
    ASSERT_FALSE(HasFailure()) << "the store did not start";
    {
        UserDefaults defaults(path_);
        check(defaults);
        defaults.setValue("new", true); // rewrites the file
    }
    const auto reopened = readBack();
    check(*reopened);
    EXPECT_EQ(reopened->value("new"), QVariant(true));
}

// The stream form of one typed value is decoded only up to maximumTypedValueBytes: a larger one is a text,
// and costs no decoding at the start.
TEST_F(UserDefaultsTest, ATypedValueLargerThanTheBoundIsKeptAsTextUndecoded)
{
    // Strings of a kilobyte each, to just under and just over the bound.
    const auto list = [](qsizetype bytes) {
        StreamForm form;
        const QString element(510, u'x'); // 4 + 1020 bytes, in a head of 5
        const qsizetype each = 5 + 4 + 1020;
        // 9 bytes go to the list's own head and count, and the division rounds down, so the form
        // never exceeds the size asked for. For 10,299 bytes, 10,290 / 1,029 gives 10 elements and
        // exactly 10,299 bytes.
        const quint32 n = quint32((bytes - 9) / each);
        form.head(QMetaType::QVariantList).count(n);
        for (quint32 i = 0; i < n; ++i)
            form.value(element);
        return form.bytes();
    };
    const QByteArray under = list(UserDefaults::maximumTypedValueBytes);
    // Rounding down loses at most 1,028 bytes, so asking for 4,096 more leaves the form at least
    // 3,068 bytes over the bound.
    const QByteArray over = list(UserDefaults::maximumTypedValueBytes + 4096);
    // Confirm the size arithmetic before anything rests on it: if the stream's layout differed,
    // the test would stop here and not check the wrong side of the bound.
    ASSERT_LE(under.size(), UserDefaults::maximumTypedValueBytes);
    ASSERT_GT(over.size(), UserDefaults::maximumTypedValueBytes);
    writeFile(path_, "[General]\n" + StreamForm::line("under", under) + StreamForm::line("over", over) + "after=2\n");

    UserDefaults defaults(path_);
    EXPECT_EQ(defaults.value("under").metaType().id(), QMetaType::QVariantList);
    // Gets the element count back from the form's size, so the list must have been decoded whole
    // and not cut short.
    EXPECT_EQ(defaults.value("under").toList().size(), qsizetype((under.size() - 9) / (5 + 4 + 1020)));
    const QVariant large = defaults.value("over");
    EXPECT_EQ(large.metaType().id(), QMetaType::QString) << large.typeName();
    // mid(5) skips "over=", leaving the typed form exactly as the line holds it.
    EXPECT_EQ(large.toString().toLatin1(), StreamForm::line("over", over).mid(5).trimmed());
    EXPECT_EQ(defaults.value("after"), QVariant(qint64(2)));
}

// What the file would give back as a text is refused when stored, so that a value stored is a value kept.
TEST_F(UserDefaultsTest, AValueTheFileWouldNotGiveBackIsRefused)
{
    UserDefaults defaults(path_);
    // Each value goes over one limit. The map is itself a level, so a list of the greatest depth
    // inside it is one too deep. QString units take 2 bytes in the stream, so half the bound in
    // characters fills it before any head is added. A quote is written as two bytes, and base64
    // turns 3 bytes into 4, so those values reach the line bound before the key is counted.
    const std::vector<std::pair<const char *, QVariant>> refused = {
        {"too deep", nestedList(UserDefaults::maximumNesting + 1)},
        {"too deep in a map", QVariantMap{{"list", nestedList(UserDefaults::maximumNesting)}}},
        {"too large", QVariantList{QString(int(UserDefaults::maximumTypedValueBytes / 2), u'x')}},
        {"a picture", QImage(4, 4, QImage::Format_RGB32)},
        // Lines the file would keep unread.
        {"a text longer than a line", QString(UserDefaults::maximumLineBytes, u'x')},
        {"a text whose escapes outgrow a line", QString(UserDefaults::maximumLineBytes / 2, u'"')},
        {"data whose base64 outgrows a line", QByteArray(UserDefaults::maximumLineBytes / 4 * 3, 'x')},
    };
    for (const auto &[name, value] : refused) {
        try {
            defaults.setValue("key", value);
            ADD_FAILURE() << "storing " << name << " must fail";
        } catch (const UserDefaults::Error &error) {
            EXPECT_EQ(error.code(), UserDefaults::Error::Code::valueNotStorable) << name;
        }
        // The key was never set, so a refused call must not leave even a partial value behind.
        EXPECT_FALSE(defaults.contains("key")) << name;
    }
    // The accepting side of the same limits: the greatest depth allowed, and a text that just fits
    // its line. The 64 bytes held back cover "longest=" and two quotes, 10 bytes together.
    defaults.setValue("deepest", nestedList(UserDefaults::maximumNesting));
    const QString longest(UserDefaults::maximumLineBytes - 64, u'x');
    defaults.setValue("longest", longest);
    // The store stays open here, so its values have to be pushed to the file before readBack
    // copies it.
    defaults.sync();
    const auto reopened = readBack();
    EXPECT_EQ(reopened->value("deepest"), nestedList(UserDefaults::maximumNesting));
    EXPECT_EQ(reopened->value("longest"), QVariant(longest));
}

namespace {

// What Qt's JSON reader makes of a quoted line: the form the file's texts were read by before.
QVariant asJsonReadsIt(const QByteArray &text)
{
    QJsonParseError error;
    // The brackets make the quoted text an element of an array, which gives the parser a complete
    // document to read.
    const QJsonDocument document = QJsonDocument::fromJson('[' + text + ']', &error);
    // The size matters: "a","b" parses without error but as two elements, so it is no single text
    // and falls through to the raw line, quotes included.
    if (error.error == QJsonParseError::NoError && document.array().size() == 1 && document.array().at(0).isString())
        return document.array().at(0).toString();
    return QString::fromUtf8(text);
}

QByteArray asJsonWritesIt(const QString &text)
{
    // Compact output is ["plain"] with no spaces or line end. Dropping the first and last of its 9
    // bytes leaves the quoted text, 7 bytes.
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return json.mid(1, json.size() - 2);
}

} // namespace

// Quoted values are read in place, without the JSON reader's copies, and read exactly as it read them: files
// written before, and lines edited by hand, keep their texts.
TEST_F(UserDefaultsTest, QuotedTextsReadAsTheJsonReaderReadThem)
{
    // Raw string literals take the backslashes to the file as typed, while the ordinary literals
    // carry raw control bytes and invalid UTF-8. Covered are unescaped inner quotes, cut-off and
    // unknown escapes, lone and mismatched surrogates, and broken bytes both with and without an
    // escape before them.
    const std::vector<QByteArray> lines = {
        R"("plain")",
        R"("")",
        R"(")",
        R"("a","b")",
        R"("inner"quote")",
        R"("trailing backslash\")",
        R"("\"\\\/\b\f\n\r\t")",
        R"("\u00e9\u00E9\u0000\u001f")",
        R"("\ud83d\ude00")",
        R"("\ud800 lone high")",
        R"("\udc00 lone low")",
        R"("\ud83d\u0041")",
        R"("\u12")",
        R"("\u12G4")",
        R"("\x unknown \U0041 \' \0")",
        "\"\\\xc3\xa9 escaped non-ASCII\"",
        "\"raw\ttab \x01 and \x7f\"",
        "\"\xc3\xa9\xf0\x9f\x98\x80 and \\n mixed\"",
        "\"bad \xff byte\"",
        "\"overlong \xc0\x80\"",
        "\"surrogate \xed\xa0\x80 in UTF-8\"",
        "\"beyond \xf4\x90\x80\x80\"",
        "\"\xc3\xa9 escape then bad \\n\xff\"",
    };
    QByteArray contents = "[General]\n";
    // The keys are k0, k1 and so on by position, so the loop below finds each line's value by the
    // same index.
    for (size_t i = 0; i < lines.size(); ++i)
        contents += "k" + QByteArray::number(qulonglong(i)) + '=' + lines[i] + '\n';
    writeFile(path_, contents);
    UserDefaults defaults(path_);
    for (size_t i = 0; i < lines.size(); ++i) {
        const QVariant read = defaults.value(QStringLiteral("k%1").arg(i));
        EXPECT_EQ(read.metaType().id(), QMetaType::QString) << lines[i].toStdString();
        // The expected text comes from the JSON reader itself and is not spelled out, so the two
        // must agree even where the input is malformed.
        EXPECT_EQ(read, asJsonReadsIt(lines[i])) << lines[i].toStdString();
    }
}

// Texts are written a piece at a time, byte for byte as the JSON writer wrote them, so that older readers
// still read them; each reads back as it was.
TEST_F(UserDefaultsTest, TextsAreWrittenAsTheJsonWriterWroteThem)
{
    // All 32 control characters, U+0000 included, so both the short escapes such as \n and the
    // numeric ones are compared.
    QString controls;
    for (char16_t unit = 0; unit < 0x20; ++unit)
        controls += QChar(unit);
    // One character outside the basic plane, held as two UTF-16 units. pair.left(1) below is
    // therefore a lone high surrogate.
    const QString pair = QString::fromUtf8("\xf0\x9f\x98\x80");
    // In the last text the first pair takes units 4095 and 4096, across a boundary at 4096. After
    // the 2,000 quotes the repeated pairs begin at unit 6097, an odd index, so a boundary at 8192
    // also falls inside a pair.
    const std::vector<QString> texts = {
        QStringLiteral("plain"),
        QString(),
        controls,
        QStringLiteral("\"quoted\" back\\slash /slash \x7f"),
        QString::fromUtf8("\xc3\xa9\xe2\x80\xa8\xef\xbf\xbf") + pair,
        QString(QChar(0xd800)) + u'x' + QChar(0xdc00) + pair.left(1),
        // Past the writer's pieces, with pairs and escapes across their seams.
        QString(4095, u'x') + pair + QString(2000, u'"') + pair.repeated(3000),
    };
    {
        UserDefaults defaults(path_);
        for (size_t i = 0; i < texts.size(); ++i)
            defaults.setValue(QStringLiteral("t%1").arg(i), texts[i]);
    }
    QFile file(path_);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Splitting at line ends is sound because a line break inside a text is written as an escape,
    // so a text never spans two lines.
    const QList<QByteArray> written = file.readAll().split('\n');
    const auto reopened = readBack();
    for (size_t i = 0; i < texts.size(); ++i) {
        const QByteArray line = "t" + QByteArray::number(qulonglong(i)) + '=' + asJsonWritesIt(texts[i]);
        // Looks for the whole line anywhere in the file, so the order in which the store writes
        // its keys does not matter.
        EXPECT_TRUE(written.contains(line)) << i;
        EXPECT_EQ(reopened->value(QStringLiteral("t%1").arg(i)), QVariant(texts[i])) << i;
    }
}

// A line longer than any of ours is not read: it would cost the start several times its size. Its key reads
// as unset (its registered default), the log says which line it is, every other line reads as stored, and
// the file keeps the line byte for byte until the key is given a value.
TEST_F(UserDefaultsTest, ALineLongerThanTheBoundIsKeptAsItStandsUnread)
{
    const qsizetype over = UserDefaults::maximumLineBytes + 16;
    // Fills the middle so that head, fill and tail together come to exactly `over` bytes, 16 past
    // the bound, whatever their own lengths.
    const auto padded = [over](const QByteArray &head, const QByteArray &tail, char fill) {
        return head + QByteArray(over - head.size() - tail.size(), fill) + tail;
    };
    struct Case {
        QString key;
        QByteArray line;
    };
    // One line for each way a value can be written: bare, quoted, bytes and typed. Each must be
    // left alone for its length, whatever form it starts with. In the last one the key itself is
    // the long part.
    const std::vector<Case> cases = {
        {"plain", padded("plain=", "", 'p')},
        {"quoted", padded("quoted=\"", "\"", 'q')},
        {"data", padded("data=@ByteArray(", ")", 'A')},
        {"typed", padded("typed=@Variant(", ")", 'B')},
        // A key no caller asks for: the line is kept all the same.
        {QString(), padded("", "=1", 'k')},
    };
    QByteArray contents = "[General]\nbefore=1\n";
    for (const Case &c : cases)
        contents += c.line + '\n';
    contents += "after=\"text\"\n";
    writeFile(path_, contents);

    // The mutex guards the messages between the logger's callback and this test, in case the two
    // run on different threads.
    struct Logged {
        std::mutex mutex;
        QStringList messages;
    } logged;
    // The callback holds a reference to `logged`, so it has to be removed before that variable
    // goes; the returned handle is what removes it.
    const auto destination =
        logFileIO().addDestination([&logged](HVLogger::Level, const QString &message, const HVLogger::Location &) {
            std::lock_guard lock(logged.mutex);
            logged.messages << message;
        });
    {
        UserDefaults defaults(path_);
        defaults.registerDefaults({{"plain", 7}});
        // The line is in the file, yet the key behaves as if never stored: the registered 7 shows
        // and contains() is false.
        EXPECT_EQ(defaults.value("plain"), QVariant(7));
        for (const Case &c : cases) {
            if (c.key.isEmpty())
                continue;
            EXPECT_FALSE(defaults.contains(c.key)) << c.key.toStdString();
            // plain has a registered default and is valid through it, so the check for an invalid
            // value leaves it out.
            if (c.key != u"plain") {
                EXPECT_FALSE(defaults.value(c.key).isValid()) << c.key.toStdString();
            }
        }
        EXPECT_EQ(defaults.value("before"), QVariant(qint64(1)));
        EXPECT_EQ(defaults.value("after"), QVariant("text"));
        defaults.setValue("new", true); // rewrites the file
    }
    // The message comes on the main queue, which runs once the program has opened its log.
    DispatchQueue::main().runPending();
    // Must follow runPending(): removed earlier, the destination would miss the queued message.
    logFileIO().removeDestination(destination);
    {
        std::lock_guard lock(logged.mutex);
        for (const QString &line :
             {QStringLiteral("line 3 (\"plain\")"), QStringLiteral("line 7 (a key of 33554446 bytes)")}) {
            EXPECT_EQ(std::count_if(logged.messages.cbegin(), logged.messages.cend(),
                                    [&line](const QString &message) { return message.contains(line); }),
                      1)
                << line.toStdString() << " in\n"
                << logged.messages.join(u'\n').toStdString();
        }
    }

    const auto fileLines = [this] {
        // The lambda returns a value, so it cannot use ASSERT. If the file does not open, the
        // failure is recorded and the result holds no lines to match.
        QFile file(path_);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().split('\n');
    };
    const QList<QByteArray> rewritten = fileLines();
    // A count of exactly 1 catches both a line lost in the rewrite and one written twice.
    for (const Case &c : cases)
        EXPECT_EQ(rewritten.count(c.line), 1) << c.line.left(20).toStdString();
    const auto reopened = readBack();
    EXPECT_EQ(reopened->value("new"), QVariant(true));
    EXPECT_EQ(reopened->value("after"), QVariant("text"));
    EXPECT_FALSE(reopened->contains("quoted"));

    // A value given to the key replaces its line.
    {
        UserDefaults defaults(path_);
        defaults.setValue("quoted", 5);
    }
    const auto replaced = readBack();
    EXPECT_EQ(replaced->value("quoted"), QVariant(qint64(5)));
    // Giving one key a value replaces that key's line alone; "plain" is still in the file unread
    // and still counts as unset.
    EXPECT_FALSE(replaced->contains("plain"));
}

TEST_F(UserDefaultsTest, ObserversHearEveryChangeOfTheirKeysValue)
{
    UserDefaults defaults(path_);
    std::vector<QVariant> heard;
    // `heard` is captured by reference and declared earlier, so it outlives the observation. The
    // returned object has to be held, because dropping it ends the observation.
    auto observation = defaults.observe("undoStepCount", [&heard](const QString &key, const QVariant &value) {
        EXPECT_EQ(key, u"undoStepCount");
        heard.push_back(value);
    });
    int otherCalls = 0;
    auto other = defaults.observe("other", [&otherCalls](const QString &, const QVariant &) { ++otherCalls; });

    defaults.registerDefaults({{"undoStepCount", 50}}); // the value changes from nothing to 50
    defaults.setValue("undoStepCount", 100);
    defaults.setValue("undoStepCount", 100);            // unchanged: silent
    defaults.registerDefaults({{"undoStepCount", 60}}); // hidden by the stored value: silent
    defaults.removeObject("undoStepCount");             // back to the registered 60
    defaults.removeObject("undoStepCount");             // unchanged: silent
    // Of the six calls above, three changed the visible value: nothing to 50, 50 to 100, and 100
    // back to the default, by then 60.
    EXPECT_EQ(heard, (std::vector<QVariant>{50, 100, 60}));
    EXPECT_EQ(otherCalls, 0);

    observation.cancel();
    // This changes the value from 60 to 1, so the silence is due to cancel() and not to an
    // unchanged value.
    defaults.setValue("undoStepCount", 1);
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(UserDefaultsTest, DroppedObservationEndsAndMayOutliveTheStore)
{
    int calls = 0;
    UserDefaults::Observation kept;
    {
        UserDefaults defaults(path_);
        {
            // The observation ends with this scope, so the store of 1 below calls nobody.
            auto dropped = defaults.observe("key", [&calls](const QString &, const QVariant &) { ++calls; });
        }
        defaults.setValue("key", 1);
        kept = defaults.observe("key", [&calls](const QString &, const QVariant &) { ++calls; });
        // Moving hands the callback over and does not duplicate it: the store of 2 is heard once.
        UserDefaults::Observation moved = std::move(kept);
        defaults.setValue("key", 2);
        // Moved back out so that the observation is still held after the store has been destroyed
        // at the end of the scope.
        kept = std::move(moved);
    }
    EXPECT_EQ(calls, 1);
    kept.cancel(); // the store is gone: nothing to do, nothing to crash
}

// Two small tables of the kind each layer declares.
struct PlaybackTable : PreferenceTable {
    PlaybackTable() : PreferenceTable(QStringLiteral("playback")) {}
    // Member initialisers run after the base constructor, so the base is ready when add is called.
    // registered() marks the row as one whose default registerDefaults hands to the store.
    const PreferenceRow &volume = add(QStringLiteral("masterVolume"), 1.0, PropertyValueType::real).registered();
    // Without registered() the default stays in the row: value() finds nothing, and
    // valueOrDefault() supplies false.
    const PreferenceRow &loops = add(QStringLiteral("loops"), false, PropertyValueType::boolean);
    // A pattern row stands for many keys: keyFor puts its argument in place of %1, so "main" gives
    // "Frame main".
    const PreferenceRow &frame = add(QStringLiteral("Frame %1"), {}, PropertyValueType::text);
};

struct TwiceTable : PreferenceTable {
    TwiceTable() : PreferenceTable(QStringLiteral("twice")) {}
    const PreferenceRow &first = add(QStringLiteral("direction"), 2, PropertyValueType::integer).registered();
    // Equal to the first row in key, default and type, so the repeated key alone is the reason for
    // the refusal. Building the table succeeds; registering it is what throws.
    const PreferenceRow &second = add(QStringLiteral("direction"), 2, PropertyValueType::integer).registered();
};

TEST_F(UserDefaultsTest, ATableRegistersOnlyItsRegisteredRowsAndRowsReadTheirKeys)
{
    UserDefaults defaults(path_);
    const PlaybackTable table;
    defaults.registerDefaults(table);
    defaults.registerDefaults(table); // again: the same values, no complaint
    // Comparing the whole map also shows what is absent: neither the fallback row nor the pattern
    // row was registered.
    EXPECT_EQ(defaults.registeredDefaults(), (QVariantMap{{"masterVolume", 1.0}}));
    EXPECT_FALSE(defaults.value(table.loops).isValid()) << "a fallback row is left for its readers";
    EXPECT_EQ(defaults.valueOrDefault(table.loops), QVariant(false)) << "who reads it takes the row's default";
    defaults.setValue(table.loops, true);
    EXPECT_EQ(defaults.valueOrDefault(table.loops), QVariant(true));

    defaults.setValue(table.volume, 0.5);
    defaults.setValue(table.frame.keyFor(QStringLiteral("main")), QStringLiteral("geometry"));
    EXPECT_EQ(defaults.doubleValue("masterVolume"), 0.5);
    EXPECT_TRUE(defaults.contains(table.volume));
    EXPECT_EQ(defaults.stringValue("Frame main"), QStringLiteral("geometry"));
    EXPECT_TRUE(table.frame.isPattern());
    EXPECT_FALSE(table.volume.isPattern());
    defaults.removeObject(table.volume);
    EXPECT_EQ(defaults.value(table.volume), QVariant(1.0));
}

TEST_F(UserDefaultsTest, AKeyDeclaredTwiceIsRefusedAndNothingOfItsTableRegistered)
{
    UserDefaults defaults(path_);
    const TwiceTable twice;
    try {
        defaults.registerDefaults(twice);
        ADD_FAILURE() << "a table with a key twice was registered";
    } catch (const UserDefaults::Error &error) {
        EXPECT_EQ(error.code(), UserDefaults::Error::Code::duplicateKey);
        // The message must name the key, so that whoever declares a table can find the clash.
        EXPECT_NE(QString::fromUtf8(error.what()).indexOf(u"direction"), -1) << error.what();
    }
    // Not even the first of the two rows was registered: a table is taken whole or not at all.
    EXPECT_TRUE(defaults.registeredDefaults().isEmpty());

    // The same key in two tables: the second table is refused, the first keeps its defaults.
    const PlaybackTable first;
    // The same type with the same rows and defaults, but another object. It is still refused,
    // whereas registering the first table again is accepted, so agreeing values do not excuse a
    // second owner of a key.
    const PlaybackTable second;
    defaults.registerDefaults(first);
    EXPECT_THROW(defaults.registerDefaults(second), UserDefaults::Error);
    EXPECT_EQ(defaults.registeredDefaults(), (QVariantMap{{"masterVolume", 1.0}}));
    defaults.registerDefaults(first);
}

// Rows of the kinds that checked reads go by: a flag, a choice, a number (whose bounds they leave to editors).
struct AnimationTable : PreferenceTable {
    AnimationTable() : PreferenceTable(QStringLiteral("animation")) {}
    const PreferenceRow &zoomEnabled =
        add(QStringLiteral("zoomEnabled"), true, PropertyValueType::boolean).registered();
    // The default is a qint64, the type integers have when read from the file. The options list
    // the numbers that checked reads accept.
    const PreferenceRow &direction = add(QStringLiteral("direction"), qint64(2), PropertyValueType::integer)
                                         .options({{0, "In"}, {1, "Out"}, {2, "Alternating"}})
                                         .registered();
    const PreferenceRow &speed =
        add(QStringLiteral("speed"), 1.02, PropertyValueType::real).range(1.005, 1.15).registered();
    // Not registered, so a checked read of this row with nothing stored has to take "Untitled"
    // from the row itself.
    const PreferenceRow &title = add(QStringLiteral("title"), QStringLiteral("Untitled"), PropertyValueType::text);
};

TEST_F(UserDefaultsTest, CheckedReadsGiveTheDefaultForWhatTheRowDoesNotAllow)
{
    const AnimationTable table;
    struct Case {
        // A reference into the table, which therefore has to outlive the cases.
        const PreferenceRow &row;
        QVariant stored;
        QVariant expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A flag takes any integer, with non-zero as true, but not text: "no" gives the default true,
    // whereas boolValue would read it as false. A choice takes integers among its options, so 3 is
    // refused and so is the real 1.0. A number takes an integer as a real and ignores its range,
    // so 2.0 passes, but NaN and infinity give the default.
    const Case cases[] = {
        {table.zoomEnabled, false, false},
        {table.zoomEnabled, qint64(0), false},
        {table.zoomEnabled, qint64(1), true},
        {table.zoomEnabled, qint64(5), true},
        {table.zoomEnabled, QStringLiteral("no"), true},
        {table.direction, qint64(0), qint64(0)},
        {table.direction, qint64(1), qint64(1)},
        {table.direction, qint64(3), qint64(2)},
        {table.direction, qint64(-1), qint64(2)},
        {table.direction, qint64(99), qint64(2)},
        {table.direction, 1.0, qint64(2)},
        {table.direction, QStringLiteral("out"), qint64(2)},
        {table.speed, 1.005, 1.005},
        {table.speed, 1.15, 1.15},
        {table.speed, 1.1, 1.1},
        {table.speed, 2.0, 2.0},
        {table.speed, qint64(1), 1.0},
        {table.speed, nan, 1.02},
        {table.speed, std::numeric_limits<double>::infinity(), 1.02},
        {table.speed, QStringLiteral("fast"), 1.02},
        {table.title, QStringLiteral("Harbour"), QStringLiteral("Harbour")},
    };
    UserDefaults defaults(path_);
    defaults.registerDefaults(table);
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 = %2").arg(c.row.key, c.stored.toString()).toStdString());
        defaults.setValue(c.row, c.stored);
        EXPECT_EQ(defaults.checkedValue(c.row), c.expected);
        // A checked read must not repair the store: the refused value is still there afterwards.
        // NaN is compared apart, as it never equals itself.
        const QVariant kept = defaults.value(c.row);
        const bool bothNaN = std::isnan(kept.toDouble()) && std::isnan(c.stored.toDouble());
        EXPECT_TRUE(kept == c.stored || bothNaN) << "what is stored stays as it is";
    }
    // With nothing stored, each row gives its own default, whether or not it was registered.
    for (const PreferenceRow &row : table.rows()) {
        defaults.removeObject(row);
        EXPECT_EQ(defaults.checkedValue(row), row.defaultValue) << row.key.toStdString();
    }
}

TEST_F(UserDefaultsTest, CheckedReadsOfAHandEditedFile)
{
    QDir().mkpath(QFileInfo(path_).absolutePath());
    {
        QFile file(path_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One line per kind of refusal: a text where a flag is wanted, an integer outside the
        // options, and a speed that is no finite number.
        file.write("[General]\nzoomEnabled=maybe\ndirection=7\nspeed=nan\n");
    }
    const AnimationTable table;
    UserDefaults defaults(path_);
    defaults.registerDefaults(table);
    EXPECT_EQ(defaults.checkedValue(table.zoomEnabled), QVariant(true));
    EXPECT_EQ(defaults.checkedValue(table.direction), QVariant(qint64(2)));
    EXPECT_EQ(defaults.checkedValue(table.speed), QVariant(1.02));
}

// A plain TEST without the fixture: it looks at the path alone and opens no store, so the user's
// own settings are not touched.
TEST(UserDefaultsStore, UsesTheUsersConfigFolder)
{
    EXPECT_TRUE(UserDefaults::defaultFilePath().endsWith(u"/Slidovia/Slidovia.ini"));
}

} // namespace
