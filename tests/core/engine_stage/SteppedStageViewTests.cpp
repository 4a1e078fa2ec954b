#include "EngineStageFixtures.h"
#include "core/engine/SharedDiagnostics.h"

#include <gtest/gtest.h>

using namespace enginefixtures;

// The stage's stepped view tells the playback diagnostics how long each frame lasted, as a display does.
namespace {

TEST(EngineStageViewTest, eachSteppedFrameReportsItsLength)
{
    const SharedDiagnostics lent;
    auto &shared = SharedDiagnostics::controller();
    const auto engine = SVEngine::create(makeDocument(3, 10.0));
    Driver driver(engine);
    engine->preload(0);
    driver.frame(10.0);
    driver.frame(10.0 + 1.0 / 60.0);
    EXPECT_DOUBLE_EQ(shared.frameDuration(), 1.0 / 60.0);
    driver.frame(10.0 + 4.0 / 60.0);
    EXPECT_DOUBLE_EQ(shared.frameDuration(), 3.0 / 60.0) << "two dropped frames";
}

} // namespace
