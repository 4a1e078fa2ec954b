/*
 * Checks how the controller turns a picture's shape, the preferences and the slide's flag into a
 * start and an end transform. A test usually builds layers with the fixture's helpers, passes them
 * to applyDefaultAnimation() and compares at(layer, 0) with at(layer, 1), the two ends of the
 * movement. Expected zooms follow from a 1920 × 1080 stage: fitting takes the smaller of the width
 * and height ratios, filling the larger. Alternating directions are state that outlives a call, so
 * tests that meet them ask whose turn it is first or accept either order.
 */
#include "AnimationFixture.h"

#include "analysis/SVImageAIPrefs.h"
#include "layers/SVMapObject.h"

#include <cmath>
#include <limits>

namespace {

constexpr double fiveSeconds = 1.1040808032; // 1.02^5

} // namespace

TEST_F(AnimationFixture, directionsResolveAndAlternateIndependently)
{
    // The fixed directions 0 and 1 come back as given, while 2 asks for the opposite of the last
    // alternating answer.
    EXPECT_EQ(controller->toggleZoomDirection(0), 0);
    EXPECT_EQ(controller->toggleZoomDirection(1), 1);
    EXPECT_EQ(controller->toggleZoomDirection(7), 7) << "out-of-range values are used unchanged";
    // The zoom and pan calls are interleaved on purpose. With one shared state, the pan call in
    // between would flip it a second time, the next zoom call would return `first` again and the
    // check would fail.
    const int first = controller->toggleZoomDirection(2);
    const int pan = controller->togglePanDirection(2);
    EXPECT_NE(controller->toggleZoomDirection(2), first);
    EXPECT_NE(controller->togglePanDirection(2), pan);
    // The raw conversion is stricter than the toggle: 3 gives no direction at all, although
    // toggleZoomDirection() passes 7 through.
    EXPECT_FALSE(Controller::zoomDirectionFromRaw(3));
    EXPECT_EQ(Controller::panDirectionFromRaw(1), Controller::down);
}

