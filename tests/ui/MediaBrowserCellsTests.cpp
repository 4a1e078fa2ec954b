/*
 * Exercises the media browser's cells with real containers and objects: which cell type the
 * factory picks, what the cells add to context menus, which detail texts they build, and what
 * quick look, dragging and painting lead to. The fixture installs process-wide state before each
 * test and takes it out again afterwards, along with the static handlers that single tests set.
 * Loading goes on outside the calling code, so a test waits with settle() or spinUntil between
 * starting work and reading its result. Use counts come from a hash the tests fill by object
 * identifier, which decides whether an object counts as used.
 */
#include "mediabrowser/SVMacMediaBrowserCells.h"
#include "mediabrowser/SVMediaBrowserViews.h"

#include "import/SVDraggedFile.h"
#include "import/SVMediaBrowserDraggedFile.h"
#include "snippets/SVMusicSnippetSource.h"
#include "snippets/SVVisualSnippetContainer.h"
#include "snippets/SVVisualSnippetFilter.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/mediabrowser/MediaFolders.h"
#include "platform/mediabrowser/StatisticsController.h"
#include "platform/mediabrowser/UseCountDataSource.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMimeData>

#include <gtest/gtest.h>

using namespace platform::mediabrowser;

namespace {

// Waits for the background first and drains the main queue second, because finished background
// work may hand its results to the main queue. In the other order those results would still be
// pending on return.
void settle()
{
    platform::DispatchQueue::waitForBackgroundWork(std::chrono::seconds(10));
    testsupport::drainMainQueue();
}

// A failed ASSERT in a helper leaves only the helper, so the calling test goes on and fails again
// where it looks for the photo.
void writePhoto(const QString &path, QColor colour)
{
    QImage image(80, 60, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

class FixedCounts : public UseCountDataSource {
public:
    QHash<QString, qint64> counts;
    // An identifier that was never inserted gives 0, so objects count as unused unless a test says
    // otherwise.
    qint64 useCount(const QString &identifier) const override { return counts.value(identifier); }
};

class MediaBrowserCellsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MediaFileObject::setCache(testsupport::temporaryFolder());
        // The controller gets the same object the fixture keeps, so a test can insert counts later
        // without setting the source again.
        StatisticsController::shared().setDataSource(counts);
    }
    void TearDown() override
    {
        // Must come first: background work still running could otherwise meet a cache or data
        // source that is already being removed.
        settle();
        StatisticsController::shared().setDataSource(nullptr);
        MediaFileObject::setCache(std::nullopt);
        // These two are static and may hold lambdas that capture locals of the test body by
        // reference. Those locals are gone by now, so the handlers must be emptied before another
        // test can call them.
        SVMacVisualSnippetCell::snippetPreview() = {};
        ObjectCell::quickLookHandler() = nullptr;
    }

    // Returns the container with its objects already loaded. Files have to be written into the
    // folder before the call, as the folder is read once here.
    std::shared_ptr<MediaFolderContainer> loadedFolder(const QString &folder, MediaKind kind = MediaKind::image)
    {
        auto container = std::make_shared<MediaFolderContainer>(kind, QUrl::fromLocalFile(folder), std::nullopt,
                                                                std::make_shared<FolderFilter>());
        container->load();
        settle();
        return container;
    }

    std::shared_ptr<FixedCounts> counts = std::make_shared<FixedCounts>();
    // GoogleTest constructs a new fixture for each test, so this initializer and the one for
    // counts run anew each time.
    QString folder = testsupport::temporaryFolder();
};

// Movies, pictures and a missing container all end at the image cell, so that is both a match and
// the fallback. A null container is valid input here.
TEST_F(MediaBrowserCellsTest, EachContainerGetsItsCellAndTheFirstMatchWins)
{
    const QUrl url = QUrl::fromLocalFile(folder);
    const auto filter = std::make_shared<FolderFilter>();
    const UIState state(QStringLiteral("HVMediaBrowser-test"), QSizeF(150, 150));
    const struct {
        const char *what;
        std::shared_ptr<Container> container;
        QString cell;
    } cases[] = {
        {"visual snippets", SVVisualSnippetContainer::make(url, std::make_shared<SVVisualSnippetFilter>()),
         QStringLiteral("SVMacVisualSnippetCell")},
        {"music snippets", std::make_shared<SVMusicSnippetContainer>(url, std::nullopt, filter),
         QStringLiteral("SVMacMusicSnippetCell")},
        {"sounds", std::make_shared<AudioFolderContainer>(url, std::nullopt, filter),
         QStringLiteral("SVMacAudioObjectCell")},
        {"movies", std::make_shared<VideoFolderContainer>(url, std::nullopt, filter),
         QStringLiteral("SVMacImageObjectCell")},
        {"pictures", std::make_shared<ImageFolderContainer>(url, std::nullopt, filter),
         QStringLiteral("SVMacImageObjectCell")},
        {"none", nullptr, QStringLiteral("SVMacImageObjectCell")},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.what);
        const auto cell = SVMacMediaBrowserViewFactory::shared().objectCellType(entry.container, state);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->typeName(), entry.cell);
        // The identifier is the type name behind a fixed prefix, for example
        // HVMediaBrowser.SVMacAudioObjectCell.
        EXPECT_EQ(cell->identifier(), QStringLiteral("HVMediaBrowser.") + entry.cell);
    }
}

