/*
 * Tests the storyboard's layers: how their changes animate, what they hit, what they draw and how
 * they refer to model objects. A layer has two states: the stored value changes at once, while the
 * presentation value is what a running animation has reached. layerAtRest and shapeAtRest
 * therefore set up under ActionsDisabled, so that a test starts with both equal. Time moves in two
 * ways: spinUntil waits while real animations advance, and runTo puts one at a chosen millisecond.
 * HeldKeys changes modifier flags that are shared beyond the test, so it has to restore them.
 */
#include "storyboard/SVAudioMarkerLayer.h"
#include "storyboard/SVLayer.h"
#include "storyboard/SVPointLayer.h"
#include "storyboard/SVShapeLayer.h"

#include "model/SVAudioMarker.h"
#include "model/SVPoint.h"

#include "platform/widgets/HVModifierKeys.h"

#include "support/TestSupport.h"

#include <QImage>
#include <QPainter>
#include <QVariantAnimation>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Holds the modifier keys for the test and gives back what was held before.
class HeldKeys {
public:
    // The initialiser reads the old flags before the body overwrites them. Read afterwards, they
    // would be the test's own keys, and the destructor would restore those.
    explicit HeldKeys(Qt::KeyboardModifiers keys) : m_before(HVModifierKeys::shared().modifierFlags())
    {
        HVModifierKeys::shared().setModifierFlags(keys);
    }
    // This also runs when a failed ASSERT returns early, so the keys do not stay held for later
    // tests.
    ~HeldKeys() { HVModifierKeys::shared().setModifierFlags(m_before); }

private:
    Qt::KeyboardModifiers m_before;
};

struct AnimatedChange {
    // The name under which the layer keeps the running animation, as passed to animation().
    const char *key;
    std::function<void(platform::Layer &)> change;
    // The presentation value as a text, to compare the shown with the stored state.
    std::function<QString(const platform::Layer &, bool presentation)> value;
};

// Each change must differ from the state layerAtRest leaves, or old and new could not be told
// apart. The bounds go from 20x10 to 50x70, the transform from "1 0 0 1" to "0 1 -1 0".
std::vector<AnimatedChange> animatedChanges()
{
    return {
        {"position",
         [](platform::Layer &l) {
             l.setPosition({80, -40});
         },
         [](const platform::Layer &l, bool shown) {
             const QPointF p = shown ? l.presentationPosition() : l.position();
             // arg() writes six significant digits by default, so rounding noise does not make two
             // equal positions differ as texts.
             return QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
         }},
        {"bounds",
         [](platform::Layer &l) {
             l.setBounds({0, 0, 50, 70});
         },
         [](const platform::Layer &l, bool shown) {
             const QRectF r = shown ? l.presentationBounds() : l.bounds();
             return QStringLiteral("%1x%2").arg(r.width()).arg(r.height());
         }},
        {"transform", [](platform::Layer &l) { l.setTransform(QTransform().rotate(90)); },
         [](const platform::Layer &l, bool shown) {
             const QTransform t = shown ? l.presentationTransform() : l.transform();
             return QStringLiteral("%1 %2 %3 %4").arg(t.m11()).arg(t.m12()).arg(t.m21()).arg(t.m22());
         }},
        {"opacity", [](platform::Layer &l) { l.setOpacity(0.2); },
         [](const platform::Layer &l, bool shown) {
             return QString::number(shown ? l.presentationOpacity() : l.opacity());
         }},
    };
}

std::shared_ptr<SVLayer> layerAtRest()
{
    auto layer = std::make_shared<SVLayer>();
    // Lives until the function returns and so covers setFrame. Without it the layer would come
    // back with its geometry still animating, and the tests would not start from rest.
    platform::Layer::ActionsDisabled still;
    layer->setFrame({0, 0, 20, 10});
    return layer;
}

