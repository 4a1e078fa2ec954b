/*
 * Checks a round colour picker from its arithmetic up to its mouse handling. Two static functions,
 * offset() and tint(), map a colour to a place on the wheel and a place back to a colour; the
 * first tests probe them with numbers, the next ones sample the painted wheel. The remaining tests
 * work on a panel whose binding counts writes and registers an undo step for each, so they can
 * tell how many changes a gesture makes and that undo treats them as one.
 */
#include "ColourControlFixtures.h"

#include "optionsviews/SVMultiValueTintWheel.h"

#include "model/SVTint.h"
#include "platform/foundation/UndoManager.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <numbers>

namespace {

using Wheel = SVMultiValueTintWheel;
using Tints = Wheel::Values;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
const QSizeF square(120, 120);

// Each call makes a new object, so two tints with equal numbers still differ when compared by
// pointer.
std::shared_ptr<SVTint> tint(double r, double g, double b)
{
    return std::make_shared<SVTint>(r, g, b, 1.0);
}

// A wheel of 120 points in a panel whose edited tints register an undo step at each write.
struct WheelPanel : uitests::ColourControlPanel {
    // Initialised before the constructor body runs, so the wheel's getter already returns the
    // initial list when the wheel is built. Both binding functions capture this, so the panel must
    // not move while the wheel is in use.
    Tints tints;
    int writes = 0;
    Wheel *wheel = nullptr;

