/*
 * Checks how a slideshow document is turned into its property list and back, along two roads:
 * encodeToPropertyListData with decodeFromPropertyListData, and plist with read. The roads differ
 * on purpose in how strict they are: the first throws on a wrong type and leaves the document
 * alone, the second skips the entry and goes on. The fixture encodes one filled document, and the
 * tests decode that data or edited forms of it into other documents. At the end the file is handed
 * to other programs that read property lists.
 */
#include "DocumentFixtures.h"

#include "document/SVDocumentConstants.h"
#include "document/SVDocumentValues.h"

#include "support/ChildProcess.h"
#include "support/LibraryPlistRewrite.h"
#include "support/TestSupport.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include <vector>

using namespace documentfixtures;
using Type = platform::PlistValue::Type;

namespace {

platform::PlistDictionary rootOf(const QByteArray &data)
{
    return platform::PropertyList::read(data).toDictionary();
}

// The stored slideshow with some top-level entries changed or removed (a null value removes).
QByteArray edited(const QByteArray &data, const std::vector<std::pair<QString, platform::PlistValue>> &changes)
{
    // Works on a decoded copy, so the fixture's data stays intact for further edits. The result is
    // well-formed XML even if an entry is missing or has the wrong type, which keeps such cases
    // apart from plain syntax errors.
    platform::PlistDictionary root = rootOf(data);
    for (const auto &[key, value] : changes) {
        if (value.isNull())
            root.remove(key);
        else
            root.insert(key, value);
    }
    return platform::PropertyList::writeXML(root);
}

// Restores the program's version text when a test changes it.
struct ApplicationVersion {
    // The old text is saved in the initializer, before the body replaces it. The version belongs
    // to the whole application, so a test that left it changed would affect those after it.
    explicit ApplicationVersion(const QString &text) : saved(QCoreApplication::applicationVersion())
    {
        QCoreApplication::setApplicationVersion(text);
    }
    ~ApplicationVersion() { QCoreApplication::setApplicationVersion(saved); }
    QString saved;
};

// Another program run to its end, with what it printed.
struct ProgramRun {
    // Stays at -1 if the program could not be started, which a check for 0 then reports as a
    // failure.
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

// Run to its end through testsupport::ChildProcess, which the thread sanitizer follows.
ProgramRun runProgram(const QStringList &arguments)
{
    // Error output goes to a file in a temporary folder, so it cannot mix with the printed output
    // that the tests compare.
    const QString errors = testsupport::temporaryFolder() + QStringLiteral("/errors");
    testsupport::ChildProcess child;
    ProgramRun run;
    if (!child.start(arguments.front(), arguments.mid(1), {}, errors))
        return run;
    run.exitCode = child.finish(120000);
    run.output = child.output();
    QFile file(errors);
    // Read only after the program has ended, when its messages are complete. A file that cannot be
    // opened counts as no messages.
    run.errors = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return run;
}

class SlideshowPlistTest : public ::testing::Test {
protected:
    // The source document is kept beside its encoded form, so the tests can compare what they
    // decode with the model it came from.
    void SetUp() override
    {
        source = savingDocument();
        fillSlideshow(source);
        data = source->encodeToPropertyListData();
    }

