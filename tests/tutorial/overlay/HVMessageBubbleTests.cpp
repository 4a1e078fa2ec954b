/*
 * Runs the commands that show, highlight and hide messages against real widgets, then reads back
 * the named layers they leave in a window's layer host. A test hands a list of commands to
 * runScript and compares layer frames, stacking and text with numbers worked out from the padding,
 * corner radius and pointer length it passed in. Command positions count upwards from the bottom
 * while layer frames count downwards from the top, so expected values are turned with the window's
 * height. The standalone message window and the shared script environment outlive a single test,
 * so tests that touch them restore them before ending.
 */
#include "OverlayFixtures.h"
#include "overlay/HVScriptCommandDisplayMessage.h"

#include "HVScriptCommands.h"
#include "HVScriptPositions.h"

#include "support/ToolbarTestEvents.h"
#include <QPushButton>
#include <QWindow>

#include <QVariantAnimation>
#include <cmath>
#include <gtest/gtest.h>

using namespace HVScriptCommands;
using overlaytests::runScript;
using overlaytests::shownWindow;
using Bubble = HVScriptCommand_displayMessage;

namespace {

// The size is set in pixels, so it does not depend on the screen's resolution. The environment
// test expects exactly these 20 pixels back from the text layer.
QFont testFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    return font;
}

HVMessageText testText(const QString &text = QStringLiteral("Tap along with the music"))
{
    return HVMessageText(text, testFont(), Qt::white);
}

// The text is captured by value, so the callback stays valid after the argument is gone, for
// instance when a command asks for the message later.
std::function<HVOptionalMessage()> styled(const HVMessageText &text)
{
    return [text] { return HVOptionalMessage(text); };
}

// Gives an empty pointer when the window has no layer of that name; tests use that both as a
// precondition and as the proof that a layer was removed.
std::shared_ptr<HVOverlayLayer> layer(QWidget *root, const QString &name)
{
    return HVOverlayViews::sublayer(root, name);
}

// Gives an empty list both for a window without a layer host and for a host without layers. A name
// held by two layers appears twice, so comparing the whole list also catches duplicates. Sorting
// makes the result independent of the order in which the host keeps its layers.
QStringList layerNames(QWidget *root)
{
    QStringList names;
    if (HVLayerHostView *host = HVLayerHostView::layerOf(root, false)) {
        for (const auto &l : host->layers())
            names << l->name;
    }
    names.sort();
    return names;
}

// Compared with the sorted list from layerNames, so the entries have to stand in the sorted order
// of the names themselves.
const QStringList bubbleLayers = {Bubble::backgroundLayerName, Bubble::pointerLayerName, Bubble::shadowLayerName,
                                  Bubble::textLayerName};

} // namespace