    explicit WheelPanel(Tints initial = {}) : tints(std::move(initial))
    {
        wheel = new Wheel(platform::Binding<Tints>([this] { return tints; },
                                                   [this](const Tints &written) {
                                                       ++writes;
                                                       // std::exchange stores the new list and returns the
                                                       // old one. The closure keeps that list by value, so
                                                       // each registered step restores exactly what was
                                                       // there before its write.
                                                       Tints before = std::exchange(tints, written);
                                                       undo->registerUndo(this, QStringLiteral("tint"),
                                                                          [this, before] { tints = before; });
                                                   }),
                          Wheel::defaultResponse, onBegan(), onEnded());
        place(wheel, square.toSize());
    }
};

// Direction comes from the differences between the components, distance from their size along a
// curve. A weak red of 1, 0.5, 0.5 has half the chroma of pure red but lies at 47.24 of 60, not at
// 30. Greys have no differences and stay in the centre. NaN counts as 0, and anything stronger
// than the rim allows, including infinity, is drawn on the rim in its direction.
TEST(TintWheel, ATintsChromaPlacesItsMarkerAlongTheResponseCurve)
{
    struct Case {
        const char *what;
        double r, g, b;
        QSizeF size;
        // Relative to the centre of the wheel, with y growing downwards as on screen: green is
        // above the centre, blue below it.
        double x, y;
    };
    for (const Case &c : {
             Case{"neutral", 1, 1, 1, square, 0, 0},
             Case{"a grey", 0.5, 0.5, 0.5, square, 0, 0},
             Case{"red", 1, 0, 0, square, 60, 0},
             Case{"green", 0, 1, 0, square, -30, -51.96},
             Case{"blue", 0, 0, 1, square, -30, 51.96},
             Case{"a weak red", 1, 0.5, 0.5, square, 47.24, 0},
             Case{"beyond the rim, drawn on it", 1, -0.5, -0.5, square, 60, 0},
             Case{"the radius of a wide view comes from its height", 1, 0, 0, {200, 120}, 60, 0},
             Case{"no number counts as 0", nan, nan, nan, square, 0, 0},
             Case{"a green that is no number", 1, nan, 0, square, 60, 0},
             Case{"an infinite red, on the rim", inf, 0, 0, square, 60, 0},
             Case{"an infinitely negative red, on the rim", -inf, 0, 0, square, -60, 0},
         }) {
        SCOPED_TRACE(c.what);
        const QSizeF offset = Wheel::offset(c.r, c.g, c.b, c.size);
        EXPECT_NEAR(offset.width(), c.x, 0.01);
        EXPECT_NEAR(offset.height(), c.y, 0.01);
    }
}

// The way back from a place to a tint bends the distance the other way: halfway to the rim gives a
// chroma of only 0.134, hence 1 and twice 0.866. The largest component is held at 1 and the others
// follow from direction and distance, so they may fall below 0, as -0.155 straight above the
// centre. Such values must come out as they are, not cut to 0.
TEST(TintWheel, APointGivesTheTintOfItsSectorWithComponentsWrittenAsTheyAre)
{
    struct Case {
        const char *what;
        QPointF at;
        double r, g, b;
    };
    for (const Case &c : {
             Case{"the centre", {60, 60}, 1, 1, 1},
             Case{"halfway to the right", {90, 60}, 1, 0.866, 0.866},
             Case{"the rim at 3 o'clock", {120, 60}, 1, 0, 0},
             Case{"the rim above the centre", {60, 0}, 0.423, 1, -0.155},
             Case{"beyond the rim is held to it", {150, 60}, 1, 0, 0},
             Case{"far beyond the rim above the centre", {60, -600}, 0.423, 1, -0.155},
             Case{"the top right corner, on the rim at 1:30", {120, 0}, 1, 0.701, -0.115},
             Case{"the rim at 7 o'clock", {60 - 30, 60 + 51.96}, 0, 0, 1},
         }) {
        SCOPED_TRACE(c.what);
        const auto got = Wheel::tint(c.at, square);
        EXPECT_NEAR(got->r(), c.r, 0.002);
        EXPECT_NEAR(got->g(), c.g, 0.002);
        EXPECT_NEAR(got->b(), c.b, 0.002);
        EXPECT_EQ(got->a(), 1.0);
        // A picked tint belongs to no document yet.
        EXPECT_EQ(got->document(), nullptr);
    }
}

// A place on the wheel records only the differences between components, not their level. 0.5,
// 0.25, 0.25 therefore returns as 1, 0.75, 0.75: the same difference of 0.25, raised until the
// largest is 1. Tints whose largest component is already 1 return unchanged.
TEST(TintWheel, PickingAMarkersPlaceGivesItsTintWithTheLargestComponentAtOne)
{
    struct Case {
        double r, g, b;
        double wantR, wantG, wantB;
    };
    for (const Case &c : {Case{0.5, 0.25, 0.25, 1, 0.75, 0.75}, Case{1, 0.9, 0.6, 1, 0.9, 0.6},
                          Case{0.3, 1, 0.8, 0.3, 1, 0.8}, Case{0.7, 0.8, 1, 0.7, 0.8, 1}}) {
        const QSizeF moved = Wheel::offset(c.r, c.g, c.b, square);
        const auto back = Wheel::tint(QPointF(60 + moved.width(), 60 + moved.height()), square);
        EXPECT_NEAR(back->r(), c.wantR, 0.005) << c.r << " " << c.g << " " << c.b;
        EXPECT_NEAR(back->g(), c.wantG, 0.005);
        EXPECT_NEAR(back->b(), c.wantB, 0.005);
    }
}

TEST(TintWheel, TheHuesRunClockwiseFromRedWithBlueAtSevenOClockAndWhiteAtTheCentre)
{
    WheelPanel panel;
    const QImage image = panel.wheel->grab().toImage();
    // Near the rim, where the white has faded; angles clockwise on screen from 3 o'clock.
    const auto at = [&](double degrees) {
        // With y pointing down, a growing angle runs clockwise on screen, so 60 degrees lies at 5
        // o'clock.
        const double radians = degrees * std::numbers::pi / 180.0;
        return image.pixelColor(QPointF(60 + 55 * std::cos(radians), 60 + 55 * std::sin(radians)).toPoint());
    };
    struct Case {
        const char *what;
        double degrees;
        int r, g, b;
    };
    for (const Case &c : {Case{"red at 3 o'clock", 0, 255, 0, 0}, Case{"magenta at 5 o'clock", 60, 255, 0, 255},
                          Case{"blue at 7 o'clock", 120, 0, 0, 255}, Case{"cyan at 9 o'clock", 180, 0, 255, 255},
                          Case{"green at 11 o'clock", 240, 0, 255, 0}, Case{"yellow at 1 o'clock", 300, 255, 255, 0}}) {
        SCOPED_TRACE(c.what);
        const QColor got = at(c.degrees);
        // The last of the white fade still lightens the rim a little.
        EXPECT_NEAR(got.red(), c.r, 60);
        EXPECT_NEAR(got.green(), c.g, 60);
        EXPECT_NEAR(got.blue(), c.b, 60);
    }
    const QColor blue = at(120);
    // The tolerance of 60 above is wide, so blue must also clearly outweigh the other two
    // components.
    EXPECT_GT(blue.blue(), blue.red() + 100);
    EXPECT_GT(blue.blue(), blue.green() + 100);
    EXPECT_EQ(image.pixelColor(60, 60), QColor(255, 255, 255));
}

// Both wheels have a radius of 60, half their height. The fade to full colour ends at half the
// width, 60 in the square but 120 in the wide view, so 55 points from the centre it is nearly over
// in one and not yet half way in the other.
TEST(TintWheel, InAWideViewTheRadiusComesFromTheHeightAndTheWhiteFadeReachesHalfTheWidth)
{
    WheelPanel square;
    // This wheel is only painted: its binding reads an empty list and drops writes.
    Wheel wide(platform::Binding<Tints>([] { return Tints(); }, [](const Tints &) {}));
    wide.resize(240, 120);
    const QImage squareImage = square.wheel->grab().toImage();
    const QImage wideImage = wide.grab().toImage();
    // 55 points right of each centre, just inside both rims.
    const QColor squareRim = squareImage.pixelColor(60 + 55, 60);
    const QColor wideRim = wideImage.pixelColor(120 + 55, 60);
    EXPECT_EQ(squareRim.red(), 255);
    EXPECT_EQ(wideRim.red(), 255);
    EXPECT_GT(wideRim.green(), squareRim.green() + 40) << "the wide wheel is still pale at its rim";
    EXPECT_EQ(wideImage.pixelColor(120 + 65, 60), wideImage.pixelColor(0, 0)) << "nothing is drawn beyond the rim";
}

// The press and both moves write once each, which makes three; the release at the last place adds
// none. The three registered steps must still undo together, because the gesture begins and ends
// exactly once.
TEST(TintWheel, ADragIsOneNamedStepThatGivesEveryObjectTheTintAndUndoRestoresEach)
{
    const auto warm = tint(1, 0.8, 0.6);
    const auto cool = tint(0.6, 0.8, 1);
    WheelPanel panel({warm, cool});
    ASSERT_EQ(panel.wheel->markers().size(), 2u);

    uitests::sendMouse(panel.wheel, QEvent::MouseButtonPress, {60, 60});
    uitests::sendMouse(panel.wheel, QEvent::MouseMove, {90, 60});
    uitests::sendMouse(panel.wheel, QEvent::MouseMove, {120, 60});
    uitests::sendMouse(panel.wheel, QEvent::MouseButtonRelease, {120, 60});

    EXPECT_EQ(panel.writes, 3);
    // A write replaces the whole list with a single tint, however many different ones were there
    // before.
    ASSERT_EQ(panel.tints.size(), 1u);
    EXPECT_NEAR(panel.tints.front()->g(), 0.0, 1e-9);
    EXPECT_EQ(panel.began, 1);
    EXPECT_EQ(panel.ended, 1);
    EXPECT_EQ(panel.wheel->markers().size(), 1u) << "every object holds the one tint";
    EXPECT_EQ(panel.undo->undoActionName(), QStringLiteral("Colour"));
    panel.undo->undo();
    // The lists hold shared pointers and compare by identity, so undo must bring back the same two
    // objects, not equal copies.
    EXPECT_EQ(panel.tints, (Tints{warm, cool}));
    EXPECT_FALSE(panel.undo->canUndo()) << "the whole drag was one step";
}

// Press and release at the centre give one write of plain white. The panel starts with an empty
// list, and a pick works there as well; undo makes it empty again.
TEST(TintWheel, AClickWithoutMovementIsOneChangeAndOneStepAlsoWithNothingSelected)
{
    WheelPanel panel;
    EXPECT_TRUE(panel.wheel->markers().empty());
    uitests::click(panel.wheel, {60, 60});
    EXPECT_EQ(panel.writes, 1);
    EXPECT_EQ(panel.began, 1);
    EXPECT_EQ(panel.ended, 1);
    EXPECT_FALSE(panel.wheel->isDragging());
    ASSERT_EQ(panel.tints.size(), 1u);
    EXPECT_EQ(panel.tints.front()->values(), (SVColor::Values{1, 1, 1, 1}));
    panel.undo->undo();
    EXPECT_TRUE(panel.tints.empty());
}

TEST(TintWheel, TintsItDidNotMakeAreDrawnClampedAndLeftAsTheyAre)
{
    const auto odd = tint(nan, 5, -inf);
    WheelPanel panel({odd});
    // Grabbing paints the wheel, which runs the drawing code over NaN, infinity and a component of
    // 5.
    panel.wheel->grab();
    const auto markers = panel.wheel->markers();
    ASSERT_EQ(markers.size(), 1u);
    const QPointF at = markers.front().second;
    EXPECT_TRUE(std::isfinite(at.x()) && std::isfinite(at.y()));
    // The marker must stay within the radius of 60; the tiny allowance covers rounding.
    EXPECT_LE(std::hypot(at.x() - 60, at.y() - 60), 60.0 + 1e-9);
    // NaN never equals itself, so it needs isnan() instead of a comparison.
    EXPECT_TRUE(std::isnan(odd->r()));
    EXPECT_EQ(odd->g(), 5.0);
    EXPECT_EQ(panel.writes, 0);
}

} // namespace
