/*
 * Takes the media browser's window controller through its life: shown, closed, brought back at a
 * later launch, and switched between media types by menu, button or stored value. The controller
 * is reached through static functions and keeps its media type, frame and visibility in the
 * preferences, so tests share state unless it is cleared. The fixture therefore removes those
 * three keys before each test, and afterwards closes the window and takes its hooks out. After
 * most steps settle() lets background and queued work finish before the result is read.
 */
#include "mediabrowser/SVMacMediaBrowserWindowController.h"
#include "mediabrowser/SVMacMultiMediaBrowserView.h"

#include "mediabrowser/SVMacMediaLibrary.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/mediabrowser/MediaBrowserTypes.h"
#include "platform/mediabrowser/UIState.h"

#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>

#include <gtest/gtest.h>

using Controller = SVMacMediaBrowserWindowController;
using MediaType = Controller::MediaType;

namespace {

// The order counts: background work hands its results to the main queue, and what runs there can
// leave events for Qt, so each stage is emptied after the one that feeds it.
void settle()
{
    platform::DispatchQueue::waitForBackgroundWork(std::chrono::seconds(10));
    testsupport::drainMainQueue();
    QApplication::processEvents();
}

// Does nothing to a window that is not there, so TearDown() may call it after a test that has
// already closed its own.
void closeWindow()
{
    if (const auto controller = Controller::shared(); controller && controller->window())
        controller->window()->close();
    settle();
}

class MediaBrowserWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const QString &key : {Controller::mediaTypeKey, Controller::wasVisibleKey, Controller::windowFrameKey})
            platform::prefs().removeObject(key);
        // The hook is static and holds this fixture, so it must not outlive it; TearDown() resets
        // it.
        Controller::usageReporter() = [this](const QString &name, const QVariantMap &) { reported.append(name); };
    }
    void TearDown() override
    {
        closeWindow();
        Controller::usageReporter() = nullptr;
        Controller::forwardMenuItem() = nullptr;
    }

    // Names in the order they were reported, repeats included.
    QStringList reported;
};

TEST_F(MediaBrowserWindowTest, ShowMakesTheWindowOnceAndReportsEachTime)
{
    EXPECT_FALSE(Controller::isOpen());
    Controller::showIfNeeded();
    EXPECT_FALSE(Controller::shared()) << "never open before: nothing to bring back";
    Controller::show();
    settle();
    ASSERT_TRUE(Controller::isOpen());
    const auto first = Controller::shared();
    // Moved away from where it was first placed, so that a second show() which positions the
    // window again would be noticed.
    first->window()->move(first->window()->pos() + QPoint(40, 30));
    settle();
    // Read back rather than computed, since the window system may not put the window exactly where
    // it was asked to.
    const QPoint placed = first->window()->pos();
    Controller::show();
    settle();
    EXPECT_EQ(Controller::shared(), first) << "shown again, the window is not made anew";
    EXPECT_EQ(first->window()->pos(), placed) << "nor moved";
    // Two calls of show() make two reports although only one window was made; the showIfNeeded()
    // that opened nothing adds none.
    EXPECT_EQ(reported, QStringList({"debug.showMediaBrowser", "debug.showMediaBrowser"}));
    EXPECT_TRUE(Controller::wasVisible());
    // Each type has its own library and a browsing state apart from the sidebars'.
    const struct {
        MediaType type;
        std::shared_ptr<platform::mediabrowser::Library> library;
        QString prefix;
    } types[] = {
        {MediaType::images, SVMacImageLibrary::shared(), QStringLiteral("SVMacMediaBrowserWindowController-Images")},
        {MediaType::videos, SVMacVideoLibrary::shared(), QStringLiteral("SVMacMediaBrowserWindowController-Videos")},
        {MediaType::audio, SVMacAudioLibrary::shared(), QStringLiteral("SVMacMediaBrowserWindowController-Audio")},
        {MediaType::snippets, SVMacSnippetLibrary::shared(),
         QStringLiteral("SVMacMediaBrowserWindowController-Snippets")},
    };
    // Libraries are compared by pointer, so the controller has to hand out the shared instance.
    // The four different prefixes keep the stored browsing state of one type from overwriting
    // another's.
    for (const auto &entry : types) {
        EXPECT_EQ(Controller::library(entry.type), entry.library);
        EXPECT_EQ(first->uiState(entry.type)->prefsKeyPrefix(), entry.prefix);
        EXPECT_EQ(first->uiState(entry.type)->thumbnailSize(), QSizeF(150, 150));
    }
}

