/*
 * Drives sliders, number formatters, option conversions and a dial with tables of cases, checking
 * what each shows for a stored value and what it reads or writes back. The controls are tied to
 * the test by bindings that capture its local variables by reference, so a write made through a
 * control can be checked at once and those variables must outlive the control. The failing case is
 * mostly told by the value streamed into the message.
 */
#include "UiFixtures.h"

#include "optionsviews/HVMultiValueCircularSlider.h"
#include "optionsviews/HVMultiValueConversions.h"

#include "controls/SVNumberFormatter.h"
#include "platform/widgets/HVSlider.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(TransitionRowControls, TheSquaredSliderIsFinerNearItsMinimumAndReadsBackWhatItShows)
{
    struct Case {
        HVSlider::Response response;
        double value;
        int position;
    };
    // At half its travel the squared slider stands for 60 × 0.5² = 15 and at a quarter for 60 ×
    // 0.25² = 3.75, whereas the linear one has reached 15 at a quarter already.
    const std::vector<Case> cases{
        {HVSlider::Response::linear, 15.0, HVSlider::resolution / 4},
        {HVSlider::Response::squared, 15.0, HVSlider::resolution / 2},
        {HVSlider::Response::squared, 0.0, 0},
        {HVSlider::Response::squared, 60.0, HVSlider::resolution},
        {HVSlider::Response::squared, 3.75, HVSlider::resolution / 4},
    };
    for (const Case &c : cases) {
        double stored = c.value;
        HVSlider slider(platform::Binding<double>([&] { return stored; }, [&](double v) { stored = v; }), 0.0, 60.0,
                        c.response);
        EXPECT_EQ(slider.value(), c.position) << c.value;
        EXPECT_NEAR(slider.doubleValue(), c.value, 1e-9) << c.value;
        // Moving the knob to the position writes the value it stands for.
        slider.setValue(c.position == 0 ? 1 : 0);
        // The knob stood here from the start. The step away from it, to 1 from position 0 and
        // otherwise to 0, changes the stored value, so the check below passes only if this move
        // writes it back.
        slider.setValue(c.position);
        EXPECT_NEAR(stored, c.value, 1e-9) << c.value;
    }
}

// A gamma of 0.25 to 4 in equal ratios: 1 stands in the middle, 0.5 and 2 a quarter from either end.
TEST(TransitionRowControls, TheExponentialSliderSpacesItsValuesInEqualRatios)
{
    struct Case {
        double value;
        int position;
    };
    // The range spans a ratio of 16, so a fraction f of the travel stands for 0.25 × 16^f: a
    // quarter gives 0.5, three quarters give 2. The stored 0.1 lies below the minimum and shows at
    // position 0.
    for (const Case &c :
         {Case{1.0, HVSlider::resolution / 2}, Case{0.5, HVSlider::resolution / 4},
          Case{2.0, HVSlider::resolution * 3 / 4}, Case{0.25, 0}, Case{4.0, HVSlider::resolution}, Case{0.1, 0}}) {
        double stored = c.value;
        HVSlider slider(platform::Binding<double>([&] { return stored; }, [&](double v) { stored = v; }), 0.25, 4.0,
                        HVSlider::Response::reversedExponential);
        EXPECT_EQ(slider.value(), c.position) << c.value;
        slider.setValue(c.position == 0 ? 1 : 0);
        slider.setValue(c.position);
        // For the stored 0.1 the moves end by writing what position 0 stands for, 0.25, hence the
        // clamp.
        EXPECT_NEAR(stored, std::clamp(c.value, 0.25, 4.0), 1e-9) << c.value;
    }
    // Over a range that is not positive it maps evenly.
    double stored = 0.0;
    // Equal ratios need a positive minimum. Between -1 and 1 the stored 0 stands halfway, as on a
    // linear slider.
    HVSlider even(platform::Binding<double>([&] { return stored; }, [&](double v) { stored = v; }), -1.0, 1.0,
                  HVSlider::Response::reversedExponential);
    EXPECT_EQ(even.value(), HVSlider::resolution / 2);
}