TEST(StageLayerTest, GeometryAndOpacityChangesAnimateWithTheStoryboardDurationAndEaseInEaseOut)
{
    const QEasingCurve standard = platform::Layer::easeInEaseOut();
    for (const AnimatedChange &change : animatedChanges()) {
        SCOPED_TRACE(change.key);
        const auto layer = layerAtRest();
        const QString before = change.value(*layer, true);
        change.change(*layer);

        // The stored value is the new one at once; what is shown starts from the old one.
        EXPECT_NE(change.value(*layer, false), before);
        // No event loop has run since the change, so the animation still stands at its start.
        EXPECT_EQ(change.value(*layer, true), before);
        const QVariantAnimation *animation = layer->animation(QString::fromLatin1(change.key));
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->duration(), 250);
        // The curves are compared by their values at four points, which works however each of them
        // is defined.
        for (const double t : {0.1, 0.25, 0.5, 0.9})
            EXPECT_NEAR(animation->easingCurve().valueForProgress(t), standard.valueForProgress(t), 1e-9);
        // Slow at both ends: the curve is neither linear nor symmetric only by chance.
        EXPECT_LT(standard.valueForProgress(0.1), 0.05);
        EXPECT_GT(standard.valueForProgress(0.9), 0.95);
        EXPECT_NEAR(standard.valueForProgress(0.5), 0.5, 1e-6);

        // The animation needs the event loop to advance. Once it is gone, the shown value must
        // have landed on the stored one.
        ASSERT_TRUE(testsupport::spinUntil([&] { return !layer->hasAnimations(); }));
        EXPECT_EQ(change.value(*layer, true), change.value(*layer, false));
    }
}

TEST(StageLayerTest, ChangesTakeEffectAtOnceWithoutAnAnimation)
{
    // Animations switched off, and a key the storyboard does not animate.
    for (const AnimatedChange &change : animatedChanges()) {
        SCOPED_TRACE(change.key);
        const auto layer = layerAtRest();
        {
            // The inner block ends the guard right after the change, so the checks below run with
            // animations allowed again.
            platform::Layer::ActionsDisabled still;
            change.change(*layer);
        }
        EXPECT_FALSE(layer->hasAnimations());
        EXPECT_EQ(change.value(*layer, true), change.value(*layer, false));
    }
    const auto layer = layerAtRest();
    // No guard here: the colour has to change at once although animations are switched on.
    layer->setBackgroundColor(Qt::red);
    EXPECT_EQ(layer->animation(platform::Layer::backgroundColorKey), nullptr);
    EXPECT_EQ(layer->presentationBackgroundColor(), QColor(Qt::red));
}

TEST(StageLayerTest, HoldingExactlyOptionAndCommandSlowsDownTheChangeThatStartsThen)
{
    struct Case {
        Qt::KeyboardModifiers keys;
        int duration;
    };
    // On macOS Qt reports Option as AltModifier and Command as ControlModifier. One of them alone
    // changes nothing, and Shift on top of both brings back 250 ms; the exact pair gives 5000 ms,
    // twenty times as long.
    const Case cases[] = {
        {Qt::NoModifier, 250},
        {Qt::AltModifier, 250},
        {Qt::ControlModifier, 250},
        {Qt::AltModifier | Qt::ControlModifier, 5000},
        {Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier, 250},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.keys));
        const auto layer = layerAtRest();
        {
            HeldKeys held(c.keys);
            layer->setPosition({5, 5});
        }
        // The keys let go: a later change is quick again, the running one keeps its duration.
        layer->setOpacity(0.5);
        ASSERT_NE(layer->animation(platform::Layer::positionKey), nullptr);
        EXPECT_EQ(layer->animation(platform::Layer::positionKey)->duration(), c.duration);
        EXPECT_EQ(layer->animation(platform::Layer::opacityKey)->duration(), 250);
        // Dropping the animations shows the stored position at once, so the slow row need not run
        // for its five seconds.
        layer->removeAllAnimations();
        EXPECT_EQ(layer->presentationPosition(), QPointF(5, 5));
    }
}