TEST_F(MediaBrowserWindowTest, AfterACloseTheWindowComesBackAtItsFrameWithItsMediaType)
{
    Controller::show();
    settle();
    Controller::shared()->setMediaType(MediaType::audio);
    const QRect frame(120, 90, 820, 540);
    Controller::shared()->window()->setGeometry(frame);
    settle();
    // The later comparison uses the geometry the window really got, which may differ from the one
    // requested.
    const QRect placed = Controller::shared()->window()->geometry();
    closeWindow();
    EXPECT_FALSE(Controller::shared());
    EXPECT_FALSE(Controller::wasVisible()) << "closed by the user, it stays closed at the next launch";
    // The close has cleared the visible mark, so this call leaves the window shut; only an
    // explicit show() brings it back.
    Controller::showIfNeeded();
    EXPECT_FALSE(Controller::shared());
    Controller::show();
    settle();
    ASSERT_TRUE(Controller::shared());
    EXPECT_EQ(Controller::shared()->window()->geometry(), placed);
    EXPECT_EQ(Controller::shared()->mediaType(), MediaType::audio);
    EXPECT_TRUE(Controller::shared()->browserView()->typeButton(MediaType::audio)->isChecked());
}

TEST_F(MediaBrowserWindowTest, AWindowThatClosesWhileTheProgramQuitsComesBackAtTheNextLaunch)
{
    Controller::show();
    settle();
    ASSERT_TRUE(Controller::wasVisible());
    // While this is set, closing the window leaves the visible mark as it was, which is what tells
    // a quit from a close by the user.
    Controller::setTerminating(true);
    closeWindow();
    EXPECT_TRUE(Controller::wasVisible());
    // The flag is static and the fixture does not reset it, so it has to be cleared here for the
    // tests that follow.
    Controller::setTerminating(false);
    // The next launch.
    Controller::showIfNeeded();
    settle();
    EXPECT_TRUE(Controller::isOpen());
    // Asked again while it is open, it is brought to the front, not made anew.
    const auto open = Controller::shared();
    Controller::showIfNeeded();
    EXPECT_EQ(Controller::shared(), open);
    // One report comes from show(); the two showIfNeeded() calls add one between them.
    EXPECT_EQ(reported, QStringList({"debug.showMediaBrowser", "debug.showMediaBrowser"}));
}

