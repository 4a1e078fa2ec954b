/*
 * Drives the samples list of the document chooser with synthetic mouse events and button clicks,
 * against a local content server that delivers an index and zip archives. The fixture loads the
 * index, builds the controller over the loaded resources, then builds the view over the
 * controller, so each layer exists before the next needs it. The view reports outward through
 * callbacks that append to lists, and the tests compare those lists with the state of the rows.
 * Downloads run asynchronously, so tests spin the event loop before checking a result.
 */
#include "ContentTestSupport.h"

#include "chooser/SVMacDocumentChooserSamplesView.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace contenttest;

namespace {

// Delivery through sendEvent is synchronous, so the widget has handled the event on return and the
// event can live on the stack. The event goes straight to the given widget without hit testing, so
// the caller picks the receiver.
void mouse(QWidget *widget, QEvent::Type type, QPoint at)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}
void click(QWidget *widget, QPoint at)
{
    mouse(widget, QEvent::MouseButtonPress, at);
    mouse(widget, QEvent::MouseButtonRelease, at);
}
// Follows Qt's own order for a double click: press, release, double click, release. The row
// therefore also sees an ordinary click first.
void doubleClick(QWidget *widget, QPoint at)
{
    click(widget, at);
    mouse(widget, QEvent::MouseButtonDblClick, at);
    mouse(widget, QEvent::MouseButtonRelease, at);
}

QByteArray showArchive()
{
    return zipArchive({{"Show.svs/Slideshow.plist", "plist"}, {"Show.svs/Files/a.jpg", "jpeg"}});
}

class SamplesViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resources.resetInstalledPackages();
        resources.resetRejectedPackages();
        const QString root = testsupport::temporaryFolder();
        resources.setInstallFolder(root + QStringLiteral("/installed"));
        resources.setTemporaryFolder(root + QStringLiteral("/temporary"));
        // The third package has only a uuid, type, URL and size, which exercises rows without
        // title or description. Nothing is served as bare.zip here, so downloading it fails until
        // a test adds it.
        server.serve(
            QStringLiteral("index.json"),
            indexJSON({packageJSON("u", "user", "u.zip", {item("Show.svs", {"Samples"})}),
                       packageJSON("s", "snippets", "s.zip", {item("Show.svs", {"Snippets"})}),
                       R"({"uuid": "bare", "type": "user", "downloadURL": "bare.zip", "fileSize": 2500000})"}));
        server.serve(QStringLiteral("u.zip"), showArchive());
        server.serve(QStringLiteral("s.zip"), showArchive());
        bool loaded = false;
        resources.loadIndex(server.url(), [&](const auto &) { loaded = true; });
        // A failed assertion here ends SetUp before the controller and view are made, and the test
        // body is skipped.
        ASSERT_TRUE(testsupport::spinUntil([&] { return loaded; }));
        samples = std::make_unique<SVMacSampleSlideshowsController>(
            QStringLiteral("SamplesViewTest"), QStringList{QStringLiteral("user"), QStringLiteral("snippets")},
            resources, std::nullopt);
        samples->reset();
        samples->updateCounts();
        actions.openDocument = [this](const QString &path) { opened << path; };
        actions.reportEvent = [this](const QString &name, const QVariantMap &properties) {
            events << name + u':' + properties.value(QStringLiteral("name")).toString();
        };
        actions.setAutoCloseChooserWindow = [this](bool on) { autoClose << on; };
        view = std::make_unique<SVMacDocumentChooserSamplesView>(*samples, actions);
        view->resize(650, 400);
        view->show();
    }

    // The controller reads the bookmarks of downloaded samples when it is made: a test's downloads go with
    // it, so that a later test's list (in any order) starts with none on disk.
    void TearDown() override
    {
        // The view goes before the controller it was built on. Its callbacks also write to lists
        // declared after it, which would be destroyed first if the view lived until the fixture's
        // destructor.
        view.reset();
        // TearDown runs even after a fatal failure in SetUp, when the controller may still be
        // null.
        if (samples)
            samples->reset();
    }

    // Gives null for a uuid without a row; callers use the result unchecked, so they must pass one
    // from the index in SetUp.
    SVMacDocumentChooserSampleCell *cell(const QString &uuid) const
    {
        for (auto *row : view->cells()) {
            if (row->package()->uuid == uuid)
                return row;
        }
        return nullptr;
    }

    // Waits only for the download to stop running, whether it succeeded or failed; the caller
    // checks which.
    void downloadAndWait(SVMacDocumentChooserSampleCell *row)
    {
        row->button()->click();
        EXPECT_TRUE(row->download().isRunning());
        ASSERT_TRUE(testsupport::spinUntil([&] { return !row->download().isRunning(); }));
    }

    HVRemoteResourcesController resources;
    ContentServer server;
    std::unique_ptr<SVMacSampleSlideshowsController> samples;
    SVMacSamplesViewActions actions;
    std::unique_ptr<SVMacDocumentChooserSamplesView> view;
    QStringList opened;
    QStringList events;
    QList<bool> autoClose;
};

} // namespace

