/*
 * Checks the commands that draw a frame around a menu item or a toolbar item. The menu tests build
 * a window with a real menu bar, start a one-command script and follow it through its stages: the
 * menu opens, a delay runs, the frame panel appears, and closing the menu ends the script. The
 * toolbar test compares the frame layer with the region that the script window's controller keeps
 * for it. Items are found by object name, and expected positions are converted to screen
 * coordinates before they are compared.
 */
#include "../ScriptTestSupport.h"
#include "OverlayFixtures.h"
#include "overlay/HVScriptCommandDisplayMessage.h"
#include "overlay/HVScriptCommandHiliteItems.h"

#include "HVScriptWindowController.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace HVScriptCommands;
using MenuHilite = HVScriptCommand_hiliteMenuItem;
using ToolbarHilite = HVScriptCommand_hiliteToolbarItem;

namespace {

// The identifier serves as both text and object name. Matching goes by the object name: Open
// Recent is found as "file.recent", which its text does not contain.
QAction *addItem(QMenu *menu, const QString &identifier)
{
    QAction *action = menu->addAction(identifier);
    action->setObjectName(identifier);
    return action;
}

// A window with a menu bar as the program's: File with New, Save and Open Recent (with one document).
struct MenuWindow {
    // The window owns both menus, so the plain pointers below are valid as long as this struct
    // lives.
    std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
    QMenu *file = nullptr;
    QMenu *recent = nullptr;

    MenuWindow()
    {
        file = window->menuBar()->addMenu(QStringLiteral("File"));
        file->setObjectName(QStringLiteral("file"));
        // A QMenu and the action that stands for it in the menu bar are separate objects, so each
        // needs the name set.
        file->menuAction()->setObjectName(QStringLiteral("file"));
        addItem(file, QStringLiteral("file.new"));
        addItem(file, QStringLiteral("file.save"));
        recent = file->addMenu(QStringLiteral("Open Recent"));
        recent->menuAction()->setObjectName(QStringLiteral("file.recent"));
        addItem(recent, QStringLiteral("file.recent.first"));
        addItem(file, QStringLiteral("file.close"));
        window->setCentralWidget(new QWidget);
        window->resize(500, 300);
        window->show();
        // Positions on the screen are compared later, so the window has to be up before a test
        // asks for them.
        testsupport::spinUntil([&] { return window->isVisible(); });
    }
};

// Starts a script of one command; `ended` turns true when it has run.
std::shared_ptr<HVScriptEngine> start(HVAnyScriptCommand command, bool &ended)
{
    // The flag is set by the cleanup handler, while the completion handler stays empty. It is held
    // by reference, so the caller's variable must outlive the run, and the caller keeps the
    // returned engine for as long as the script is needed.
    auto engine =
        HVScriptEngine::make({std::move(command)}, HVScriptEnvironment::shared(), {}, [&ended] { ended = true; });
    engine->run(platform::DispatchQueue::main().shared_from_this());
    return engine;
}

// Turns actions into their names so that a failed comparison prints readable lists.
QStringList names(const std::vector<QAction *> &actions)
{
    QStringList list;
    for (QAction *action : actions)
        list << action->objectName();
    return list;
}

} // namespace