// A bubble above a point of the window itself: the text clears the point by padding and pointer, and the
// pointer runs from inside the bubble straight up to the point.
TEST(HVMessageBubble, AboveAPointTheTextAndPointerKeepThePaddingAndPointerLength)
{
    const auto window = shownWindow();
    QWidget *root = window.get();
    const HVMessageText text = testText();
    const QSizeF size = text.naturalSize();
    // Text of no width would let the size checks below pass without proving anything.
    ASSERT_GT(size.width(), 0);
    // Anchor top: the bubble's upper middle faces (100, 100), counted upwards from the window's bottom.
    ASSERT_TRUE(runScript({displayMessageInWindow(
        styled(text), Qt::AlignHCenter, [&] { return root; }, [] { return QPointF(100, 100); }, HVAnchorPoint::top,
        Bubble::defaultPadding, 12, 32.0)}));
    // Layer frames grow downwards, the given point upwards: the point at 100 is h - 100 in layer
    // terms, and 32 below it is h - 68.
    const double h = root->height();
    const auto textLayer = layer(root, Bubble::textLayerName);
    const auto background = layer(root, Bubble::backgroundLayerName);
    const auto pointer = layer(root, Bubble::pointerLayerName);
    ASSERT_TRUE(textLayer && background && pointer);
    EXPECT_EQ(textLayer->frame.center().x(), 100);
    EXPECT_EQ(textLayer->frame.size(), size);
    // The background's upper edge lies pointer length (32) below the point: y 68 upwards.
    EXPECT_DOUBLE_EQ(background->frame.top(), h - 68);
    // The default padding adds up to 24 vertically and to 64 horizontally, so the text itself must
    // not be stretched or wrapped by the bubble.
    EXPECT_DOUBLE_EQ(background->frame.height(), size.height() + 24);
    EXPECT_DOUBLE_EQ(background->frame.width(), size.width() + 64);
    EXPECT_DOUBLE_EQ(background->cornerRadius, 12);
    // A bubble no taller than twice the pointer's length starts it at its middle; it runs straight up to one
    // line width beyond the point.
    ASSERT_LE(background->frame.height(), 64);
    // The start is half the background's height below its upper edge, at h - 68 + height / 2. The
    // limit of 64 asserted before is twice the pointer length of 32; for a taller bubble this
    // expectation would not apply.
    EXPECT_EQ(pointer->barStart, QPointF(100, background->frame.center().y()));
    // With y growing downwards, an angle of minus a quarter of a circle points straight up.
    EXPECT_NEAR(pointer->barAngle, -M_PI / 2, 1e-9);
    // The pointer's frame is as wide as the bar is long, whatever its angle, and as high as the
    // line is thick. The point lies at h - 100 and the line is 3 thick, so the tip ends at h -
    // 103.
    EXPECT_DOUBLE_EQ(pointer->barStart.y() - pointer->frame.width(), h - 103);
    EXPECT_DOUBLE_EQ(pointer->frame.height(), 3);
    // Drawn in this order from top to bottom.
    EXPECT_GT(textLayer->zPosition, background->zPosition);
    // The pointer starts inside the bubble, so it has to lie under the background and the shadow;
    // above them its inner part would cross the text's plate.
    EXPECT_GT(background->zPosition, layer(root, Bubble::shadowLayerName)->zPosition);
    EXPECT_GT(layer(root, Bubble::shadowLayerName)->zPosition, pointer->zPosition);
}

// As the tutorials attach a bubble: on the right of a control, 8 outside it, pointing back at it.
TEST(HVMessageBubble, BesideAViewItPointsBackAtTheViewAndFollowsIt)
{
    const auto window = shownWindow();
    auto *button = new QPushButton(QStringLiteral("Analyze"), window.get());
    button->setObjectName(QStringLiteral("SVMacAudiomarkerAssistant.analyze"));
    // The right edge is at 50 + 80 = 130 and the vertical middle at 60 + 15 = 75; the expectations
    // below are built on these two numbers.
    button->setGeometry(50, 60, 80, 30);
    button->show();
    QWidget *root = window.get();
    const HVMessageText text = testText();
    ASSERT_TRUE(runScript({displayMessage(
        styled(text), Qt::AlignHCenter, [&] { return static_cast<QWidget *>(button); }, HVAnchorPoint::right, -8,
        Bubble::defaultPadding, 12, 32.0)}));
    const auto background = layer(root, Bubble::backgroundLayerName);
    const auto pointer = layer(root, Bubble::pointerLayerName);
    ASSERT_TRUE(background && pointer);
    // The control's right edge is at 130: 8 outside it and one pointer length further the bubble starts.
    // (The text's centre is rounded: half a pixel either way.)
    EXPECT_NEAR(background->frame.left(), 170, 0.5);
    EXPECT_NEAR(background->frame.center().y(), 75, 0.5);
    // Pointing left may come out as plus or minus half a circle, which are the same direction,
    // hence the absolute value.
    EXPECT_NEAR(std::abs(pointer->barAngle), M_PI, 1e-9);
    // The pointer aims at 130 + 8 = 138 and runs one line width of 3 beyond it, to 135.
    EXPECT_NEAR(pointer->barStart.x() - pointer->frame.width(), 135, 0.5);

    const double before = background->frame.center().y();
    button->move(50, 160);
    // No further command is run: the move of the button alone has to shift the bubble. That may
    // take some turns of the event loop, so the test polls, and it looks the layer up afresh each
    // time rather than relying on the earlier pointer.
    ASSERT_TRUE(testsupport::spinUntil(
        [&] { return layer(root, Bubble::backgroundLayerName)->frame.center().y() == before + 100; }));
    EXPECT_DOUBLE_EQ(layer(root, Bubble::pointerLayerName)->barStart.y(), before + 100);
}

