/*
 * Checks a round dial of four cells: which cell an angle falls in, how the cells are painted, and
 * what a click writes. DialPanel selects one swatch per starting angle and binds the dial to them,
 * so a click travels from the dial through the binding to the objects and the undo manager.
 * Drawing is checked by grabbing the dial and reading single pixels at points that DialPanel::at
 * computes.
 */
#include "SelectionControlFixtures.h"

#include "optionsviews/SVMacConstrainedAngleView.h"

#include "platform/widgets/HVColorTheme.h"
#include "theme/SVColorTheme.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <optional>

namespace {

using Dial = SVMacConstrainedAngleView;

// A dial over the angle of the selected transitions, kept in the swatches' duration property; the first
// angle of the selection is the one shown.
struct DialPanel : uitests::SelectionPanel<uitests::Swatch> {
    Dial *dial = nullptr;
    int began = 0;
    int ended = 0;

    explicit DialPanel(std::vector<double> initial, double radius = Dial::defaultRadius, bool callbacks = true)
        : SelectionPanel(QStringLiteral("Direction"))
    {
        for (const double angle : initial)
            add()->setDuration(angle);
        // Setting up the swatches must leave nothing to undo, so that undoSteps counts only what a
        // click registers.
        undo->removeAllActions();
        auto angles = controller->binding<double>(QStringLiteral("duration"));
        // The getter needs the empty check because front() on an empty vector is undefined. The
        // setter passes a list of one angle, which the binding writes to the whole selection. With
        // callbacks off, the dial gets empty functions and has to work without them.
        dial = new Dial(platform::Binding<double>(
                            [angles] {
                                const auto values = angles.value();
                                return values.empty() ? 0.0 : values.front();
                            },
                            [angles](double angle) { angles.setValue({angle}); }),
                        radius, callbacks ? std::function<void()>([this] { ++began; }) : nullptr,
                        callbacks ? std::function<void()>([this] { ++ended; }) : nullptr);
        place(dial, QSize(int(2 * radius) + 20, int(2 * radius) + 20));
    }
    std::vector<double> angles() const
    {
        std::vector<double> all;
        for (const auto &transition : objects)
            all.push_back(transition->duration());
        return all;
    }
    // A point of the dial at a distance from its centre, in a direction clockwise from up.
    QPointF at(double degrees, double distance) const
    {
        // Widget y grows downward, so the cosine is subtracted: with radius 40, at(0, 14) is (40,
        // 26), above the centre, and at(90, 14) is (54, 40), to its right.
        const double radians = degrees * std::numbers::pi / 180.0;
        return {dial->radius() + distance * std::sin(radians), dial->radius() - distance * std::cos(radians)};
    }
};

TEST(ConstrainedAngle, AnAngleShowsTheCellOfItsQuarterOrNone)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const std::optional<int> none;
    struct Case {
        double angle;
        std::optional<int> cell;
    };
    // The expected cells match adding 45, dividing by 90, dropping the fraction and taking the
    // remainder by 4. So 405 gives 5 and cell 1, -450 gives -4.5, then -4 and cell 0, while -135
    // gives -1, which is no cell. 8.31e20 / 90 is about 9.233e18, just above the largest signed
    // 64-bit integer, where converting a double is undefined.
    for (const Case &c :
         {Case{0, 0},         Case{90, 1},       Case{180, 2},       Case{270, 3},
          Case{44.9, 0},      Case{45, 1},       Case{134.9, 1},     Case{135, 2},
          Case{315, 0},       Case{359, 0},      Case{360, 0},       Case{405, 1},
          Case{-44, 0},       Case{-90, 0},      Case{-134.9, 0},    Case{-135, none},
          Case{-180, none},   Case{-450, 0},     Case{nan, none},    Case{inf, none},
          Case{-inf, none},   Case{1e300, none}, Case{-1e300, none}, Case{std::numeric_limits<double>::max(), none},
          Case{8.31e20, none}}) {
        EXPECT_EQ(Dial::cell(c.angle), c.cell) << c.angle;
    }
}

TEST(ConstrainedAngle, TheCellOfTheAngleIsBlueWithAWhiteChevronAndTheOthersTheThemesFill)
{
    for (const double angle : {0.0, 90.0, 180.0, 270.0}) {
        DialPanel panel({angle}, 40);
        const QImage image = panel.dial->grab().toImage();
        for (int cell = 0; cell < 4; ++cell) {
            SCOPED_TRACE(angle + cell);
            const bool selected = Dial::angle(cell) == angle;
            const QColor fill = image.pixelColor(panel.at(Dial::angle(cell), 14).toPoint());
            EXPECT_EQ(fill == Color::svblue(), selected);
            const QColor content =
                HVColorTheme::of(panel.dial).contentColor(HVColorTheme::colorSchemeOf(panel.dial), true, 1.0);
            EXPECT_EQ(panel.dial->iconColor(cell), selected ? QColor(Qt::white) : content);
            // Half-pixel steps along the cell's middle line keep a thin stroke from being missed,
            // and the limit of 200 leaves room for antialiasing below white's 255.
            int brightest = 0;
            for (double distance = 22; distance < 36; distance += 0.5)
                brightest =
                    std::max(brightest, image.pixelColor(panel.at(Dial::angle(cell), distance).toPoint()).red());
            if (selected) {
                EXPECT_GT(brightest, 200) << "the chevron points outward in white";
            }
        }
    }
}

