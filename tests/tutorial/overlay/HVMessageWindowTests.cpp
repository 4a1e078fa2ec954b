/*
 * Checks where the standalone message window appears and moves, how long it is reused, and how its
 * background and a message icon are added, replaced and removed. Commands run through runScript,
 * or through an engine of their own when a script has to be cancelled midway; the results are read
 * from the window's geometry and mask, its named layers and the panel controller's critical
 * regions. There is one standalone window at a time, and it keeps its first corner radius until it
 * is hidden, so tests that show it end by closing it.
 */
#include "OverlayFixtures.h"
#include "overlay/HVScriptCommandDisplayMessage.h"

#include "HVScriptPositions.h"
#include "HVScriptWindowController.h"

#include <QGuiApplication>
#include <QScreen>

#include <QImage>
#include <gtest/gtest.h>

using namespace HVScriptCommands;
using overlaytests::runScript;
using overlaytests::shownWindow;
using Bubble = HVScriptCommand_displayMessage;
using MessageWindow = HVScriptCommand_displayMessageWindow;
using Icon = HVScriptCommand_displayMessageIcon;

namespace {

HVMessageText text(const QString &string = QStringLiteral("Chapter 2"))
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(24);
    return HVMessageText(string, font, Qt::white);
}

// Holds its own copy of the message, so callers can pass a temporary.
std::function<HVOptionalMessage()> styled(const HVMessageText &message)
{
    return [message] { return HVOptionalMessage(message); };
}

// The point is captured by value, since the command asks for it after this function has returned.
HVAnyScriptCommand showWindowAt(QPointF point, double cornerRadius = 12)
{
    return displayMessage(
        styled(text()), Qt::AlignHCenter, [point] { return point; }, HVAnchorPoint::center,
        MessageWindow::defaultPadding, cornerRadius);
}

// A single flat colour lets a test tell from one pixel which of two images a layer holds.
QImage icon(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// Counts instead of looking up one layer, because a lookup by name could not show that a second
// layer of the same name was left behind. A view without a layer host counts as 0.
int layersNamed(QWidget *view, const QString &name)
{
    HVLayerHostView *host = HVLayerHostView::layerOf(view, false);
    if (!host)
        return 0;
    return int(std::count_if(host->layers().begin(), host->layers().end(),
                             [&](const auto &layer) { return layer->name == name; }));
}

} // namespace

