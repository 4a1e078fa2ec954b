#include "../ScriptTestSupport.h"
#include "OverlayFixtures.h"
#include "overlay/HVOverlayViews.h"
#include "overlay/HVScriptCommandDisplayMessage.h"
#include "overlay/HVScriptCommandHiliteItems.h"
#include "overlay/HVScriptCommandSpeakText.h"
#include "overlay/HVSubtitleWindowController.h"

#include "HVScriptPositions.h"
#include "HVScriptWindowController.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

// This file's own names, apart from those of the test files compiled with it.
namespace hv_panels_in_window_tests {

using namespace HVScriptCommands;
using Subtitles = HVSubtitleWindowController;

namespace {

// A document window as the tutorial's panels find it: a main window with a menu (File with Save) and a
// button as its content. The panels go into it, or stay windows of their own, as each test forces; nothing
// stays forced or shown afterwards.
class HVPanelsInWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = host->menuBar()->addMenu(QStringLiteral("File"));
        file->menuAction()->setObjectName(QStringLiteral("file"));
        file->addAction(QStringLiteral("Save"))->setObjectName(QStringLiteral("file.save"));
        content = new QPushButton(QStringLiteral("Content"));
        host->setCentralWidget(content);
        host->resize(800, 600);
        host->show();
        testsupport::spinUntil([this] { return host->isVisible() && host->size() == QSize(800, 600); });
        HVScriptControllerPanel::hostWindow = [this] { return host.get(); };
        Subtitles::setDisplaySubtitles(true);
    }
    void TearDown() override
    {
        HVBlockingView::endAll();
        if (const auto controller = HVScriptWindowController::shared())
            controller->abort();
        Subtitles::shared().hideSubtitle();
        Subtitles::setDisplaySubtitles(false);
        overlaytests::runScript({hideMessage()});
        testsupport::drainMainQueue();
        host->hide();
        HVScriptControllerPanel::forcePlacesInWindow(std::nullopt);
        HVScriptControllerPanel::hostWindow = {};
    }

    // The size the host is resized to, once it has it.
    void resizeHost(QSize size)
    {
        host->resize(size);
        testsupport::spinUntil([&] { return host->size() == size; });
    }

    std::unique_ptr<QMainWindow> host = std::make_unique<QMainWindow>();
    QMenu *file = nullptr;
    QPushButton *content = nullptr;
};

// A press and a release at the widget's centre, handed in as the window system's are: through the
// application, where the speech's blocking filters them.
void click(QWidget *widget)
{
    const QPointF local = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(local);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, local, global, Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
}

// The bottom right corner, 48 points in from the edges of the area.
QPoint cornerOf(const QRect &area)
{
    return area.adjusted(48, 48, -48, -48).bottomRight();
}

} // namespace

// As windows of their own (xcb), the control panel and the subtitle strip stand on the screen's visible area,
// apart; in a window (Wayland) they are child widgets of the host at the same place relative to the host's
// rectangle.
TEST_F(HVPanelsInWindowTest, TheControlPanelAndTheSubtitleStandInTheirAreaOnTheScreenOrInTheWindow)
{
    const QString sentence = QStringLiteral("Click on the play button.");
    for (const bool inWindow : {false, true}) {
        SCOPED_TRACE(inWindow);
        HVScriptControllerPanel::forcePlacesInWindow(inWindow);
        const auto controller = overlaytests::startPanel();
        ASSERT_TRUE(controller && controller->window());
        Subtitles::shared().setText(sentence);
        QWidget *subtitle = Subtitles::shared().window();
        ASSERT_TRUE(subtitle);
        const QRect area = inWindow ? host->rect() : QGuiApplication::primaryScreen()->availableGeometry();
        for (QWidget *panel : {controller->window(), subtitle}) {
            EXPECT_EQ(panel->isWindow(), !inWindow) << panel->objectName().toStdString();
            EXPECT_EQ(panel->parentWidget() == host.get(), inWindow) << panel->objectName().toStdString();
            EXPECT_TRUE(panel->isVisible()) << panel->objectName().toStdString();
        }
        EXPECT_EQ(controller->window()->geometry().bottomRight(), cornerOf(area));
        // Above the panel, where the area is too small for the two side by side.
        EXPECT_EQ(QRectF(subtitle->geometry()), Subtitles::frameBeside(Subtitles::frameForText(sentence, QRectF(area)),
                                                                       QRectF(controller->window()->geometry())));
        EXPECT_FALSE(subtitle->geometry().intersects(controller->window()->geometry()));
        controller->abort();
        Subtitles::shared().hideSubtitle();
        testsupport::drainMainQueue();
    }
}

