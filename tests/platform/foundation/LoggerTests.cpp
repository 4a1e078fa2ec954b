/*
 * Drives the logger through its levels, destinations, categories and log file, and checks what
 * comes out at the other end. Capture hooks itself in as a destination and records what arrives,
 * while the log file tests read the written bytes back from a temporary path. The main logger, the
 * category loggers and the log file path are shared by the whole process, so Capture restores the
 * level it found and LogFileTest restores the default path.
 */
#include <gtest/gtest.h>

#include "platform/foundation/HVLogger.h"
#include "platform/foundation/LogCategories.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using namespace platform;
using Level = HVLogger::Level;

namespace {

struct Captured {
    Level level;
    QString message;
    HVLogger::Location location;
};

// Collects what a logger hands its destinations, and puts the logger back as it was.
class Capture {
public:
    // The level is saved before the test body runs, so a test may call setMaxLevel() freely after
    // creating the capture, but not before it if the old level is to come back.
    explicit Capture(HVLogger &logger) : logger_(logger), savedLevel_(logger.maxLevel())
    {
        // The callback holds this, so the capture has to stay at one address for as long as the
        // destination is registered. The mutex member already rules out copying and moving.
        id_ = logger.addDestination([this](Level level, const QString &message, const HVLogger::Location &location) {
            std::lock_guard lock(mutex_);
            messages_.push_back({level, message, location});
        });
    }
    ~Capture()
    {
        // Unregistering happens in the destructor body, while mutex_ and messages_ still exist for
        // the callback to use.
        logger_.removeDestination(id_);
        logger_.setMaxLevel(savedLevel_);
    }
    // Returns a copy taken under the lock, so the caller can walk through it while other threads
    // go on logging.
    std::vector<Captured> messages()
    {
        std::lock_guard lock(mutex_);
        return messages_;
    }

private:
    HVLogger &logger_;
    Level savedLevel_;
    HVLogger::DestinationID id_;
    std::mutex mutex_;
    std::vector<Captured> messages_;
};

// The position of a level in this list has to equal its raw value, because the first level test
// cuts its expected result out of the list by that number.
const std::vector<Level> allLevels = {Level::error, Level::warning, Level::debug, Level::verbose, Level::all};

// Level::all is sent through print() with the force flag off, so it is filtered like the levels
// that have a method of their own.
void write(HVLogger &logger, Level level, const HVLogger::Message &message)
{
    switch (level) {
    case Level::error:
        return logger.error(message);
    case Level::warning:
        return logger.warning(message);
    case Level::debug:
        return logger.debug(message);
    case Level::verbose:
        return logger.verbose(message);
    case Level::all:
        return logger.print(Level::all, false, false, QStringLiteral("LoggerTests.cpp"), QStringLiteral("write"), 1,
                            message);
    }
}

TEST(HVLogger, PassesExactlyTheLevelsUpToItsMaximum)
{
    for (Level maximum : allLevels) {
        HVLogger logger(maximum);
        Capture capture(logger);
        for (Level level : allLevels)
            write(logger, level, HVLogger::toString(level));
        std::vector<Level> passed;
        for (const Captured &message : capture.messages())
            passed.push_back(message.level);
        // The expected levels are the front part of the list. For a maximum of debug, raw value 2,
        // these are the first three: error, warning and debug.
        const std::vector<Level> expected(allLevels.begin(), allLevels.begin() + static_cast<int>(maximum) + 1);
        EXPECT_EQ(passed, expected) << HVLogger::toString(maximum).toStdString();
    }
}

TEST(HVLogger, BuildsAMessageOnlyWhenItsLevelPasses)
{
    HVLogger logger(Level::warning);
    Capture capture(logger);
    int built = 0;
    // The message is passed as a function that counts its calls. Debug lies above the maximum of
    // warning, so the text must not even be put together.
    logger.debug([&built] {
        ++built;
        return QStringLiteral("expensive");
    });
    EXPECT_EQ(built, 0);
    logger.warning([&built] {
        ++built;
        return QStringLiteral("cheap enough");
    });
    EXPECT_EQ(built, 1);
    ASSERT_EQ(capture.messages().size(), 1u);
    EXPECT_EQ(capture.messages()[0].message, u"cheap enough");
}

TEST(HVLogger, ForcedPrintIgnoresTheLevel)
{
    HVLogger logger(Level::error);
    Capture capture(logger);
    // The two calls differ in the force flag, the second argument, and in the text, so the one
    // message that arrives shows what the flag does.
    logger.print(Level::verbose, false, false, "file.cpp", "f", 1, "dropped");
    logger.print(Level::verbose, true, false, "file.cpp", "f", 1, "forced");
    ASSERT_EQ(capture.messages().size(), 1u);
    EXPECT_EQ(capture.messages()[0].message, u"forced");
}

TEST(HVLogger, HandsTheSourceLocationToItsDestinations)
{
    HVLogger logger(Level::verbose);
    Capture capture(logger);
    // The log call has to stay on the line directly below this one, or the expected number no
    // longer fits.
    const int line = __LINE__ + 1;
    logger.debug("here", true);
    ASSERT_EQ(capture.messages().size(), 1u);
    // Copied out, because messages() returns a temporary vector that is gone at the end of the
    // statement.
    const HVLogger::Location location = capture.messages()[0].location;
    EXPECT_TRUE(location.shown);
    EXPECT_TRUE(location.file.endsWith(u"LoggerTests.cpp")) << location.file.toStdString();
    EXPECT_EQ(location.line, line);
    // GoogleTest compiles the body of a test into a method named TestBody, which is the function
    // the logger sees here.
    EXPECT_TRUE(location.function.contains(u"TestBody")) << location.function.toStdString();
}

TEST(HVLogger, RemovedDestinationGetsNothingMore)
{
    HVLogger logger(Level::verbose);
    int calls = 0;
    const auto id = logger.addDestination([&calls](Level, const QString &, const HVLogger::Location &) { ++calls; });
    logger.error("one");
    logger.removeDestination(id);
    logger.error("two");
    EXPECT_EQ(calls, 1);
}

TEST(HVLogger, LevelsFromRawValues)
{
    // Raw values run from 0 to 4, so -1 and 5 are the nearest ones on either side that must give
    // no level.
    EXPECT_EQ(HVLogger::levelFromRaw(-1), std::nullopt);
    for (Level level : allLevels)
        EXPECT_EQ(HVLogger::levelFromRaw(static_cast<int>(level)), level);
    EXPECT_EQ(HVLogger::levelFromRaw(5), std::nullopt);
    EXPECT_EQ(HVLogger::allLevels, Level::all);
    // "Verbose" and the most detailed level differ: the verbose level holds back what is printed above it.
    HVLogger verbose(Level::verbose);
    EXPECT_TRUE(verbose.passes(Level::verbose));
    EXPECT_FALSE(verbose.passes(Level::all));
}

TEST(HVLogger, MainLoggerFiltersItsOwnMessagesByItsLevel)
{
    // Created before the level is changed, so that the level put back at the end is the one from
    // before the test.
    Capture capture(HVLogger::log());
    HVLogger::log().setMaxLevel(Level::error);
    HVLogger::log().warning("not now");
    HVLogger::log().error("always");
    ASSERT_EQ(capture.messages().size(), 1u);
    EXPECT_EQ(capture.messages()[0].message, u"always");
}

using CategoryAccessor = HVLogger &(*)();
// Holds the accessor functions and not the loggers, so building this list at program start calls
// none of them, and a test can call the same accessor twice to compare the results.
const std::vector<CategoryAccessor> categories = {logGeneral, logFileIO,   logAuthoring, logStage,  logStoryboard,
                                                  logText,    logPlayback, logRender,    logExport, logMedia};

TEST(LogCategories, ForwardPassingMessagesToTheMainLoggerWithForce)
{
    for (CategoryAccessor category : categories) {
        // Both captures end with each round, so the levels set below are undone before the next
        // category has its turn.
        Capture main(HVLogger::log());
        Capture own(category());
        HVLogger::log().setMaxLevel(Level::error); // forwarding must get past this
        category().setMaxLevel(Level::debug);
        category().debug("passes", true);
        category().verbose("filtered by the category");

        const auto forwarded = main.messages();
        ASSERT_EQ(forwarded.size(), 1u);
        EXPECT_EQ(forwarded[0].level, Level::debug);
        EXPECT_EQ(forwarded[0].message, u"passes");
        // The category was asked to show the location, yet the forwarded copy arrives with shown
        // off and with a fixed text in place of the function name.
        EXPECT_FALSE(forwarded[0].location.shown);
        EXPECT_EQ(forwarded[0].location.function, u"SlidoviaCore");
        EXPECT_EQ(own.messages().size(), 1u);
    }
}

TEST(LogCategories, AreTenSeparateLoggersMadeOnce)
{
    std::set<HVLogger *> distinct;
    for (CategoryAccessor category : categories) {
        // Equal addresses from two calls mean that the accessor keeps one logger. The set below
        // then shows that no two accessors share one.
        EXPECT_EQ(&category(), &category());
        EXPECT_NE(&category(), &HVLogger::log());
        distinct.insert(&category());
    }
    EXPECT_EQ(distinct.size(), categories.size());
}

// Points the main logger at a file of the test's own, and back to the user's file afterwards.
class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the path is set here. A test that needs a file before opening gets the folder from
        // setContents().
        path_ = QDir(testsupport::temporaryFolder()).filePath("logs/SlidoviaLog.txt");
        HVLogger::setLogFilePath(path_);
    }
    void TearDown() override { HVLogger::setLogFilePath(HVLogger::defaultLogFilePath()); }

    // A file that cannot be opened, such as a missing one, reads as empty, so an empty result does
    // not prove that the file exists.
    QByteArray contents() const
    {
        QFile file(path_);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void setContents(const QByteArray &bytes) const
    {
        QDir().mkpath(QFileInfo(path_).absolutePath());
        QFile file(path_);
        // A failed ASSERT leaves this helper but not the test that called it, and it compiles only
        // in a function returning void.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QString path_;
};

TEST_F(LogFileTest, DefaultsToTheDataFolderAndTwoMillionBytes)
{
    EXPECT_TRUE(HVLogger::defaultLogFilePath().endsWith(u"/Slidovia/SlidoviaLog.txt"));
    EXPECT_EQ(HVLogger::defaultLogFileSizeLimit, 2'000'000);
    EXPECT_EQ(HVLogger::logFilePath(), path_);
}

TEST_F(LogFileTest, OpeningKeepsTheNewestWholeLinesWithinTheLimit)
{
    struct Case {
        QByteArray before;
        qint64 limit;
        QByteArray after;
    };
    // The three-line text has 24 bytes. Its last 12 begin at "econd", so that broken line is
    // dropped and "third" stays; its last 13 begin exactly at "second", so both lines stay. In the
    // last case the newest 6 bytes begin with the second byte of the accented letter, and skipping
    // to the next line start drops it.
    const std::vector<Case> cases = {
        {"one\ntwo\n", 100, "one\ntwo\n"},                      // under the limit: untouched
        {"one\ntwo\n", 8, "one\ntwo\n"},                        // exactly the limit
        {"first line\nsecond\nthird\n", 12, "third\n"},         // the cut falls inside "second"
        {"first line\nsecond\nthird\n", 13, "second\nthird\n"}, // the cut falls on a line start
        {"aaaaaaaaaaaaaaaaaaaa", 5, "aaaaa"},                   // one endless line: its newest bytes
        {"one\ntwo\n", 0, ""},
        {"caf\xc3\xa9\nend\n", 6, "end\n"}, // never half a character
    };
    for (const Case &c : cases) {
        setContents(c.before);
        // Nothing is logged between opening and closing, so a difference in the file comes from
        // opening alone.
        HVLogger::openLogFile(c.limit);
        HVLogger::closeLogFile();
        EXPECT_EQ(contents(), c.after) << c.before.toStdString() << " / " << c.limit;
        EXPECT_LE(contents().size(), c.limit);
    }
}

TEST_F(LogFileTest, MainLoggerWritesOnlyWhileTheFileIsOpen)
{
    HVLogger::log().error("before opening");
    EXPECT_TRUE(contents().isEmpty());

    HVLogger::openLogFile();
    HVLogger::log().error("first entry");
    logMedia().error("from a category");
    HVLogger::closeLogFile();
    HVLogger::log().error("after closing");

    const QList<QByteArray> lines = contents().split('\n');
    ASSERT_EQ(lines.size(), 3); // two lines and the empty rest after the last newline
    EXPECT_TRUE(lines[0].endsWith("ERROR first entry")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith("ERROR from a category")) << lines[1].toStdString();
}

TEST_F(LogFileTest, ClearingEmptiesTheFileAndLoggingGoesOn)
{
    HVLogger::openLogFile();
    HVLogger::log().error("old");
    HVLogger::clearLogFile();
    EXPECT_TRUE(contents().isEmpty());
    HVLogger::log().error("new");
    HVLogger::closeLogFile();
    EXPECT_TRUE(contents().endsWith("ERROR new\n")) << contents().toStdString();

    HVLogger::clearLogFile(); // also when closed
    EXPECT_TRUE(contents().isEmpty());
}

TEST_F(LogFileTest, UnusableLocationThrowsAndLoggingStillWorks)
{
    // A plain file now stands where the next path needs a folder, so creating that folder has to
    // fail. TearDown() sets the path back afterwards.
    setContents("a file, not a folder");
    HVLogger::setLogFilePath(path_ + "/SlidoviaLog.txt");
    try {
        HVLogger::openLogFile();
        FAIL() << "opening under a file must fail";
    } catch (const HVLogger::Error &error) {
        EXPECT_EQ(error.code(), HVLogger::Error::Code::cannotCreateFolder);
    }
    EXPECT_FALSE(HVLogger::isLogFileOpen());
    HVLogger::log().error("no file, no crash");
    // The failed opening and the message logged after it must leave the blocking file as it was.
    EXPECT_EQ(contents(), "a file, not a folder");
}

TEST_F(LogFileTest, LinesFromManyThreadsStayWhole)
{
    HVLogger::openLogFile();
    constexpr int threads = 8;
    constexpr int perThread = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([t] {
            // Each line passes through a category and on to the main logger, so forwarding runs on
            // eight threads as well as the writing.
            for (int i = 0; i < perThread; ++i)
                logRender().error(QStringLiteral("thread %1 line %2 end").arg(t).arg(i));
        });
    }
    for (std::thread &writer : writers)
        writer.join();
    HVLogger::closeLogFile();

    QList<QByteArray> lines = contents().split('\n');
    // Drops the empty rest after the final newline, which leaves 8 * 200 = 1600 lines.
    lines.removeLast();
    ASSERT_EQ(lines.size(), threads * perThread);
    // Two entries mixed into one another would break the start or the end of a line, even if the
    // number of lines happened to be right.
    for (const QByteArray &line : lines)
        EXPECT_TRUE(line.contains("ERROR thread ") && line.endsWith(" end")) << line.toStdString();
}

} // namespace
