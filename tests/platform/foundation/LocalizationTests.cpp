/*
 * Checks the parser for .strings text, which yields a table of keys and values or an error with a
 * code and a line, and the lookup built on top of it. A lookup goes through the table with the
 * suffix, the plain table, the given fallback value and at last the key itself, over the search
 * paths and languages in order. The lookup tests write real files into a temporary folder and
 * point a Localization at it. Tables are kept once read, so a file has to be written before the
 * first lookup that needs it.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Localization.h"
#include "platform/foundation/StringsFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <vector>

using namespace platform;

namespace {

TEST(StringsFile, ReadsEntriesCommentsAndEscapes)
{
    // A raw string, so the backslashes reach the parser as they stand and are not resolved by the
    // C++ compiler.
    const QString text = QString::fromUtf8(R"(/* A block comment
   over two lines with "quotes" = "inside"; */
// a line comment
"Insert" = "Einfügen";
"quote" = "say \"hi\"";
"lines" = "one\ntwo";
"backslash" = "a\\b";
"tab and return" = "\t\r";
"unicode" = "caf\U00e9 \u00C9";
"pair" = "\UD83D\UDE00";
"octal" = "\101\60";
"other" = "\%\q";
bare_key-1.2 = bare/value:3;
"Same";
"dup" = "first";   "dup" = "second";
"Alert.open.missingMediaFiles.title"="no blanks";
"“%@” by %@\n" = "„%@“ von %@\n";
)");
    const StringsFile::Table table = StringsFile::parseText(text);
    // Octal 101 is 65, the letter A, and octal 60 is 48, the digit 0. The two \U escapes of "pair"
    // are surrogate halves that join into one character. An unknown escape loses just its
    // backslash, a key without a value stands for itself, and the later of two equal keys wins.
    const std::vector<std::pair<QString, QString>> expected = {
        {"Insert", "Einfügen"},
        {"quote", "say \"hi\""},
        {"lines", "one\ntwo"},
        {"backslash", "a\\b"},
        {"tab and return", "\t\r"},
        {"unicode", "café É"},
        {"pair", QString::fromUtf8("\xF0\x9F\x98\x80")},
        {"octal", "A0"},
        {"other", "%q"},
        {"bare_key-1.2", "bare/value:3"},
        {"Same", "Same"},
        {"dup", "second"},
        {"Alert.open.missingMediaFiles.title", "no blanks"},
        {"“%@” by %@\n", "„%@“ von %@\n"},
    };
    for (const auto &[key, value] : expected)
        EXPECT_EQ(table.value(key), value) << key.toStdString();
    // The size shows that the pair inside the block comment did not become an entry and that "dup"
    // counts once.
    EXPECT_EQ(table.size(), static_cast<qsizetype>(expected.size()));
}