// The strip keeps clear of the control panel when the panel goes elsewhere after the strip was placed: moved
// up out of a region the tutorial points at, made taller, or first hidden and then shown again.
TEST_F(HVPanelsInWindowTest, TheSubtitleKeepsClearOfTheControlPanelWhereverThePanelGoes)
{
    using namespace std::chrono_literals;
    const QString sentence = QStringLiteral("Click on any slide in the storyboard to move the playhead there.");
    for (const bool inWindow : {false, true}) {
        SCOPED_TRACE(inWindow);
        HVScriptControllerPanel::forcePlacesInWindow(inWindow);
        const auto controller = overlaytests::startPanel();
        ASSERT_TRUE(controller && controller->window());
        QWidget *panel = controller->window();
        Subtitles::shared().setText(sentence);
        QWidget *subtitle = Subtitles::shared().window();
        ASSERT_TRUE(subtitle && subtitle->isVisible());
        const auto clear = [&] { return !subtitle->geometry().intersects(panel->geometry()); };
        ASSERT_TRUE(clear());
        const QRect placed = subtitle->geometry();

        // Moved up to where the strip stands.
        panel->move(panel->x(), placed.top() + 4);
        testsupport::spinUntil([&] { return panel->y() == placed.top() + 4; });
        EXPECT_TRUE(testsupport::spinUntil(clear, 5s)) << "the strip stays over the panel moved onto it";
        EXPECT_EQ(subtitle->geometry().bottom(), panel->geometry().top() - int(Subtitles::panelGap) - 1);

        // Back down, and then taller upwards, its bottom where it was.
        const QRect down(panel->x(), placed.bottom() + 40, panel->width(), panel->height());
        panel->setGeometry(down);
        testsupport::spinUntil([&] { return panel->geometry() == down; });
        const QRect taller = down.adjusted(0, -80, 0, 0);
        panel->setGeometry(taller);
        testsupport::spinUntil([&] { return panel->geometry() == taller; });
        EXPECT_TRUE(testsupport::spinUntil(clear, 5s)) << "the strip stays over the panel grown into it";

        // Hidden, the strip needs not give way; shown again where it meets the strip, it does.
        panel->hide();
        testsupport::drainMainQueue();
        panel->show();
        testsupport::spinUntil([&] { return panel->isVisible(); });
        EXPECT_TRUE(testsupport::spinUntil(clear, 5s)) << "the strip stays over the panel shown again";

        controller->abort();
        Subtitles::shared().hideSubtitle();
        testsupport::drainMainQueue();
    }
}

// In the window the control panel keeps the window's corner through its resizes, stays above the content,
// takes its clicks while a sentence blocks the content (whose own clicks are still swallowed), and goes at
// Stop.
TEST_F(HVPanelsInWindowTest, TheControlPanelInTheWindowFollowsItsCornerTakesClicksWhileBlockedAndGoesAtStop)
{
    HVScriptControllerPanel::forcePlacesInWindow(true);
    const auto controller = overlaytests::startPanel();
    ASSERT_TRUE(controller);
    const QPointer<QWidget> panel = controller->window();
    ASSERT_TRUE(panel && panel->parentWidget() == host.get());
    for (const QSize size : {QSize(1000, 700), QSize(640, 480), QSize(800, 600)}) {
        resizeHost(size);
        EXPECT_EQ(panel->geometry().bottomRight(), cornerOf(QRect(QPoint(), size))) << size.width();
    }
    // A view the window adds over its content later stays below the panel.
    auto *later = new QWidget(host.get());
    later->setGeometry(host->rect());
    later->show();
    testsupport::drainMainQueue();
    EXPECT_EQ(host->children().last(), panel.data()) << "the panel is the topmost child";

    int contentClicks = 0;
    QObject::connect(content, &QPushButton::clicked, [&contentClicks] { ++contentClicks; });
    new HVBlockingView(HVOverlayViews::contentView(host.get()));
    auto *pause = panel->findChild<QPushButton *>(QStringLiteral("pause"));
    ASSERT_TRUE(pause);
    click(pause);
    EXPECT_TRUE(controller->isPaused()) << "the panel's button took the click";
    click(content);
    EXPECT_EQ(contentClicks, 0) << "the content stays blocked";
    HVBlockingView::endAll();
    click(content);
    EXPECT_EQ(contentClicks, 1);

    controller->abort();
    testsupport::drainMainQueue();
    EXPECT_TRUE(!panel || !panel->isVisible());
    EXPECT_FALSE(HVScriptWindowController::shared());
}

