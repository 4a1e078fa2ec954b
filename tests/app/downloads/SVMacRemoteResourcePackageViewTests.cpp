/*
 * Checks a package's row in the downloads list: its button, state mark, message line and alerts.
 * The first tests call the row's static functions as plain tables, without a server. The others
 * click a real row, which downloads from a local test server through the controller, and then
 * compare the row with what the controller and the disk hold. Analytics events and confirmations
 * go through replaceable actions that record them. The folder chooser and the keep-both question
 * are set statically on the page controller, so a test that sets them clears them again.
 */
#include "DownloadsFixture.h"

#include "chooser/SVMacTutorialSlideshowsController.h"
#include "downloads/SVMacDownloadsPageController.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using namespace contenttest;
using Row = SVMacRemoteResourcePackageView;

// The inputs have an order of rank. A running job gives Cancel whatever the rest says; then an
// installed package is told apart by isNew and prompts; for one not installed, isNew makes no
// difference and only prompts decides whether the text gets its ellipsis.
TEST(PackageRowTest, ActionButtonTable)
{
    // The fields are in the order in which Row::action takes them. For example false, true, false,
    // true is an installed package in the full list whose folder the user chooses: it gets
    // Download Again and not Uninstall.
    const struct {
        bool running, installed, isNew, prompts;
        Row::Action action;
        const char *key;
    } cases[] = {
        {true, false, false, false, Row::Action::cancel, "Cancel"},
        {true, true, true, true, Row::Action::cancel, "Cancel"},
        {false, true, true, false, Row::Action::none, ""},
        {false, true, true, true, Row::Action::none, ""},
        {false, true, false, false, Row::Action::uninstall, "Uninstall…"},
        {false, true, false, true, Row::Action::downloadAgain, "Download Again…"},
        {false, false, true, true, Row::Action::downloadChoosingFolder, "Download…"},
        {false, false, false, true, Row::Action::downloadChoosingFolder, "Download…"},
        {false, false, true, false, Row::Action::download, "Download"},
        {false, false, false, false, Row::Action::download, "Download"},
    };
    for (const auto &entry : cases) {
        const auto action = Row::action(entry.running, entry.installed, entry.isNew, entry.prompts);
        EXPECT_EQ(action, entry.action) << entry.key;
        // The keys hold a non-ASCII ellipsis, so they are read as UTF-8; Latin-1 would turn it
        // into three wrong characters.
        EXPECT_EQ(Row::actionKey(action), QString::fromUtf8(entry.key));
    }
}

