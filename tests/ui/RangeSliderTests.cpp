#include "UiFixtures.h"

#include "platform/widgets/HVRangeSlider.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

using Knob = HVRangeSlider::Knob;

// A slider of 112 points over 0 … 100, so that each point of travel is one unit.
struct Slider {
    double lower = 20;
    double upper = 80;
    std::vector<double> lowerWrites;
    std::vector<double> upperWrites;
    int began = 0;
    int ended = 0;
    HVRangeSlider view{platform::Binding<double>([this] { return lower; },
                                                 [this](double value) {
                                                     lowerWrites.push_back(value);
                                                     lower = value;
                                                 }),
                       platform::Binding<double>([this] { return upper; },
                                                 [this](double value) {
                                                     upperWrites.push_back(value);
                                                     upper = value;
                                                 }),
                       0,
                       100,
                       HVRangeSlider::defaultKnobSize,
                       HVRangeSlider::defaultTrackWidth,
                       true,
                       [this] { ++began; },
                       [this] { ++ended; }};

    Slider() { view.resize(112, 14); }
    static double x(double value) { return 6 + value; }
};

TEST(RangeSlider, APressBesideTheKnobsBringsTheNearerOneThereAndAPressOnAKnobKeepsItInPlace)
{
    Slider slider;
    uitests::click(&slider.view, {Slider::x(30), 7});
    EXPECT_EQ(slider.lowerWrites, std::vector<double>{30});
    EXPECT_TRUE(slider.upperWrites.empty());
    EXPECT_EQ(slider.began, 1);
    EXPECT_EQ(slider.ended, 1);

    // Grabbed 3 points right of its centre, dragged 10 points: the knob moves by 10, not by 13.
    uitests::sendMouse(&slider.view, QEvent::MouseButtonPress, {Slider::x(83), 7});
    EXPECT_TRUE(slider.upperWrites.empty()) << "a press on a knob does not move it";
    uitests::sendMouse(&slider.view, QEvent::MouseMove, {Slider::x(93), 7});
    uitests::sendMouse(&slider.view, QEvent::MouseButtonRelease, {Slider::x(93), 7});
    EXPECT_EQ(slider.upperWrites, std::vector<double>{90});
    EXPECT_EQ(slider.began, 2);
    EXPECT_EQ(slider.ended, 2);

    // Beyond the track's end the value is held to the range.
    uitests::sendMouse(&slider.view, QEvent::MouseButtonPress, {Slider::x(90), 7});
    uitests::sendMouse(&slider.view, QEvent::MouseMove, {400, 7});
    uitests::sendMouse(&slider.view, QEvent::MouseButtonRelease, {400, 7});
    EXPECT_EQ(slider.upperWrites.back(), 100.0);
}

TEST(RangeSlider, KnobsOnOneSpotArePulledApartByTheSideOfThePress)
{
    Slider slider;
    slider.lower = slider.upper = 50;
    slider.view.show();
    uitests::sendMouse(&slider.view, QEvent::MouseButtonPress, {Slider::x(48), 7});
    EXPECT_EQ(slider.view.draggedKnob(), Knob::lower);
    uitests::sendMouse(&slider.view, QEvent::MouseButtonRelease, {Slider::x(48), 7});
    uitests::sendMouse(&slider.view, QEvent::MouseButtonPress, {Slider::x(52), 7});
    EXPECT_EQ(slider.view.draggedKnob(), Knob::upper);
    // A slider hidden mid-drag ends it.
    slider.view.hide();
    EXPECT_EQ(slider.ended, 2);
    EXPECT_FALSE(slider.view.draggedKnob().has_value());
}

TEST(RangeSlider, ValuesAndRangesThatAreNoNumbersAreDrawnWithinTheRange)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    Slider slider;
    for (const auto &[minimum, maximum] : {std::pair{nan, 10.0}, std::pair{0.0, inf}, std::pair{5.0, 2.0}}) {
        slider.view.setRange(minimum, maximum);
        EXPECT_EQ(slider.view.minimumValue(), 0.0);
        EXPECT_EQ(slider.view.maximumValue(), 1.0);
    }
    slider.view.setRange(0, 100);
    slider.lower = nan;
    slider.upper = 1e300;
    EXPECT_EQ(slider.view.shownValue(Knob::lower), 0.0);
    EXPECT_EQ(slider.view.shownValue(Knob::upper), 100.0);
    EXPECT_EQ(slider.view.knobCentre(Knob::upper).x(), Slider::x(100));
    slider.view.grab();
}

} // namespace