TEST(HVMenuItemHighlight, PatternsMatchInMenuOrderWithSubmenusAfterTheirItem)
{
    MenuWindow w;
    struct Case {
        QString pattern;
        QStringList expected;
    };
    // A pattern without a star must match the whole name, so "file.sav" does not find "file.save".
    // "file.recent.*" asks for something after the last dot and so leaves out "file.recent"
    // itself.
    const Case cases[] = {
        {QStringLiteral("file.*"), {"file.new", "file.save", "file.recent", "file.recent.first", "file.close"}},
        {QStringLiteral("file.recent.*"), {"file.recent.first"}},
        {QStringLiteral("file.save"), {"file.save"}},
        {QStringLiteral("file.sav"), {}},
        {QStringLiteral("help.*"), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(names(MenuHilite::menuItems(w.file, c.pattern)), c.expected) << c.pattern.toStdString();
    EXPECT_TRUE(MenuHilite::menuItemFrame(QStringLiteral("no.such.item")).isEmpty());
    const QRectF title = MenuHilite::menuItemFrame(QStringLiteral("file"));
    // The menu bar gives the title's place in its own coordinates. The expected frame is that
    // rectangle moved to the screen and widened by 3 points left and right and 5 above and below.
    const QRect bar = w.window->menuBar()->actionGeometry(w.file->menuAction());
    EXPECT_EQ(title,
              QRectF(bar).translated(QPointF(w.window->menuBar()->mapToGlobal(QPoint()))).adjusted(-3, -5, 3, 5));
}

// The menu opens under its title, the frame comes over the item once it is open with the message window
// beside it, and the command ends when the menu closes.
TEST(HVMenuItemHighlight, FramesTheItemOfTheOpenMenuAndEndsWhenTheMenuCloses)
{
    MenuWindow w;
    // The message has to be on screen before the highlight starts, since the highlight moves an
    // existing message window beside the item.
    ASSERT_TRUE(overlaytests::runScript(
        {displayMessage([] { return HVOptionalMessage(HVMessageText(QStringLiteral("Save it"), QFont(), Qt::white)); },
                        Qt::AlignHCenter, [] { return QPointF(300, 300); }, HVAnchorPoint::center)}));
    QWidget *message = HVScriptCommand_displayMessageWindow::standaloneWindow();
    ASSERT_TRUE(message);

    bool ended = false;
    const auto engine = start(hiliteMenuItem(QStringLiteral("file.save"), QStringLiteral("file"), 4, 20.0), ended);
    ASSERT_TRUE(testsupport::spinUntil([&] { return w.file->isVisible(); }, std::chrono::seconds(5)));
    const QRectF title = MenuHilite::menuItemFrame(QStringLiteral("file"));
    // The title's rectangle already includes its margin, so the menu starts 5 points below the
    // title itself.
    EXPECT_EQ(w.file->pos(), QPointF(title.left(), title.bottom()).toPoint());
    // The menu is open but its frame is still waiting for its delay, a stage of its own between
    // opening and framing.
    EXPECT_TRUE(MenuHilite::isFramePending());
    ASSERT_TRUE(testsupport::spinUntil([] { return bool(MenuHilite::framePanel()); }, std::chrono::seconds(5)));

    QWidget *panel = MenuHilite::framePanel();
    QAction *save = MenuHilite::menuItems(w.file, QStringLiteral("file.save")).front();
    const QRectF item = QRectF(w.file->actionGeometry(save)).translated(QPointF(w.file->mapToGlobal(QPoint())));
    EXPECT_EQ(QRectF(panel->geometry()), item.adjusted(-3, -5, 3, 5));
    // The panel lies over an open menu, so it must neither take the focus nor catch the mouse;
    // clicks have to reach the item under it.
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::X11BypassWindowManagerHint)) << "stacked over the menu as it is";
    EXPECT_FALSE(panel->mask().contains(panel->rect().center())) << "only the ring covers the item";
    // Three points below the panel's top edge, half way across, is on the ring.
    EXPECT_TRUE(panel->mask().contains(QPoint(panel->width() / 2, 3)));
    // The 20 handed to the command is the gap between the frame's right edge and the message's
    // left edge. The edge is a fraction in general, hence the rounding.
    EXPECT_EQ(message->geometry().left(), std::lround(item.adjusted(-3, -5, 3, 5).right() + 20));
    EXPECT_NEAR(message->geometry().center().y(), item.center().y(), 1);
    EXPECT_FALSE(ended);

    // Hiding the menu from code stands in for the user closing it.
    w.file->hide();
    ASSERT_TRUE(testsupport::spinUntil([&] { return ended; }, std::chrono::seconds(5)));
    EXPECT_FALSE(MenuHilite::framePanel());
    // The message window is reached through a static function and outlives its script, so it is
    // taken away here and not left for the next test.
    ASSERT_TRUE(overlaytests::runScript({hideMessage()}));
}

// A menu closed before the frame is due takes the frame with it: none appears later.
TEST(HVMenuItemHighlight, AMenuClosedEarlyCancelsTheDelayedFrame)
{
    MenuWindow w;
    bool ended = false;
    // The pattern matches an item of the submenu, so it is Open Recent that opens and not File.
    // The title "no.such.menu" has an empty frame, which leaves no place to hang the menu from.
    const auto engine = start(hiliteMenuItem(QStringLiteral("file.recent.*"), QStringLiteral("no.such.menu")), ended);
    ASSERT_TRUE(testsupport::spinUntil([&] { return w.recent->isVisible(); }, std::chrono::seconds(5)));
    // (Qt keeps a popup a few points inside the screen.)
    EXPECT_LE(w.recent->pos().manhattanLength(), 8) << "without its title the menu opens at the origin";
    w.recent->hide();
    ASSERT_TRUE(testsupport::spinUntil([&] { return ended; }, std::chrono::seconds(5)));
    EXPECT_FALSE(MenuHilite::isFramePending());
    // Waits 100 ms past the moment the frame would have been due; a check made earlier would pass
    // even if the delayed frame were still coming.
    scripttest::letRun(std::chrono::milliseconds(MenuHilite::frameDelayMilliseconds + 100));
    EXPECT_FALSE(MenuHilite::framePanel());
}