TEST_F(MediaBrowserCellsTest, RevealInSlideshowIsOfferedAtIndexThreeForUsedMediaOnly)
{
    writePhoto(folder + QStringLiteral("/used.png"), Qt::red);
    writePhoto(folder + QStringLiteral("/unused.png"), Qt::blue);
    const auto container = loadedFolder(folder);
    ASSERT_EQ(container->objects().size(), 2u);
    // The unused photo comes first by name ("un" before "us"), which puts the used one at index 1.
    // The next assertion guards that order, since the rest of the test depends on it.
    const auto used = container->objects()[1];
    ASSERT_EQ(used->name(), QStringLiteral("used.png"));
    counts->counts.insert(used->identifier(), 2);
    QStringList revealed;
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        SVMacImageObjectCell::revealUseNotification, nullptr, [&](const platform::Notification &notification) {
            revealed.append(notification.userInfo.value(QStringLiteral("identifier")).toString());
        });
    const SVMacImageObjectCell imageCell;
    const SVMacAudioObjectCell audioCell;
    // Both cell types have to offer the same entry, so each one builds a menu for each of the two
    // objects, four menus in all.
    for (const ObjectCell *cell : std::initializer_list<const ObjectCell *>{&imageCell, &audioCell}) {
        SCOPED_TRACE(cell->typeName().toStdString());
        for (const auto &object : container->objects()) {
            QMenu menu;
            cell->buildContextMenu(menu, object);
            const QList<QAction *> items = menu.actions();
            const bool isUsed = object == used;
            // Three entries are common to all objects. The count of 2 inserted above adds a fourth
            // for the used photo, and it has to come last so that the others keep their indexes.
            ASSERT_EQ(items.size(), isUsed ? 4 : 3);
            for (int index = 0; index < 3; ++index)
                EXPECT_NE(items[index]->text(), QStringLiteral("Reveal in Slideshow"));
            if (isUsed) {
                EXPECT_EQ(items[3]->text(), QStringLiteral("Reveal in Slideshow"));
                EXPECT_FALSE(items[3]->isChecked());
                items[3]->trigger();
            }
        }
    }
    // One notification per cell type, both naming the used photo, which gives the same identifier
    // twice.
    EXPECT_EQ(revealed, QStringList({used->identifier(), used->identifier()}));
}

// The slide count takes precedence, but only as an integer. The text "5" is passed over and the
// file size shows instead, 2048 / 1024 = 2.0 KiB. Without either, a duration of 65.2 seconds reads
// 1:05, and no metadata at all gives an empty text.
TEST_F(MediaBrowserCellsTest, MusicSnippetsShowTheirSlideCountWhenTheyHaveOne)
{
    // The file is never created; the object only needs its URL, as the metadata is set by hand.
    auto object = std::make_shared<FolderObject>(QUrl::fromLocalFile(folder + QStringLiteral("/song.svs")));
    const SVMacMusicSnippetCell cell;
    const struct {
        const char *what;
        std::optional<Metadata> metadata;
        QString detail;
    } cases[] = {
        {"five", Metadata{{QStringLiteral("slideCount"), qint64(5)}}, QStringLiteral("5 slides")},
        {"one", Metadata{{QStringLiteral("slideCount"), qint64(1)}}, QStringLiteral("1 slide")},
        {"a text",
         Metadata{{QStringLiteral("slideCount"), QStringLiteral("5")}, {QStringLiteral("fileSize"), qint64(2048)}},
         QStringLiteral("2.0 KiB")},
        {"a duration only", Metadata{{QStringLiteral("duration"), 65.2}}, QStringLiteral("1:05")},
        {"none", std::nullopt, QString()},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.what);
        // Replaces the metadata as a whole, so nothing from the previous case carries over in the
        // reused object.
        object->setMetadata(entry.metadata);
        EXPECT_EQ(cell.detailText(*object), entry.detail);
    }
}

