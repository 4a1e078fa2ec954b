/*
 * Checks which packages the downloads list shows, and what the page around it says and rejects.
 * The tests start from one index of five packages, change the controller by rejecting, reloading
 * or downloading, and read the outcome back from the view. A view works on the fixture's
 * controller, so a failed or repeated index load there reaches a view that is already on screen.
 * The last test goes through the page controller instead, whose leaving hooks turn listed packages
 * into rejected ones.
 */
#include "DownloadsFixture.h"

#include "downloads/SVMacDownloadsPageController.h"

#include <QCheckBox>
#include <QLabel>
#include <QTcpServer>

using namespace contenttest;

namespace {

QStringList uuids(const std::vector<SVMacRemoteResourcePackageView *> &rows)
{
    QStringList list;
    for (const auto *row : rows)
        list << row->package()->uuid;
    return list;
}

QStringList uuids(const std::vector<HVRemoteResourcesController::PackagePtr> &packages)
{
    QStringList list;
    for (const auto &package : packages)
        list << package->uuid;
    return list;
}

// The five types are chosen for the prefix filter: "demo" must also match "demo-4k", while
// "mydemo" has the word only at its end and must not match. The order in the index matters too,
// since the expected lists follow it.
class DownloadsViewTest : public DownloadsFixture {
protected:
    void SetUp() override
    {
        DownloadsFixture::SetUp();
        loadIndex({packageJSON("d", "demo", "d.zip", {}), packageJSON("d4k", "demo-4k", "d4k.zip", {}),
                   packageJSON("t", "tutorial", "t.zip", {}), packageJSON("s", "snippets", "s.zip", {}),
                   packageJSON("m", "mydemo", "m.zip", {})});
    }
    // The view is shown at once because isVisible() on a child label is true only while its
    // parents are visible; the index error checks depend on that.
    std::unique_ptr<SVMacDownloadsView> view(QStringList filters, bool showAll, std::optional<QString> title = {})
    {
        auto made = std::make_unique<SVMacDownloadsView>(title, filters, showAll, controller);
        made->show();
        return made;
    }
};

} // namespace

TEST_F(DownloadsViewTest, FiltersByTypePrefix)
{
    // An empty filter list lists nothing, while a list holding one null string lists all five.
    // Several filters add up, and case counts, so "Demo" finds none of the lower-case types.
    const struct {
        QStringList filters;
        QStringList listed;
    } cases[] = {
        {{}, {}},
        {{QString()}, {"d", "d4k", "t", "s", "m"}},
        {{"demo"}, {"d", "d4k"}},
        {{"tutorial", "snippets"}, {"t", "s"}},
        {{"Demo"}, {}},
    };
    for (const auto &entry : cases) {
        const auto shown = view(entry.filters, true);
        EXPECT_EQ(uuids(shown->rows()), entry.listed) << entry.filters.join(u',').toStdString();
        EXPECT_EQ(uuids(shown->allPackages()), entry.listed);
    }
}

TEST_F(DownloadsViewTest, NewPackagesModeAndTheEmptyState)
{
    // Rejecting "d" takes it out of the new packages, so of the two that match "demo" only "d4k"
    // is left.
    controller.rejectPackage(*controller.packageWithUUID(QStringLiteral("d")));
    auto fresh = view({QStringLiteral("demo")}, false);
    EXPECT_EQ(uuids(fresh->rows()), QStringList{"d4k"});
    EXPECT_TRUE(fresh->rows()[0]->isNew());
    EXPECT_FALSE(fresh->isShowingEmptyState());
    EXPECT_EQ(fresh->title(), QStringLiteral("New Downloads"));

    // Only new packages of other types: no rows, and no empty-state text either.
    controller.rejectPackage(*controller.packageWithUUID(QStringLiteral("d4k")));
    auto otherTypes = view({QStringLiteral("demo")}, false);
    EXPECT_TRUE(otherTypes->rows().empty());
    EXPECT_FALSE(otherTypes->isShowingEmptyState());

    // The empty state needs all five packages rejected, not just the filtered ones: above, three
    // other types were still new and the text stayed away.
    for (const auto &package : controller.allPackages())
        controller.rejectPackage(*package);
    auto nothing = view({QString()}, false);
    EXPECT_TRUE(nothing->rows().empty());
    EXPECT_TRUE(nothing->isShowingEmptyState());
    // All-packages mode never says there is nothing new.
    nothing->showAllToggle()->setChecked(true);
    EXPECT_FALSE(nothing->isShowingEmptyState());
    // Rejected packages are listed again in this mode, but their rows no longer count as new.
    EXPECT_EQ(nothing->rows().size(), 5u);
    EXPECT_FALSE(nothing->rows()[0]->isNew());
    EXPECT_EQ(nothing->titleLabel()->text(), QStringLiteral("All Downloads"));
}