TEST(HVMenuItemHighlight, WithoutAMatchingItemOrAnEngineNothingOpens)
{
    MenuWindow w;
    // The title exists but no item matches. The script must still reach its end, and with nothing
    // to point at the menu stays closed.
    ASSERT_TRUE(overlaytests::runScript({hiliteMenuItem(QStringLiteral("edit.undo"), QStringLiteral("file"))}));
    EXPECT_FALSE(w.file->isVisible());
    // A command run without an engine (as a stale copy would) completes at once.
    bool completed = false;
    HVAnyScriptCommand orphan = hiliteMenuItem(QStringLiteral("file.new"), QStringLiteral("file"));
    // No engine is there to set a completion handler, so the test sets its own before it calls
    // execute.
    orphan->completionHandler = [&] { completed = true; };
    orphan->execute();
    ASSERT_TRUE(testsupport::spinUntil([&] { return completed; }, std::chrono::seconds(5)));
    EXPECT_FALSE(w.file->isVisible());
}

TEST(HVToolbarItemHighlight, FramesTheItemsViewAndTakesTheFrameAndItsAreaAway)
{
    QMainWindow window;
    auto *toolBar = window.addToolBar(QStringLiteral("Tools"));
    QAction *first = toolBar->addAction(QStringLiteral("Play"));
    // The name is set on the action, while the frame goes on the tool button that the toolbar made
    // for it; the lookup has to lead from one to the other.
    first->setObjectName(QStringLiteral("toolbar.play"));
    window.setCentralWidget(new QWidget);
    window.resize(400, 200);
    window.show();
    ASSERT_TRUE(testsupport::spinUntil([&] { return window.isVisible(); }));
    QWidget *item = ToolbarHilite::toolbarItemView(&window, QStringLiteral("toolbar.play"));
    ASSERT_EQ(item, toolBar->widgetForAction(first));
    EXPECT_FALSE(ToolbarHilite::toolbarItemView(&window, QStringLiteral("toolbar.none")));

    const auto controller = overlaytests::startPanel();
    ASSERT_TRUE(controller);
    // Counted beforehand because the panel may have regions of its own; the checks below look at
    // the difference.
    const std::size_t before = controller->criticalRegions().size();
    const auto inWindow = [&] { return static_cast<QWidget *>(&window); };

    // Taking away a frame that is not there changes nothing.
    ASSERT_TRUE(overlaytests::runScript({hiliteToolbarItem(QStringLiteral("toolbar.play"), inWindow, false)}));
    EXPECT_FALSE(HVOverlayViews::sublayer(item, ToolbarHilite::frameLayerName));

    ASSERT_TRUE(overlaytests::runScript({hiliteToolbarItem(QStringLiteral("toolbar.play"), inWindow, true, 2, 5)}));
    const auto frame = HVOverlayViews::sublayer(item, ToolbarHilite::frameLayerName);
    ASSERT_TRUE(frame);
    // The 2 handed to the command insets the frame on all four sides, and the 5 comes back as the
    // corner radius.
    EXPECT_EQ(frame->frame, QRectF(item->rect()).adjusted(2, 2, -2, -2));
    EXPECT_EQ(frame->borderWidth, 3);
    EXPECT_EQ(frame->cornerRadius, 5);
    ASSERT_EQ(controller->criticalRegions().size(), before + 1);
    // The layer's frame is in the item's coordinates and the region in screen coordinates, so the
    // item's origin on the screen is added before comparing.
    EXPECT_EQ(controller->criticalRegions().back(), frame->frame.translated(QPointF(item->mapToGlobal(QPoint()))));

    ASSERT_TRUE(overlaytests::runScript({hiliteToolbarItem(QStringLiteral("toolbar.play"), inWindow, false)}));
    EXPECT_FALSE(HVOverlayViews::sublayer(item, ToolbarHilite::frameLayerName));
    // Frame and region go together: a region left behind would outlast the frame it was made for.
    EXPECT_EQ(controller->criticalRegions().size(), before);
    controller->abort();
}