// The line under a failed package's description says what the user can do: a transfer that stalled is told
// as one (nobody cancelled it, whatever the network's own words were), a full disk with its figures, and
// other failures leave the line empty, their words in the mark's tooltip.
TEST(PackageRowTest, MessageLineTable)
{
    // Sizes are told in decimal units: 2'000'000 bytes become 2.0 MB and 1'000 bytes become 1.0
    // kB.
    const struct {
        const char *name;
        HVRemoteResourcesError error;
        QString line;
    } cases[] = {
        {"stalled", HVRemoteResourcesError::stalled(std::chrono::seconds(60), 4096),
         QStringLiteral("The download stalled: next to nothing came from the server for 60 seconds. Try "
                        "downloading it again later.")},
        {"a full disk", HVRemoteResourcesError::notEnoughSpace({QStringLiteral("/media/stick"), 2'000'000, 1'000}),
         QStringLiteral("There is not enough free space for this package: it needs 2.0 MB on the disk of "
                        "“/media/stick”, which has 1.0 kB free. Make room there and download it again.")},
        {"the network's own words",
         HVRemoteResourcesError(HVRemoteResourcesError::Code::transferFailed, QStringLiteral("Host not found")),
         QString()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Row::messageText(c.error), c.line) << c.name;
    }
    // A stall has the same code as the "Host not found" case above, yet only the stall gets a
    // line. The code alone is therefore not enough to choose the text.
    const auto stalled = HVRemoteResourcesError::stalled(std::chrono::seconds(60), 4096);
    EXPECT_EQ(stalled.code(), HVRemoteResourcesError::Code::transferFailed);
    EXPECT_FALSE(stalled.message().contains(QStringLiteral("cancel"), Qt::CaseInsensitive))
        << stalled.message().toStdString();
}

TEST(PackageRowTest, StateMarkTable)
{
    // An error outranks the installed state, so a package whose uninstall failed shows the error
    // although it is still installed.
    EXPECT_EQ(Row::mark(false, false), Row::Mark::none);
    EXPECT_EQ(Row::mark(false, true), Row::Mark::installed);
    EXPECT_EQ(Row::mark(true, false), Row::Mark::error);
    EXPECT_EQ(Row::mark(true, true), Row::Mark::error);
}

// Serves the archives of three packages and loads an index that names four. Between them they
// cover a tutorial, a plain folder, a folder of several slideshows and a download that fails.
class PackageRowServerTest : public DownloadsFixture {
protected:
    void SetUp() override
    {
        DownloadsFixture::SetUp();
        server.serve(QStringLiteral("t.zip"), zipArchive({{"Lesson.svs/Slideshow.plist", "plist"}}));
        server.serve(QStringLiteral("f.zip"), zipArchive({{"Pack/a.txt", "a"}}));
        server.serve(QStringLiteral("i.zip"), zipArchive({{"Intros/Simple.svs/Slideshow.plist", "plist"},
                                                          {"Intros/Paramount.svs/Slideshow.plist", "plist"},
                                                          {"Intros/Sunrise.svs/Slideshow.plist", "plist"}}));
        // The list given to item() names the folder below the install root, as "Tutorials" does
        // for "t". "f" has none, which is why its row asks for a folder. No archive is served for
        // "missing".
        loadIndex({packageJSON("t", "tutorial", "t.zip", {item("Lesson.svs", {"Tutorials"})}),
                   packageJSON("f", "snippets", "f.zip", {item("Pack", {})}),
                   packageJSON("i", "snippets", "i.zip", {item("Intros", {"Snippets"})}),
                   packageJSON("missing", "snippets", "missing.zip", {item("Pack", {"S"})})});
        // An event is kept as its name, a space and the download URL, so one string comparison
        // checks both.
        actions.reportEvent = [this](const QString &name, const QVariantMap &properties) {
            events << name + u' ' + properties.value(QStringLiteral("downloadURL")).toString();
        };
        // The answer is read when the question is asked, so a test can change confirmAnswer
        // between two clicks on the same row.
        actions.confirm = [this](const QString &title, const QString &message, const QString &) {
            alerts << title;
            alertMessages << message;
            return confirmAnswer;
        };
    }
    std::unique_ptr<Row> row(const QString &uuid, bool isNew = false)
    {
        auto made = std::make_unique<Row>(controller.packageWithUUID(uuid), isNew, controller, actions);
        made->show();
        return made;
    }
    // Relies on the click starting the job before it returns; otherwise the wait would find
    // nothing running and end at once. A failed ASSERT leaves only this helper, and the calling
    // test goes on.
    void pressAndWait(Row &row)
    {
        row.button()->click();
        ASSERT_TRUE(testsupport::spinUntil([&] { return !row.download().isRunning(); }));
    }

    SVMacDownloadsActions actions;
    QStringList events;
    QStringList alerts;
    QStringList alertMessages;
    bool confirmAnswer = true;
};

TEST_F(PackageRowServerTest, DownloadInstallsMarksAndRecordsATutorial)
{
    auto tutorial = row(QStringLiteral("t"));
    EXPECT_EQ(tutorial->objectName(), QStringLiteral("SVMacRemoteResourcePackageView.t"));
    EXPECT_EQ(tutorial->fileInfo(), QStringLiteral("1 file (1.0 kB)"));
    EXPECT_EQ(tutorial->button()->text(), QStringLiteral("Download"));
    // Clicked without waiting, to see the row in the middle of the download: the button has become
    // Cancel and the progress bar shows before any event is processed.
    tutorial->button()->click();
    EXPECT_EQ(tutorial->button()->text(), QStringLiteral("Cancel"));
    EXPECT_FALSE(tutorial->progressBar()->isHidden());
    ASSERT_TRUE(testsupport::spinUntil([&] { return !tutorial->download().isRunning(); }));
    EXPECT_EQ(tutorial->currentMark(), Row::Mark::installed);
    EXPECT_EQ(tutorial->markText(), QStringLiteral("✓"));
    EXPECT_EQ(tutorial->button()->text(), QStringLiteral("Uninstall…"));
    EXPECT_TRUE(tutorial->progressBar()->isHidden());
    EXPECT_EQ(events, QStringList{"resources.download t.zip"});
    // The path is made of the install root, the item's folder and its name. The row's download put
    // it into the shared tutorials controller without a call from the test.
    EXPECT_EQ(SVMacTutorialSlideshowsController::shared().documentPath(QStringLiteral("t")),
              root + QStringLiteral("/installed/Tutorials/Lesson.svs"));
    // The shared controller outlives this test, so it is reset here.
    SVMacTutorialSlideshowsController::shared().reset();

    // In the new-packages list an installed package offers nothing.
    auto listedAsNew = row(QStringLiteral("t"), true);
    EXPECT_TRUE(listedAsNew->button()->isHidden());
    EXPECT_EQ(listedAsNew->currentMark(), Row::Mark::installed);
}

TEST_F(PackageRowServerTest, DecliningTheFolderMarksAnErrorThatTheNextAttemptClears)
{
    // No value stands for a user who closes the chooser without choosing. The chooser reads this
    // variable by reference, so setting it later changes the next answer.
    std::optional<QString> chosen;
    SVMacDownloadsPageController::setFolderChooser([&] { return chosen; });
    // Connects the chooser to this test's controller; setFolderChooser only says what the chooser
    // answers.
    SVMacDownloadsPageController::installFolderChooser(controller);
    auto folderPackage = row(QStringLiteral("f"));
    EXPECT_EQ(folderPackage->button()->text(), QStringLiteral("Download…"));
    pressAndWait(*folderPackage);
    // Declining the folder counts as an error with the code userCanceled, unlike pressing Cancel
    // during a download, which leaves no mark.
    EXPECT_EQ(folderPackage->currentMark(), Row::Mark::error);
    EXPECT_EQ(folderPackage->download().error()->code(), HVRemoteResourcesError::Code::userCanceled);

    chosen = testsupport::temporaryFolder();
    folderPackage->button()->click();
    // A new attempt clears the old error at once.
    EXPECT_NE(folderPackage->currentMark(), Row::Mark::error);
    ASSERT_TRUE(testsupport::spinUntil([&] { return !folderPackage->download().isRunning(); }));
    EXPECT_EQ(folderPackage->currentMark(), Row::Mark::installed);
    // The installed package went to a folder of the user's choice, so the row offers another
    // download in place of an uninstall.
    EXPECT_EQ(folderPackage->button()->text(), QStringLiteral("Download Again…"));
    EXPECT_TRUE(QFileInfo::exists(*chosen + QStringLiteral("/Pack/a.txt")));
    // The chooser refers to a local variable of this test and is held statically, so it must be
    // gone before the test returns.
    SVMacDownloadsPageController::setFolderChooser({});
}

TEST_F(PackageRowServerTest, AFailedDownloadMarksAnErrorAndCancelMarksNone)
{
    auto missing = row(QStringLiteral("missing"));
    // The index lists this package but the server has no such file, so the transfer fails and the
    // button goes back to Download for another try.
    pressAndWait(*missing);
    EXPECT_EQ(missing->currentMark(), Row::Mark::error);
    EXPECT_EQ(missing->button()->text(), QStringLiteral("Download"));

    const QByteArray archive = zipArchive({{"Lesson.svs/Slideshow.plist", QByteArray(4000, 'x')}});
    // Replaces the archive from SetUp with a slow one, so that the second click still finds the
    // download running.
    server.serve(QStringLiteral("t.zip"), ContentServer::Response{200, archive, -1, 10});
    auto tutorial = row(QStringLiteral("t"));
    // The same button does both: the first click starts the download, the second presses what is
    // now Cancel.
    tutorial->button()->click();
    tutorial->button()->click();
    EXPECT_EQ(tutorial->button()->text(), QStringLiteral("Download"));
    EXPECT_TRUE(tutorial->progressBar()->isHidden());
    // The row is back to Download at once, but the job may still be winding down. The mark and the
    // installed state are checked only when no job is left that could change them.
    ASSERT_TRUE(testsupport::spinUntil([&] { return controller.jobs().empty(); }));
    EXPECT_EQ(tutorial->currentMark(), Row::Mark::none);
    EXPECT_FALSE(controller.isInstalled(*tutorial->package()));
}

TEST_F(PackageRowServerTest, UninstallAsksRemovesAndReportsAFailureKeepingTheInstalledState)
{
    auto tutorial = row(QStringLiteral("t"));
    pressAndWait(*tutorial);
    SVMacTutorialSlideshowsController::shared().reset();
    // Declined first: the question is asked with the package's title, and nothing is removed.
    confirmAnswer = false;
    tutorial->button()->click();
    EXPECT_EQ(alerts, QStringList{QStringLiteral("Uninstall “Title t”?")});
    EXPECT_TRUE(controller.isInstalled(*tutorial->package()));

    // A file that cannot be removed: reported, and the package stays installed.
    confirmAnswer = true;
    // A reference into the package that the row holds, so the added URL is seen by the next
    // uninstall. The copy below it keeps the true list for the last attempt.
    auto &installedURLs = tutorial->package()->items[0].installedURLs;
    const auto realURLs = installedURLs;
    // On Linux this is a file of the kernel's proc file system, which even root cannot delete, so
    // the failure does not depend on who runs the tests.
    installedURLs.push_back(QUrl::fromLocalFile(QStringLiteral("/proc/version")));
    tutorial->button()->click();
    EXPECT_TRUE(controller.isInstalled(*tutorial->package()));
    EXPECT_EQ(tutorial->currentMark(), Row::Mark::error);
    EXPECT_EQ(tutorial->markText(), QStringLiteral("Uninstall failed"));
    EXPECT_EQ(tutorial->button()->text(), QStringLiteral("Uninstall…"));

    // With the true list back, the retry must succeed and also clear the error mark of the failed
    // attempt.
    installedURLs = realURLs;
    tutorial->button()->click();
    EXPECT_FALSE(controller.isInstalled(*tutorial->package()));
    EXPECT_EQ(tutorial->currentMark(), Row::Mark::none);
    EXPECT_EQ(tutorial->button()->text(), QStringLiteral("Download"));
    // An uninstalled package joins the rejected ones, so it is not offered as new again.
    EXPECT_EQ(controller.rejectedPackages(), QStringList{"t"});
    // Three clicks but two events, in line with the two clicks that were confirmed.
    EXPECT_EQ(events.filter(QStringLiteral("resources.uninstall")).size(), 2);
}

// The uninstall alert counts what goes as the user knows it: a pack of three intros (one folder) takes three
// snippets away, a tutorial package its one slideshow, a package of plain files those files.
TEST_F(PackageRowServerTest, TheUninstallAlertCountsWhatTheUninstallRemoves)
{
    const QString folder = testsupport::temporaryFolder();
    // Only "f" needs the chooser, as its item names no folder of its own.
    SVMacDownloadsPageController::setFolderChooser([&] { return std::optional<QString>(folder); });
    SVMacDownloadsPageController::installFolderChooser(controller);
    // "i" and "f" are both of type snippets, yet one is counted in snippets and the other in
    // files, so the noun does not follow from the type alone.
    const struct {
        const char *uuid;
        const char *told;
    } cases[] = {{"i", "The 3 snippets of this package will be removed from your computer."},
                 {"t", "The 1 slideshow of this package will be removed from your computer."},
                 {"f", "The 1 file of this package will be removed from your computer."}};
    // Answering no lets uninstall() get as far as the alert, whose message is recorded, while the
    // package stays installed.
    confirmAnswer = false;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.uuid);
        auto shown = row(QString::fromLatin1(c.uuid));
        pressAndWait(*shown);
        ASSERT_TRUE(controller.isInstalled(*shown->package()));
        // Cleared for each package, so the comparison sees only the alert of the uninstall that
        // follows.
        alertMessages.clear();
        shown->uninstall();
        EXPECT_EQ(alertMessages, QStringList{QString::fromUtf8(c.told)});
    }
    SVMacDownloadsPageController::setFolderChooser({});
}

