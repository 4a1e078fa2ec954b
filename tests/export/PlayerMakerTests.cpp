#include "ExportTestSupport.h"

#include "document/SVMacDocument.h"
#include "player/SVPlayerMakerController.h"
#include "support/TestSupport.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <optional>

namespace {

struct Outcome {
    int calls = 0;
    std::exception_ptr error;
};

Outcome make(const std::shared_ptr<SVPlayerMakerController> &maker, const QString &destination, bool replace)
{
    auto outcome = std::make_shared<Outcome>();
    maker->save(QUrl::fromLocalFile(destination), replace, [outcome](std::exception_ptr error) {
        ++outcome->calls;
        outcome->error = error;
    });
    testsupport::spinUntil([&] { return outcome->calls > 0; }, std::chrono::seconds(60));
    testsupport::drainMainQueue();
    return *outcome;
}

std::optional<SVPlayerMakerController::Error::Code> codeOf(std::exception_ptr error)
{
    try {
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
    EXPECT_FALSE(QFileInfo::exists(QDir(out).filePath("SlidoviaPlayer.app")));
}

// An item of the player's name is replaced only with the user's consent.
TEST(PlayerMaker, anExistingPlayerStaysUnlessTheUserAgrees)
{
    const QString folder = testsupport::temporaryFolder();
    const QString out = QDir(folder).filePath("out");
    QDir().mkpath(QDir(out).filePath("Untitled.app"));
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
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no archive");
    }
    const QString escaping = QDir(folder).filePath("escaping.zip");
    ASSERT_EQ(QProcess::execute("python3", {"-c",
                                            "import sys, zipfile\n"
                                            "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                            "    z.writestr('SlidoviaPlayer.app/SlidoviaPlayer', 'x')\n"
                                            "    z.writestr('../escaped.txt', 'x')\n",
                                            escaping}),
              0);
    for (const QString &archive : {broken, escaping, QDir(folder).filePath("missing.zip")}) {
        const QString out = QDir(folder).filePath("out");
        const QString tmp = QDir(folder).filePath("tmp");
        const auto maker = std::make_shared<SVPlayerMakerController>(document(folder), QUrl::fromLocalFile(tmp));
        maker->setTemplateURL(QUrl::fromLocalFile(archive));
        const Outcome outcome = make(maker, out, false);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_TRUE(codeOf(outcome.error)) << archive.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out));
        EXPECT_FALSE(QFileInfo::exists(tmp));
        EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("escaped.txt")));
    }
}

} // namespace