// Screen points grow upwards: the anchor names the window's point that lands on the position, and the frame's
// origin is its lower left corner. On the screen the point is turned once, with the screen's height.
TEST(HVMessageWindow, AMoveLandsTheAnchorsPointOfTheWindowOnThePosition)
{
    const QSizeF size(380, 130);
    struct Case {
        HVAnchorPoint anchor;
        QPointF origin;
    };
    // For the size 380 by 130 and the point (100, 900), an upper left anchor puts the lower left
    // corner at y 900 - 130 = 770. The bottom right anchor leaves y at 900 and moves x to 100 -
    // 380 = -280.
    const Case cases[] = {
        {HVAnchorPoint::topLeft, {100, 770}},      {HVAnchorPoint::center, {100 - 190, 900 - 65}},
        {HVAnchorPoint::bottomRight, {-280, 900}}, {HVAnchorPoint::left, {100, 835}},
        {HVAnchorPoint::top, {-90, 770}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HVScriptCommand_moveMessageWindow::frameFor({100, 900}, c.anchor, size), QRectF(c.origin, size))
            << int(c.anchor);

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Shown at (300, 200) from the screen's foot, the window's centre is 200 points above it.
    ASSERT_TRUE(runScript({showWindowAt({300, 200})}));
    QWidget *window = MessageWindow::standaloneWindow();
    ASSERT_TRUE(window);
    EXPECT_NEAR(QRectF(window->geometry()).center().x(), 300, 1);
    EXPECT_NEAR(QRectF(window->geometry()).center().y(), screen.height() - 200, 1);
    // Moved with its upper left corner to (100, 200), the window hangs below that point.
    ASSERT_TRUE(runScript({moveMessageWindow([] { return QPointF(100, 200); }, HVAnchorPoint::topLeft, false)}));
    // This move is not animated, so the geometry is read directly after the script.
    EXPECT_EQ(window->geometry().topLeft(), QPoint(100, screen.height() - 200));
    // Kept from before the animated move: it is needed to work out the target and to show that the
    // size did not change on the way.
    const QSize before = window->size();
    ASSERT_TRUE(runScript({moveMessageWindow([] { return QPointF(300, 300); }, HVAnchorPoint::center, true)}));
    const QRect target = HVScriptPosition::toGlobal(HVScriptCommand_moveMessageWindow::frameFor(
                                                        {300, 300}, HVAnchorPoint::center, QSizeF(before)))
                             .toRect();
    // The last argument asked for an animated move, so the window may still be on its way when the
    // script returns and the test waits for the exact target.
    ASSERT_TRUE(testsupport::spinUntil([&] { return window->geometry() == target; }, std::chrono::seconds(5)));
    EXPECT_EQ(window->size(), before) << "a move keeps the size";
    ASSERT_TRUE(runScript({hideMessage()}));
}

TEST(HVMessageWindow, ReusedWithItsFirstCornerRadiusUntilAHideAfterWhichAMoveDoesNothing)
{
    ASSERT_TRUE(runScript({showWindowAt({400, 300}, 12), showWindowAt({420, 320}, 30)}));
    QPointer<QWidget> window(MessageWindow::standaloneWindow());
    ASSERT_TRUE(window);
    // Cut to a rounded outline of radius 12, not 30: (5, 5) lies inside the first and outside the second.
    EXPECT_TRUE(window->mask().contains(QPoint(5, 5)));
    EXPECT_FALSE(window->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(window->mask().contains(window->rect().center()));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));

    // The move has to complete even though there is no window any more, and must not create one.
    ASSERT_TRUE(
        runScript({hideMessage(), moveMessageWindow([] { return QPointF(10, 10); }, HVAnchorPoint::center, false)}));
    EXPECT_FALSE(MessageWindow::standaloneWindow());
    ASSERT_TRUE(runScript({showWindowAt({400, 300}, 30)}));
    QWidget *second = MessageWindow::standaloneWindow();
    ASSERT_TRUE(second);
    // The QPointer is null if the first window is already destroyed, and otherwise still names it;
    // in both cases the new window has to differ.
    EXPECT_NE(second, window.data());
    EXPECT_FALSE(second->mask().contains(QPoint(5, 5))) << "a new window takes the new radius";
    ASSERT_TRUE(runScript({hideMessage()}));
}

TEST(HVMessageWindow, CancellingTheScriptClosesTheMessageWindow)
{
    // The wait never ends by itself, so it keeps the script running until cancel, which has to
    // close the window before it returns.
    const auto engine = HVScriptEngine::make({showWindowAt({400, 300}), waitUntil([] { return false; })},
                                             HVScriptEnvironment::shared(), {}, {});
    engine->run(platform::DispatchQueue::main().shared_from_this());
    ASSERT_TRUE(testsupport::spinUntil([] { return bool(MessageWindow::standaloneWindow()); }));
    engine->cancel();
    EXPECT_FALSE(MessageWindow::standaloneWindow());
}