TEST(StageLayerTest, AChangeDuringAnAnimationStartsFromWhatIsShown)
{
    const auto layer = layerAtRest();
    layer->setPosition({100, 0});
    ASSERT_TRUE(testsupport::spinUntil([&] { return layer->presentationPosition().x() > 20.0; }));
    layer->setPosition({0, 0});
    // Read right after the second change, x tells where the new animation starts. Starting from
    // the stored value would give 100 and jumping to the target 0; a value between 20 and 100
    // means it went on from what was shown.
    const double shown = layer->presentationPosition().x();
    EXPECT_GT(shown, 20.0);
    EXPECT_LT(shown, 100.0);
    ASSERT_TRUE(testsupport::spinUntil([&] { return !layer->hasAnimations(); }));
    EXPECT_EQ(layer->presentationPosition(), QPointF(0, 0));

    // A change made while the layer redraws for a running animation of the same key replaces it.
    bool retargeted = false;
    layer->needsDisplayHandler = [&] {
        if (!retargeted && layer->presentationPosition().x() > 10.0) {
            // Set before setPosition, so that a redraw caused by that very call cannot enter the
            // branch again.
            retargeted = true;
            layer->setPosition({-50, 0});
        }
    };
    layer->setPosition({100, 0});
    // Waiting for the animations to end is not enough: the flag makes sure that the change inside
    // the handler took place. The layer must then rest at -50, not at the 100 first asked for.
    ASSERT_TRUE(testsupport::spinUntil([&] { return retargeted && !layer->hasAnimations(); }));
    EXPECT_EQ(layer->presentationPosition(), QPointF(-50, 0));
}

TEST(StageLayerTest, TreeHitTestingAndDrawingFollowPositionsAndTransforms)
{
    auto root = std::make_shared<platform::Layer>();
    root->setFrame({0, 0, 200, 100});
    auto bar = std::make_shared<platform::Layer>();
    // A 40 × 10 bar centred at (50, 50), turned upright: it covers x 45..55, y 30..70.
    bar->setBounds({0, 0, 40, 10});
    bar->setPosition({50, 50});
    bar->setTransform(QTransform().rotate(90));
    bar->setBackgroundColor(Qt::blue);
    root->addSublayer(bar);
    int redraws = 0;
    root->needsDisplayHandler = [&] { ++redraws; };

    EXPECT_NEAR(bar->frame().left(), 45.0, 1e-9);
    EXPECT_NEAR(bar->frame().top(), 30.0, 1e-9);
    EXPECT_NEAR(bar->frame().height(), 40.0, 1e-9);
    struct Case {
        QPointF point;
        const platform::Layer *hit;
    };
    // The points tell the turned bar from an unturned one, which would cover x 30..70, y 45..55:
    // (50, 32) hits although it lies outside that area, and (40, 50) falls through to the root
    // although it lies inside. Points outside the root give null.
    const Case cases[] = {
        {{50, 32}, bar.get()},  {{50, 68}, bar.get()}, {{40, 50}, root.get()},
        {{70, 35}, root.get()}, {{250, 50}, nullptr},  {{-1, 50}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.point.x()).arg(c.point.y()).toStdString());
        EXPECT_EQ(root->hitTest(c.point), c.hit);
    }
    bar->setHidden(true);
    EXPECT_EQ(root->hitTest({50, 50}), root.get());
    bar->setHidden(false);
    // Hiding and showing the bar must both reach the root's handler; further redraws are allowed.
    EXPECT_GE(redraws, 2);

    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The painter's scope ends before the pixels are read, which finishes the painting on the
        // image.
        QPainter painter(&image);
        root->render(painter);
    }
    EXPECT_EQ(image.pixelColor(50, 35), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(50, 20), QColor(Qt::white));
    // An unturned bar would paint this pixel, so white here shows that drawing applies the
    // transform too.
    EXPECT_EQ(image.pixelColor(65, 50), QColor(Qt::white));

    bar->removeFromSuperlayer();
    EXPECT_EQ(bar->superlayer(), nullptr);
    EXPECT_TRUE(root->sublayers().empty());
}

