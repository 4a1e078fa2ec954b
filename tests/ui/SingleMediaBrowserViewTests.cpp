/*
 * Drives the browser view of a single media library with synthetic mouse and drop events, and
 * checks the split between its list of containers and the pane below, the popover of the collapsed
 * list, and the divider's colour. The fixture starts from cleared preferences and a library with
 * two folders, Trip and Garden; a test then makes a view, with a stored height if it needs one.
 * Work can go on in the background and on the main queue after a step, so the tests settle before
 * they read the outcome.
 */
#include "mediabrowser/SVMacMediaLibrary.h"
#include "mediabrowser/SVMacSingleMediaBrowserView.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UserDefaults.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QSplitterHandle>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace platform::mediabrowser;

namespace {

// The order matters: background work can post to the main queue, and what runs there can leave Qt
// events behind, so each wait follows the one that may feed it.
void settle()
{
    platform::DispatchQueue::waitForBackgroundWork(std::chrono::seconds(10));
    testsupport::drainMainQueue();
    QApplication::processEvents();
}

// `buttons` is what is held down once the event has happened: the left button for a press or a
// move, none for a release. A null widget fails the test but returns only from this helper, so the
// caller goes on.
void mouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    ASSERT_TRUE(widget);
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Both events are delivered before this returns, so the direct effect of the click is already
// there; anything it queues still needs settle().
void click(QWidget *widget)
{
    ASSERT_TRUE(widget);
    const QPoint middle = widget->rect().center();
    mouse(widget, QEvent::MouseButtonPress, middle, Qt::LeftButton);
    mouse(widget, QEvent::MouseButtonRelease, middle, Qt::NoButton);
}

// The full list, the popover and the collapsed row all name their rows alike, so the caller
// chooses among them by the widget it passes. The search goes through all levels below that
// widget.
QList<QToolButton *> containerRows(QWidget &within)
{
    return within.findChildren<QToolButton *>(QStringLiteral("HVMediaBrowser.ContainerView"));
}

// Hidden rows are passed over, and a row counts as visible only if its parents are shown too. The
// result is null when nothing matches, which click() reports as a failure.
QToolButton *rowNamed(QWidget &within, const QString &name)
{
    for (QToolButton *row : containerRows(within))
        if (row->text() == name && row->isVisible())
            return row;
    return nullptr;
}

class SingleMediaBrowserViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The preferences are shared by all tests, so a height or other value stored by an earlier
        // one would otherwise carry over.
        platform::prefs().removeObject(QStringLiteral("HVMediaBrowser-Library-ImageLibrary"));
        platform::prefs().removeObject(QStringLiteral("HVMediaBrowser-testlibraryHeight"));
        qputenv("XDG_PICTURES_DIR", QFile::encodeName(testsupport::temporaryFolder()));
        for (const char *name : {"Trip", "Garden"}) {
            const QString folder = root + u'/' + QLatin1String(name);
            QDir().mkpath(folder);
            ASSERT_TRUE(library->addFolderURL(QUrl::fromLocalFile(folder)));
        }
        settle();
        // The library's first load was still under way as the folders were added: they are listed all the same.
        ASSERT_EQ(library->folderSource->containers().size(), 2u);
    }
    void TearDown() override
    {
        // Waits before removing the variable, so that no background work from this test sees the
        // environment change under it.
        settle();
        qunsetenv("XDG_PICTURES_DIR");
    }

    // The height has to be in the preferences before the UI state is made, because the state reads
    // it from there. With 0 nothing is written and the view starts at its default.
    std::unique_ptr<SVMacSingleMediaBrowserView> makeView(double storedHeight = 0)
    {
        if (storedHeight > 0)
            platform::prefs().setValue(QStringLiteral("HVMediaBrowser-testlibraryHeight"), storedHeight);
        auto state =
            std::make_shared<UIState>(QStringLiteral("HVMediaBrowser-test"), QSizeF(150, 150), &platform::prefs());
        auto view = std::make_unique<SVMacSingleMediaBrowserView>(library, state);
        // The height of 700 enters the expected numbers of the tests, such as the tallest top
        // pane.
        view->resize(360, 700);
        view->show();
        settle();
        return view;
    }

    QString root = testsupport::temporaryFolder();
    std::shared_ptr<SVMacImageLibrary> library = SVMacImageLibrary::instantiate();
};

TEST_F(SingleMediaBrowserViewTest, TheBarKeepsItsPlaceAndALowTopPaneCollapsesIntoOneRow)
{
    const auto view = makeView(150);
    EXPECT_EQ(view->splitView()->sizes().value(0), 150);
    EXPECT_FALSE(view->isCollapsed());
    EXPECT_GE(view->minimumWidth(), SVMacSingleMediaBrowserView::minimumViewWidth);
    // From 44 up the height asked for is kept, as far as it fits; 43 already collapses the pane. A
    // collapsed pane is still at least 36 high, so 20 becomes 36. In a view 700 high, 900 is cut
    // to 700 - 8 - 256 = 436.
    const struct {
        int asked;
        int top;
        bool collapsed;
    } cases[] = {
        {200, 200, false}, {44, 44, false}, {43, 43, true}, {36, 36, true}, {20, 36, true}, {900, 700 - 8 - 256, false},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.asked);
        view->setLibraryHeight(entry.asked);
        settle();
        EXPECT_EQ(view->splitView()->sizes().value(0), entry.top);
        EXPECT_EQ(view->isCollapsed(), entry.collapsed);
    }
    // Dragging the bar stores the new height in the UI state.
    view->setLibraryHeight(200);
    settle();
    QSplitterHandle *bar = view->splitView()->handle(1);
    ASSERT_TRUE(bar);
    // The grip is in the bar's own coordinates. Moving it 60 up takes the top pane from 200 to 200
    // - 60 = 140.
    const QPoint grip(bar->width() / 2, bar->height() / 2);
    mouse(bar, QEvent::MouseButtonPress, grip, Qt::LeftButton);
    mouse(bar, QEvent::MouseMove, grip + QPoint(0, -60), Qt::LeftButton);
    mouse(bar, QEvent::MouseButtonRelease, grip + QPoint(0, -60), Qt::NoButton);
    EXPECT_EQ(view->splitView()->sizes().value(0), 140);
    EXPECT_EQ(view->uiState()->libraryHeight(), 140);
    // A second UI state made from the same name and preferences reads 140 too, so the height was
    // written out and not just kept in the view's own state.
    EXPECT_EQ(UIState(QStringLiteral("HVMediaBrowser-test"), QSizeF(150, 150), &platform::prefs()).libraryHeight(),
              140);
}