TEST(TransitionRowControls, TheRowFormattersShowAndReadTheirUnits)
{
    struct Case {
        // Held by reference, so the formatter must outlive the list of cases.
        const SVNumberFormatter &formatter;
        double value;
        QString text;
    };
    const std::vector<Case> cases{
        {SVNumberFormatter::integer(), 6.0, "6"},       {SVNumberFormatter::factor(), 20.0, "20\u00D7"},
        {SVNumberFormatter::pixels(), 250.0, "250 px"}, {SVNumberFormatter::wholePercent(), 37.0, "37 %"},
        {SVNumberFormatter::points(), 16.0, "16.0 pt"}, {SVNumberFormatter::points(), -2.5, "-2.5 pt"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.formatter.string(c.value), c.text);
        // Reading undoes showing without a change of scale: "37 %" gives 37, not 0.37.
        EXPECT_EQ(c.formatter.value(c.text), c.value) << c.text.toStdString();
    }
    // The unit may be left out, but a text without a number gives no value.
    EXPECT_EQ(SVNumberFormatter::wholePercent().value(QStringLiteral("25")), 25.0);
    EXPECT_FALSE(SVNumberFormatter::factor().value(QStringLiteral("lots")));
}

TEST(TransitionRowControls, WholeNumbersSeenAsNumbersOrFlagsWriteWholeNumbers)
{
    std::vector<qint64> stored{0, 3};
    // Writes are gathered here and do not reach the stored numbers, so their order and number can
    // be checked at the end.
    std::vector<std::vector<qint64>> written;
    const platform::Binding<std::vector<qint64>> options([&] { return stored; },
                                                         [&](const std::vector<qint64> &v) { written.push_back(v); });
    EXPECT_EQ(convertToDoubleSet(options).value(), (std::vector<double>{0.0, 3.0}));
    EXPECT_EQ(convertToBoolSet(options).value(), (std::vector<bool>{false, true}));
    stored = {2, 5};
    EXPECT_EQ(convertToBoolSet(options).value(), std::vector<bool>{true}) << "two numbers, one flag";
    // 4.6 is rounded to 5. Neither NaN nor 1e300, which is beyond a 64-bit integer, causes a
    // write.
    convertToDoubleSet(options).setValue({4.6});
    convertToDoubleSet(options).setValue({std::numeric_limits<double>::quiet_NaN()});
    convertToDoubleSet(options).setValue({1e300});
    // A flag is written as 1 or 0 and an empty set is not written, so the six calls leave three
    // entries.
    convertToBoolSet(options).setValue({true});
    convertToBoolSet(options).setValue({false});
    convertToBoolSet(options).setValue({});
    EXPECT_EQ(written, (std::vector<std::vector<qint64>>{{5}, {1}, {0}}));
}

TEST(TransitionRowControls, TheDialTurnsToThePointerClockwiseFromUpAndShowsNoHandWhenMixed)
{
    std::vector<double> angles{0.0};
    HVMultiValueCircularSlider dial(platform::Binding<std::vector<double>>(
                                        [&] { return angles; }, [&](const std::vector<double> &v) { angles = v; }),
                                    0.0, 360.0, 20.0);
    // The integer QRect::center() would round: for a width of 100 it gives 49, QRectF gives 50.
    // Angles compared to 1e-9 need the exact middle.
    const QPointF centre = QRectF(dial.rect()).center();
    struct Case {
        QPointF offset;
        double angle;
    };
    // In widget coordinates y grows downwards, so (0, -10) is straight up and (10, -10) lies
    // halfway between up and right.
    for (const Case c : {Case{{0, -10}, 0.0}, Case{{10, 0}, 90.0}, Case{{0, 10}, 180.0}, Case{{-10, 0}, 270.0},
                         Case{{10, -10}, 45.0}}) {
        EXPECT_NEAR(*dial.angleAt(centre + c.offset), c.angle, 1e-9) << c.angle;
    }
    // At the centre itself there is no direction, so no angle comes back.
    EXPECT_FALSE(dial.angleAt(centre));
    // Two different angles, none at all and an infinite one each leave the hand nothing to point
    // at.
    for (const std::vector<double> &shown : {std::vector<double>{10.0, 20.0}, std::vector<double>{},
                                             std::vector<double>{std::numeric_limits<double>::infinity()}}) {
        angles = shown;
        EXPECT_FALSE(dial.shownAngle()) << shown.size();
    }
    angles = {120.0};
    EXPECT_EQ(dial.shownAngle(), 120.0);
}

} // namespace