// Each row: a picture of one shape with the default preferences on an animated 5-second slide.
TEST_F(AnimationFixture, defaultAnimationByShapeWithTheRegisteredPreferences)
{
    struct Case {
        double width, height;
        double startZoom, endZoom; // 0 for a zoom that alternates: then {base, base × 1.02^5} in either order
        // A value above 0 selects the alternating check below; startZoom and endZoom are then not
        // read.
        double base;
        double startX, endX;
        const char *label;
    };
    // Worked for the rows: 3000 × 2000 fills with max(1920/3000, 1080/2000) = 0.64, and 2000 ×
    // 3000 fits with min(0.96, 0.36) = 0.36. For 4000 × 1800 the aspect 2.222 equals 1.25 × 1.778,
    // so the panorama limit itself is excluded. The 6000 × 1000 panorama is 6480 wide at zoom 1.08
    // and travels (6480 - 1920) / 2 = 2280 to each side; without a height, zoom 1 leaves (3000 -
    // 1920) / 2 = 540.
    const Case cases[] = {
        {3000, 2000, 0, 0, 0.64, 0, 0, "horizontal: fills the stage and zooms"},
        {2000, 2000, 0.54, 0.54, 0, 0, 0, "square: fits, no zoom"},
        {2000, 3000, 0, 0, 0.36, 0, 0, "vertical: fits and zooms"},
        {4000, 1800, 0, 0, 0.6, 0, 0, "exactly 1.25 × the stage's aspect: not a panorama"},
        {6000, 1000, 1.08, 1.08, 0, 2280, -2280, "panorama: height fills, pans right"},
        {3000, 0, 1.0, 1.0, 0, 540, -540, "no height: a panorama sized with the stage's height"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const auto layer = image(c.width, c.height);
        controller->applyDefaultAnimation({layer}, false);
        const SVTransform::Values start = at(*layer, 0);
        const SVTransform::Values end = at(*layer, 1);
        if (c.base > 0) {
            // Which end is the wide one depends on whose turn it is, and each alternating row
            // moves the turn on, so the two ends are sorted before comparing.
            const double low = std::min(start.zoom, end.zoom);
            const double high = std::max(start.zoom, end.zoom);
            EXPECT_NEAR(low, c.base, 1e-9);
            EXPECT_NEAR(high, c.base * fiveSeconds, 1e-6);
        } else {
            EXPECT_NEAR(start.zoom, c.startZoom, 1e-9);
            EXPECT_NEAR(end.zoom, c.endZoom, 1e-9);
        }
        EXPECT_NEAR(start.x, c.startX, 1e-9);
        EXPECT_NEAR(end.x, c.endX, 1e-9);
    }
}

TEST_F(AnimationFixture, alternatingZoomsGoInThenOutAndAStillSlideDoesNotAdvanceThem)
{
    const auto a = image(3000, 2000);
    const auto b = image(3000, 2000);
    // Asked before the layers are animated, so the test holds whichever direction is due when it
    // starts.
    const bool firstIn = nextAlternatingZoomIsIn();
    controller->applyDefaultAnimation({a}, false);
    controller->applyDefaultAnimation({b}, false);
    EXPECT_EQ(at(*a, 0).zoom < at(*a, 1).zoom, firstIn);
    EXPECT_EQ(at(*b, 0).zoom < at(*b, 1).zoom, !firstIn);

    // On a slide that isn't animated both ends get the filling zoom 0.64, and no direction is used
    // up. Otherwise still slides would disturb the in-and-out rhythm of the animated ones around
    // them.
    const auto still = newSlide(5.0, false);
    const auto c = image(3000, 2000, still);
    const bool before = nextAlternatingZoomIsIn();
    controller->applyDefaultAnimation({c}, false);
    EXPECT_NEAR(at(*c, 0).zoom, 0.64, 1e-9);
    EXPECT_NEAR(at(*c, 1).zoom, 0.64, 1e-9);
    EXPECT_FALSE(still->animated());
    EXPECT_EQ(nextAlternatingZoomIsIn(), before) << "the alternating state did not move";
}

TEST_F(AnimationFixture, overridingTheSlidesFlagLetsTheLastLayerDecide)
{
    // Both slides start out not animated and hold the same kinds of layer in opposite order, so
    // only the order can explain a different flag afterwards. An image in last place switches the
    // slide on; a video in last place leaves it off.
    const auto first = newSlide(5.0, false);
    const auto second = newSlide(5.0, false);
    const auto videoThenImage =
        std::vector<std::shared_ptr<SVVisualObject>>{video(1920, 1080, first), image(3000, 2000, first)};
    const auto imageThenVideo =
        std::vector<std::shared_ptr<SVVisualObject>>{image(3000, 2000, second), video(1920, 1080, second)};
    controller->applyDefaultAnimation(videoThenImage, true);
    controller->applyDefaultAnimation(imageThenVideo, true);
    EXPECT_TRUE(first->animated());
    EXPECT_FALSE(second->animated());
    // The video fits and stands still at both ends (video zoom is off by default).
    EXPECT_NEAR(at(*imageThenVideo[1], 0).zoom, 1.0, 1e-9);
    EXPECT_NEAR(at(*imageThenVideo[1], 1).zoom, 1.0, 1e-9);
}

TEST_F(AnimationFixture, preferencesChangeTheDecision)
{
    // Keeping the picture visible means fitting instead of filling: the panorama gets 1920 / 6000
    // = 0.32 and the horizontal picture 1080 / 2000 = 0.54. Each picture below is of another
    // shape, so one call can cover all these settings without them interfering.
    platform::prefs().setValue(Controller::toString(Key::imagePanoramaKeepVisible), true);
    platform::prefs().setValue(Controller::toString(Key::imageHorizontalKeepVisible), true);
    platform::prefs().setValue(Controller::toString(Key::imageHorizontalZoomEnabled), false);
    platform::prefs().setValue(Controller::toString(Key::imageVerticalPanEnabled), true);
    const auto panorama = image(6000, 1000);
    const auto horizontal = image(3000, 2000);
    const auto vertical = image(1000, 3000);
    controller->applyDefaultAnimation({panorama, horizontal, vertical}, false);
    EXPECT_NEAR(at(*panorama, 0).zoom, 0.32, 1e-9) << "the whole width fits, even with panning on";
    EXPECT_EQ(at(*panorama, 0), at(*panorama, 1));
    EXPECT_NEAR(at(*horizontal, 0).zoom, 0.54, 1e-9);
    EXPECT_EQ(at(*horizontal, 0), at(*horizontal, 1));
    // Vertical pan: the width fills (zoom 1.92), the picture travels over its excess height.
    EXPECT_NEAR(at(*vertical, 0).zoom, 1.92, 1e-9);
    // At zoom 1.92 the picture is 5760 high, 4680 more than the stage, so it starts 2340 off the
    // centre. The direction of the pan is left open: only the distance and the opposite sign at
    // the other end are checked.
    EXPECT_NEAR(std::abs(at(*vertical, 0).y), (3000 * 1.92 - 1080) * 0.5, 1e-9);
    EXPECT_NEAR(at(*vertical, 0).y, -at(*vertical, 1).y, 1e-9);
    EXPECT_EQ(at(*vertical, 0).x, 0.0);
}

TEST_F(AnimationFixture, anEnabledMaskIsTheFrameAndItsPositionsTheAnchors)
{
    const auto layer = image(2000, 2000);
    // The mask takes over the stage's role in the fit: min(800/2000, 400/2000) = 0.2 instead of
    // the 0.54 that the whole stage would give. Its two transforms are set apart so that the start
    // and end positions can be told from each other in the layer.
    const auto mask = layer->effectMask();
    mask->setWidth(800);
    mask->setHeight(400);
    mask->setEnabled(true);
    mask->objectInTransformsAtIndex(0)->setX(100);
    mask->objectInTransformsAtIndex(1)->setX(-100);
    controller->applyDefaultAnimation({layer}, false);
    EXPECT_NEAR(at(*layer, 0).zoom, 0.2, 1e-9) << "a square fits the 800 × 400 mask";
    EXPECT_NEAR(at(*layer, 0).x, 100, 1e-9);
    EXPECT_NEAR(at(*layer, 1).x, -100, 1e-9);
}

TEST_F(AnimationFixture, theStrategyPreferenceReadsUnknownValuesAsAttentionBased)
{
    using Strategy = SVImageAI::Prefs::PanAndZoomStrategy;
    SVImageAI::Prefs &prefs = SVImageAI::prefs();
    int notices = 0;
    // The count is compared right after the setter, before the raw writes to the store below, so
    // it speaks for the setter alone: one change, one notice.
    auto token = prefs.objectWillChange().sink([&] { ++notices; });
    prefs.setPanAndZoomStrategy(Strategy::facesOnly);
    EXPECT_EQ(prefs.panAndZoomStrategy(), Strategy::facesOnly);
    EXPECT_EQ(notices, 1);
    // A number above the known strategies, a number kept as text and a negative number. The text
    // "1" shows that the stored type matters too, since it isn't converted to a strategy.
    for (const QVariant &stored : {QVariant(7), QVariant(QStringLiteral("1")), QVariant(-1)}) {
        platform::prefs().setValue(SVImageAI::Prefs::strategyKey, stored);
        EXPECT_EQ(prefs.panAndZoomStrategy(), Strategy::attentionBased) << stored.toString().toStdString();
    }
    platform::prefs().removeObject(SVImageAI::Prefs::strategyKey);
    EXPECT_EQ(prefs.panAndZoomStrategy(), Strategy::attentionBased);
}

TEST_F(AnimationFixture, mapLayersKeepTheirPlacement)
{
    auto map = SVModelObject::make<SVMapObject>(document, slide);
    map->setImageValues(SVImageObject::ImageValues{QSizeF(3000, 2000), 1});
    slide->insertObjectInVisualObjects(map, 0);
    // Taken before the call, because the test asks for an unchanged placement and not for a
    // particular one. The override flag is true here, yet the slide stays animated.
    const SVTransform::Values start = at(*map, 0);
    controller->applyDefaultAnimation({map}, true);
    EXPECT_EQ(at(*map, 0), start);
    EXPECT_TRUE(slide->animated()) << "a map decides nothing about its slide";
}

// Preferences edited outside the program that no setting allows read as their defaults: a horizontal picture
// with a NaN speed, a direction no menu offers and a flag that is no flag zooms in by 1.02 per second and fills.
TEST_F(AnimationFixture, junkPreferencesReadAsTheirDefaults)
{
    // Direction 0 zooms in each time. With the alternating default, every second layer would run
    // the other way and could not be compared with the one reference.
    platform::prefs().setValue(Controller::toString(Key::imageHorizontalZoomDirection), qint64(0));
    const auto reference = image(3000, 2000);
    controller->applyDefaultAnimation({reference}, false);

    struct Case {
        Key key;
        QVariant junk;
    };
    const Case cases[] = {
        {Key::animationFactorPerSecond, std::numeric_limits<double>::quiet_NaN()},
        {Key::animationFactorPerSecond, QStringLiteral("fast")},
        {Key::imageHorizontalKeepVisible, QStringLiteral("yes")},
        {Key::imageHorizontalZoomEnabled, qint64(4)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Controller::toString(c.key).toStdString() + " = " + c.junk.toString().toStdString());
        platform::prefs().setValue(Controller::toString(c.key), c.junk);
        const auto layer = image(3000, 2000);
        controller->applyDefaultAnimation({layer}, false);
        EXPECT_EQ(at(*layer, 0), at(*reference, 0));
        EXPECT_EQ(at(*layer, 1), at(*reference, 1));
        // Each row must meet its junk value alone; a leftover from the row before could hide or
        // cause a difference. The fixed zoom direction set above stays in place for all rows.
        platform::prefs().removeObject(Controller::toString(c.key));
    }
    // A direction out of range is no zoom direction: the registered alternating one, taking turns.
    platform::prefs().setValue(Controller::toString(Key::imageHorizontalZoomDirection), qint64(7));
    const bool firstIn = nextAlternatingZoomIsIn();
    const auto alternating = image(3000, 2000);
    controller->applyDefaultAnimation({alternating}, false);
    EXPECT_EQ(at(*alternating, 0).zoom < at(*alternating, 1).zoom, firstIn);
    EXPECT_TRUE(std::isfinite(at(*alternating, 1).zoom));
}