TEST(StringsFile, DecodesByteOrderMarks)
{
    const QString text = QStringLiteral("\"Größe\" = \"Size ✓\";");
    const StringsFile::Table expected = {{QStringLiteral("Größe"), QStringLiteral("Size ✓")}};
    for (auto encoding : {QStringConverter::Utf8, QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        // A new encoder for each encoding, because the mark is written at the start of a stream.
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        const QByteArray data = encoder(text);
        EXPECT_EQ(StringsFile::parse(data), expected) << int(encoding);
    }
    EXPECT_EQ(StringsFile::parse(text.toUtf8()), expected); // UTF-8 without a mark
    // Empty input is an empty table, not an error.
    EXPECT_TRUE(StringsFile::parse(QByteArray()).isEmpty());
}

TEST(StringsFile, MalformedTextThrowsWithCodeAndLine)
{
    using Code = StringsFile::Error::Code;
    struct Case {
        QByteArray text;
        Code code;
        // Counted from 1; text that cannot be decoded reports 0.
        int line;
    };
    const std::vector<Case> cases = {
        {"\"a\" = \"b\";\n\"c\" = \"d", Code::unterminatedString, 2},
        {"\n\n/* never closed", Code::unterminatedComment, 3},
        {"\"a\" = \"b\"\n\"c\" = \"d\";", Code::expectedSemicolon, 2},
        {"\"a\" \"b\";", Code::expectedEquals, 1},
        {"\"a\" = ;", Code::expectedString, 1},
        {"= \"b\";", Code::expectedString, 1},
        {"\"a\" = \"\\U12\";", Code::invalidEscape, 1},
        {"\"a\" = \"b\\", Code::unterminatedString, 1},
        {"\"a\" = \"\xff\xfe\xfd\";", Code::invalidEncoding, 0},
    };
    for (const Case &c : cases) {
        try {
            StringsFile::parse(c.text);
            ADD_FAILURE() << "no error for " << c.text.toStdString();
        } catch (const StringsFile::Error &error) {
            EXPECT_EQ(error.code(), c.code) << c.text.toStdString();
            EXPECT_EQ(error.line(), c.line) << c.text.toStdString();
        }
    }
}

TEST(StringsFile, MissingFileThrows)
{
    try {
        StringsFile::read(QDir(testsupport::temporaryFolder()).filePath("absent.strings"));
        FAIL() << "reading a missing file must fail";
    } catch (const StringsFile::Error &error) {
        EXPECT_EQ(error.code(), StringsFile::Error::Code::cannotRead);
    }
}

class LocalizationTest : public ::testing::Test {
protected:
    // Fixing the language to English keeps the results independent of the machine. GoogleTest
    // makes a new fixture for each test, so tables read by one test's localization_ do not carry
    // over to the next.
    void SetUp() override
    {
        root_ = testsupport::temporaryFolder();
        localization_.setSearchPaths({root_});
        localization_.setLanguages({"en"});
    }

    // Writes root/language/table.strings; a suffix such as "-custom" is part of the table name
    // given. Truncating lets a test replace a table, and the file is closed on return, before a
    // lookup reads it. A failed ASSERT leaves only this helper, not the calling test.
    void writeTable(const QString &language, const QString &table, const QByteArray &text)
    {
        QDir().mkpath(QDir(root_).filePath(language));
        QFile file(QDir(root_).filePath(language + "/" + table + ".strings"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    QString root_;
    Localization localization_;
};

TEST_F(LocalizationTest, CustomTableThenPlainTableThenValueThenKey)
{
    writeTable("en", "SVExportSettings-custom", R"("both" = "custom text"; "customOnly" = "custom only";)");
    writeTable("en", "SVExportSettings", R"("both" = "plain text"; "plainOnly" = "plain only";)");
    struct Case {
        QString key;
        QString suffix;
        QString value;
        QString expected;
    };
    // "both" shows that the table with the suffix wins, "plainOnly" that a miss there goes on to
    // the plain table. A key found in neither gives the fallback value, or itself when that value
    // is empty.
    const std::vector<Case> cases = {
        {"both", "-custom", "", "custom text"},
        {"customOnly", "-custom", "", "custom only"},
        {"plainOnly", "-custom", "", "plain only"},
        {"Export Movie", "-custom", "", "Export Movie"},
        {"Export Movie", "-custom", "Movie export", "Movie export"},
        {"both", "", "", "plain text"}, // no suffix: the plain table only
        {"customOnly", "", "", "customOnly"},
        {"both", "-other", "", "plain text"}, // a suffix without a table
    };
    for (const Case &c : cases)
        EXPECT_EQ(localization_.localized(c.key, "SVExportSettings", c.suffix, c.value), c.expected)
            << c.key.toStdString() << " " << c.suffix.toStdString();
    // A class without any table also ends at the key.
    EXPECT_EQ(localization_.localized("both", "SVOtherClass", "-custom"), u"both");
}

TEST_F(LocalizationTest, PreferredLanguagesComeFirstThenEnglish)
{
    writeTable("de", "SVMacStoryboardViewController", R"("Insert" = "Einfügen";)");
    writeTable("en", "SVMacStoryboardViewController-custom", R"("Replace" = "Replace all";)");
    writeTable("pt_BR", "SVMacStoryboardViewController", R"("Insert" = "Inserir";)");
    localization_.setLanguages({"de-AT"});
    // The hyphen becomes an underscore, the bare language follows its regional form, and English
    // is added at the end.
    EXPECT_EQ(localization_.languages(), QStringList({"de_AT", "de", "en"}));
    EXPECT_EQ(localization_.localized("Insert", "SVMacStoryboardViewController", "-custom"), u"Einfügen");
    // The German folder lacks this key, so the search goes on to the English table.
    EXPECT_EQ(localization_.localized("Replace", "SVMacStoryboardViewController", "-custom"), u"Replace all");

    localization_.setLanguages({"pt-BR"});
    EXPECT_EQ(localization_.localized("Insert", "SVMacStoryboardViewController", "-custom"), u"Inserir");
    localization_.setLanguages({});
    // Only the last entry is checked, since an empty list leaves the ones before it open here.
    EXPECT_EQ(localization_.languages().last(), u"en");
}

TEST_F(LocalizationTest, BrokenTableFallsBackToTheKey)
{
    writeTable("en", "SVBroken", "\"Remove\" = \"Entfernen");
    // The unterminated string makes the parser throw, but the lookup keeps that error to itself
    // and treats the table as giving nothing.
    EXPECT_EQ(localization_.localized("Remove", "SVBroken", "-custom"), u"Remove");
}

TEST_F(LocalizationTest, TablesAreReadOnceUntilTheSearchPathChanges)
{
    writeTable("en", "SVTable", R"("Add" = "Add one";)");
    EXPECT_EQ(localization_.localized("Add", "SVTable", "-custom"), u"Add one");
    writeTable("en", "SVTable", R"("Add" = "Add another";)");
    // The file has changed on disk, yet the table read earlier still answers.
    EXPECT_EQ(localization_.localized("Add", "SVTable", "-custom"), u"Add one");
    // Setting the paths drops the tables read so far. The folder that does not exist is passed
    // over, and the next path supplies the new text.
    localization_.setSearchPaths({QDir(root_).filePath("missing"), root_});
    EXPECT_EQ(localization_.localized("Add", "SVTable", "-custom"), u"Add another");
}

TEST_F(LocalizationTest, FreeFunctionUsesTheSharedTablesAndTheCustomSuffix)
{
    writeTable("en", "SVMaskEffectObject-custom", R"("name" = "Mask";)");
    // The shared instance outlives this test, so its paths are saved here and put back at the end.
    const QStringList savedPaths = Localization::shared().searchPaths();
    Localization::shared().setSearchPaths({root_});
    Localization::shared().setLanguages({"en"});
    EXPECT_EQ(localized("name", "SVMaskEffectObject"), u"Mask");
    // The empty suffix leaves only the plain table, which was not written, so the fallback value
    // is used; the comment argument does not affect the result.
    EXPECT_EQ(localized("name", "SVMaskEffectObject", "", "a comment", "Fallback"), u"Fallback");
    Localization::shared().setSearchPaths(savedPaths);
    Localization::shared().setLanguages({});
}

} // namespace