TEST(HVMessageWindow, RemovingTheBackgroundWithdrawsItsRegionAndKeepsTheText)
{
    const auto controller = overlaytests::startPanel();
    ASSERT_TRUE(controller);
    ASSERT_TRUE(runScript({showWindowAt({400, 300})}));
    QWidget *content = HVOverlayViews::contentView(MessageWindow::standaloneWindow());
    // Remembered while the background exists, since the same rectangle is searched for among the
    // controller's regions after the removal. An empty one would make that search meaningless,
    // hence the check.
    const QRectF region = Bubble::backgroundScreenRect(content);
    ASSERT_FALSE(region.isEmpty());
    ASSERT_NE(std::find(controller->criticalRegions().begin(), controller->criticalRegions().end(), region),
              controller->criticalRegions().end());

    ASSERT_TRUE(runScript(
        {setMessageBackgroundInWindow([] { return MessageWindow::standaloneWindow().data(); }, std::nullopt)}));
    EXPECT_FALSE(HVOverlayViews::sublayer(content, Bubble::backgroundLayerName));
    // Losing the background must not end the message itself.
    EXPECT_TRUE(HVOverlayViews::sublayer(content, Bubble::textLayerName));
    EXPECT_EQ(std::find(controller->criticalRegions().begin(), controller->criticalRegions().end(), region),
              controller->criticalRegions().end());

    // Given back with the bubble's padding, the background comes with the bubble's shadow.
    ASSERT_TRUE(runScript({setMessageBackground([content] { return content; }, Bubble::defaultPadding, 8)}));
    const auto background = HVOverlayViews::sublayer(content, Bubble::backgroundLayerName);
    ASSERT_TRUE(background);
    EXPECT_DOUBLE_EQ(background->cornerRadius, 8);
    EXPECT_TRUE(HVOverlayViews::sublayer(content, Bubble::shadowLayerName));
    controller->abort();
    ASSERT_TRUE(runScript({hideMessage()}));
}

TEST(HVMessageIcon, StandsSixPointsBesideTheTextCentredOnIt)
{
    const QRectF textFrame(100, 50, 200, 40);
    // The text spans x 100 to 300 and is centred at y 70. Half the icon's width is 16, so its
    // centre lies at 100 - 6 - 16 = 78 on the left and 300 + 6 + 16 = 322 on the right.
    EXPECT_EQ(Icon::iconFrame(textFrame, {32, 20}, Icon::Position::left).center(), QPointF(78, 70));
    EXPECT_EQ(Icon::iconFrame(textFrame, {32, 20}, Icon::Position::right).center(), QPointF(322, 70));
}

TEST(HVMessageIcon, OneIconLayerAReplacedImageAndTheNextMessageTakesItAway)
{
    const auto window = shownWindow();
    QWidget *root = window.get();
    const auto inRoot = [root] { return root; };
    ASSERT_TRUE(runScript({displayMessageIcon(QImage(), inRoot)}));
    EXPECT_EQ(layersNamed(root, Icon::sublayerName), 0) << "nothing to show beside and nothing to remove";

    // The two icons differ in colour, size and side, so the checks below can tell a full
    // replacement from an old layer that was only partly updated.
    ASSERT_TRUE(runScript(
        {displayMessageInWindow(
             styled(text()), Qt::AlignHCenter, inRoot, [] { return QPointF(200, 150); }, HVAnchorPoint::center),
         displayMessageIcon(icon({32, 32}, Qt::red), inRoot),
         displayMessageIcon(icon({24, 16}, Qt::blue), inRoot, Icon::Position::right)}));
    ASSERT_EQ(layersNamed(root, Icon::sublayerName), 1);
    const auto iconLayer = HVOverlayViews::sublayer(root, Icon::sublayerName);
    const auto textLayer = HVOverlayViews::sublayer(root, Bubble::textLayerName);
    EXPECT_EQ(iconLayer->image.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(iconLayer->frame, Icon::iconFrame(textLayer->frame, {24, 16}, Icon::Position::right));
    EXPECT_EQ(iconLayer->zPosition, 1000);

    // The new message brings no icon, and the old one must not stay beside a text it was not shown
    // for.
    ASSERT_TRUE(runScript({displayMessageInWindow(
        styled(text(QStringLiteral("Next"))), Qt::AlignHCenter, inRoot, [] { return QPointF(200, 150); },
        HVAnchorPoint::center)}));
    EXPECT_EQ(layersNamed(root, Icon::sublayerName), 0);
}