TEST_F(DownloadsViewTest, SpinnerWhileLoadingAndACustomTitleInBothModes)
{
    auto shown = view({QString()}, false, QStringLiteral("Demos"));
    EXPECT_EQ(shown->titleLabel()->text(), QStringLiteral("Demos"));
    shown->setShowAll(true);
    EXPECT_EQ(shown->titleLabel()->text(), QStringLiteral("Demos"));
    // The index is served slowly so that the load is still under way when the spinner and the
    // toggle are checked.
    server.serve(QStringLiteral("slow/index.json"), ContentServer::Response{200, indexJSON({}), -1, 5});
    controller.loadIndex(server.url(QStringLiteral("slow/")));
    EXPECT_TRUE(shown->isShowingSpinner());
    // The toggle still works while loading.
    shown->showAllToggle()->setChecked(false);
    EXPECT_FALSE(shown->showAll());
    // Ends the load that was left running, so that it does not go on past the end of the test.
    controller.cancelAllJobs();
}

// An index that cannot be loaded (a port that refuses) is told of on the page, in both modes, with the reason,
// in place of saying that there is nothing new; loaded again, the line goes.
TEST_F(DownloadsViewTest, AnIndexThatCannotBeLoadedIsToldOfOnThePage)
{
    // With everything rejected the page starts in its empty state, which the failed load then has
    // to replace.
    for (const auto &package : controller.allPackages())
        controller.rejectPackage(*package);
    auto shown = view({QString()}, false);
    EXPECT_FALSE(shown->indexErrorLabel()->isVisible());
    EXPECT_TRUE(shown->isShowingEmptyState());
    // Listening lets the system pick a free port; once the server is closed, a connection to that
    // number is refused. This gives a quick failure without a fixed port.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    // The completion callback runs on failure as well, so the flag only says that the load has
    // ended; the error is read from the controller afterwards.
    bool done = false;
    controller.loadIndex(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)), [&](const auto &) { done = true; });
    ASSERT_TRUE(testsupport::spinUntil([&] { return done; }));
    ASSERT_TRUE(controller.indexLoadError());
    for (const bool showAll : {false, true}) {
        SCOPED_TRACE(showAll ? "all packages" : "new packages");
        shown->setShowAll(showAll);
        EXPECT_TRUE(shown->indexErrorLabel()->isVisible());
        EXPECT_TRUE(
            shown->indexErrorLabel()->text().startsWith(QStringLiteral("The list of downloads could not be loaded: ")))
            << shown->indexErrorLabel()->text().toStdString();
        EXPECT_TRUE(shown->indexErrorLabel()->text().contains(controller.indexLoadError()->message()));
        EXPECT_FALSE(shown->isShowingEmptyState()) << "it is not known that there is nothing new";
    }
    // The loop ended in all-packages mode, so the one package of the new index gets a row whether
    // it was rejected or not.
    loadIndex({packageJSON("d", "demo", "d.zip", {})});
    EXPECT_FALSE(shown->indexErrorLabel()->isVisible());
    EXPECT_EQ(shown->rows().size(), 1u);
}

TEST_F(DownloadsViewTest, LeavingThePageRejectsOnlyWhatItListedAndNothingThatLoads)
{
    const QByteArray archive = zipArchive({{"x", QByteArray(3000, 'x')}});
    // A slow archive keeps "d" loading while the page is left.
    server.serve(QStringLiteral("d.zip"), ContentServer::Response{200, archive, -1, 10});
    SVMacDownloadsPageController page(std::nullopt, {QStringLiteral("demo")}, false, controller);
    EXPECT_EQ(page.title(), QStringLiteral("New Downloads"));
    EXPECT_TRUE(page.wantsCancelButton());
    EXPECT_TRUE(page.canGoForward());
    ASSERT_TRUE(controller.downloadAndInstallPackage(controller.packageWithUUID(QStringLiteral("d"))));
    bool completed = false;
    // Both "d" and "d4k" are listed, but "d" has a running job, so only "d4k" is rejected. The
    // completion is expected to have run by the time willCancel returns, as the check right after
    // it does no waiting.
    page.willCancel([&](const auto &error) {
        EXPECT_FALSE(error.has_value());
        completed = true;
    });
    EXPECT_TRUE(completed);
    EXPECT_EQ(controller.rejectedPackages(), QStringList{"d4k"});
    // The job has to be over before the second page is left, or "d" would again be passed over.
    ASSERT_TRUE(testsupport::spinUntil([&] { return controller.jobs().empty(); }));

    SVMacDownloadsPageController everything(std::nullopt, {QString()}, false, controller);
    completed = false;
    everything.willGoForward([&](const auto &) { completed = true; });
    EXPECT_TRUE(completed);
    // Going forward rejects just as cancelling does. "d4k" keeps its first place and is not added
    // twice; the other four follow in index order.
    EXPECT_EQ(controller.rejectedPackages(), (QStringList{"d4k", "d", "t", "s", "m"}));
}