TEST_F(SamplesViewTest, ListsTheControllersPackagesAsNotYetDownloaded)
{
    ASSERT_EQ(view->cells().size(), 3u);
    EXPECT_EQ(view->cells()[0]->package()->uuid, QStringLiteral("u"));
    auto *bare = cell(QStringLiteral("bare"));
    EXPECT_TRUE(bare->title().isEmpty());
    EXPECT_TRUE(bare->description().isEmpty());
    // Sizes use decimal units: 2500000 bytes / 1000000 = 2.5 MB.
    EXPECT_EQ(bare->fileInfo(), QStringLiteral("2.5 MB"));
    EXPECT_EQ(bare->buttonTitle(), QStringLiteral("Download…"));
    EXPECT_EQ(bare->cellOpacity(), 0.5);
    // Rows of samples not on disk cannot be selected or opened.
    click(bare, QPoint(300, 20));
    doubleClick(bare, QPoint(300, 20));
    EXPECT_FALSE(view->selectedUUID().has_value());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(SamplesViewTest, ADownloadedSlideshowOfAnyListedTypeOpensFromItsRow)
{
    auto *row = cell(QStringLiteral("u"));
    downloadAndWait(row);
    EXPECT_FALSE(row->isError());
    EXPECT_TRUE(row->isDownloaded());
    EXPECT_EQ(row->buttonTitle(), QStringLiteral("Open"));
    EXPECT_EQ(row->cellOpacity(), 1.0);
    EXPECT_TRUE(row->fileInfo().endsWith(QStringLiteral("/Samples/Show.svs")));
    // All three packages start as new, so one download leaves two.
    EXPECT_EQ(samples->newCount(), 2);
    EXPECT_EQ(events, QStringList{"resources.download:Title u"});
    // Automatic closing is switched off once and back on once by the time the download has ended.
    EXPECT_EQ(autoClose, (QList<bool>{false, true}));

    click(row, QPoint(300, 20));
    EXPECT_EQ(view->selectedUUID(), QStringLiteral("u"));
    EXPECT_TRUE(row->isSelected());
    doubleClick(row, QPoint(300, 20));
    row->button()->click();
    // Two entries, one from the double click and one from the button; the single click above only
    // selected.
    EXPECT_EQ(opened, (QStringList{row->fileInfo(), row->fileInfo()}));
    // A click beside the rows clears the selection.
    click(view.get(), QPoint(300, 390));
    EXPECT_FALSE(view->selectedUUID().has_value());
}

TEST_F(SamplesViewTest, AFailedDownloadShowsItsErrorUntilTheNextAttempt)
{
    auto *row = cell(QStringLiteral("bare"));
    downloadAndWait(row);
    EXPECT_TRUE(row->isError());
    EXPECT_EQ(row->buttonTitle(), QStringLiteral("Download…"));
    // The package has no title, so the event carries "unknown" as its name.
    EXPECT_EQ(events, QStringList{"resources.download:unknown"});
    server.serve(QStringLiteral("bare.zip"), showArchive());
    row->button()->click();
    // Checked before the event loop spins again, so the click itself must clear the old error.
    EXPECT_FALSE(row->isError());
    ASSERT_TRUE(testsupport::spinUntil([&] { return !row->download().isRunning(); }));
    EXPECT_FALSE(row->isError());
}

TEST_F(SamplesViewTest, CancelBringsDownloadBackAtOnceAndShowsNoError)
{
    const QByteArray archive = showArchive();
    server.serve(QStringLiteral("u.zip"), ContentServer::Response{200, archive, -1, archive.size() / 2});
    auto *row = cell(QStringLiteral("u"));
    row->button()->click();
    EXPECT_EQ(row->buttonTitle(), QStringLiteral("Cancel"));
    row->button()->click();
    // No event loop runs between the two clicks, so the title must change within the click
    // handler.
    EXPECT_EQ(row->buttonTitle(), QStringLiteral("Download…"));
    // The job may outlast the cancel click. Waiting for the list to empty lets a late ending reach
    // the row before the error check.
    ASSERT_TRUE(testsupport::spinUntil([&] { return resources.jobs().empty(); }));
    EXPECT_FALSE(row->isError());
    EXPECT_FALSE(row->isDownloaded());
}

TEST_F(SamplesViewTest, LeavingTheListMarksWhatIsNotOnDiskAsSeen)
{
    EXPECT_EQ(samples->newCount(), 3);
    // Hiding the view is what marks the samples as seen: the new count drops from 3 to 0 while the
    // total stays 3.
    view->hide();
    EXPECT_EQ(samples->newCount(), 0);
    EXPECT_EQ(samples->count(), 3);
}
