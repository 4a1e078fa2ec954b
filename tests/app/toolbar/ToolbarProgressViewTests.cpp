/*
 * Tests the progress view of the toolbar against fake playbacks, and the formatter of its time
 * code. The view knows its playback only through a SVMacToolbarProgressSource, a set of functions
 * for the duration, the subscriptions and the seek, so a test sends progress or markers through a
 * Subject and reads back time, bar width, text and colour. In the other direction, mouse events on
 * the view end up as recorded seeks. The view takes its duration and listens while it is shown, so
 * the window must be shown before anything is sent.
 */
#include "toolbar/SVMacToolbarProgressView.h"

#include "support/TestSupport.h"
#include "support/ToolbarTestEvents.h"
#include "theme/SVColorTheme.h"

#include "platform/foundation/Subject.h"
#include "platform/widgets/HVTimeCodeFormatter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace toolbartests;

// A playback that the test drives: its times and markers, and the seeks it receives.
struct FakePlayback {
    // The functions keep the address of this object, so it must outlive the views made from it.
    // The tests declare it before Shown, whose window is then destroyed first.
    SVMacToolbarProgressSource source()
    {
        SVMacToolbarProgressSource s;
        s.duration = [this] { return duration; };
        s.subscribeToProgress = [this](std::function<void(double)> handler) {
            // What sink returns is handed on to the caller, which thereby holds the subscription.
            return progress.sink([handler](const double &seconds) { handler(seconds); });
        };
        s.subscribeToAudioMarkers = [this](std::function<void()> handler) { return markers.sink(handler); };
        s.jumpToSlide = [this](double seconds) { seeks.push_back(seconds); };
        s.identity = this;
        return s;
    }

    double duration = 80;
    platform::Subject<double> progress;
    platform::Subject<> markers;
    std::vector<double> seeks;
};

// A progress view in a shown window of the dark scheme. The window owns the view as its child, so
// the plain pointer needs no delete. The formatter is taken by reference and must outlive this
// object.
struct Shown {
    explicit Shown(FakePlayback &playback, HVTimeCodeFormatter &formatter = HVTimeCodeFormatter::timecodeFormatter())
        : view(new SVMacToolbarProgressView(playback.source(), 160, 32, 4, 2, formatter, &window))
    {
        SVColorTheme::slidovia().apply(&window, HVColorScheme::dark);
        window.show();
    }
    QWidget window;
    SVMacToolbarProgressView *view;
};

TEST(ToolbarProgressView, DraggingMapsThePointerToATimeAndSeeksOnRelease)
{
    FakePlayback playback;
    Shown shown(playback);
    SVMacToolbarProgressView &view = *shown.view;
    // The duration is taken when the view is shown.
    EXPECT_DOUBLE_EQ(view.duration(), 80);

    struct Case {
        double x;
        double time;
    };
    // The view is 160 wide and the playback lasts 80 s, so one unit stands for half a second: x 40
    // gives 20 s. Positions off either end are held to the range: 200 gives 80 and -30 gives 0.
    const Case cases[] = {{0, 0}, {40, 20}, {80, 40}, {160, 80}, {200, 80}, {-30, 0}};
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(view.time(QPointF(c.x, 10)), c.time) << c.x;
        click(&view, {c.x, 10});
        EXPECT_DOUBLE_EQ(playback.seeks.back(), c.time) << c.x;
    }
    EXPECT_FALSE(view.isDragging());

    // While the pointer is held, the pointed-at time shows and progress from the engine waits.
    press(&view, {40, 10});
    drag(&view, {120, 10});
    EXPECT_TRUE(view.isDragging());
    // 120 of 160 units is three quarters of 80 s, hence 60.
    EXPECT_DOUBLE_EQ(view.time(), 60);
    playback.progress.send(5.0);
    EXPECT_DOUBLE_EQ(view.time(), 60);
    release(&view, {120, 10});
    EXPECT_DOUBLE_EQ(playback.seeks.back(), 60);
    // The same value that was held back during the drag is taken now, so the release has ended the
    // hold.
    playback.progress.send(5.0);
    EXPECT_DOUBLE_EQ(view.time(), 5.0);
}

TEST(ToolbarProgressView, TheBarFollowsTheTimeAndMayRunPastTheBox)
{
    FakePlayback playback;
    Shown shown(playback);
    SVMacToolbarProgressView &view = *shown.view;
    EXPECT_DOUBLE_EQ(view.time(), 0);
    EXPECT_DOUBLE_EQ(view.elapsedBarWidth(), 0);
    EXPECT_EQ(view.timecodeString(), QStringLiteral("0:00:00"));

    playback.progress.send(20.0);
    EXPECT_DOUBLE_EQ(view.elapsedBarWidth(), 40);
    EXPECT_EQ(view.timecodeString(), QStringLiteral("0:00:20"));
    // 120 s of 80 is one and a half times the width, 240; the bar is not cut off at 160.
    playback.progress.send(120.0);
    EXPECT_DOUBLE_EQ(view.elapsedBarWidth(), 240);

    // A show without duration keeps an empty bar; every position stands for time 0.
    playback.duration = 0;
    shown.window.hide();
    shown.window.show();
    EXPECT_DOUBLE_EQ(view.elapsedBarWidth(), 0);
    EXPECT_DOUBLE_EQ(view.time(QPointF(100, 5)), 0);

    // Theme colours of the dark scheme.
    EXPECT_NEAR(view.strokeColor().alphaF(), 0.1365, 1e-3);
    EXPECT_NEAR(view.barColor().alphaF(), 0.15, 1e-3);
    EXPECT_EQ(view.fillColor(), QColor(Qt::black));
}