TEST(StageLayerTest, PointLayerTakesClicksTwoUnitsAroundItsFrame)
{
    auto track = std::make_shared<platform::Layer>();
    track->setFrame({0, 0, 300, 100});
    auto handle = std::make_shared<SVPointLayer>();
    handle->setFrame({100, 40, 6, 6});
    track->addSublayer(handle);
    // The frame (100, 40, 6, 6) grows by 2 on all four sides, giving x 98..108 and y 38..48. The
    // minimum edges count as inside, the maximum edges do not.
    EXPECT_EQ(handle->hitTestRect(), QRectF(98, 38, 10, 10));

    struct Case {
        QPointF point;
        bool hits;
    };
    const Case cases[] = {
        {{103, 43}, true},   // inside
        {{98.5, 43}, true},  // 1.5 left of the frame
        {{107.5, 43}, true}, // 1.5 right of it
        {{103, 38.5}, true}, // 1.5 above it
        {{98, 43}, true},    // exactly 2 below the minimum x edge
        {{103, 38}, true},   // exactly 2 below the minimum y edge
        {{108, 43}, false},  // exactly 2 beyond the maximum x edge
        {{103, 48}, false},  // exactly 2 beyond the maximum y edge
        {{97.9, 43}, false}, // farther out
        {{103, 49}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.point.x()).arg(c.point.y()).toStdString());
        EXPECT_EQ(handle->contains(c.point), c.hits);
        // The track finds the handle the same way (the track's own area is its frame).
        EXPECT_EQ(track->hitTest(c.point) == handle.get(), c.hits);
    }
}

TEST(StageLayerTest, LayersForgetTheirModelObjectsWhenTheyGo)
{
    // The layers outlive the model objects made in the block below. Both getters must return null
    // afterwards, so a layer must not keep its object alive.
    SVPointLayer handle;
    SVAudioMarkerLayer markerLayer;
    EXPECT_EQ(handle.point(), nullptr);
    EXPECT_EQ(markerLayer.audioMarker(), nullptr);
    EXPECT_FALSE(markerLayer.isActive());
    {
        auto point = SVModelObject::make<SVPoint>(0.5, 1.0);
        auto active = SVModelObject::make<SVAudioMarker>(2.0, true);
        handle.setPoint(point);
        markerLayer.setAudioMarker(active);
        EXPECT_EQ(handle.point(), point);
        EXPECT_TRUE(markerLayer.isActive());
        // The layer follows the marker's present state; the value it had when it was set does not
        // stick.
        active->setActive(false);
        EXPECT_FALSE(markerLayer.isActive());
    }
    EXPECT_EQ(handle.point(), nullptr);
    EXPECT_EQ(markerLayer.audioMarker(), nullptr);
    EXPECT_FALSE(markerLayer.isActive());
}

TEST(StageLayerTest, AudioMarkerLayerClickAndCursorAreasAreWiderThanItsLine)
{
    SVAudioMarkerLayer layer;
    layer.setFrame({100, 10, 2, 30});
    // The click area adds 3 units on the left and right, x 97..105, and the cursor area 2, x
    // 98..104. Neither grows vertically, so y stays at 10..40. contains() goes by the wider click
    // area.
    EXPECT_EQ(layer.hitTestRect(), QRectF(97, 10, 8, 30));
    EXPECT_EQ(layer.cursorRect(), QRectF(98, 10, 6, 30));

    struct Case {
        QPointF point;
        bool hits;
    };
    const Case cases[] = {
        {{101, 20}, true},   // on the line
        {{98, 20}, true},    // 2 left of the frame
        {{97, 20}, true},    // the left edge of the click area
        {{104.9, 20}, true}, // just inside the right edge
        {{96, 20}, false},   // 4 left of the frame
        {{105, 20}, false},  // exactly on the click area's right edge
        {{101, 10}, true},   // the top edge of the frame
        {{101, 40}, false},  // the bottom edge: not widened vertically
        {{101, 9}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.point.x()).arg(c.point.y()).toStdString());
        EXPECT_EQ(layer.contains(c.point), c.hits);
    }
}