TEST(HVMessageBubble, ShowingAgainReusesTheLayersAndHidingRemovesThem)
{
    const auto window = shownWindow();
    QWidget *root = window.get();
    const auto show = [&](const QString &message) {
        return displayMessageInWindow(
            styled(testText(message)), Qt::AlignHCenter, [&] { return root; }, [] { return QPointF(200, 150); },
            HVAnchorPoint::center, Bubble::defaultPadding, 12, 20.0);
    };
    // Both messages go into one script without a hide between them. The exact list of four names
    // shows that the second one added no second set of layers.
    ASSERT_TRUE(runScript({show("First"), show("Second, longer")}));
    EXPECT_EQ(layerNames(root), bubbleLayers);
    EXPECT_EQ(layer(root, Bubble::textLayerName)->text.plainText(), "Second, longer");

    // A hide of a window that shows nothing changes nothing; a message that yields nothing hides as well.
    const auto other = shownWindow();
    // The hide is aimed at another window, so the bubble in the first one has to survive it.
    ASSERT_TRUE(runScript({hideMessageInWindow([&] { return other.get(); })}));
    EXPECT_EQ(layerNames(root), bubbleLayers);
    ASSERT_TRUE(
        runScript({displayMessageInWindow([] { return HVOptionalMessage(); }, Qt::AlignHCenter, [&] { return root; },
                                          [] { return QPointF(); }, HVAnchorPoint::center)}));
    EXPECT_TRUE(layerNames(root).isEmpty());

    ASSERT_TRUE(runScript({show("Third"), hideMessage([&] { return root; })}));
    EXPECT_TRUE(layerNames(root).isEmpty());
}

TEST(HVMessageBubble, WithoutPaddingOnlyTheTextIsDrawnAndEarlierDecorationsGo)
{
    const auto window = shownWindow();
    QWidget *root = window.get();
    const auto show = [&](std::optional<HVEdgeInsets> padding) {
        return displayMessageInWindow(
            styled(testText()), Qt::AlignHCenter, [&] { return root; }, [] { return QPointF(200, 150); },
            HVAnchorPoint::left, padding, 12, 32.0);
    };
    // The bubble with padding comes first, so that there are a background, shadow and pointer to
    // be taken away by the second command.
    ASSERT_TRUE(runScript({show(Bubble::defaultPadding), show(std::nullopt)}));
    EXPECT_EQ(layerNames(root), QStringList{Bubble::textLayerName});
}

TEST(HVMessageBubble, PlainTextTakesTheEnvironmentsFontAndColourAndNeedsAnEngine)
{
    const auto window = shownWindow();
    QWidget *root = window.get();
    const auto environment = HVScriptEnvironment::shared();
    // The environment is shared by the whole process. The two values have to be there while the
    // script runs and are removed afterwards, so that later tests do not inherit them; the layer's
    // text keeps the font and colour it was given.
    environment->setValue(testFont(), HVScriptEnvironmentKeys::fontKey);
    environment->setValue(QColor(Qt::cyan), HVScriptEnvironmentKeys::hiliteTextColorKey);
    ASSERT_TRUE(runScript(
        {displayMessageInWindow([] { return HVOptionalMessage(QStringLiteral("Listen")); }, Qt::AlignHCenter,
                                [&] { return root; }, [] { return QPointF(50, 50); }, HVAnchorPoint::center)}));
    environment->removeValue(HVScriptEnvironmentKeys::fontKey);
    environment->removeValue(HVScriptEnvironmentKeys::hiliteTextColorKey);
    const auto textLayer = layer(root, Bubble::textLayerName);
    ASSERT_TRUE(textLayer);
    ASSERT_EQ(textLayer->text.runs().size(), 1u);
    EXPECT_EQ(textLayer->text.runs()[0].text, "Listen");
    EXPECT_EQ(textLayer->text.runs()[0].font.pixelSize(), 20);
    EXPECT_EQ(textLayer->text.runs()[0].color, QColor(Qt::cyan));

    // Without its engine a plain text is no text: the bubble goes.
    HVScriptCommand_displayMessage orphan;
    orphan.message = [] { return HVOptionalMessage(QStringLiteral("Gone")); };
    orphan.window = [&] { return root; };
    orphan.view = [] { return static_cast<QWidget *>(nullptr); };
    orphan.position = [] { return QPointF(); };
    bool completed = false;
    // With no engine to report the end of a script, the completion handler is the signal to wait
    // for. It also shows that the command completes although it had nothing to display.
    orphan.completionHandler = [&] { completed = true; };
    orphan.execute();
    ASSERT_TRUE(testsupport::spinUntil([&] { return completed; }));
    EXPECT_TRUE(layerNames(root).isEmpty());
}

