/*
 * Checks the small panel that shows the slideshow and video times during a scrub, and the log
 * messages of the scrub gesture. The panel reads its times through a set of functions, which the
 * tests fill from a fake position or from a real engine. A change is announced on another thread,
 * so the tests spin until the new text has arrived before they check the rest.
 */
#include "playhead/SVMacPlayheadInfoView.h"
#include "playhead/SVMacScrubGestureLog.h"

#include "engine/SVScrubbingEngine.h"

#include "support/TestSupport.h"

#include "platform/foundation/Subject.h"

#include <QGraphicsOpacityEffect>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// A scrub position that the test moves, announced from another thread as the engine's frames are.
struct FakeScrub {
    // Atomic because the test sets the values on its own thread while an announcement may read
    // them on another.
    std::atomic<double> slideshow{5.42};
    // A negative value stands for "no video" and becomes an empty optional in source().
    std::atomic<double> video{-1};
    platform::Subject<> changed;

    // Returns the slideshow time, the optional video time and the subscription, in that order. The
    // functions hold a pointer to this object, so it has to outlive the view; the tests declare it
    // first.
    SVMacPlayheadInfoView::Source source()
    {
        return {[this] { return slideshow.load(); },
                [this]() -> std::optional<double> {
                    const double seconds = video.load();
                    return seconds < 0 ? std::nullopt : std::optional<double>(seconds);
                },
                [this](std::function<void()> handler) { return changed.sink(std::move(handler)); }};
    }
    void announceFromAnotherThread()
    {
        // Joined at once, so the handlers have returned when this does. Whatever the view hands
        // over to its own thread may still be waiting.
        std::thread([this] { changed.send(); }).join();
    }
};

double shownOpacity(QWidget *widget)
{
    auto *effect = dynamic_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    // A widget without an opacity effect is drawn in full, so it counts as 1.0.
    return effect ? effect->opacity() : 1.0;
}

TEST(PlayheadInfoView, WithoutAVideoTheVideoRowSaysNoneDimmedAndAVideoShowsItsTimeInFull)
{
    FakeScrub scrub;
    SVMacPlayheadInfoView view(scrub.source());
    // The last group is hundredths of a second: 5.42 gives 05:42, and 2.5 further down gives
    // 02:50.
    EXPECT_EQ(view.slideshowTimeText(), QStringLiteral("0:00:05:42"));
    EXPECT_EQ(view.videoTimeText(), QStringLiteral("None"));
    EXPECT_DOUBLE_EQ(view.videoRowOpacity(), 0.33);
    EXPECT_DOUBLE_EQ(shownOpacity(view.videoRow()), 0.33);

    scrub.slideshow = 12.0;
    scrub.video = 2.5;
    scrub.announceFromAnotherThread();
    ASSERT_TRUE(testsupport::spinUntil([&] { return view.videoTimeText() == QStringLiteral("0:00:02:50"); }));
    EXPECT_EQ(view.slideshowTimeText(), QStringLiteral("0:00:12:00"));
    EXPECT_DOUBLE_EQ(shownOpacity(view.videoRow()), 1.0);

    // Going back to no video has to restore both the text and the dimming, not just the text.
    scrub.video = -1;
    scrub.announceFromAnotherThread();
    ASSERT_TRUE(testsupport::spinUntil([&] { return view.videoTimeText() == QStringLiteral("None"); }));
    EXPECT_DOUBLE_EQ(shownOpacity(view.videoRow()), 0.33);
}

TEST(PlayheadInfoView, TimesKeepAFixedWidthFaceAndTheirMinimumWidth)
{
    FakeScrub scrub;
    SVMacPlayheadInfoView view(scrub.source());
    const QFontMetrics metrics(SVMacPlayheadInfoView::timeFont());
    for (QChar digit : QStringLiteral("0123456789"))
        EXPECT_EQ(metrics.horizontalAdvance(digit), metrics.horizontalAdvance(u'0')) << digit.toLatin1();
    for (auto *label : view.findChildren<QLabel *>()) {
        // The captions are labels as well, so the two times are picked out by the text they show
        // at the moment.
        if (label->text() == view.slideshowTimeText() || label->text() == view.videoTimeText()) {
            EXPECT_GE(label->minimumWidth(), SVMacPlayheadInfoView::timeMinimumWidth);
        }
    }
}

TEST(PlayheadInfoView, OverAnEngineItShowsTheEngineAndOutlivesIt)
{
    auto engine = std::make_shared<SVScrubbingEngine>();
    SVMacPlayheadInfoView view(engine);
    EXPECT_EQ(view.slideshowTimeText(), QStringLiteral("0:00:00:00"));
    EXPECT_EQ(view.videoTimeText(), QStringLiteral("None"));
    // Drops the test's own reference. Rebuilding afterwards must still work and show zero.
    engine.reset();
    view.rebuild();
    EXPECT_EQ(view.slideshowTimeText(), QStringLiteral("0:00:00:00"));
}

TEST(ScrubGestureLog, EachPhaseHasItsLine)
{
    using scrubgesturelog::Phase;
    const QString name = QStringLiteral("SVMacStoryboardPlayheadTriangleView");
    // Just the "changed" phase carries a time. A whole number keeps its decimal, "2.0", and 0.1 is
    // written without trailing digits.
    EXPECT_EQ(scrubgesturelog::message(name, Phase::began),
              QStringLiteral("SVMacStoryboardPlayheadTriangleView.scrubGesture().onBegan"));
    EXPECT_EQ(scrubgesturelog::message(name, Phase::changed, 2.0),
              QStringLiteral("SVMacStoryboardPlayheadTriangleView.scrubGesture().onChanged time=2.0"));
    EXPECT_EQ(scrubgesturelog::message(name, Phase::changed, 0.1),
              QStringLiteral("SVMacStoryboardPlayheadTriangleView.scrubGesture().onChanged time=0.1"));
    EXPECT_EQ(scrubgesturelog::message(name, Phase::ended),
              QStringLiteral("SVMacStoryboardPlayheadTriangleView.scrubGesture().onEnded"));
}

} // namespace