TEST_F(PackageRowServerTest, ADiskWithoutRoomIsNamedWithTheFiguresUnderTheDescription)
{
    // Replaces the measured free space by 1000 bytes for every folder, which the message tells as
    // 1.0 kB.
    controller.setFreeSpaceFigure([](const QString &) { return qint64(1000); });
    auto tutorial = row(QStringLiteral("t"));
    EXPECT_TRUE(tutorial->messageLabel()->isHidden());
    pressAndWait(*tutorial);
    EXPECT_EQ(tutorial->currentMark(), Row::Mark::error);
    EXPECT_FALSE(tutorial->messageLabel()->isHidden());
    // The package itself is listed with 1.0 kB, so the space asked for is far more than its own
    // size. The disk is named by the install root.
    EXPECT_EQ(tutorial->messageLabel()->text(),
              QStringLiteral("There is not enough free space for this package: it needs 67.1 MB on the disk of “%1”, "
                             "which has 1.0 kB free. Make room there and download it again.")
                  .arg(root));

    // An empty function takes the made-up figure away. The next attempt then succeeds and has to
    // hide the message as well as change the mark.
    controller.setFreeSpaceFigure({});
    pressAndWait(*tutorial);
    EXPECT_EQ(tutorial->currentMark(), Row::Mark::installed);
    EXPECT_TRUE(tutorial->messageLabel()->isHidden());
}