TEST_F(SingleMediaBrowserViewTest, TheCollapsedRowOpensAPopoverThatClosesWhenAnotherContainerIsPicked)
{
    // 40 is below the 44 needed to stay open, so the view starts collapsed.
    const auto view = makeView(40);
    ASSERT_TRUE(view->isCollapsed());
    // Nothing selected: the row is empty and opens nothing.
    EXPECT_TRUE(containerRows(*view->selectedContainerView()).isEmpty());
    view->openPopover();
    EXPECT_FALSE(view->isPopoverOpen());

    // The containers keep the order in which SetUp added them: front() is Trip, back() is Garden.
    library->setSelectedContainer(library->folderSource->containers().front());
    settle();
    QToolButton *row = rowNamed(*view->selectedContainerView(), QStringLiteral("Trip"));
    ASSERT_TRUE(row);
    click(row);
    settle();
    ASSERT_TRUE(view->isPopoverOpen());
    EXPECT_EQ(view->popover()->size(), QSize(view->width() - 20, SVMacSingleMediaBrowserView::popoverHeight));
    // The container already selected keeps it open.
    click(rowNamed(*view->popover(), QStringLiteral("Trip")));
    settle();
    EXPECT_TRUE(view->isPopoverOpen());
    click(rowNamed(*view->popover(), QStringLiteral("Garden")));
    settle();
    EXPECT_FALSE(view->isPopoverOpen());
    // One pick has to show in three places: the library's selection, the container of the object
    // view and the name in the collapsed row.
    EXPECT_EQ(library->selectedContainer(), library->folderSource->containers().back());
    EXPECT_EQ(view->objectView()->objectModel()->container(), library->selectedContainer());
    EXPECT_TRUE(rowNamed(*view->selectedContainerView(), QStringLiteral("Garden")));
}

TEST_F(SingleMediaBrowserViewTest, TheListSelectsContainersAndTakesDroppedFolders)
{
    const auto view = makeView(300);
    QWidget *list = view->findChild<QWidget *>(QStringLiteral("HVMediaBrowser.LibraryView"));
    ASSERT_TRUE(list);
    EXPECT_TRUE(view->findChild<QWidget *>(QStringLiteral("HVMediaBrowser.ImageLibrary.Folders")));
    EXPECT_TRUE(view->findChild<QWidget *>(QStringLiteral("HVMediaBrowser.ImageLibrary.Libraries")));
    // The Internet section has nothing to show here.
    EXPECT_FALSE(view->findChild<QWidget *>(QStringLiteral("HVMediaBrowser.ImageLibrary.Internet")));
    EXPECT_TRUE(view->findChild<QWidget *>(QStringLiteral("HVMediaBrowser.ObjectBrowserView")));
    click(rowNamed(*list, QStringLiteral("Garden")));
    settle();
    EXPECT_EQ(library->selectedContainer(), library->folderSource->containers().back());

    const QString dropped = testsupport::temporaryFolder();
    QMimeData data;
    // The second URL names a file that does not exist. The drop is still taken, but only the
    // folder adds a container: 2 + 1 = 3.
    data.setUrls({QUrl::fromLocalFile(dropped), QUrl::fromLocalFile(root + QStringLiteral("/none.jpg"))});
    // Qt delivers a drop only to a widget that has accepted the drag, so the enter event is sent
    // and checked first.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list, &drop);
    settle();
    EXPECT_EQ(library->folderSource->containers().size(), 3u);
    EXPECT_TRUE(rowNamed(*list, QFileInfo(dropped).fileName()));
}

TEST_F(SingleMediaBrowserViewTest, TheDividerIsDarkGreyInADarkAppearanceAndLightGreyOtherwise)
{
    const auto view = makeView();
    // The view judges dark or light by the Window colour of its own palette, so the test needs no
    // change of the application's theme: 30 of 255 counts as dark and gives 0.12, 240 as light and
    // gives 0.7.
    const struct {
        QColor window;
        double level;
    } cases[] = {{QColor(30, 30, 30), 0.12}, {QColor(240, 240, 240), 0.7}};
    for (const auto &entry : cases) {
        QPalette palette = view->palette();
        palette.setColor(QPalette::Window, entry.window);
        view->setPalette(palette);
        const QColor divider = view->dividerColor();
        EXPECT_NEAR(divider.redF(), entry.level, 0.01);
        EXPECT_NEAR(divider.greenF(), entry.level, 0.01);
        EXPECT_EQ(divider.alphaF(), 1.0);
    }
    EXPECT_EQ(view->splitView()->handleWidth(), SVMacSingleMediaBrowserView::dividerHeight);
}

} // namespace