TEST_F(MediaBrowserWindowTest, StoredValuesOfNoFormReadAsTheDefaults)
{
    // The types are numbered 0 to 3, so 4 and -1 lie just outside. A text is refused even when it
    // spells a type, and a missing value counts as images too.
    const struct {
        QVariant stored;
        MediaType type;
    } types[] = {{qint64(2), MediaType::audio},
                 {qint64(4), MediaType::images},
                 {qint64(-1), MediaType::images},
                 {QStringLiteral("snippets"), MediaType::images},
                 {QVariant(), MediaType::images}};
    Controller::show();
    settle();
    for (const auto &entry : types) {
        // The same controller is asked again after each write, so mediaType() has to read the
        // preference and not a copy taken earlier.
        platform::prefs().setValue(Controller::mediaTypeKey, entry.stored);
        EXPECT_EQ(Controller::shared()->mediaType(), entry.type) << entry.stored.toString().toStdString();
    }
    // The text is x, y, width and height. A negative x is accepted, as on a screen to the left of
    // the main one, but a zero width, a missing or unreadable number or an absurd size gives no
    // frame at all instead of a corrected one.
    const struct {
        const char *text;
        std::optional<QRect> frame;
    } frames[] = {
        {"10 20 300 200", QRect(10, 20, 300, 200)},
        {"-50 0 640 480", QRect(-50, 0, 640, 480)},
        {"10 20 0 200", std::nullopt},
        {"10 20 300", std::nullopt},
        {"a b c d", std::nullopt},
        {"10 20 99999999 200", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &entry : frames)
        EXPECT_EQ(Controller::frameFromString(QString::fromLatin1(entry.text)), entry.frame) << entry.text;
    EXPECT_EQ(Controller::frameFromString(Controller::frameString(QRect(5, 6, 700, 800))), QRect(5, 6, 700, 800));
}

TEST_F(MediaBrowserWindowTest, TheMenuSwitchesTheMediaTypeAndMarksExactlyItsItem)
{
    Controller::show();
    settle();
    const auto controller = Controller::shared();
    // Each item sits at the index equal to its tag, so items[n] carries n as its data. Tags 4 and
    // 5 belong to no media type.
    std::vector<std::unique_ptr<QAction>> items;
    for (int tag = 0; tag <= 5; ++tag) {
        auto item = std::make_unique<QAction>();
        item->setObjectName(QStringLiteral("view.sidebar-%1").arg(tag));
        item->setData(tag);
        items.push_back(std::move(item));
    }
    // 5 and 4 come after 3, so when they change nothing the type stays at snippets, which cannot
    // be mistaken for a fall back to the default, images.
    for (int chosen : {2, 0, 3, 5, 4}) {
        SCOPED_TRACE(chosen);
        const MediaType before = controller->mediaType();
        controller->executeMenuItem(items[size_t(chosen)].get());
        const MediaType expected = chosen <= 3 ? MediaType(chosen) : before;
        EXPECT_EQ(controller->mediaType(), expected);
        EXPECT_EQ(controller->browserView()->objectBrowser()->uiState(), controller->uiState(expected));
        // Validates the whole row after each choice, because the mark also has to leave the item
        // chosen before.
        for (int tag = 0; tag <= 5; ++tag) {
            controller->validateMenuItem(*items[size_t(tag)]);
            EXPECT_EQ(HVMenuItemHandlerMixin::state(*items[size_t(tag)]) == HVMenuItemHandler::State::on,
                      tag == int(expected))
                << tag;
        }
        EXPECT_TRUE(controller->browserView()->typeButton(expected)->isChecked());
    }
    // Get Info asks for the info view; an item the window does not answer goes to the application.
    int infos = 0;
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        platform::mediabrowser::getInfoNotification, nullptr, [&](const platform::Notification &) { ++infos; });
    QAction info;
    info.setObjectName(QStringLiteral("window.get-info"));
    EXPECT_TRUE(controller->validateMenuItem(info));
    controller->executeMenuItem(&info);
    // Counted without settle(), so the notification has to be delivered during executeMenuItem()
    // itself.
    EXPECT_EQ(infos, 1);
    QAction other;
    other.setObjectName(QStringLiteral("file.open"));
    QAction *forwarded = nullptr;
    Controller::forwardMenuItem() = [&](QAction *item) { forwarded = item; };
    // Refusing to validate and forwarding go together: the window does not claim the item, yet
    // executing it still passes the same action on through the hook.
    EXPECT_FALSE(controller->validateMenuItem(other));
    controller->executeMenuItem(&other);
    EXPECT_EQ(forwarded, &other);
}

TEST_F(MediaBrowserWindowTest, TheSidebarKeepsItsWidthAndEachTypeItsOwnBrowser)
{
    Controller::show();
    const auto controller = Controller::shared();
    controller->window()->resize(500, 400);
    settle();
    auto *view = controller->browserView();
    EXPECT_GE(view->sidebar()->width(), SVMacMultiMediaBrowserView::minimumSidebarWidth);
    // Asks for a sidebar of 100 points, as a drag of the divider might; the minimum width wins
    // over the request.
    view->splitView()->setSizes({100, 400});
    settle();
    EXPECT_GE(view->sidebar()->width(), SVMacMultiMediaBrowserView::minimumSidebarWidth);
    // A click on a type button switches the type; back again, the first type's browser shows once more.
    controller->setMediaType(MediaType::images);
    // Kept to compare by pointer at the end: coming back to images has to show the same browser
    // object, not a new one built in its place.
    ObjectBrowserView *images = view->objectBrowser();
    view->typeButton(MediaType::snippets)->click();
    EXPECT_EQ(controller->mediaType(), MediaType::snippets);
    EXPECT_NE(view->objectBrowser(), images);
    // The library pane changes along with the browser: a widget belonging to the snippet library
    // is now found inside it.
    EXPECT_EQ(view->libraryView()
                      ->findChild<QWidget *>(QStringLiteral("HVMediaBrowser.LibraryView"))
                      ->findChild<QWidget *>(QStringLiteral("HVMediaBrowser.SnippetLibrary.Snippets.Custom")) !=
                  nullptr,
              true);
    view->typeButton(MediaType::images)->click();
    EXPECT_EQ(view->objectBrowser(), images);
}

} // namespace