TEST_F(PackageRowServerTest, AChosenFolderHoldingTheUsersItemAsksAndKeepsBoth)
{
    const QString chosen = testsupport::temporaryFolder();
    // The user's file has the very path that the archive would write to, Pack/a.txt, but different
    // content.
    QDir().mkpath(chosen + QStringLiteral("/Pack"));
    QFile mine(chosen + QStringLiteral("/Pack/a.txt"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("mine");
    mine.close();
    SVMacDownloadsPageController::setFolderChooser([&] { return std::optional<QString>(chosen); });
    QStringList asked;
    // Answering true means keeping both. The question gets the names of the package's items, so it
    // asks about "Pack" and not about the file inside it.
    SVMacDownloadsPageController::setKeepBothQuestion([&](const QString &, const QStringList &names) {
        asked << names;
        return true;
    });
    SVMacDownloadsPageController::installFolderChooser(controller);
    auto folderPackage = row(QStringLiteral("f"));
    pressAndWait(*folderPackage);
    // Cleared only after the download has ended, since it calls both functions, and they refer to
    // local variables of this test.
    SVMacDownloadsPageController::setFolderChooser({});
    SVMacDownloadsPageController::setKeepBothQuestion({});
    EXPECT_EQ(asked, QStringList{"Pack"});
    EXPECT_EQ(folderPackage->currentMark(), Row::Mark::installed);
    // The whole downloaded folder gets a new name, "Pack 2", while the file in it keeps its own.
    EXPECT_EQ(filesBelow(chosen), (QStringList{"Pack 2/a.txt", "Pack/a.txt"}));
    // The user's file must still read "mine"; the archive's version would read "a".
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), QByteArray("mine"));
}
