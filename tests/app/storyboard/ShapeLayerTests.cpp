/*
 * Checks which changes of a shape layer are eased, for how long, and what its presentation values
 * are on the way. The first three tests start from shapeAtRest(), where nothing moves yet, make a
 * change and look the running animation up by its key. runTo() sets that animation's clock by
 * hand, so no real waiting takes part, and the expected points come from easeInEaseOut(), worked
 * out apart from the layer. The last test draws a layer into an image and reads single pixels.
 */
#include "storyboard/SVShapeLayer.h"

#include "platform/widgets/HVModifierKeys.h"

#include <QImage>
#include <QPainter>
#include <QVariantAnimation>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The ease-in ease-out curve as the cubic Bezier through (0, 0), (0.42, 0), (0.58, 1) and (1, 1): the value at
// the time fraction t, found by bisection on the curve's x.
double easeInEaseOut(double t)
{
    // One coordinate of the curve at the parameter s, for the inner control values p1 and p2. The
    // ends are 0 and 1, so the first term falls away and the last is s cubed.
    const auto bezier = [](double s, double p1, double p2) {
        const double r = 1.0 - s;
        return 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s;
    };
    double low = 0.0;
    double high = 1.0;
    // x grows with s, so each halving closes in on the s whose x is t; sixty of them leave an
    // error far below the 1e-3 the tests allow.
    for (int step = 0; step < 60; ++step) {
        const double middle = (low + high) / 2;
        (bezier(middle, 0.42, 0.58) < t ? low : high) = middle;
    }
    // With the y control values 0 and 1 this is 3*s*s - 2*s*s*s. For t = 0.5 the search ends at s
    // = 0.5, and the result is 0.5 too.
    return bezier((low + high) / 2, 0.0, 1.0);
}

// The tests pick points by element index: 1 is the right corner (size, 0), 2 the tip (size / 2,
// size).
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
    // Lives until the function returns, so the setters below start no animation and a test finds
    // just those of its own changes.
    platform::Layer::ActionsDisabled still;
    layer->setFrame({0, 0, 40, 40});
    layer->setPath(triangle(10));
    layer->setFillColor(Qt::blue);
    return layer;
}

// Moves the running animation of the key to the time.
void runTo(const SVShapeLayer &layer, const QString &key, int milliseconds)
{
    auto *animation = const_cast<QVariantAnimation *>(layer.animation(key));
    // A failed ASSERT leaves this helper, not the calling test, which goes on.
    ASSERT_NE(animation, nullptr);
    animation->setCurrentTime(milliseconds);
}

// Replaces the shared modifier flags for one scope and puts the earlier ones back, also when an
// ASSERT leaves the test early.
class HeldKeys {
public:
    explicit HeldKeys(Qt::KeyboardModifiers keys) : m_before(HVModifierKeys::shared().modifierFlags())
    {
        HVModifierKeys::shared().setModifierFlags(keys);
    }
    ~HeldKeys() { HVModifierKeys::shared().setModifierFlags(m_before); }

private:
    Qt::KeyboardModifiers m_before;
};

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
    // Each fraction is the time over 250 ms, as 75 / 250 = 0.3. The times stay below 250, because
    // reaching the end removes the animation and runTo() would find none.
    const Case cases[] = {{0, 0.0}, {25, 0.1}, {75, 0.3}, {125, 0.5}, {200, 0.8}, {240, 0.96}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.milliseconds);
        runTo(*layer, platform::Layer::pathKey, c.milliseconds);
        const double progress = easeInEaseOut(c.fraction);
        const QPointF tip = layer->presentationPath().elementAt(2);
        EXPECT_NEAR(tip.x(), 5 + 10 * progress, 1e-3);
        EXPECT_NEAR(tip.y(), 10 + 20 * progress, 1e-3);
    }
    // Slow at both ends, quick in the middle.
    EXPECT_LT(easeInEaseOut(0.1), 0.05);
    EXPECT_GT(easeInEaseOut(0.9), 0.95);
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
    const Case cases[] = {
        {Qt::NoModifier, 250},
        {Qt::AltModifier | Qt::ControlModifier, 5000},
        {Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier, 250},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.keys));
        const auto layer = shapeAtRest();
        {
            // The keys count at the moment of the change: the durations are read after this scope
            // has put the flags back.
            HeldKeys held(c.keys);
            layer->setPath(triangle(20));
            layer->setPosition({60, 60});
            layer->setOpacity(0.5);
        }
        for (const QString &key : {platform::Layer::pathKey, platform::Layer::positionKey, platform::Layer::opacityKey}) {
            ASSERT_NE(layer->animation(key), nullptr) << key.toStdString();
            EXPECT_EQ(layer->animation(key)->duration(), c.duration) << key.toStdString();
        }
        // Halfway through the time, halfway along the path's way (the curve is symmetric).
        runTo(*layer, platform::Layer::pathKey, c.duration / 2);
        // Element 1 goes from (10, 0) to (20, 0), so its x is 15 at half time.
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
    // An ellipse is built of curves, the triangle of straight lines, so their elements do not pair
    // up.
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
    // Within the bounds, which reach from 30 to 70, but right of the square: the path is filled,
    // not the whole layer.
    EXPECT_EQ(image.pixelColor(60, 40), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(25, 25), QColor(Qt::white));
}

} // namespace
