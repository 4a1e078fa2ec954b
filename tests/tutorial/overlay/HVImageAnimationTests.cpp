/*
 * Checks that vector animations load, draw, play and go away, and that images laid over a window
 * are placed, looped and removed. The loading tests work on data alone; the playing tests show a
 * window, send commands through a script engine on the main queue and then look up the resulting
 * layer by its name. Whether an animation plays is asked of static functions, so that state is
 * shared by the whole process, and a test that starts an animation also waits for its end or
 * cancels it. Expected frames and pixels are worked out from the fixed window and box sizes, so a
 * changed size means new numbers.
 */
#include "OverlayFixtures.h"
#include "overlay/HVOverlayLayer.h"
#include "overlay/HVOverlayViews.h"
#include "overlay/HVScriptCommandDisplayImage.h"

#include <QFile>
#include <QVariantAnimation>
#include <QWindow>
#include <gtest/gtest.h>

using namespace HVScriptCommands;
using overlaytests::runScript;
using overlaytests::shownWindow;
using Image = HVScriptCommand_displayImage;
using Animation = HVScriptCommand_displayVectorAnimation;

namespace {

// Hands out the bundled JSON as text so that a test can edit it before parsing. A resource that
// cannot be opened gives an empty array, which fromData refuses, so the callers' checks on the
// animation catch it.
QByteArray checkmarkData()
{
    QFile file(QStringLiteral(":/slidovia/bundle/Checkmark.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The check mark played fast: six frames at 60 a second.
std::shared_ptr<HVVectorAnimation> quickCheckmark()
{
    // These are plain text replacements: they take effect only while the resource spells the keys
    // without spaces and with the value 30. Thirty frames at 30 a second last 1 s; six at 60 last
    // 0.1 s.
    QByteArray data = checkmarkData();
    data.replace("\"op\":30", "\"op\":6").replace("\"fr\":30", "\"fr\":60");
    return HVVectorAnimation::fromData(data, QStringLiteral("quick"));
}

// Tests ranges and not one exact colour, since smoothed edges and scaling shift the values. The
// alpha bound makes a clear or half-faded pixel count as not green.
bool isGreen(QColor colour)
{
    return colour.alpha() > 200 && colour.green() > 150 && colour.red() < 120 && colour.blue() < 140;
}

// The sides differ (40 by 20), so a swap of width and height would show in the frame expected for
// a displayed image.
QImage square(QColor colour)
{
    QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

} // namespace

TEST(HVVectorAnimation, TheCheckMarkDrawsItsTickOverItsRing)
{
    const auto checkmark = HVVectorAnimation::named(QStringLiteral("Checkmark"));
    ASSERT_TRUE(checkmark);
    EXPECT_EQ(checkmark->frameCount(), 30u);
    EXPECT_DOUBLE_EQ(checkmark->frameRate(), 30);
    EXPECT_EQ(checkmark->size(), QSize(100, 100));
    const QImage first = checkmark->frame(0, QSize(100, 100));
    // Frames count from 0, so the last of 30 is number 29.
    const QImage last = checkmark->frame(29, QSize(100, 100));
    ASSERT_EQ(last.size(), QSize(100, 100));
    // Half way along the tick's first stroke, from (24, 52) to (42, 70): drawn by the end, not at the start.
    EXPECT_TRUE(isGreen(last.pixelColor(33, 61))) << last.pixelColor(33, 61).name(QColor::HexArgb).toStdString();
    EXPECT_FALSE(isGreen(first.pixelColor(33, 61)));
    EXPECT_TRUE(isGreen(first.pixelColor(50, 6))) << "the ring is there from the start";
    EXPECT_EQ(last.pixelColor(50, 50).alpha(), 0) << "inside the ring, off the tick";
    // Drawn at another size, it fills it.
    EXPECT_TRUE(isGreen(checkmark->frame(29, QSize(50, 50)).pixelColor(16, 30)));
}

TEST(HVVectorAnimation, WhatIsNoUsableAnimationIsRefused)
{
    // Each edited copy spoils one thing in data that otherwise loads: an image asset kept in a
    // file of its own, a width of zero, an end frame of zero.
    QByteArray outsideImage = checkmarkData();
    outsideImage.replace("\"assets\":[]",
                         "\"assets\":[{\"id\":\"i\",\"w\":10,\"h\":10,\"u\":\"/etc/\",\"p\":\"passwd\"}]");
    QByteArray noSize = checkmarkData();
    noSize.replace("\"w\":100", "\"w\":0");
    QByteArray noFrames = checkmarkData();
    // The pattern takes in the "w" key that follows, so an "op" followed by some other key keeps
    // its value.
    noFrames.replace("\"op\":30,\"w\"", "\"op\":0,\"w\"");
    // The literals cover JSON that breaks off, JSON that is no object and an object with nothing
    // in it. The last entry is one byte over the accepted size.
    const QByteArray cases[] = {
        QByteArray(), "{",      "[1, 2]",     "{}",
        noSize,       noFrames, outsideImage, QByteArray(HVVectorAnimation::maximumDataSize + 1, ' '),
    };
    for (const QByteArray &data : cases)
        EXPECT_FALSE(HVVectorAnimation::fromData(data, QStringLiteral("case"))) << data.left(40).toStdString();
    // The unedited data must load. Without this check a missing resource would make every edited
    // copy empty, and the refusals above would pass for the wrong reason.
    EXPECT_TRUE(HVVectorAnimation::fromData(checkmarkData(), QStringLiteral("Checkmark")));
    for (const QString &name : {QStringLiteral("NoSuchAnimation"), QStringLiteral("../Checkmark"), QString()})
        EXPECT_FALSE(HVVectorAnimation::named(name)) << name.toStdString();
}

// The result is the centre of a box whose anchor sits on the given point. With the point (100,
// 200) and a 50 by 40 box, topLeft gives 100 + 25 = 125 and 200 - 20 = 180: the box hangs below
// its top edge, and below means a smaller y. An axis on which the anchor is central keeps its
// value.
TEST(HVVectorAnimation, AnchoredBoxCentreWithYUpwards)
{
    struct Case {
        HVAnchorPoint anchor;
        QPointF centre;
    };
    const Case cases[] = {{HVAnchorPoint::topLeft, {125, 180}},
                          {HVAnchorPoint::center, {100, 200}},
                          {HVAnchorPoint::bottomRight, {75, 220}},
                          {HVAnchorPoint::right, {75, 200}}};
    for (const Case &c : cases)
        EXPECT_EQ(Animation::adjustPosition({100, 200}, {50, 40}, c.anchor), c.centre) << int(c.anchor);
    // The exact centre is (12.5, 7.5); both halves round up, to 13 and 8.
    EXPECT_EQ(Animation::adjustPosition({10, 10}, {5, 5}, HVAnchorPoint::topLeft), QPointF(13, 8)) << "halves away";
}

// Played over a view, anchored at a point of it; without waiting the script goes on, and the animation goes
// when it has played. Waiting, the script goes on only then.
TEST(HVVectorAnimation, PlaysOnceOverTheViewAndGoesAtItsEnd)
{
    const auto window = shownWindow(QSize(400, 300));
    auto *view = new QWidget(window.get());
    view->setGeometry(50, 40, 200, 200);
    view->show();
    const auto animation = quickCheckmark();
    ASSERT_TRUE(animation);
    const auto inView = [view] { return view; };
    ASSERT_TRUE(runScript({displayVectorAnimation(
        animation, [] { return QSizeF(50, 40); }, HVAnchorPoint::topLeft, inView, [] { return QPointF(100, 150); },
        false)}));
    // The command was given the inner view, yet the layer is hosted by the window around it, so
    // the expected frame below is in window coordinates.
    EXPECT_EQ(Animation::hostView(), window.get());
    // Holding the layer by shared pointer keeps it readable after the window has dropped it, which
    // the image check further down relies on.
    const auto layer = HVOverlayViews::sublayer(window.get(), Animation::animationLayerName);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->zPosition, 2000);
    // (100, 150) upwards in the view is (150, 90) in the window; the box hangs right of and below it.
    EXPECT_EQ(layer->frame, QRectF(150, 90, 50, 40));
    ASSERT_TRUE(
        testsupport::spinUntil([&] { return !HVOverlayViews::sublayer(window.get(), Animation::animationLayerName); },
                               std::chrono::seconds(5)));
    EXPECT_FALSE(layer->image.isNull()) << "frames were drawn into it";

    bool ended = false;
    auto engine = HVScriptEngine::make({displayVectorAnimation(
                                           animation, [] { return QSizeF(50, 50); }, HVAnchorPoint::center, inView,
                                           [] { return QPointF(100, 100); }, true)},
                                       HVScriptEnvironment::shared(), [&] { ended = true; }, {});
    engine->run(platform::DispatchQueue::main().shared_from_this());
    // Waiting for the start first gives the next check its meaning: the script has not ended
    // although the animation is already under way.
    ASSERT_TRUE(testsupport::spinUntil([] { return Animation::isPlaying(); }, std::chrono::seconds(5)));
    EXPECT_FALSE(ended);
    ASSERT_TRUE(testsupport::spinUntil([&] { return ended; }, std::chrono::seconds(5)));
    EXPECT_FALSE(HVOverlayViews::sublayer(window.get(), Animation::animationLayerName));
}

TEST(HVVectorAnimation, CancellingTakesItAwayAndAMissingAnimationOrViewDoesNotHoldTheScript)
{
    ASSERT_TRUE(runScript({hideVectorAnimation()})) << "nothing shown yet";
    const auto window = shownWindow();
    const auto inWindow = [&] { return window.get(); };
    const auto size = [] { return QSizeF(50, 50); };
    const auto at = [] { return QPointF(100, 100); };
    // Both commands ask the script to wait for the animation. With an unknown name or a null view
    // there is nothing to wait for, so the script reaching its end is the proof that neither
    // command blocks it.
    ASSERT_TRUE(runScript(
        {displayVectorAnimation(QStringLiteral("NoSuchAnimation"), size, HVAnchorPoint::center, inWindow, at, true),
         displayVectorAnimation(
             quickCheckmark(), size, HVAnchorPoint::center, [] { return static_cast<QWidget *>(nullptr); }, at,
             true)}));
    EXPECT_FALSE(HVOverlayViews::sublayer(window.get(), Animation::animationLayerName));

    bool ended = false;
    // The unedited check mark plays for a full second, which leaves time to cancel it while it
    // plays; the quick one could be over after 0.1 s.
    auto slow = HVVectorAnimation::named(QStringLiteral("Checkmark"));
    auto engine = HVScriptEngine::make({displayVectorAnimation(slow, size, HVAnchorPoint::center, inWindow, at, true)},
                                       HVScriptEnvironment::shared(), [&] { ended = true; }, {});
    engine->run(platform::DispatchQueue::main().shared_from_this());
    ASSERT_TRUE(testsupport::spinUntil([] { return Animation::isPlaying(); }, std::chrono::seconds(5)));
    engine->cancel();
    // Checked without letting the main queue run in between: the layer must be gone by the time
    // cancel returns.
    EXPECT_FALSE(HVOverlayViews::sublayer(window.get(), Animation::animationLayerName));
    EXPECT_FALSE(Animation::isPlaying());
}

TEST(HVImageOverlay, EachDisplayAddsAnImageAndAHideTakesTheFirst)
{
    const auto window = shownWindow(QSize(400, 300));
    const auto inWindow = [&] { return window.get(); };
    ASSERT_TRUE(runScript({hideImage(inWindow)})) << "no image to take away";
    ASSERT_TRUE(runScript({displayImage(square(Qt::red), inWindow, [] { return QPointF(100, 250); }),
                           displayImage(square(Qt::blue), inWindow, [] { return QPointF(300, 50); })}));
    HVLayerHostView *host = HVLayerHostView::layerOf(window.get(), false);
    ASSERT_TRUE(host);
    std::vector<std::shared_ptr<HVOverlayLayer>> images;
    // Display commands give their layers the same name, and a lookup by name returns a single
    // layer, so counting them means walking the host's list.
    for (const auto &layer : host->layers()) {
        if (layer->name == Image::sublayerName)
            images.push_back(layer);
    }
    ASSERT_EQ(images.size(), 2u);
    // Centred on the point, counted upwards from the bottom.
    EXPECT_EQ(images[0]->frame, QRectF(80, 40, 40, 20));
    // Lower than the 2000 of the animation layer.
    EXPECT_EQ(images[0]->zPosition, 1000);
    ASSERT_TRUE(runScript({hideImage(inWindow)}));
    const auto left = HVOverlayViews::sublayer(window.get(), Image::sublayerName);
    ASSERT_TRUE(left);
    // Blue was added second, so finding it here shows that the hide took the older image.
    EXPECT_EQ(left->image.pixelColor(0, 0), QColor(Qt::blue));
    ASSERT_TRUE(runScript({hideImage(inWindow)}));
    EXPECT_FALSE(HVOverlayViews::sublayer(window.get(), Image::sublayerName));
    EXPECT_TRUE(Image::bundleImage(QStringLiteral("NoSuchPicture")).isNull());
    EXPECT_TRUE(Image::bundleImage(QStringLiteral("../secret")).isNull());
}

// Pulse swings the opacity, wiggle the angle, back and forth for ever; with all three the wiggle takes the
// scale's place. A hide ends the loops with the image.
TEST(HVImageOverlay, AttentionAnimationsLoopUntilTheImageGoes)
{
    const auto window = shownWindow(QSize(400, 300));
    const auto inWindow = [&] { return window.get(); };
    ASSERT_TRUE(runScript({displayImage(
        square(Qt::red), inWindow, [] { return QPointF(100, 100); }, Image::all)}));
    HVLayerHostView *host = HVLayerHostView::layerOf(window.get(), false);
    const auto layer = HVOverlayViews::sublayer(window.get(), Image::sublayerName);
    ASSERT_TRUE(host && layer);
    // QPointer turns null when its animation is destroyed, which is how the end of the test sees
    // that the loops are gone.
    QPointer<QVariantAnimation> pulse = host->animation(Image::opacityKey(layer.get()));
    QPointer<QVariantAnimation> transform = host->animation(Image::transformKey(layer.get()));
    ASSERT_TRUE(pulse && transform);
    // In Qt a loop count of -1 means running until stopped.
    EXPECT_EQ(pulse->loopCount(), -1);
    EXPECT_EQ(pulse->duration(), 1400);
    EXPECT_DOUBLE_EQ(pulse->keyValueAt(0.5).toDouble(), 0.5);
    // One pass goes from -0.1 to 0.1 at its middle. These are angles and not scale factors, which
    // the untouched scale and the changed rotation below confirm.
    EXPECT_DOUBLE_EQ(transform->startValue().toDouble(), -0.1);
    EXPECT_DOUBLE_EQ(transform->keyValueAt(0.5).toDouble(), 0.1);
    double lowest = 1;
    // Reads the opacity from the layer and not from the signal, so it also proves that the value
    // arrives there. The connection has no context object and refers to locals; it lasts until the
    // animation is destroyed, which the final wait sees happen before those locals go.
    QObject::connect(pulse, &QVariantAnimation::valueChanged, [&] { lowest = std::min(lowest, layer->opacity); });
    ASSERT_TRUE(testsupport::spinUntil([&] { return lowest < 0.8; }, std::chrono::seconds(5)));
    EXPECT_EQ(layer->scale, 1) << "the wiggle replaced the scale";
    EXPECT_NE(layer->rotation, 0);

    ASSERT_TRUE(runScript({hideImage(inWindow)}));
    ASSERT_TRUE(testsupport::spinUntil([&] { return !pulse && !transform; }, std::chrono::seconds(5)));
}

// Over a native view the animation's window shows only what the frame draws: the ring, not its clear middle.
TEST(HVVectorAnimation, OverANativeViewOnlyTheDrawnPixelsShow)
{
    const auto window = shownWindow(QSize(400, 300));
    // The container embeds a real native window that fills the whole test window, so the box is
    // sure to lie over it.
    QWidget *stage = QWidget::createWindowContainer(new QWindow, window.get());
    stage->setGeometry(0, 0, 400, 300);
    stage->show();
    bool ended = false;
    auto engine = HVScriptEngine::make({displayVectorAnimation(
                                           quickCheckmark(), [] { return QSizeF(50, 50); }, HVAnchorPoint::center,
                                           [&] { return window.get(); }, [] { return QPointF(100, 200); }, true)},
                                       HVScriptEnvironment::shared(), [&] { ended = true; }, {});
    engine->run(platform::DispatchQueue::main().shared_from_this());
    ASSERT_TRUE(testsupport::spinUntil([] { return Animation::isPlaying(); }, std::chrono::seconds(5)));
    HVLayerHostView *host = HVLayerHostView::layerOf(window.get(), false);
    ASSERT_TRUE(host && host->isStackedAboveNativeViews());
    // The box spans (75, 75) to (125, 125): its ring's top passes (100, 78), its middle is clear.
    EXPECT_TRUE(host->mask().contains(QPoint(100, 78)));
    // Both clear points lie inside the box, so a mask made from the whole box would fail here. The
    // ring point comes from the full-size drawing: (50, 6) at 100 by 100 is (25, 3) at 50 by 50,
    // and (75, 75) + (25, 3) = (100, 78).
    EXPECT_FALSE(host->mask().contains(QPoint(100, 100)));
    EXPECT_FALSE(host->mask().contains(QPoint(76, 76))) << "the box's corner is clear";
    ASSERT_TRUE(testsupport::spinUntil([&] { return ended; }, std::chrono::seconds(5)));
    EXPECT_FALSE(host->isVisible());
}