TEST(ConstrainedAngle, AnAngleWithNoCellDrawsEveryCellUnselected)
{
    for (const double angle :
         {-180.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300}) {
        DialPanel panel({angle}, 40);
        const QImage image = panel.dial->grab().toImage();
        EXPECT_FALSE(panel.dial->selectedCell().has_value());
        for (int cell = 0; cell < 4; ++cell)
            EXPECT_NE(image.pixelColor(panel.at(Dial::angle(cell), 14).toPoint()), Color::svblue()) << angle;
        // NaN is unequal to itself, so it needs its own arm in the check.
        const double kept = panel.angles().front();
        EXPECT_TRUE(kept == angle || (std::isnan(kept) && std::isnan(angle)))
            << "left as it is until a cell is clicked";
    }
}

TEST(ConstrainedAngle, AClickSetsItsCellsAngleOnEveryObjectAsOneNamedStepThatUndoRestores)
{
    DialPanel panel({0, 270});
    uitests::click(panel.dial, panel.at(180, 12));
    EXPECT_EQ(panel.angles(), (std::vector<double>{180, 180}));
    EXPECT_EQ(panel.began, 1);
    EXPECT_EQ(panel.ended, 1);
    EXPECT_EQ(panel.undo->undoActionName(), QStringLiteral("Direction"));
    EXPECT_EQ(panel.undoSteps(), 1);
    // One undo gives each object its own old angle back, 0 and 270, not the single one the dial
    // showed.
    panel.undo->undo();
    EXPECT_EQ(panel.angles(), (std::vector<double>{0, 270}));
}

TEST(ConstrainedAngle, AClickOnTheSelectedCellStillCallsBothCallbacksAndWritesTheSameAngle)
{
    std::vector<double> written;
    int began = 0;
    int ended = 0;
    // The getter returns 90 whatever is written, so the dial stays on cell 1 and the list records
    // the write itself.
    Dial dial(
        platform::Binding<double>([] { return 90.0; }, [&](double angle) { written.push_back(angle); }),
        Dial::defaultRadius, [&] { ++began; }, [&] { ++ended; });
    ASSERT_EQ(dial.selectedCell(), 1);
    // The centre is at (20, 20) for the default radius, so this point is 15 to its right, in the
    // cell of 90 degrees.
    uitests::click(&dial, {35, 20});
    EXPECT_EQ(written, (std::vector<double>{90}));
    EXPECT_EQ(began, 1);
    EXPECT_EQ(ended, 1);
}

TEST(ConstrainedAngle, EachQuarterOfTheDiscIsItsCellsButtonAndOutsideTheDiscNothingIs)
{
    DialPanel panel({0}, Dial::defaultRadius, false);
    struct Case {
        double degrees;
        double angle;
    };
    for (const Case &c : {Case{10, 0}, Case{80, 90}, Case{100, 90}, Case{200, 180}, Case{300, 270}, Case{350, 0}}) {
        uitests::click(panel.dial, panel.at(c.degrees, 15));
        EXPECT_EQ(panel.angles().front(), c.angle) << c.degrees;
    }
    // From the centre (20, 20) this point is about 27.6 away, beyond the radius of 20.
    EXPECT_EQ(panel.dial->cellAt({0.5, 0.5}), std::nullopt) << "a corner of the square lies outside the disc";
    EXPECT_EQ(panel.dial->size(), QSize(40, 40));
}

TEST(ConstrainedAngle, ADisabledDialIsDrawnAtAThirdOfItsOpacity)
{
    DialPanel panel({0}, 40);
    panel.panel.setEnabled(false);
    const QColor drawn = panel.dial->grab().toImage().pixelColor(panel.at(0, 14).toPoint());
    const QColor bg = uitests::SelectionPanel<uitests::Swatch>::background;
    const QColor blue = Color::svblue();
    // Each channel is a blend over the panel's background: with 200 behind and 100 in the blue,
    // the result would be 200 - 100 * 0.33 = 167. The tolerance of 2 absorbs rounding.
    EXPECT_NEAR(drawn.green(), bg.green() + (blue.green() - bg.green()) * 0.33, 2);
    EXPECT_NEAR(drawn.blue(), bg.blue() + (blue.blue() - bg.blue()) * 0.33, 2);
}

} // namespace