// The ease-in ease-out curve as the cubic Bezier through (0, 0), (0.42, 0), (0.58, 1) and (1, 1): the value at
// the time fraction t, found by bisection on the curve's x.
double easeInEaseOut(double t)
{
    // One coordinate of the curve at parameter s. The end points are 0 and 1, so the first term
    // drops out and the last is plain s cubed. For x at s = 0.5: 0.1575 + 0.2175 + 0.125 = 0.5.
    const auto bezier = [](double s, double p1, double p2) {
        const double r = 1.0 - s;
        return 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s;
    };
    double low = 0.0;
    double high = 1.0;
    // Sixty halvings shrink the interval from 1 to about 1e-18, finer than a double needs here.
    for (int step = 0; step < 60; ++step) {
        const double middle = (low + high) / 2;
        (bezier(middle, 0.42, 0.58) < t ? low : high) = middle;
    }
    // The same s put into the y coordinates, 0 and 1, gives the eased value. For t = 0.5, s is 0.5
    // and so is the result.
    return bezier((low + high) / 2, 0.0, 1.0);
}

// Element 0 is the origin, 1 the corner (size, 0) and 2 the tip (size / 2, size); the tests read
// the path by these indices. Triangles of different sizes have the same elements in the same
// order, so one can be eased into another point by point.
QPainterPath triangle(double size)
{
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(size, 0);
    path.lineTo(size / 2, size);
    path.closeSubpath();
    return path;
}

std::shared_ptr<SVShapeLayer> shapeAtRest()
{
    auto layer = std::make_shared<SVShapeLayer>();
    platform::Layer::ActionsDisabled still;
    layer->setFrame({0, 0, 40, 40});
    layer->setPath(triangle(10));
    layer->setFillColor(Qt::blue);
    return layer;
}

// Moves the running animation of the key to the time.
void runTo(const SVShapeLayer &layer, const QString &key, int milliseconds)
{
    // animation() hands out a pointer to const, but moving the time needs a mutable one.
    auto *animation = const_cast<QVariantAnimation *>(layer.animation(key));
    // A failure here leaves this helper but not the calling test, which goes on with its next
    // line.
    ASSERT_NE(animation, nullptr);
    animation->setCurrentTime(milliseconds);
}

TEST(ShapeLayerTest, APathChangeEasesInAndOutOverTheStoryboardDuration)
{
    const auto layer = shapeAtRest();
    layer->setPath(triangle(30));
    EXPECT_EQ(layer->path(), triangle(30));
    ASSERT_NE(layer->animation(platform::Layer::pathKey), nullptr);
    EXPECT_EQ(layer->animation(platform::Layer::pathKey)->duration(), 250);

    // The triangle's tip goes from (5, 10) to (15, 30) along the curve.
    struct Case {
        int milliseconds;
        double fraction;
    };
    // The fractions are the times divided by 250 ms, so 75 gives 0.3.
    const Case cases[] = {{0, 0.0}, {25, 0.1}, {75, 0.3}, {125, 0.5}, {200, 0.8}, {240, 0.96}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.milliseconds);
        runTo(*layer, platform::Layer::pathKey, c.milliseconds);
        const double progress = easeInEaseOut(c.fraction);
        const QPointF tip = layer->presentationPath().elementAt(2);
        // Halfway, progress is 0.5 and the tip stands at (10, 20). The expected values come from
        // the function above and not from the layer's own curve.
        EXPECT_NEAR(tip.x(), 5 + 10 * progress, 1e-3);
        EXPECT_NEAR(tip.y(), 10 + 20 * progress, 1e-3);
    }
    // Slow at both ends, quick in the middle.
    EXPECT_LT(easeInEaseOut(0.1), 0.05);
    EXPECT_GT(easeInEaseOut(0.9), 0.95);
    // Reaching the full duration makes Qt stop the animation, so it is gone without the event loop
    // running.
    runTo(*layer, platform::Layer::pathKey, 250);
    EXPECT_FALSE(layer->hasAnimations());
    EXPECT_EQ(layer->presentationPath(), triangle(30));
}