TEST(HVMessageBubble, TwoLinesOfDifferentWidthsMakeATextAsWideAsTheLongerLine)
{
    const HVMessageText one = testText(QStringLiteral("Analyze the song"));
    const HVMessageText two = testText(QStringLiteral("Then\nAnalyze the song"));
    // "Then" is the shorter line and must not add to the width, as it would if the line break were
    // measured like an ordinary character.
    EXPECT_DOUBLE_EQ(two.naturalSize().width(), one.naturalSize().width());
    // The factor 1.8 instead of 2 leaves room for line spacing that does not exactly double the
    // height.
    EXPECT_GT(two.naturalSize().height(), 1.8 * one.naturalSize().height());
}

TEST(HVMessageBubble, CancellingTheScriptRemovesTheBubble)
{
    const auto window = shownWindow();
    QWidget *root = window.get();
    // The second command waits for a condition that never becomes true, so the script is still
    // running when it is cancelled. A script that had ended would leave its bubble in place.
    const auto engine = HVScriptEngine::make({displayMessageInWindow(
                                                  styled(testText()), Qt::AlignHCenter, [&] { return root; },
                                                  [] { return QPointF(99, 99); }, HVAnchorPoint::center),
                                              waitUntil([] { return false; })},
                                             HVScriptEnvironment::shared(), {}, {});
    engine->run(platform::DispatchQueue::main().shared_from_this());
    ASSERT_TRUE(testsupport::spinUntil([&] { return !layerNames(root).isEmpty(); }));
    engine->cancel();
    // Checked without spinning the event loop: the layers have to be gone by the time cancel
    // returns.
    EXPECT_TRUE(layerNames(root).isEmpty());
}

// The message window: its size is the text plus the padding, its anchor point on the given screen point (y
// growing upwards).
TEST(HVMessageWindow, PlacedByAnchorAndPaddingReusedAndClosedByHide)
{
    // The line break and the larger second run make the natural size depend on both fonts, so the
    // window's size is tested with mixed text.
    HVMessageText title(QStringLiteral("Chapter 1\n"), testFont(), Qt::white);
    QFont big = testFont();
    big.setPixelSize(44);
    big.setBold(true);
    title.append(QStringLiteral("Markers"), big, Qt::white);
    const QSizeF size = title.naturalSize();
    ASSERT_TRUE(runScript({displayMessage(
        styled(title), Qt::AlignHCenter, [] { return QPointF(800, 500); }, HVAnchorPoint::center,
        HVEdgeInsets{40, 40, 40, 40}, 12, std::nullopt)}));
    // QPointer becomes null when the widget is destroyed, so it can be asked after the hide
    // without touching a deleted window.
    QPointer<QWidget> first(HVScriptCommand_displayMessageWindow::standaloneWindow());
    ASSERT_TRUE(first);
    // Padding of 40 on both sides adds 80 to width and height, and half of the total is subtracted
    // to centre the frame on (800, 500). toGlobal then turns the upward screen coordinates into
    // Qt's.
    const QRect expected = HVScriptPosition::toGlobal(
                               QRectF(QPointF(800, 500) - QPointF((size.width() + 80) / 2, (size.height() + 80) / 2),
                                      size + QSizeF(80, 80)))
                               .toRect();
    EXPECT_EQ(first->geometry(), expected);
    const auto background = layer(first, Bubble::backgroundLayerName);
    ASSERT_TRUE(background);
    EXPECT_EQ(background->frame, QRectF(first->rect()));

    // With anchor left, the default padding (72 at the left) and a pointer of 20, the left edge is 20 right of
    // the point; the same window is used.
    ASSERT_TRUE(runScript({displayMessage(
        styled(testText()), Qt::AlignHCenter, [] { return QPointF(100, 500); }, HVAnchorPoint::left,
        HVScriptCommand_displayMessageWindow::defaultPadding, 12, 20.0)}));
    EXPECT_EQ(HVScriptCommand_displayMessageWindow::standaloneWindow(), first.data());
    // (Half a pixel may round either way.)
    EXPECT_NEAR(first->geometry().left(), 120, 1);

    ASSERT_TRUE(runScript({hideMessage()}));
    EXPECT_FALSE(HVScriptCommand_displayMessageWindow::standaloneWindow());
    // The command forgets the window at once, while the widget itself may go a little later;
    // either being destroyed or being hidden counts as closed.
    ASSERT_TRUE(testsupport::spinUntil([&] { return !first || !first->isVisible(); }));
}