// In the window the message window stands where its screen position falls relative to the window, and the
// frame of a menu item stands in the open menu (a child of the window would lie under it), over the item.
TEST_F(HVPanelsInWindowTest, TheMessageWindowAndTheMenuItemFrameStandInTheWindowsTheyServe)
{
    HVScriptControllerPanel::forcePlacesInWindow(true);
    // The script's point has y growing upwards on the screens.
    const QPointF spot = HVScriptPosition::fromGlobal(QPointF(host->mapToGlobal(QPoint(300, 200))));
    ASSERT_TRUE(overlaytests::runScript(
        {displayMessage([] { return HVOptionalMessage(HVMessageText(QStringLiteral("Save it"), QFont(), Qt::white)); },
                        Qt::AlignHCenter, [spot] { return spot; }, HVAnchorPoint::center)}));
    QWidget *message = HVScriptCommand_displayMessageWindow::standaloneWindow();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->parentWidget(), host.get());
    EXPECT_NEAR(message->geometry().center().x(), 300, 1);
    EXPECT_NEAR(message->geometry().center().y(), 200, 1);

    const auto engine =
        HVScriptEngine::make({hiliteMenuItem(QStringLiteral("file.save"), QStringLiteral("file"), 4, 20)},
                             HVScriptEnvironment::shared(), {}, {});
    engine->run(platform::DispatchQueue::main().shared_from_this());
    ASSERT_TRUE(testsupport::spinUntil([] { return bool(HVScriptCommand_hiliteMenuItem::framePanel()); },
                                       std::chrono::seconds(5)));
    QWidget *frame = HVScriptCommand_hiliteMenuItem::framePanel();
    EXPECT_EQ(frame->parentWidget(), file);
    QAction *save = file->actions().front();
    EXPECT_EQ(QRectF(frame->geometry()), QRectF(file->actionGeometry(save)).adjusted(-3, -5, 3, 5));
    file->hide();
    ASSERT_TRUE(
        testsupport::spinUntil([] { return !HVScriptCommand_hiliteMenuItem::framePanel(); }, std::chrono::seconds(5)));
}

// The tutorial goes on in another document window: at its next command the control panel moves into that
// window's corner. When the window it stands in is closed, the panel keeps a window of its own.
TEST_F(HVPanelsInWindowTest, TheControlPanelFollowsTheTutorialIntoAnotherWindowAndOutlivesItsClosing)
{
    HVScriptControllerPanel::forcePlacesInWindow(true);
    const QString next = QStringLiteral("tests.panels.next");
    const auto engine = HVScriptEngine::make({waitForNotification(next), waitUntil([] { return false; })},
                                             HVScriptEnvironment::shared(), {}, {});
    HVScriptWindowController::run(engine, QStringLiteral("Tutorial"),
                                  platform::DispatchQueue::main().shared_from_this());
    const auto controller = HVScriptWindowController::shared();
    ASSERT_TRUE(controller);
    const QPointer<QWidget> panel = controller->window();
    ASSERT_TRUE(panel && panel->parentWidget() == host.get());

    QMainWindow other;
    other.resize(700, 500);
    other.show();
    testsupport::spinUntil([&] { return other.isVisible() && other.size() == QSize(700, 500); });
    HVScriptControllerPanel::hostWindow = [&other] { return &other; };
    platform::NotificationCenter::defaultCenter().post(next);
    testsupport::drainMainQueue();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->parentWidget(), &other);
    EXPECT_EQ(panel->geometry().bottomRight(), cornerOf(other.rect()));

    other.hide();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isWindow());
    EXPECT_TRUE(panel->isVisible()) << "the panel outlives the window it stood in";
    EXPECT_TRUE(HVScriptWindowController::shared());
}

} // namespace hv_panels_in_window_tests
