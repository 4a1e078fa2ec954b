#include "EngineFixtures.h"
#include "SharedDiagnostics.h"
#include "engine/SVPlaybackDiagnosticsController.h"
#include "platform/foundation/LogCategories.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace enginefixtures;

namespace {

class EngineDiagnosticsTest : public ::testing::Test {
protected:
    // Waits until the working queue and the main queue have passed on what was handed in.
    bool settlesAt(double average)
    {
        return testsupport::spinUntil([&] { return std::abs(diagnostics.averageFrameDuration() - average) < 1e-12; });
    }
    SVPlaybackDiagnosticsController diagnostics;
};

TEST_F(EngineDiagnosticsTest, theMeanOfTheLastFifteenFrames)
{
    diagnostics.setEnabled(true);
    diagnostics.start();
    diagnostics.setFrameDuration(0.05);
    ASSERT_TRUE(settlesAt(0.05)) << "only the filled slots count";
    EXPECT_EQ(diagnostics.fps(), 20);
    diagnostics.setFrameDuration(0.03);
    ASSERT_TRUE(settlesAt(0.04));
    for (int i = 2; i < 15; ++i)
        diagnostics.setFrameDuration(1.0 / 60.0);
    ASSERT_TRUE(settlesAt((0.05 + 0.03 + 13.0 / 60.0) / 15.0));
    diagnostics.setFrameDuration(1.0 / 60.0);
    diagnostics.setFrameDuration(1.0 / 60.0);
    ASSERT_TRUE(settlesAt(1.0 / 60.0)) << "the sixteenth and seventeenth replaced the first two";
    EXPECT_EQ(diagnostics.fps(), 60);

    diagnostics.setEnabled(false);
    diagnostics.setFrameDuration(1.0);
    EXPECT_EQ(diagnostics.frameDuration(), 1.0) << "stored";
    testsupport::drainMainQueue();
    EXPECT_DOUBLE_EQ(diagnostics.averageFrameDuration(), 1.0 / 60.0) << "but not taken in";
}

TEST_F(EngineDiagnosticsTest, mediaListsTimeAndLogAcrossARun)
{
    const auto document = makeDocument(2);
    addImage(document, 0);
    addImage(document, 1);
    const auto engine = SVEngine::make<FixtureEngine<SVEngine>>(document, false, 1.0, SVFrameRate(60));
    const auto items = engine->fixtures();
    SVEngineMediaObjectSet both{items[0], items[1]};

    diagnostics.setCurrentMediaObjects(both);
    testsupport::drainMainQueue();
    EXPECT_TRUE(diagnostics.currentMediaObjects().empty()) << "nothing is taken in while disabled";

    diagnostics.setEnabled(true);
    diagnostics.setCurrentMediaObjects(both);
    diagnostics.setUpcomingRequiredMediaObjects(SVEngineMediaObjectSet{items[1]});
    testsupport::drainMainQueue();
    EXPECT_EQ(diagnostics.currentMediaObjects(), both.members());
    EXPECT_EQ(diagnostics.upcomingRequiredMediaObjects().size(), 1u);
    diagnostics.setCurrentMediaObjects(std::nullopt);
    testsupport::drainMainQueue();
    EXPECT_TRUE(diagnostics.currentMediaObjects().empty());

    diagnostics.setCurrentSlideshowTime(SVTime::fromSeconds(12.5));
    diagnostics.log().append("one");
    diagnostics.log().append("two");
    diagnostics.stop();
    ASSERT_TRUE(testsupport::spinUntil([&] { return diagnostics.currentSlideshowTime() == SVTime(); }));
    EXPECT_TRUE(diagnostics.upcomingRequiredMediaObjects().empty());
    EXPECT_EQ(diagnostics.log().messages(), QStringList({"one", "two"})) << "stop keeps the log";

    LogCapture playback(platform::logPlayback());
    diagnostics.log().print();
    EXPECT_EQ(playback.lines(), QStringList({"one", "two"}));

    diagnostics.setCurrentSlideshowTime(SVTime::fromSeconds(3.0));
    // start() announces its lists at once and the reset of the frame timing after a pass through the
    // working queue: the test ends only once both have been heard.
    int announcements = 0;
    const auto heard = diagnostics.objectWillChange().sink([&] { ++announcements; });
    diagnostics.start();
    EXPECT_TRUE(diagnostics.log().messages().isEmpty()) << "start clears the log";
    EXPECT_EQ(diagnostics.currentSlideshowTime(), SVTime::fromSeconds(3.0)) << "and keeps the time";
    EXPECT_TRUE(testsupport::spinUntil([&] { return announcements >= 2; }));
}

// Work a controller queued on its own queue and on the main queue finds it gone and does nothing: a
// controller may be dropped right after a start, a stop or a frame.
TEST(EngineDiagnosticsLifetimeTest, workQueuedByAControllerThatIsGoneIsDropped)
{
    for (int round = 0; round < 20; ++round) {
        auto controller = std::make_unique<SVPlaybackDiagnosticsController>();
        controller->setEnabled(true);
        controller->start();
        for (int i = 0; i < 20; ++i)
            controller->setFrameDuration(1.0 / 60.0);
        controller->stop();
        controller.reset();
        testsupport::drainMainQueue();
    }
    // A controller living on after many dropped ones still settles.
    SVPlaybackDiagnosticsController survivor;
    survivor.setEnabled(true);
    survivor.setFrameDuration(0.15);
    EXPECT_TRUE(testsupport::spinUntil([&] { return std::abs(survivor.averageFrameDuration() - 0.15) < 1e-12; }));
}

TEST_F(EngineDiagnosticsTest, framesPerSecondRoundHalvesUp)
{
    EXPECT_EQ(diagnostics.fps(), 0) << "no frames yet";
    diagnostics.setEnabled(true);
    diagnostics.start();
    for (int i = 0; i < 15; ++i)
        diagnostics.setFrameDuration(1.0 / 30.0);
    ASSERT_TRUE(settlesAt(1.0 / 30.0));
    EXPECT_EQ(diagnostics.fps(), 30);
    diagnostics.start();
    ASSERT_TRUE(settlesAt(0.0));
    EXPECT_EQ(diagnostics.fps(), 0);
}

// The engine's run feeds the shared controller: upcoming media at preload and at each advance, the current
// set as objects join, the slideshow time with each report.
TEST_F(EngineDiagnosticsTest, anEngineFeedsTheSharedController)
{
    const SharedDiagnostics lent;
    auto &shared = SharedDiagnostics::controller();
    const auto document = makeDocument(3, 2.0);
    addImage(document, 1);
    const auto engine = SVEngine::make<FixtureEngine<SVEngine>>(document, false, 1.0, SVFrameRate(60));
    Driver driver(engine);
    engine->preload(0);
    driver.frame(10.0);
    EXPECT_EQ(shared.upcomingRequiredMediaObjects().size(), 1u) << "slide 1's item";
    driver.frame(10.5);
    EXPECT_EQ(shared.currentMediaObjects().size(), 1u);
    EXPECT_EQ(shared.currentSlideshowTime(), SVTime::fromSeconds(0.5));
    driver.frames(12.0, 16.5);
    ASSERT_EQ(engine->state(), SVEngineState::stopped);
    ASSERT_TRUE(testsupport::spinUntil([&] { return shared.currentMediaObjects().empty(); }));
    EXPECT_EQ(shared.currentSlideshowTime(), SVTime());
}

} // namespace