// The success flash: a plate of the colour under the bubble's background, the text pulsing once.
TEST(HVMessageHighlight, PlateTakesTheColourAndBackgroundAndTheTextPulsesForTwiceTheDuration)
{
    const auto window = shownWindow();
    QWidget *root = window.get();
    const QColor green = HVOverlayStyle::systemGreen();
    ASSERT_TRUE(runScript({displayMessageInWindow(
                               styled(testText()), Qt::AlignHCenter, [&] { return root; },
                               [] { return QPointF(200, 150); }, HVAnchorPoint::center),
                           hiliteMessage([&] { return root; }, green, 0.15)}));
    const auto plate = layer(root, HVScriptCommand_hiliteMessage::hiliteLayerName);
    const auto background = layer(root, Bubble::backgroundLayerName);
    ASSERT_TRUE(plate && background);
    EXPECT_EQ(plate->backgroundColor, green);
    EXPECT_EQ(plate->frame, background->frame);
    EXPECT_EQ(plate->cornerRadius, background->cornerRadius);
    EXPECT_LT(plate->zPosition, background->zPosition);
    EXPECT_GT(plate->zPosition, layer(root, Bubble::shadowLayerName)->zPosition);

    HVLayerHostView *host = HVLayerHostView::layerOf(root, false);
    // runScript has returned while the pulse is still running, so the animation can be found under
    // its key and inspected.
    QVariantAnimation *pulse = host->animation(HVScriptCommand_hiliteMessage::pulseKey);
    ASSERT_TRUE(pulse);
    // The command was given 0.15 seconds, once for growing and once for shrinking: 2 * 150 = 300
    // milliseconds, with the peak of 1.1 halfway.
    EXPECT_EQ(pulse->duration(), 300);
    EXPECT_DOUBLE_EQ(pulse->keyValueAt(0.5).toDouble(), 1.1);
    const auto textLayer = layer(root, Bubble::textLayerName);
    double largest = 1;
    QObject::connect(pulse, &QVariantAnimation::valueChanged, [&] { largest = std::max(largest, textLayer->scale); });
    // The host no longer finds the animation under its key once it has ended, so the pointer taken
    // above is not used after this wait.
    ASSERT_TRUE(testsupport::spinUntil([&] { return !host->animation(HVScriptCommand_hiliteMessage::pulseKey); }));
    // Animation ticks may miss the exact peak, so 1.05 is enough to show that the text really grew
    // towards 1.1.
    EXPECT_GT(largest, 1.05);
    EXPECT_EQ(textLayer->scale, 1);
    // The plate stays until the next message takes it away.
    EXPECT_TRUE(layer(root, HVScriptCommand_hiliteMessage::hiliteLayerName));
    ASSERT_TRUE(runScript({displayMessageInWindow(
        styled(testText()), Qt::AlignHCenter, [&] { return root; }, [] { return QPointF(200, 150); },
        HVAnchorPoint::center)}));
    EXPECT_FALSE(layer(root, HVScriptCommand_hiliteMessage::hiliteLayerName));
}