TEST(ToolbarProgressView, AnAudioMarkerFlashesTheTimeRed)
{
    FakePlayback playback;
    Shown shown(playback);
    SVMacToolbarProgressView &view = *shown.view;
    const QColor accent = view.accentColor();
    // Were the accent red itself, the flash could not be told from the normal state.
    ASSERT_NE(accent, QColor(Qt::red));
    EXPECT_EQ(view.textColor(), accent);
    playback.markers.send();
    EXPECT_EQ(view.textColor(), QColor(Qt::red));
    // The flash ends by itself after a while, so the event loop has to run until the accent is
    // back.
    EXPECT_TRUE(testsupport::spinUntil([&view, accent] { return view.textColor() == accent; }));

    // A hidden view hears nothing.
    shown.window.hide();
    playback.markers.send();
    playback.progress.send(33.0);
    EXPECT_EQ(view.textColor(), accent);
    EXPECT_DOUBLE_EQ(view.time(), 0);
}

TEST(ToolbarProgressView, TheTimeCodeIsWholeSecondsAndFallsBackWhenItCannotBeFormatted)
{
    // A formatter that never has a result. 12 s would read 0:00:12, so the zero time code can only
    // be the fallback.
    struct Failing : HVTimeCodeFormatter {
        std::optional<QString> string(double) const override { return std::nullopt; }
    };
    Failing failing;
    FakePlayback playback;
    Shown shown(playback, failing);
    playback.progress.send(12.0);
    EXPECT_EQ(shown.view->timecodeString(), QStringLiteral("0:00:00"));

    HVTimeCodeFormatter formatter;
    // Floats are allowed here so that the check below can show the view switching them off in the
    // caller's own formatter. 3725.75 s is 1 h, 2 min and 5.75 s, and the fraction is dropped, not
    // rounded up.
    formatter.setAllowsFloats(true);
    Shown plain(playback, formatter);
    playback.progress.send(3725.75);
    EXPECT_EQ(plain.view->timecodeString(), QStringLiteral("1:02:05"));
    EXPECT_FALSE(formatter.allowsFloats());
}

// The shape of the playback stage controller, as the playback router hands it over.
struct FakeStage {
    double duration() const { return 42; }
    void jumpToSlide(double seconds) { jumps.push_back(seconds); }
    // Fails the test if the seek is resolved to the overload for an index, which a conversion of
    // the seconds to int would bring about unnoticed.
    void jumpToSlide(int) { ADD_FAILURE() << "the seek goes by time"; }
    platform::Publisher<SVTime> &playbackProgressPublisher() { return progress; }
    platform::Publisher<> &playbackAudioMarkerPublisher() { return markers; }
    platform::Subject<SVTime> progress;
    platform::Subject<> markers;
    std::vector<double> jumps;
};

TEST(ToolbarProgressView, ASourceOverAPlaybackStageForwardsTimesMarkersAndSeeks)
{
    auto stage = std::make_shared<FakeStage>();
    QWidget window;
    auto *view = new SVMacToolbarProgressView(SVMacToolbarProgressSource::forPlaybackStage(stage), 160, 32, 4, 2,
                                              HVTimeCodeFormatter::timecodeFormatter(), &window);
    EXPECT_EQ(view->source().identity, stage.get());
    window.show();
    EXPECT_DOUBLE_EQ(view->duration(), 42);
    stage->progress.send(SVTime::fromSeconds(21));
    EXPECT_DOUBLE_EQ(view->time(), 21);
    stage->markers.send();
    EXPECT_EQ(view->textColor(), QColor(Qt::red));
    // The right end of the view stands for the full duration, 42 s.
    click(view, {160, 5});
    EXPECT_EQ(stage->jumps, std::vector<double>{42});
    // A null stage gives a source without functions to call: its duration is empty and must be
    // tested before use.
    EXPECT_FALSE(SVMacToolbarProgressSource::forPlaybackStage(std::shared_ptr<FakeStage>()).duration);
}

TEST(ToolbarProgressView, TimeCodeFormatterTable)
{
    HVTimeCodeFormatter formatter;
    struct Case {
        double seconds;
        bool floats;
        std::optional<QString> text;
    };
    // Whole seconds are cut, not rounded: 59.99 stays at 0:00:59. The hours are not padded, the
    // sign stands before the whole code, and NaN and infinity have no text, whether floats are
    // allowed or not.
    const Case cases[] = {
        {0, false, QStringLiteral("0:00:00")},
        {59.99, false, QStringLiteral("0:00:59")},
        {61, false, QStringLiteral("0:01:01")},
        {36000, false, QStringLiteral("10:00:00")},
        {3.25, true, QStringLiteral("0:00:03.25")},
        {-5, false, QStringLiteral("-0:00:05")},
        {std::numeric_limits<double>::quiet_NaN(), false, std::nullopt},
        {std::numeric_limits<double>::infinity(), true, std::nullopt},
    };
    for (const Case &c : cases) {
        formatter.setAllowsFloats(c.floats);
        EXPECT_EQ(formatter.string(c.seconds), c.text) << c.seconds;
    }
}

} // namespace