TEST(ShapeLayerTest, ThePathAndTheGeometryAnimateSlowlyWhileOptionAndCommandAreHeld)
{
    struct Case {
        Qt::KeyboardModifiers keys;
        int duration;
    };
    // Command and Option together slow the change down, and a third key, here Meta, cancels that
    // as Shift does for plain layers.
    const Case cases[] = {
        {Qt::NoModifier, 250},
        {Qt::AltModifier | Qt::ControlModifier, 5000},
        {Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier, 250},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.keys));
        const auto layer = shapeAtRest();
        {
            HeldKeys held(c.keys);
            layer->setPath(triangle(20));
            layer->setPosition({60, 60});
            layer->setOpacity(0.5);
        }
        for (const QString &key :
             {platform::Layer::pathKey, platform::Layer::positionKey, platform::Layer::opacityKey}) {
            ASSERT_NE(layer->animation(key), nullptr) << key.toStdString();
            EXPECT_EQ(layer->animation(key)->duration(), c.duration) << key.toStdString();
        }
        // Halfway through the time, halfway along the path's way (the curve is symmetric).
        runTo(*layer, platform::Layer::pathKey, c.duration / 2);
        // Element 1 goes from (10, 0) to (20, 0), so x is 15 halfway, be that after 125 or 2500
        // ms.
        EXPECT_NEAR(QPointF(layer->presentationPath().elementAt(1)).x(), 15.0, 1e-3);
        layer->removeAllAnimations();
    }
}

TEST(ShapeLayerTest, ColoursAndPathsOfOtherShapesChangeAtOnce)
{
    const auto layer = shapeAtRest();
    layer->setFillColor(Qt::red);
    layer->setStrokeColor(Qt::green);
    EXPECT_EQ(layer->animation(platform::Layer::fillColorKey), nullptr);
    EXPECT_EQ(layer->animation(platform::Layer::strokeColorKey), nullptr);
    EXPECT_EQ(layer->presentationFillColor(), QColor(Qt::red));
    EXPECT_EQ(layer->presentationStrokeColor(), QColor(Qt::green));

    // A path of other elements cannot be eased point by point: it is shown at once, though animated.
    QPainterPath ellipse;
    // An ellipse consists of curve elements and the triangle of lines, so their points do not pair
    // up. At 100 of 250 ms an eased path would still be on its way, but the whole ellipse is
    // expected.
    ellipse.addEllipse(QRectF(0, 0, 30, 20));
    layer->setPath(ellipse);
    ASSERT_NE(layer->animation(platform::Layer::pathKey), nullptr);
    runTo(*layer, platform::Layer::pathKey, 100);
    EXPECT_EQ(layer->presentationPath(), ellipse);
}

TEST(ShapeLayerTest, ThePathIsDrawnInTheLayersOwnCoordinates)
{
    const auto layer = std::make_shared<SVShapeLayer>();
    {
        // Without the guard these changes could still be animating when render runs, and the image
        // would show an earlier state.
        platform::Layer::ActionsDisabled still;
        layer->setBounds({0, 0, 40, 40});
        layer->setPosition({50, 50});
        QPainterPath square;
        square.addRect(QRectF(0, 0, 20, 20));
        layer->setPath(square);
        layer->setFillColor(Qt::red);
    }
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        layer->render(painter);
    }
    // The bounds' origin stands at (30, 30): the square covers (30, 30) to (50, 50).
    EXPECT_EQ(image.pixelColor(40, 40), QColor(Qt::red));
    // This point lies inside the layer's bounds, x and y 30..70, but outside the square, so the
    // fill must stay within the path. (25, 25) would be red if the path were drawn without the
    // layer's offset, and (40, 40) would be white.
    EXPECT_EQ(image.pixelColor(60, 40), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(25, 25), QColor(Qt::white));
}

} // namespace