TEST(HVMessageHighlight, WithoutABackgroundOrAMessageNothingIsDrawn)
{
    const auto window = shownWindow();
    QWidget *root = window.get();
    // First a window with no message at all, then one whose message has text but no background.
    // The plate takes its frame and corner radius from the background, so in both cases there is
    // nothing to place it by.
    ASSERT_TRUE(runScript({hiliteMessage([&] { return root; }, Qt::green, 0.15)}));
    EXPECT_TRUE(layerNames(root).isEmpty());
    ASSERT_TRUE(runScript({displayMessageInWindow(
                               styled(testText()), Qt::AlignHCenter, [&] { return root; },
                               [] { return QPointF(200, 150); }, HVAnchorPoint::center, std::nullopt),
                           hiliteMessage([&] { return root; }, Qt::green, 0.15)}));
    EXPECT_FALSE(layer(root, HVScriptCommand_hiliteMessage::hiliteLayerName));
}

// Over a native view (a GL stage's window) the window's layers are a native window of their own, stacked above
// and cut to what the bubble draws; when the bubble goes, the window hides.
TEST(HVMessageBubble, OverANativeViewTheBubbleIsANativeWindowCutToItsOutline)
{
    const auto window = shownWindow(QSize(500, 300));
    // The container takes ownership of the new QWindow and is itself a child of the test window,
    // so both go when that window is destroyed.
    QWidget *stage = QWidget::createWindowContainer(new QWindow, window.get());
    stage->setGeometry(0, 0, 500, 200);
    stage->show();
    QWidget *root = window.get();
    // In a window 300 high, 200 upwards is y 100 from the top. With a pointer of 20 the bubble
    // starts at 120, so it overlaps the stage, which reaches down to 200.
    ASSERT_TRUE(runScript({displayMessageInWindow(
        styled(testText()), Qt::AlignHCenter, [&] { return root; }, [] { return QPointF(250, 200); },
        HVAnchorPoint::top, Bubble::defaultPadding, 12, 20.0)}));
    HVLayerHostView *host = HVLayerHostView::layerOf(root, false);
    ASSERT_TRUE(host);
    EXPECT_TRUE(host->isStackedAboveNativeViews());
    EXPECT_TRUE(host->testAttribute(Qt::WA_NativeWindow));
    const auto background = layer(root, Bubble::backgroundLayerName);
    const auto pointer = layer(root, Bubble::pointerLayerName);
    ASSERT_TRUE(background && pointer);
    const QRegion shape = host->mask();
    EXPECT_TRUE(shape.contains(background->frame.center().toPoint()));
    // Ten above the upper edge is halfway along the visible pointer of 20, so the mask has to
    // include the pointer as well as the plate.
    EXPECT_TRUE(shape.contains(QPoint(250, int(background->frame.top()) - 10))) << "the pointer above the bubble";
    EXPECT_FALSE(shape.contains(QPoint(10, 10)));
    // With radius 12 the corner's arc is centred 12 in from both edges. The point (1, 1) is about
    // 15.6 away from that centre, so it falls outside the rounded outline.
    EXPECT_FALSE(shape.contains(background->frame.topLeft().toPoint() + QPoint(1, 1))) << "outside the corner";

    ASSERT_TRUE(runScript({hideMessageInWindow([&] { return root; })}));
    // The host is hidden but not destroyed, so the same pointer can be used to see that the next
    // message makes it visible again.
    EXPECT_FALSE(host->isVisible()) << "nothing left to show";
    ASSERT_TRUE(runScript({displayMessageInWindow(
        styled(testText()), Qt::AlignHCenter, [&] { return root; }, [] { return QPointF(250, 200); },
        HVAnchorPoint::top)}));
    EXPECT_TRUE(host->isVisible());
    ASSERT_TRUE(runScript({hideMessageInWindow([&] { return root; })}));
}