    std::shared_ptr<SVMacDocument> source;
    QByteArray data;
};

} // namespace

TEST_F(SlideshowPlistTest, isLaidOutAsLibplistLaysOutTheSameTreeWithoutTheIndent)
{
    // Shows saved before and after our own writer took over compare as text, leading whitespace aside.
    const QByteArray library = testsupport::libraryPlistRewrite(data);
    ASSERT_FALSE(library.isEmpty());
    QByteArray unindented;
    for (const QByteArray &line : library.split('\n')) {
        // Only the tabs at the start of a line are dropped, so a tab inside a value would remain
        // and be compared.
        qsizetype tabs = 0;
        while (tabs < line.size() && line[tabs] == '\t')
            ++tabs;
        unindented += line.mid(tabs) + '\n';
    }
    // Splitting a text that ends in a newline gives a last empty piece, and the loop adds a
    // newline to it too. For example "a\n" becomes "a\n\n", and the chop restores "a\n".
    unindented.chop(1);
    EXPECT_EQ(data, unindented);
    EXPECT_FALSE(data.contains('\t'));
}

TEST_F(SlideshowPlistTest, theStructuredRoadWritesTheRootKeysWithTheirTypes)
{
    EXPECT_TRUE(data.startsWith("<?xml"));
    const platform::PlistDictionary root = rootOf(data);
    // The types matter as much as the names: the versions are stored as integers although the
    // program's version is a text. Further keys would not fail this loop, so the variant is ruled
    // out separately below.
    const std::pair<const char *, Type> expected[] = {
        {"settings", Type::dictionary},        {"slides", Type::array},
        {"optionalData", Type::dictionary},    {"applicationIdentifier", Type::string},
        {"applicationVersion", Type::integer}, {"frameworkVersion", Type::integer},
        {"fileFormatVersion", Type::integer},  {"languageCode", Type::string},
    };
    for (const auto &[key, type] : expected) {
        ASSERT_TRUE(root.contains(key)) << key;
        EXPECT_EQ(root.value(key).type(), type) << key;
    }
    EXPECT_FALSE(root.contains("playbackVariant"));
    EXPECT_EQ(root.value("fileFormatVersion").toInteger(), 6);
    EXPECT_EQ(root.value("slides").toArray().size(), 3u);
}

TEST_F(SlideshowPlistTest, theStructuredRoadKeepsEveryValue)
{
    const auto copy = SVMacDocument::create();
    copy->decodeFromPropertyListData(data);
    // Has to come before the checks on the document, neighbour and index of the slides: decoding
    // is followed by this step wherever these tests look at such links.
    copy->attachModelAfterReading();

    EXPECT_TRUE(*copy->settings() == *source->settings());
    ASSERT_EQ(copy->slideObjects().size(), 3u);
    for (size_t index = 0; index < 3; ++index) {
        // Compares the slides by what they would store, since the two documents hold different
        // objects.
        EXPECT_EQ(storedForm(*copy->slideObjects()[index]), storedForm(*source->slideObjects()[index])) << index;
        EXPECT_EQ(copy->slideObjects()[index]->cachedIndex(), qint64(index));
        EXPECT_EQ(copy->slideObjects()[index]->document(), copy);
    }
    EXPECT_EQ(copy->slideObjects()[1]->prev(), copy->slideObjects()[0]);
    EXPECT_EQ(copy->slideObjects()[1]->succ(), copy->slideObjects()[2]);
    EXPECT_EQ(copy->slideObjects()[1]->transitionObject()->typeValue(), 2);
    EXPECT_EQ(copy->optionalData(), source->optionalData()) << "entries nobody reads survive";
    EXPECT_EQ(copy->checkpointTimes().back().time, 13.5);
    EXPECT_EQ(copy->fileFormatVersion(), 6);
}

TEST_F(SlideshowPlistTest, missingOptionalKeysTakeTheirInitialValues)
{
    const platform::PlistValue none;
    const auto copy = SVMacDocument::create();
    // Differs from the expected "en", so the check shows that a missing key resets the language
    // instead of leaving the old value.
    copy->setLanguageCode("de");
    // The null values remove their keys, while the unknown key is added. The read has to pass over
    // it without an error. A missing file format version is taken as 6, but the two other missing
    // versions become 0.
    copy->decodeFromPropertyListData(edited(data, {{"optionalData", none},
                                                   {"applicationIdentifier", none},
                                                   {"applicationVersion", none},
                                                   {"frameworkVersion", none},
                                                   {"fileFormatVersion", none},
                                                   {"languageCode", none},
                                                   {"somethingNew", 7}}));
    EXPECT_TRUE(copy->optionalData().isEmpty());
    EXPECT_EQ(copy->applicationIdentifier(), SVDocumentValues::bundleIdentifier());
    EXPECT_EQ(copy->applicationVersion(), 0);
    EXPECT_EQ(copy->frameworkVersion(), 0);
    EXPECT_EQ(copy->fileFormatVersion(), 6);
    EXPECT_EQ(copy->languageCode(), "en");
    EXPECT_EQ(copy->slideObjects().size(), 3u);
}

TEST_F(SlideshowPlistTest, aFailedReadLeavesTheDocumentAsItWas)
{
    const platform::PlistValue none;
    // Covers required keys that are missing, values of the wrong type, XML that breaks off and no
    // data at all. They must all end in the same exception type, so a caller needs to catch only
    // one.
    const QByteArray broken[] = {
        edited(data, {{"settings", none}}),
        edited(data, {{"slides", none}}),
        edited(data, {{"slides", "not a list"}}),
        edited(data, {{"playbackVariant", 3}}),
        edited(data, {{"optionalData", platform::PlistArray{}}}),
        edited(data, {{"fileFormatVersion", "six"}}),
        QByteArray("<?xml version=\"1.0\"?><plist><dict><key>settings</key>"),
        QByteArray(),
    };
    const auto target = SVMacDocument::create();
    fillSlideshow(target);
    // Kept from before the reads, to be compared with what the document holds after each failure.
    // A read that replaced the settings before it reached a bad entry would be caught here.
    const auto settings = target->settings();
    const auto slides = target->slideObjects();
    const auto optional = target->optionalData();
    // One document goes through the failures in turn, so a trace left by one of them would still
    // show in the next round.
    for (const QByteArray &bytes : broken) {
        EXPECT_THROW(target->decodeFromPropertyListData(bytes), platform::CodingError);
        EXPECT_EQ(target->settings(), settings);
        EXPECT_EQ(target->slideObjects(), slides);
        EXPECT_EQ(target->optionalData(), optional);
    }
}

TEST_F(SlideshowPlistTest, aPlaybackVariantIsReadAndNotWrittenBack)
{
    const auto copy = SVMacDocument::create();
    // A text is accepted as the variant, where the number 3 in the test above makes the read fail.
    // The older format version 3 is kept in the document after reading, but writing puts 6 in the
    // file.
    copy->decodeFromPropertyListData(edited(data, {{"playbackVariant", "B"}, {"fileFormatVersion", 3}}));
    EXPECT_EQ(copy->fileFormatVersion(), 3);
    const platform::PlistDictionary written = rootOf(copy->encodeToPropertyListData());
    EXPECT_FALSE(written.contains("playbackVariant"));
    EXPECT_EQ(written.value("fileFormatVersion").toInteger(), 6);
}

TEST(SlideshowVersionTest, versionTextsBecomeNumbers)
{
    struct Case {
        std::optional<QString> text;
        qint64 structured;
        qint64 dictionary;
    };
    // The digits at the start count and the rest is dropped, so "1.2.3" gives 1. A closing M adds
    // one on the structured road only: "281M" gives 281 + 1 = 282 there and 281 on the other, and
    // a bare "M" gives 1 and 0. No text at all gives 0.
    const Case cases[] = {
        {QStringLiteral("281M"), 282, 281}, {QStringLiteral("12"), 12, 12}, {QStringLiteral("1.2.3"), 1, 1},
        {QStringLiteral("beta"), 0, 0},     {std::nullopt, 0, 0},           {QStringLiteral("M"), 1, 0},
    };
    for (const Case &entry : cases) {
        EXPECT_EQ(SVDocumentValues::versionNumber(entry.text, true), entry.structured);
        EXPECT_EQ(SVDocumentValues::versionNumber(entry.text, false), entry.dictionary);
    }

    // Must be set before the document is encoded, and stays until the end of the test because both
    // roads are compared under the same version.
    const ApplicationVersion version(QStringLiteral("281M"));
    const auto document = SVMacDocument::create();
    document->setLanguageCode(QStringLiteral("xx"));
    EXPECT_EQ(rootOf(document->encodeToPropertyListData()).value("applicationVersion").toInteger(), 282);
    EXPECT_EQ(document->languageCode(), "xx") << "the structured road leaves the document's language";
    // This call also changes the document: its language becomes the preferred one. The check for
    // "xx" therefore has to stand before it.
    const platform::PlistDictionary plist = document->plist(SVDocumentFileUTI);
    EXPECT_EQ(plist.value("applicationVersion").toInteger(), 281);
    EXPECT_EQ(document->languageCode(), SVDocumentValues::preferredLanguageCode());
    EXPECT_FALSE(plist.contains("applicationIdentifier"));
}

TEST_F(SlideshowPlistTest, thePropertyListRoadKeepsTheModelAndSkipsMistypedEntries)
{
    platform::PlistDictionary plist = source->plist(SVDocumentFileUTI);
    // A text where a number belongs. The entry is skipped without an exception, and the valid
    // language after it is still read.
    plist.insert(QStringLiteral("applicationVersion"), QStringLiteral("seven"));
    plist.insert(QStringLiteral("languageCode"), QStringLiteral("fr"));
    const auto copy = SVMacDocument::create();
    // A value other than 0, so a skipped entry, which keeps 41, can be told from one that was
    // reset.
    copy->setApplicationVersion(41);
    copy->read(plist, SVDocumentFileUTI);
    copy->attachModelAfterReading();

    EXPECT_EQ(copy->applicationVersion(), 41);
    EXPECT_EQ(copy->languageCode(), "fr");
    EXPECT_EQ(copy->settings()->title(), source->settings()->title());
    EXPECT_EQ(copy->settings()->parent(), copy);
    ASSERT_EQ(copy->slideObjects().size(), 3u);
    EXPECT_EQ(copy->slideObjects()[2]->visualObjects().size(), 1u);
    EXPECT_EQ(copy->slideObjects()[1]->transitionObject()->duration(), 1.5);
    EXPECT_EQ(copy->optionalData(), source->optionalData());

    // Not a dictionary: the whole slide list is left as it is.
    plist.insert(QStringLiteral("slides"), QStringLiteral("none"));
    // The same document is read a second time, now with a text in place of the slides, and must
    // keep the very list it had. On the structured road the same mistake throws.
    const auto slides = copy->slideObjects();
    copy->read(plist, SVDocumentFileUTI);
    EXPECT_EQ(copy->slideObjects(), slides);
}

TEST_F(SlideshowPlistTest, otherPropertyListReadersAcceptTheFile)
{
    const QString path = QDir(testsupport::temporaryFolder()).filePath(QStringLiteral("Slideshow.plist"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    // Closing flushes the buffered bytes, so the other programs find the complete file.
    file.close();

    // Each reader is used only where it is installed. One of them is enough for the test to count,
    // and without either it is skipped instead of passing unproved.
    bool ranAny = false;
    if (const QString plistutil = QStandardPaths::findExecutable(QStringLiteral("plistutil")); !plistutil.isEmpty()) {
        const ProgramRun run =
            runProgram({plistutil, QStringLiteral("-i"), path, QStringLiteral("-f"), QStringLiteral("xml")});
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        EXPECT_TRUE(run.output.contains("<key>slides</key>"));
        ranAny = true;
    }
    if (const QString python = QStandardPaths::findExecutable(QStringLiteral("python3")); !python.isEmpty()) {
        // With -c the path arrives as sys.argv[1]. The script prints the number of slides, the
        // format version and one optional entry, so "3 6 1" shows that the values were understood
        // and not only that the file parsed.
        const ProgramRun run = runProgram({python, QStringLiteral("-c"),
                                           QStringLiteral("import plistlib,sys\n"
                                                          "root = plistlib.load(open(sys.argv[1], 'rb'))\n"
                                                          "print(len(root['slides']), root['fileFormatVersion'],"
                                                          " root['optionalData']['posterFrameIndex'])"),
                                           path});
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        // Trimming removes the newline that print adds.
        EXPECT_EQ(run.output.trimmed(), QByteArray("3 6 1"));
        ranAny = true;
    }
    if (!ranAny)
        GTEST_SKIP() << "neither plistutil nor python3 is installed";
}
