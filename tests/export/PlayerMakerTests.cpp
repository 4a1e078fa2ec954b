/*
 * Exercises the player maker end to end: each test builds a small show in a temporary folder, has
 * the maker save a player from it, then checks the files on disk or runs the program that came
 * out. The maker reports through a callback, so make() turns a save into a blocking call that
 * returns an Outcome, and codeOf() turns its exception into a value that can be compared. Each
 * save works with a `tmp` folder and an `out` destination below the temporary folder, and several
 * tests check what is left in both.
 */
#include "ExportTestSupport.h"

#include "document/SVMacDocument.h"
#include "player/SVPlayerMakerController.h"
#include "support/TestSupport.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <optional>

namespace {

// What one save reported. A save that succeeded and one that never called back both leave `error`
// null, so only `calls` tells them apart.
struct Outcome {
    int calls = 0;
    std::exception_ptr error;
};

Outcome make(const std::shared_ptr<SVPlayerMakerController> &maker, const QString &destination, bool replace)
{
    // Shared with the callback rather than captured by reference: if the wait runs out, the
    // callback may still fire after this function has returned.
    auto outcome = std::make_shared<Outcome>();
    maker->save(QUrl::fromLocalFile(destination), replace, [outcome](std::exception_ptr error) {
        ++outcome->calls;
        outcome->error = error;
    });
    testsupport::spinUntil([&] { return outcome->calls > 0; }, std::chrono::seconds(60));
    // Runs what is still queued, so that a second report of the same save is counted before the
    // copy is taken. The checks for exactly one call depend on this.
    testsupport::drainMainQueue();
    return *outcome;
}

// nullopt stands for two cases, no error at all and an exception of another type, so a test that
// expects a code fails on both.
std::optional<SVPlayerMakerController::Error::Code> codeOf(std::exception_ptr error)
{
    try {
        // Rethrowing a null exception_ptr is undefined behaviour, hence the test.
        if (error)
            std::rethrow_exception(error);
    } catch (const SVPlayerMakerController::Error &failure) {
        return failure.code();
    } catch (...) {
    }
    return std::nullopt;
}

std::shared_ptr<SVMacDocument> document(const QString &folder)
{
    auto show = std::dynamic_pointer_cast<SVMacDocument>(exporttest::colourShow(folder, {Qt::red}, 2.0));
    show->setAllowSaving(true);
    return show;
}

TEST(PlayerMaker, aShowBecomesAPlayerBesideItsContent)
{
    const QString folder = testsupport::temporaryFolder();
    const QString tmp = QDir(folder).filePath("tmp");
    const QString out = QDir(folder).filePath("out");
    const auto maker = std::make_shared<SVPlayerMakerController>(document(folder), QUrl::fromLocalFile(tmp));
    EXPECT_EQ(maker->playerName(), "Untitled.app");
    const Outcome outcome = make(maker, out, false);
    EXPECT_EQ(outcome.calls, 1);
    // The lambda runs only when the expectation fails, because gtest evaluates the streamed
    // message in the failure branch. The pointer it rethrows is therefore not null.
    EXPECT_FALSE(outcome.error) << [&] {
        try {
            std::rethrow_exception(outcome.error);
        } catch (const std::exception &error) {
            return std::string(error.what());
        }
    }();
    const QDir player(QDir(out).filePath("Untitled.app"));
    EXPECT_TRUE(QFileInfo(player.filePath("SlidoviaPlayer")).isExecutable());
    EXPECT_TRUE(QFileInfo::exists(player.filePath("Slideshow.plist")));
    EXPECT_FALSE(QFileInfo::exists(tmp));
    // The bundle goes by the name playerName() gave; nothing under the program's own name may be
    // left beside it.
    EXPECT_FALSE(QFileInfo::exists(QDir(out).filePath("SlidoviaPlayer.app")));
}

namespace {

// The program of a player made beside a one-slide show.
QString madePlayer(const QString &folder)
{
    const QString out = QDir(folder).filePath("out");
    const auto maker =
        std::make_shared<SVPlayerMakerController>(document(folder), QUrl::fromLocalFile(QDir(folder).filePath("tmp")));
    // EXPECT rather than ASSERT, since ASSERT returns without a value and would not compile in a
    // function that returns a QString.
    EXPECT_FALSE(make(maker, out, false).error);
    return QDir(QDir(out).filePath("Untitled.app")).filePath("SlidoviaPlayer");
}

struct PlayerRun {
    // Stays -1 for a player that crashed, whose exit code means nothing, so a crash cannot pass
    // for 0 or 2.
    int code = -1;
    QString output;
    QString errors;
};

// Runs the player on the offscreen platform until it quits by itself.
PlayerRun runPlayer(const QString &program, const QStringList &arguments)
{
    QProcess player;
    // Extends the inherited environment, as a fresh one would drop variables such as PATH.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    player.setProcessEnvironment(environment);
    player.start(program, arguments);
    EXPECT_TRUE(player.waitForStarted(10000));
    EXPECT_TRUE(player.waitForFinished(60000)) << "the player did not quit";
    return {player.exitStatus() == QProcess::NormalExit ? player.exitCode() : -1,
            QString::fromLocal8Bit(player.readAllStandardOutput()),
            QString::fromLocal8Bit(player.readAllStandardError())};
}

} // namespace

// The made player opens the show placed beside it and plays it, then quits when asked to; on the
// offscreen platform too, where its stage has no window surface.
TEST(PlayerMaker, theMadePlayerPlaysTheShowBesideIt)
{
    const QString program = madePlayer(testsupport::temporaryFolder());
    const PlayerRun run = runPlayer(program, {"--quit-after", "5"});
    EXPECT_EQ(run.code, 0) << run.errors.toStdString();
    const QRegularExpressionMatch played = QRegularExpression("played ([0-9.]+) s").match(run.output);
    ASSERT_TRUE(played.hasMatch()) << run.output.toStdString();
    EXPECT_GT(played.captured(1).toDouble(), 0.0) << run.output.toStdString();
    // Asked for 5 seconds, the player passes with anything above 0 and below 10, so a late timer
    // does not fail the test.
    EXPECT_LT(played.captured(1).toDouble(), 10.0);
}

// The player quits by itself after the time it is given, and refuses a time that is not one.
TEST(PlayerMaker, thePlayerQuitsAfterTheTimeItIsGiven)
{
    const QString program = madePlayer(testsupport::temporaryFolder());
    // A fraction of a second has to work too. Only the report of playing is checked here, not its
    // length.
    const PlayerRun run = runPlayer(program, {"--quit-after", "0.5"});
    EXPECT_TRUE(run.output.contains("SlidoviaPlayer: played")) << run.output.toStdString() << run.errors.toStdString();
    // A missing value, a word and a negative number: each must end with exit code 2 and an error
    // that names the option.
    for (const QStringList &bad :
         {QStringList{"--quit-after"}, QStringList{"--quit-after", "soon"}, QStringList{"--quit-after", "-1"}}) {
        const PlayerRun refused = runPlayer(program, bad);
        EXPECT_EQ(refused.code, 2) << bad.join(' ').toStdString();
        EXPECT_TRUE(refused.errors.contains("--quit-after")) << refused.errors.toStdString();
    }
}

// An item of the player's name is replaced only with the user's consent.
TEST(PlayerMaker, anExistingPlayerStaysUnlessTheUserAgrees)
{
    const QString folder = testsupport::temporaryFolder();
    const QString out = QDir(folder).filePath("out");
    QDir().mkpath(QDir(out).filePath("Untitled.app"));
    // The marker file tells apart leaving the folder alone, merging into it and replacing it.
    QFile mine(QDir(out).filePath("Untitled.app/mine.txt"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.close();
    const QString tmp = QDir(folder).filePath("tmp");
    auto maker = std::make_shared<SVPlayerMakerController>(document(folder), QUrl::fromLocalFile(tmp));
    Outcome outcome = make(maker, out, false);
    EXPECT_EQ(codeOf(outcome.error), SVPlayerMakerController::Error::Code::playerExists);
    EXPECT_TRUE(QFileInfo::exists(mine.fileName()));
    EXPECT_FALSE(QFileInfo::exists(tmp));

    maker = std::make_shared<SVPlayerMakerController>(document(folder), QUrl::fromLocalFile(tmp));
    outcome = make(maker, out, true);
    EXPECT_FALSE(outcome.error);
    // The marker is gone, so the old folder was replaced as a whole and not merged with the new
    // player.
    EXPECT_FALSE(QFileInfo::exists(mine.fileName()));
    EXPECT_TRUE(QFileInfo::exists(QDir(out).filePath("Untitled.app/SlidoviaPlayer")));
}

// A template that cannot be unpacked, or that would write outside its folder, is an error, and nothing
// lands in the destination.
TEST(PlayerMaker, aBadTemplateIsAnErrorAndChangesNothing)
{
    const QString folder = testsupport::temporaryFolder();
    const QString broken = QDir(folder).filePath("broken.zip");
    {
        // The inner scope closes the file, so its bytes are written out before the maker reads
        // them.
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no archive");
    }
    const QString escaping = QDir(folder).filePath("escaping.zip");
    // A well-formed archive whose second entry climbs out of its folder. Unpacked as written into
    // `tmp`, that entry would land in `folder`, where the last check of the loop looks. The test
    // needs python3 and stops if this command fails.
    ASSERT_EQ(QProcess::execute("python3", {"-c",
                                            "import sys, zipfile\n"
                                            "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                            "    z.writestr('SlidoviaPlayer.app/SlidoviaPlayer', 'x')\n"
                                            "    z.writestr('../escaped.txt', 'x')\n",
                                            escaping}),
              0);
    // missing.zip is never written. The three rounds share `out` and `tmp`, so each also relies on
    // the one before having left nothing.
    for (const QString &archive : {broken, escaping, QDir(folder).filePath("missing.zip")}) {
        const QString out = QDir(folder).filePath("out");
        const QString tmp = QDir(folder).filePath("tmp");
        const auto maker = std::make_shared<SVPlayerMakerController>(document(folder), QUrl::fromLocalFile(tmp));
        maker->setTemplateURL(QUrl::fromLocalFile(archive));
        const Outcome outcome = make(maker, out, false);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_TRUE(codeOf(outcome.error)) << archive.toStdString();
        // The test itself does not create `out`, so even an empty folder there counts as a change.
        EXPECT_FALSE(QFileInfo::exists(out));
        EXPECT_FALSE(QFileInfo::exists(tmp));
        EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("escaped.txt")));
    }
}

} // namespace