namespace {

// A song whose metadata, its length, comes only when asked for.
class Song : public Object {
public:
    // The name also serves as the identifier, so it must be unique within the container.
    Song(const QString &name, double seconds) : Object(name, name), m_seconds(seconds) {}
    Metadata loadMetadata() const override { return {{QStringLiteral("duration"), m_seconds}}; }

private:
    double m_seconds;
};

class Songs : public Container {
public:
    Songs() : Container(QStringLiteral("songs"), QStringLiteral("Songs")) {}

protected:
    std::vector<std::shared_ptr<Object>> loadObjects(const CancelFlag &) const override
    {
        // The lengths add up to 30.0 + 45.4 + 20.0 = 95.4 seconds, which the footer shows as 1:35.
        return {std::make_shared<Song>(QStringLiteral("a"), 30.0), std::make_shared<Song>(QStringLiteral("b"), 45.4),
                std::make_shared<Song>(QStringLiteral("c"), 20.0)};
    }
};

} // namespace

// The footer under a folder of songs adds up their lengths, whose metadata it asks for itself: the list
// loads it only for the cells it draws.
TEST_F(MediaBrowserCellsTest, TheAudioFooterAddsUpTheSongsLengths)
{
    const auto songs = std::make_shared<Songs>();
    songs->load();
    ASSERT_TRUE(testsupport::spinUntil([&] { return songs->loadState() == Container::LoadState::loaded; }));
    // Makes sure that loading the container did not load metadata too. Otherwise a correct total
    // would not show that the footer asks for it.
    ASSERT_FALSE(songs->objects().front()->metadata());
    AudioObjectFooterView footer(songs);
    // The total appears only once the metadata of the songs has arrived, so the text is polled
    // rather than read once.
    EXPECT_TRUE(testsupport::spinUntil([&] { return footer.text() == QStringLiteral("3 items, 1:35"); }))
        << footer.text().toStdString();
}

