// The typed readers of the property-list dictionary and the keyed archive. The archive reads numbers as numbers
// whichever way a value is stored (a scalar, a number object); the property list keeps its types apart, with an
// explicit reader for any number. Neither throws: what is absent or of another kind is none.

#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/PlistDictionary.h"

#include <QVariant>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform;

namespace {

// One stored value with the answer each typed read of an archive must give; nullopt means the read
// answers none. asInt stands beside asInteger because a value can fit 64 bits and still be out of
// range for int.
struct NumberCase {
    const char *name;
    PlistValue stored;
    std::optional<double> asDouble;
    std::optional<qint64> asInteger;
    std::optional<int> asInt;
    std::optional<bool> asBool;
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name in a failure;
// without it the struct would be printed as raw bytes.
void PrintTo(const NumberCase &number, std::ostream *out)
{
    *out << number.name;
}

// The names become test names, so they must stay unique and free of spaces. 1 << 40 is
// 1099511627776: exact as a double and as qint64, but past the largest int, 2147483647, so only
// the int read is none. -2.75 reads as -2, not -3. 1e300 and the not-a-number still read as true;
// zero is the one number here that reads as false.
const NumberCase numberCases[] = {
    {"integer", PlistValue(qint64(7)), 7.0, 7, 7, true},
    {"zero", PlistValue(qint64(0)), 0.0, 0, 0, false},
    {"realCutTowardZero", PlistValue(-2.75), -2.75, -2, -2, true},
    {"boolean", PlistValue(true), 1.0, 1, 1, true},
    {"integerTooLargeForInt", PlistValue(qint64(1) << 40), double(qint64(1) << 40), qint64(1) << 40, std::nullopt,
     true},
    {"realBeyondEveryInteger", PlistValue(1e300), 1e300, std::nullopt, std::nullopt, true},
    {"notANumber", PlistValue(std::numeric_limits<double>::quiet_NaN()), std::numeric_limits<double>::quiet_NaN(),
     std::nullopt, std::nullopt, true},
    {"text", PlistValue(QStringLiteral("7")), std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    {"data", PlistValue(QByteArray("\x07", 1)), std::nullopt, std::nullopt, std::nullopt, std::nullopt},
};

class TypedNumberReaderTest : public ::testing::TestWithParam<NumberCase> {};

// Compares two optional numbers with not-a-number counted as equal to itself. A plain EXPECT_EQ
// would fail for that row, because NaN compares unequal even to NaN.
void expectSameNumber(const std::optional<double> &read, const std::optional<double> &expected)
{
    // A failed ASSERT leaves this helper but not the test that called it. It has to come first:
    // past it both sides hold a value or both are empty, so the dereferences below are valid.
    ASSERT_EQ(read.has_value(), expected.has_value());
    if (!expected)
        return;
    if (std::isnan(*expected)) {
        EXPECT_TRUE(std::isnan(*read));
    } else {
        EXPECT_DOUBLE_EQ(*read, *expected);
    }
}

// Writes the same value twice, once through the overload for its C++ type and once as a QVariant,
// then expects identical answers from both keys.
TEST_P(TypedNumberReaderTest, anArchivedScalarAndAnArchivedNumberObjectReadAlike)
{
    const NumberCase &number = GetParam();
    if (number.stored.type() == PlistValue::Type::data)
        return; // data is no scalar of an archive
    KeyedArchiver archiver;
    const QString scalar = QStringLiteral("scalar");
    const QString object = QStringLiteral("object");
    // toBool, toInteger and toReal return different types, and that type selects the encode
    // overload. Text reaches default, so nothing is stored under the scalar key for it.
    switch (number.stored.type()) {
    case PlistValue::Type::boolean:
        archiver.encode(scalar, number.stored.toBool());
        break;
    case PlistValue::Type::integer:
        archiver.encode(scalar, number.stored.toInteger());
        break;
    case PlistValue::Type::real:
        archiver.encode(scalar, number.stored.toReal());
        break;
    default:
        break;
    }
    archiver.encode(object, number.stored.toVariant());
    KeyedUnarchiver unarchiver(archiver.finishEncoding(), {});
    // For text the scalar key would be absent and read as none for that reason alone, which says
    // nothing about text; so just the object key is checked.
    const QStringList keys =
        number.stored.type() == PlistValue::Type::string ? QStringList{object} : QStringList{scalar, object};
    for (const QString &key : keys) {
        // Adds the key to a failure message, also for checks inside expectSameNumber, so the two
        // storage forms can be told apart.
        SCOPED_TRACE(key.toStdString());
        expectSameNumber(unarchiver.decodeIfPresent<double>(key), number.asDouble);
        EXPECT_EQ(unarchiver.decodeIfPresent<qint64>(key), number.asInteger);
        EXPECT_EQ(unarchiver.decodeIfPresent<int>(key), number.asInt);
        EXPECT_EQ(unarchiver.decodeIfPresent<bool>(key), number.asBool);
    }
}

INSTANTIATE_TEST_SUITE_P(Numbers, TypedNumberReaderTest, ::testing::ValuesIn(numberCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The same stored values in a property list: as their own types only, and through the any-number reader.
struct DictionaryCase {
    const char *name;
    PlistValue stored;
    // A double read also takes an integer, so 7 gives 7.0, while a boolean gives none.
    std::optional<double> asDouble;
    std::optional<qint64> asInteger;
    std::optional<bool> asBool;
    // What decodeNumberIfPresent<qint64> must answer: it takes integers and reals, cutting -2.75
    // to -2, but refuses a boolean and a real outside the qint64 range.
    std::optional<qint64> asAnyNumber;
};

void PrintTo(const DictionaryCase &number, std::ostream *out)
{
    *out << number.name;
}

const DictionaryCase dictionaryCases[] = {
    {"integer", PlistValue(qint64(7)), 7.0, 7, std::nullopt, 7},
    {"realIsNoInteger", PlistValue(-2.75), -2.75, std::nullopt, std::nullopt, -2},
    {"booleanIsNoNumber", PlistValue(true), std::nullopt, std::nullopt, true, std::nullopt},
    {"realBeyondEveryInteger", PlistValue(1e300), 1e300, std::nullopt, std::nullopt, std::nullopt},
    {"text", PlistValue(QStringLiteral("7")), std::nullopt, std::nullopt, std::nullopt, std::nullopt},
};

class DictionaryReaderTest : public ::testing::TestWithParam<DictionaryCase> {};

TEST_P(DictionaryReaderTest, anEntryReadsAsItsOwnTypeOrAsAnyNumber)
{
    const DictionaryCase &number = GetParam();
    const PlistDictionary dictionary{{QStringLiteral("value"), number.stored}};
    expectSameNumber(dictionary.decodeIfPresent<double>(QStringLiteral("value")), number.asDouble);
    EXPECT_EQ(dictionary.decodeIfPresent<qint64>(QStringLiteral("value")), number.asInteger);
    EXPECT_EQ(dictionary.decodeIfPresent<bool>(QStringLiteral("value")), number.asBool);
    EXPECT_EQ(dictionary.decodeNumberIfPresent<qint64>(QStringLiteral("value")), number.asAnyNumber);
    EXPECT_EQ(dictionary.decodeIfPresent<double>(QStringLiteral("absent")), std::nullopt);
    EXPECT_EQ(dictionary.decodeNumberIfPresent<int>(QStringLiteral("absent")), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Entries, DictionaryReaderTest, ::testing::ValuesIn(dictionaryCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TypedReaderTest, textDataAndDatesReadOnlyAsWhatTheyAre)
{
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    const PlistDictionary dictionary{{QStringLiteral("name"), "Slide"},
                                     {QStringLiteral("bytes"), QByteArray("ab")},
                                     {QStringLiteral("when"), when},
                                     {QStringLiteral("count"), 3},
                                     {QStringLiteral("child"), PlistDictionary{{QStringLiteral("x"), 1}}}};
    EXPECT_EQ(dictionary.decodeIfPresent<QString>(QStringLiteral("name")), QStringLiteral("Slide"));
    // A number is not turned into text: 3 does not read as "3".
    EXPECT_EQ(dictionary.decodeIfPresent<QString>(QStringLiteral("count")), std::nullopt);
    EXPECT_EQ(dictionary.decodeIfPresent<QByteArray>(QStringLiteral("bytes")), QByteArray("ab"));
    EXPECT_EQ(dictionary.decodeIfPresent<QByteArray>(QStringLiteral("name")), std::nullopt);
    EXPECT_EQ(dictionary.decodeIfPresent<QDateTime>(QStringLiteral("when")), when);
    // A nested dictionary is answered by pointer, so null stands for both a missing key and an
    // entry of another kind, as the next two checks show.
    ASSERT_NE(dictionary.dictionaryIfPresent(QStringLiteral("child")), nullptr);
    EXPECT_EQ(dictionary.dictionaryIfPresent(QStringLiteral("name")), nullptr);
    EXPECT_EQ(dictionary.dictionaryIfPresent(QStringLiteral("absent")), nullptr);
}

TEST(TypedReaderTest, anArchiveEntryOfAnotherKindOrARefusedClassReadsAsNoneWithoutThrowing)
{
    KeyedArchiver archiver;
    archiver.encode(QStringLiteral("name"), QStringLiteral("Slide"));
    archiver.encode(QStringLiteral("list"), QVariant(QVariantList{1, 2}));
    archiver.encode(QStringLiteral("count"), 4);
    KeyedUnarchiver unarchiver(archiver.finishEncoding(), {});
    EXPECT_EQ(unarchiver.decodeIfPresent<QString>(QStringLiteral("name")), QStringLiteral("Slide"));
    EXPECT_EQ(unarchiver.decodeIfPresent<double>(QStringLiteral("name")), std::nullopt);
    EXPECT_EQ(unarchiver.decodeIfPresent<QString>(QStringLiteral("count")), std::nullopt);
    EXPECT_EQ(unarchiver.decodeIfPresent<qint64>(QStringLiteral("list")), std::nullopt);
    // A list is not among the classes a string read allows, so it is refused, not thrown.
    EXPECT_FALSE(unarchiver.decodeObjectIfPresent(QStringLiteral("list"), {QStringLiteral("NSString")}).isValid());
    // With the list's own class and that of its elements both allowed, the same entry decodes, and
    // both numbers are there.
    EXPECT_EQ(
        unarchiver
            .decodeObjectIfPresent(QStringLiteral("list"), {QStringLiteral("NSArray"), QStringLiteral("NSNumber")})
            .toList()
            .size(),
        2);
    // An invalid QVariant is the none of this reader, for an absent key as for a refused class.
    EXPECT_FALSE(unarchiver.decodeObjectIfPresent(QStringLiteral("absent")).isValid());
    // The reader is still usable after a refused entry.
    EXPECT_EQ(unarchiver.decodeIfPresent<int>(QStringLiteral("count")), 4);
}

} // namespace
