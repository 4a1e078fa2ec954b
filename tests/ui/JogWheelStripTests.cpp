/*
 * Sends synthetic mouse events to a jog wheel strip and checks the value it writes and the
 * handlers it calls, then checks how the percent and degrees formatters turn numbers into text and
 * back. The strip is bound to a double that the test owns, so a test can change that double
 * between two events. The handlers append to one string list, which lets the order of calls be
 * compared as text. A drag is a press, some moves and a release, and its distance is measured from
 * the x of the press.
 */
#include "UiFixtures.h"

#include "controls/SVJogWheelStrip.h"
#include "controls/SVNumberFormatter.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <vector>

namespace {

// A strip over a value of the test, recording the calls of its handlers in order.
struct RecordedStrip {
    // Declared before the strip, so destroyed after it: the binding and the handlers refer to
    // these members through this.
    double value = 0.0;
    QStringList calls;
    SVJogWheelStrip strip;

    RecordedStrip()
    {
        // The moves below run as far as x = -990, well outside these 100 pixels, so the width must
        // not limit a drag.
        strip.resize(100, SVJogWheelStrip::defaultHeight);
        strip.setBinding(platform::Binding<double>([this] { return value; }, [this](const double &v) { value = v; }));
        strip.onBegan = [this] { calls << QStringLiteral("began"); };
        strip.onChanged = [this](double before, double after) {
            // arg() writes doubles in their shortest form, so 0.5 becomes "0.5" and 1.0 becomes
            // "1".
            calls << QStringLiteral("changed %1 %2").arg(before).arg(after);
        };
        strip.onEnded = [this] { calls << QStringLiteral("ended"); };
    }
    void mouse(QEvent::Type type, double x) { uitests::sendMouse(&strip, type, QPointF(x, 6)); }
};

TEST(JogWheelStrip, ADragMovesTheValueByTheDistanceTimesTheSpeedWithoutBounds)
{
    // The end is start + (last x - 10) * speed: -1.5 + (35 - 10) * 0.01 = -1.25, with the detour
    // through 60 leaving no trace. The last case does not move at all and must still begin and
    // end.
    const struct {
        double start;
        double speed;
        std::vector<double> moves;
        double end;
    } cases[] = {
        {0.0, 0.01, {10, 110}, 1.0}, {0.0, 0.01, {10, -990}, -10.0}, {-1.5, 0.01, {10, 60, 35}, -1.25},
        {2.0, 0.5, {10, 14}, 4.0},   {3.0, 0.01, {10}, 3.0},
    };
    for (const auto &c : cases) {
        RecordedStrip recorded;
        recorded.value = c.start;
        recorded.strip.setSpeed(c.speed);
        recorded.mouse(QEvent::MouseButtonPress, 10);
        for (const double x : c.moves)
            recorded.mouse(QEvent::MouseMove, x);
        EXPECT_TRUE(recorded.strip.isDragging());
        recorded.mouse(QEvent::MouseButtonRelease, c.moves.back());
        EXPECT_NEAR(recorded.value, c.end, 1e-12) << c.start << " " << c.speed;
        EXPECT_DOUBLE_EQ(recorded.strip.value(), recorded.value);
        EXPECT_FALSE(recorded.strip.isDragging());
        ASSERT_FALSE(recorded.calls.isEmpty());
        EXPECT_EQ(recorded.calls.front(), QStringLiteral("began"));
        EXPECT_EQ(recorded.calls.back(), QStringLiteral("ended"));
        EXPECT_EQ(recorded.calls.count(QStringLiteral("ended")), 1);
    }
}

TEST(JogWheelStrip, EachWriteIsReportedWithTheValueBeforeAndAfterIt)
{
    RecordedStrip recorded;
    recorded.mouse(QEvent::MouseButtonPress, 20);
    recorded.mouse(QEvent::MouseMove, 70);
    // The owner changes the value between two moves (snapping it): the next move reports from there.
    recorded.value = 0.4;
    // The result is 1 and not 0.4 + 0.5: the new value is the one at the press plus the whole
    // distance, 0 + (120 - 20) * 0.01. Only the reported "before" is read afresh.
    recorded.mouse(QEvent::MouseMove, 120);
    recorded.mouse(QEvent::MouseButtonRelease, 120);
    EXPECT_EQ(recorded.calls, (QStringList{QStringLiteral("began"), QStringLiteral("changed 0 0.5"),
                                           QStringLiteral("changed 0.4 1"), QStringLiteral("ended")}));
}

TEST(JogWheelStrip, ADisabledStripTakesNoDragAndOneCutShortEndsOnce)
{
    RecordedStrip recorded;
    recorded.strip.setEnabled(false);
    recorded.mouse(QEvent::MouseButtonPress, 10);
    recorded.mouse(QEvent::MouseMove, 60);
    recorded.mouse(QEvent::MouseButtonRelease, 60);
    EXPECT_TRUE(recorded.calls.empty());
    EXPECT_EQ(recorded.value, 0.0);

    for (const bool hide : {false, true}) {
        RecordedStrip cut;
        // A widget that was not shown gets no hide event, so the strip has to be visible first.
        cut.strip.show();
        cut.mouse(QEvent::MouseButtonPress, 10);
        cut.mouse(QEvent::MouseMove, 30);
        if (hide)
            cut.strip.hide();
        else
            cut.strip.setEnabled(false);
        EXPECT_FALSE(cut.strip.isDragging());
        // The drag has already ended here, so this late release must not report a second end.
        cut.mouse(QEvent::MouseButtonRelease, 30);
        EXPECT_EQ(cut.calls.count(QStringLiteral("ended")), 1) << hide;
        EXPECT_EQ(cut.calls.back(), QStringLiteral("ended")) << hide;
    }
}

TEST(NumberFormatter, PercentAndDegreesShowTheirUnitAndReadTheirOwnTextBack)
{
    const auto &percent = SVNumberFormatter::percent();
    const auto &degrees = SVNumberFormatter::degrees();
    EXPECT_EQ(percent.string(1.5), QStringLiteral("150 %"));
    EXPECT_EQ(percent.string(0.5), QStringLiteral("50 %"));
    EXPECT_EQ(degrees.string(-90.0), QStringLiteral("-90.0\u00B0"));
    EXPECT_EQ(degrees.string(12.34), QStringLiteral("12.3\u00B0"));
    EXPECT_EQ(degrees.string(-0.04), QStringLiteral("0.0\u00B0")) << "no minus sign before a zero";

    // QString::number writes infinity as "inf", which Qt can parse back into a number, so the
    // formatter has to refuse it, as it does "nan".
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const SVNumberFormatter *formatter;
        QString text;
        std::optional<double> value;
    } cases[] = {
        {&percent, QStringLiteral("150 %"), 1.5},         {&percent, QStringLiteral("150%"), 1.5},
        {&percent, QStringLiteral(" 75 "), 0.75},         {&percent, QStringLiteral("1.5e2"), 1.5},
        {&percent, QStringLiteral("lots"), std::nullopt}, {&percent, QStringLiteral(""), std::nullopt},
        {&percent, QString::number(inf), std::nullopt},   {&degrees, QStringLiteral("-90.0\u00B0"), -90.0},
        {&degrees, QStringLiteral("12.345"), 12.345},     {&degrees, QStringLiteral("nan"), std::nullopt},
    };
    for (const auto &c : cases) {
        const auto value = c.formatter->value(c.text);
        EXPECT_EQ(value.has_value(), c.value.has_value()) << c.text.toStdString();
        // EXPECT_EQ lets the test go on after a mismatch, so both optionals are checked before
        // they are read.
        if (value && c.value) {
            EXPECT_DOUBLE_EQ(*value, *c.value) << c.text.toStdString();
        }
    }
}

} // namespace