TEST_F(MediaBrowserCellsTest, QuickLookOnAVisualSnippetTogglesThePreviewPanel)
{
    bool visible = false;
    QList<QUrl> shown;
    int hidden = 0;
    // The slots are, in order, a query for visibility, hiding and showing; the fourth stays empty.
    // The lambdas work on the locals above and stand in for a real panel.
    SVMacVisualSnippetCell::snippetPreview() = {
        [&] { return visible; },
        [&] {
            ++hidden;
            visible = false;
        },
        [&](const QUrl &url) {
            shown.append(url);
            visible = true;
        },
        {},
    };
    const SVMacVisualSnippetCell cell;
    const QUrl snippet = QUrl::fromLocalFile(folder + QStringLiteral("/Intro.svs"));
    const auto object = std::make_shared<FolderObject>(snippet);
    // The first call finds visible false and shows the URL, which sets it to true. The second
    // therefore hides the panel, leaving one entry in shown and hidden at 1.
    cell.quickLook(object);
    cell.quickLook(object);
    EXPECT_EQ(shown, QList<QUrl>({snippet}));
    EXPECT_EQ(hidden, 1);
    // Without a preview URL nothing happens; other cells use the program's preview window.
    struct NoPreview : Object {
        NoPreview() : Object(QStringLiteral("x"), QStringLiteral("x")) {}
    };
    cell.quickLook(std::make_shared<NoPreview>());
    EXPECT_EQ(shown.size(), 1);
    std::shared_ptr<Object> previewed;
    // The lambda's parameter hides the outer object of the same name, so previewed receives what
    // the cell passes on.
    ObjectCell::quickLookHandler() = [&](const std::shared_ptr<Object> &object) { previewed = object; };
    SVMacImageObjectCell().quickLook(object);
    EXPECT_EQ(previewed, object);
    // The same object went to the general handler this time, so the snippet panel must not have
    // been asked again.
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(MediaBrowserCellsTest, TheDragCarriesWhatTheDropSideReads)
{
    writePhoto(folder + QStringLiteral("/a.png"), Qt::red);
    writePhoto(folder + QStringLiteral("/b.png"), Qt::green);
    const auto container = loadedFolder(folder);
    ObjectListModel model;
    model.setContainer(container, SVMacMediaBrowserViewFactory::shared().objectCellType(
                                      container, UIState(QStringLiteral("t"), QSizeF(150, 150))));
    ASSERT_EQ(model.rowCount(), 2);
    // The second object does not fit (as a snippet of another format would not): it is not taken.
    container->objects()[1]->setEnabled(false);
    EXPECT_FALSE(model.flags(model.index(1)) & Qt::ItemIsDragEnabled);
    EXPECT_TRUE(model.flags(model.index(0)) & Qt::ItemIsDragEnabled);
    // With no draggable row left there is no drag at all: the result is null, not empty data.
    EXPECT_EQ(model.mimeData({model.index(1)}), nullptr);
    // The caller owns the returned data, hence the unique_ptr. Of the two rows asked for, only the
    // enabled one is carried.
    std::unique_ptr<QMimeData> data(model.mimeData({model.index(0), model.index(1)}));
    ASSERT_TRUE(data);
    const QString photo = folder + QStringLiteral("/a.png");
    EXPECT_EQ(data->urls(), QList<QUrl>({QUrl::fromLocalFile(photo)}));
    EXPECT_TRUE(data->hasFormat(SVMediaBrowserMimeData::format));

    // From here the test takes the receiving side, reading the files back out of the data just
    // made.
    SVDraggedFileCache::prepare(*data);
    // A reference into the static cache, so neither it nor dragged may be used after clear() at
    // the end.
    const auto &files = SVDraggedFileCache::mediaFiles();
    ASSERT_EQ(files.size(), 1u);
    // The cache hands out a base type. The cast shows that data in the browser's own format became
    // the matching subclass, which the checks below need.
    const auto *dragged = dynamic_cast<const SVMediaBrowserDraggedFile *>(files.front().get());
    ASSERT_TRUE(dragged);
    EXPECT_EQ(dragged->identifier(), photo);
    EXPECT_TRUE(dragged->isImageType());
    EXPECT_EQ(dragged->slideCount(), 1);
    std::optional<QUrl> local;
    // The URL may arrive later, so the callback stores it and the loop waits up to five seconds.
    // If it never comes, local stays empty and the comparison fails.
    dragged->local().then([&](const SVDraggedFile::Local &value) { local = value.url; });
    testsupport::spinUntil([&] { return local.has_value(); }, std::chrono::seconds(5));
    EXPECT_EQ(local, std::optional<QUrl>(QUrl::fromLocalFile(photo)));
    SVDraggedFileCache::clear();
}

TEST_F(MediaBrowserCellsTest, TheGridPaintsThumbnailsAndBadgesOfTheShownCells)
{
    writePhoto(folder + QStringLiteral("/green.png"), Qt::green);
    const auto container = loadedFolder(folder);
    counts->counts.insert(container->objects().front()->identifier(), 3);
    const auto state = std::make_shared<UIState>(QStringLiteral("t"), QSizeF(100, 100));
    ObjectCollectionView view(state);
    view.resize(300, 300);
    view.setContainer(container, SVMacMediaBrowserViewFactory::shared().objectCellType(container, *state));
    view.show();
    // This first grab makes the view paint its cell, and settle() then gives the thumbnail time to
    // arrive. The second grab is the one that is examined.
    view.grab();
    settle();
    ASSERT_TRUE(container->objects().front()->thumbnail());
    const QImage shot = view.grab().toImage();
    const QRect cell = view.visualRect(view.model()->index(0, 0));
    // The picture fills the middle of its frame; the badge sits at its top right.
    const QColor middle = shot.pixelColor(cell.left() + 4 + 50, cell.top() + 4 + 50);
    // The sampled pixel lies 4 in from the cell's corner plus 50, half of the 100 thumbnail size.
    // Qt::green is pure 0, 255, 0, and the limits leave room for scaling and colour conversion.
    EXPECT_GT(middle.green(), 200);
    EXPECT_LT(middle.red(), 60);
    EXPECT_EQ(view.objectModel()->data(view.model()->index(0, 0), ObjectListModel::useCountRole).toLongLong(), 3);
    std::unique_ptr<QMenu> menu = view.contextMenu(0);
    ASSERT_TRUE(menu);
    // The count of 3 makes this a used picture, so the menu has the three common entries and the
    // one for revealing it.
    EXPECT_EQ(menu->actions().size(), 4);
}

} // namespace
